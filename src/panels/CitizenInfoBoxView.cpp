/*
 * Builds the resident card from a record in the panel data and lays its parts out in a fixed
 * order. update stores the record, then places the figure, the optional marks, the name plate and
 * the three action buttons. It then calls setShadowTop and setShadowBottom, which read that stored
 * record for the home, workplace and dream rows and for the three skill rows. Every button tap
 * ends in send, which hands the button's ButtonInfo to the event delegate. setFollowButtonEnable
 * can be called any time after update and builds its button the first time.
 */
#include "panels/CitizenInfoBoxView.h"

#include "panels/PanelKit.h"
#include "panels/ResidentKit.h"

#include "shell/CATextLayerCreate.h"
#include "shell/CitizenLayer.h"
#include "shell/CitizenView.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/ImageView.h"
#include "ui/TextLayer.h"

#include <cmath>

namespace {

// Famous residents of the plate: ids 50000 to 59999.
bool hasFamousPlate(int citizenId) {
    return citizenId >= 50000 && citizenId <= 59999;
}

} // namespace

std::string CitizenInfoBoxView::bonusText(int position, double addition) {
    // The bonus is cut to whole units, not rounded; the small lift keeps a
    // fraction such as 0.29 from reading 28 after the multiplication.
    auto whole = [](double v) { return std::to_string(static_cast<int>(std::floor(v + 1e-9))); };
    switch (position) {
    case 0:
        return "( +" + whole(addition) + " " + SystemInfo::getInfo(1089) + " )";
    case 1:
        return "( -" + whole(addition * 100) + "% " + SystemInfo::getInfo(1035) + " )";
    default:
        return "( +" + whole(addition * 100) + "% " + SystemInfo::getInfo(1036) + " )";
    }
}

void CitizenInfoBoxView::update(const platform::Value& info) {
    // The record stays in citizenInfo_ because setShadowTop, setShadowBottom and
    // setFollowButtonEnable read it after update returns.
    citizenInfo_ = info["citizenInfo"].objectAs<OCCitizenInfo>();
    if (!citizenInfo_)
        citizenInfo_ = std::make_shared<OCCitizenInfo>(); // an unreadable record shows a bare card
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1024)));

    if (hasFamousPlate(citizenInfo_->citizenId())) {
        famousBoard_ = residentkit::imageLayer("qy_famous_board.png", {30, 130});
        layer().addSublayer(famousBoard_);
    }
    // The figure keeps the size CitizenView gives it; it is only moved to (50, 130) and then
    // scaled by 1.4.
    figure_ = ui::make<CitizenView>(citizenInfo_);
    figure_->addDownBody();
    figure_->setRight();
    figure_->setFrame(ui::Rect({50, 130}, figure_->frame().size));
    residentkit::scale(figure_->layer(), 1.4);
    addSubview(figure_);
    // The star and the social mark are optional, so their members stay null when the record has no
    // dream job or no friend id.
    if (citizenInfo_->isDreamJob()) {
        starView_ = residentkit::imageLayer("smallStar.png", {94, 200});
        layer().addSublayer(starView_);
    }
    if (citizenInfo_->friendId()) {
        socialMark_ = std::make_shared<ui::Layer>();
        socialMark_->setContents(socialMarkImage(citizenInfo_->fromType()));
        socialMark_->setFrame(ui::Rect(41, 195, 15, 15));
        layer().addSublayer(socialMark_);
    }

    auto plate = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_name_label.png", 2, 12));
    plate->setFrame(ui::Rect(16, 91, 160, 25));
    addSubview(plate);
    // The name colour follows the resident's level.
    nameLayer_ = CATextLayerCreate::textLayerFrame(ui::Rect(35, 95, 150, 20), "ArialRoundedMTBold", 14,
                                                   ui::TextAlignment::Left,
                                                   SystemInfo::getNameColorOnLight(citizenInfo_->level()));
    nameLayer_->setString(citizenInfo_->name());
    layer().addSublayer(nameLayer_);

    const struct {
        const char* normal;
        const char* highlighted;
        std::string title;
        bool dismiss;
    } faces[] = {
        {"qy_btn_small_orange1.png", "qy_btn_small_orange2.png", PanelText::upper(SystemInfo::getInfo(1008)),
         true},
        {"qy_btn_small_blue1.png", "qy_btn_small_blue2.png", PanelText::upper(SystemInfo::getInfo(1007)),
         false},
        {"qy_btn_small_green1.png", "qy_btn_small_green2.png", SystemInfo::getInfo(1217), false},
    };
    // Each tap closure holds only a weak pointer, so the view does not keep itself alive through
    // the buttons it owns. A tap after the view is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    // Buttons run left to right from x = 10 with 5 between them, and each is as wide as its normal
    // image. With 90-wide images they start at 10, 105 and 200; a missing image gives a zero-size
    // button.
    double x = 10;
    for (int i = 0; i < 3; ++i) {
        const auto& face = faces[i];
        ui::ImagePtr normal = ImageCache::loadNamed(face.normal);
        ui::Size size = normal ? normal->size() : ui::Size{};
        auto button = ui::make<CunstomButton>(ui::Rect(x, 370, size.width, size.height));
        button->setBackgroundImage(normal);
        button->setBackgroundImage(ImageCache::loadNamed(face.highlighted), ui::Button::State::Highlighted);
        FloorPanelButtons::styleTitle(*button, face.title);
        button->btnInfo()->setButtonIndex(kButtonIndex);
        // All three buttons share index 52, and the receiver tells dismiss, job and move apart by
        // this value: 1, 2 or 3 by place.
        button->btnInfo()->setValue(i + 1);
        bool dismiss = face.dismiss;
        button->setOnTouchUpInside([weak, dismiss](ui::Button& tapped) {
            auto self = std::static_pointer_cast<CitizenInfoBoxView>(weak.lock());
            if (!self) return;
            auto& b = static_cast<CunstomButton&>(tapped);
            // Only the first face routes to removeOnClick; both paths end in send with the tapped
            // button's info.
            dismiss ? self->removeOnClick(b) : self->assignOnClick(b);
        });
        addSubview(button);
        buttons_[static_cast<std::size_t>(i)] = button;
        x += size.width + 5;
    }

    // Both calls dereference citizenInfo_ without a check, so they must come after the record is
    // stored; the fallback above keeps it non-null.
    setShadowTop();
    setShadowBottom();
}

void CitizenInfoBoxView::setShadowTop() {
    const std::string headingFont = PanelText::titleFont();
    const struct {
        int heading;
        std::string value;
        ui::Color colour;
    } rows[] = {{1006, citizenInfo_->homeName(), UIColorCreate::darkBrown()},
                {1038, citizenInfo_->shopName(), UIColorCreate::darkBrown()},
                {1002, citizenInfo_->dreamName(), UIColorCreate::darkBlue()}};
    // Rows are 35 apart from y = 120, so the headings sit at 120, 155 and 190, each with its value
    // 15 below. The last value ends at 220, above the separator at 234.
    double y = 120;
    for (std::size_t i = 0; i < 3; ++i) {
        auto heading = UILabelCreate::labelWithFrame(ui::Rect(137, y, 150, 15), {headingFont, 11},
                                                     UIColorCreate::darkRed(), ui::TextAlignment::Left);
        heading->setText(PanelText::upper(SystemInfo::getInfo(rows[i].heading)));
        addSubview(heading);
        auto value = CATextLayerCreate::textLayerFrame(ui::Rect(137, y + 15, 150, 15), "ArialRoundedMTBold",
                                                       13, ui::TextAlignment::Left, rows[i].colour);
        // The two leading spaces indent each value under its heading.
        value->setString("  " + rows[i].value);
        layer().addSublayer(value);
        infoValues_[i] = value;
        y += 35;
    }
    layer().addSublayer(residentkit::imageLayer("qy_shop_sep.png", {20, 234}));
}

void CitizenInfoBoxView::setShadowBottom() {
    const int values[] = {citizenInfo_->value0(), citizenInfo_->value1(), citizenInfo_->value2()};
    const double additions[] = {citizenInfo_->addition0(), citizenInfo_->addition1(),
                                citizenInfo_->addition2()};
    for (int j = 0; j < 3; ++j) {
        // Skill rows are 24 apart from y = 255, giving 255, 279 and 303. Row j takes its colour
        // from position j and its caption from entry 1017 + j.
        double y = 255 + 24 * j;
        ui::Color colour = SystemInfo::getPositionColor(j);
        auto role = UILabelCreate::labelWithFrame(ui::Rect(15, y, 100, 20), {"ArialRoundedMTBold", 13},
                                                  colour, ui::TextAlignment::Right);
        role->setText(SystemInfo::getInfo(1017 + j) + ":");
        addSubview(role);
        auto value = UILabelCreate::labelWithFrame(ui::Rect(119, y, 130, 20), {"ArialRoundedMTBold", 14},
                                                   colour, ui::TextAlignment::Left);
        value->setText(std::to_string(values[j]));
        addSubview(value);
        auto bonus = UILabelCreate::labelWithFrame(ui::Rect(155, y, 140, 20), {"ArialRoundedMTBold", 13},
                                                   UIColorCreate::lightGreen(), ui::TextAlignment::Left);
        // Row j pairs with addition j, so the first row's bonus shows as a count and the other two
        // as percentages.
        bonus->setText(bonusText(j, additions[j]));
        addSubview(bonus);
        skillValues_[static_cast<std::size_t>(j)] = value;
        bonuses_[static_cast<std::size_t>(j)] = bonus;
    }
}

void CitizenInfoBoxView::send(CunstomButton& button) {
    // Without an event delegate the tap is dropped.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

// Dismiss and the other actions both only forward the button; the receiver reads the info's value
// to tell them apart.
void CitizenInfoBoxView::removeOnClick(CunstomButton& button) {
    send(button);
}

void CitizenInfoBoxView::assignOnClick(CunstomButton& button) {
    send(button);
}

void CitizenInfoBoxView::setFollowButtonEnable(bool enabled, const std::string& title) {
    // The button and its key are made once. The key is the friend id, or empty when the record has
    // none or no record is stored yet. Later calls change only the enabled state and the title.
    if (!followButton_) {
        ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_follow.png");
        followButton_ = ui::make<CunstomButton>(ui::Rect({200, 89}, normal ? normal->size() : ui::Size{}));
        followButton_->setBackgroundImage(normal);
        followButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_follow_disable.png"),
                                          ui::Button::State::Disabled);
        followButton_->setTitleFont({"ArialRoundedMTBold", 12});
        followButton_->setTitleColor(ui::Color::white());
        followButton_->btnInfo()->setButtonIndex(kFollowIndex);
        followButton_->btnInfo()->setKey(citizenInfo_ ? citizenInfo_->friendId().value_or("") : "");
        std::weak_ptr<View> weak = weak_from_this();
        // A follow tap goes through assignOnClick, so it reaches the delegate with index 64 and
        // the friend id as key.
        followButton_->setOnTouchUpInside([weak](ui::Button& tapped) {
            if (auto self = std::static_pointer_cast<CitizenInfoBoxView>(weak.lock()))
                self->assignOnClick(static_cast<CunstomButton&>(tapped));
        });
        addSubview(followButton_);
    }
    followButton_->setEnabled(enabled);
    followButton_->setTitle(title);
}

void CitizenInfoBoxView::drawbackGround() {
    PanelBackground::drawBoard(*this, {ui::Rect(13, 70, 294, 285)});
}
