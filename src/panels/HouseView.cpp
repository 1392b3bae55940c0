/*
 * Shows the house panel as a table of bed records, each read as a HouseBoxStruct. The record's
 * state picks a reuse identifier and the cell layout, so a cell is only ever reused for records of
 * the state it was built for. initByType creates only that state's layers. update then fills them:
 * it sets the resident's details, the empty-bed text, a per-second countdown, or the applicant
 * count with a pulsing flag. update, updateAfterInited and onClose also move the guide forward,
 * while row taps and the rebuild button report to the event delegate.
 */
#include "panels/HouseView.h"
#include "panels/ResidentKit.h"

#include "shell/CATextLayerCreate.h"
#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/QYNumberView.h"
#include "shell/SystemInfo.h"

#include "controller/HouseBoxStruct.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/TextLayer.h"

#include <cstdio>

using residentkit::imageLayer;

// shadow_ must exist before initByType runs, because makeLabel adds every label onto it. Swapping
// the two steps would leave the labels with no parent.
void HouseCell::init(int type, const std::string& reuseIdentifier) {
    ui::TableViewCell::init(reuseIdentifier);
    View::setFrame(ui::Rect(0, 0, 284, kRowHeight));
    setBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_btn_selected1.png")));
    setSelectedBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_btn_selected2.png")));
    shadow_ = std::make_shared<ui::Layer>();
    // A pale plate, lighter than the row: the applicants' orange, the staff
    // positions' red and the names read on it at 3:1 or more (on a tan
    // plate they did not).
    shadow_->setBackgroundColor(ui::Color{250 / 255.0, 240 / 255.0, 222 / 255.0, 1});
    shadow_->setCornerRadius(8);
    shadow_->setFrame(ui::Rect(72, 6, 166, 40));
    contentView()->layer().addSublayer(shadow_);
    initByType(type);
}

// Positions are relative to the plate at (72, 6), not to the cell. The font size is picked by
// captionSize from the two candidates.
std::shared_ptr<ui::TextLayer> HouseCell::makeLabel(const ui::Rect& frame, double large, double small) {
    auto label =
        CATextLayerCreate::textLayerFrame(frame, "ArialRoundedMTBold", PanelText::captionSize(large, small),
                                          ui::TextAlignment::Left, ui::Color::black());
    shadow_->addSublayer(label);
    return label;
}

// Each case builds only its own members and leaves the others null, and update relies on that. Any
// type outside 1–4 gets only the plate.
void HouseCell::initByType(int type) {
    type_ = type;
    ui::Layer& cellLayer = contentView()->layer();
    switch (type) {
    case 1: {
        citizen_ = CitizenLayer::make(nullptr);
        citizen_->addDownBody();
        citizen_->setRight();
        ui::Rect frame = citizen_->frame();
        // The figure keeps its own size at (15, −14) and is then scaled to 0.75, so it can stick
        // out above the row.
        citizen_->setFrame(ui::Rect(15, -14, frame.size.width, frame.size.height));
        residentkit::scale(*citizen_, 0.75);
        cellLayer.addSublayer(citizen_);
        facebookLogo_ = std::make_shared<ui::Layer>();
        facebookLogo_->setContents(ImageCache::loadNamed("sina_icon.png"));
        facebookLogo_->setFrame(ui::Rect(10, 32, 12, 12));
        cellLayer.addSublayer(facebookLogo_);
        starView_ = imageLayer("smallStar.png", {50, 35});
        residentkit::scale(*starView_, 0.7);
        cellLayer.addSublayer(starView_);
        label1_ = makeLabel(ui::Rect(5, 4, 130, 14), 12, 10);
        label2_ = makeLabel(ui::Rect(5, 22, 130, 14), 12, 10);
        break;
    }
    case 2:
        label1_ = makeLabel(ui::Rect(5, 14, 140, 14), 12, 10);
        houseTypeFlag_ = imageLayer("qy_need_citizen.png", {25, 3});
        cellLayer.addSublayer(houseTypeFlag_);
        break;
    case 3:
        label1_ = makeLabel(ui::Rect(5, 14, 120, 14), 12, 10);
        numberView_ = ui::make<QYNumberView>(ui::Rect(190, 16, 20, 20));
        numberView_->setFontSize(18);
        contentView()->addSubview(numberView_);
        houseTypeFlag_ = imageLayer("qy_citizen_waiting.png", {25, 3});
        cellLayer.addSublayer(houseTypeFlag_);
        break;
    case 4: {
        label1_ = makeLabel(ui::Rect(5, 14, 140, 18), 14, 11);
        label1_->setForegroundColor(ui::Color{247 / 255.0, 73 / 255.0, 0, 1});
        houseTypeFlag_ = imageLayer("qy_hire_page.png", {25, 6});
        cellLayer.addSublayer(houseTypeFlag_);
        ui::ImagePtr flag = ImageCache::loadNamed("qy_hire_flag.png");
        animationView_ = ui::make<ui::ImageView>(flag);
        animationView_->setFrame(ui::Rect({49, 20}, flag ? flag->size() : ui::Size{}));
        contentView()->addSubview(animationView_);
        break;
    }
    default:
        break;
    }
}

void HouseCell::update(const std::shared_ptr<HouseBoxStruct>& info) {
    info_ = info;
    // A null record leaves the cell showing whatever it showed before.
    if (!info_) return;
    switch (info_->state) {
    case 1: {
        const OCCitizenInfoPtr& resident = info_->citizen;
        // The state-1 members exist only in cells built for type 1, so any other cell skips this
        // branch.
        if (!citizen_) break;
        if (!resident) { // a bed of state 1 whose resident did not come: a bare row
            starView_->setHidden(true);
            facebookLogo_->setContents(nullptr);
            label1_->setString("");
            label2_->setString("");
            break;
        }
        citizen_->setCitizenInfo(resident);
        starView_->setHidden(!resident->isDreamJob());
        // A friend from an unknown network, like a resident who is no
        // friend, shows no mark rather than the one the cell showed before.
        facebookLogo_->setContents(resident->friendId() ? socialMarkImage(resident->fromType()) : nullptr);
        label1_->setString(resident->name());
        label1_->setForegroundColor(SystemInfo::getNameColorOnLight(resident->level()));
        label2_->setString(resident->shopName());
        label2_->setForegroundColor(SystemInfo::getPositionColor(resident->position()));
        break;
    }
    case 2:
        if (label1_) label1_->setString(SystemInfo::getInfo(1054));
        break;
    case 3:
        // The countdown starts once per cell and not for a negative time. For example, a time of 3
        // shows 3, then 2, 1 and 0 on ticks, and the tick after that sees −1 and stops.
        if (!numberView_ || timer_.isRunning() || info_->time < 0) break;
        timer_.start(
            shared_from_this(), [this] { onTimer(); }, platform::RunLoopMode::Common);
        label1_->setString(SystemInfo::getInfo(1055));
        showCountdown();
        break;
    case 4:
        if (label1_) {
            char text[128];
            std::string format = SystemInfo::getInfo(1056);
            // The text holds one "%d": put the count in without trusting it as a format.
            std::snprintf(text, sizeof text, "%d", info_->result);
            std::string shown = format;
            // Only the first "%d" is replaced. A text without one is shown as it stands.
            if (auto at = shown.find("%d"); at != std::string::npos) shown.replace(at, 2, text);
            label1_->setString(shown);
        }
        // Each update restarts the pulse. addAnimation clears the old one first, so pulses do not
        // stack on a reused cell.
        addAnimation();
        break;
    default:
        break;
    }
}

void HouseCell::showCountdown() {
    // The number is shown before it is decremented, so the record always holds the next value to
    // show.
    numberView_->setNumber(info_->time);
    info_->time -= 1;
    auto pulse = ui::Animation::basic("transform.scale");
    pulse->setFrom(1.6);
    pulse->setTo(1.0);
    pulse->setDuration(0.8);
    pulse->setTiming(ui::Animation::Timing::EaseInEaseOut);
    pulse->setAutoreverses(false);
    pulse->setRemovedOnCompletion(true);
    numberView_->layer().addAnimation(pulse, "animation");
}

// The timer stops once the record is gone, the time is below 0 or there is no number view. This
// keeps it from showing negative numbers.
void HouseCell::onTimer() {
    if (!info_ || info_->time < 0 || !numberView_) {
        timer_.stop();
        return;
    }
    showCountdown();
}

void HouseCell::addAnimation() {
    if (!animationView_) return;
    animationView_->layer().removeAllAnimations();
    auto pulse = ui::Animation::basic("transform.scale");
    pulse->setFrom(0.8);
    pulse->setTo(1.2);
    pulse->setDuration(0.4);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(ui::Animation::kForever);
    animationView_->layer().addAnimation(pulse, "animation");
}

void HouseView::update(const platform::Value& info) {
    // A missing or non-array "houseInfo" gives an empty table instead of failing.
    infoList_ = info["houseInfo"].isArray() ? info["houseInfo"] : platform::Value(platform::Value::Array{});
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1015)));

    tableView_ = PanelList::makeTable(ui::Rect(18, 72, 284, 280));
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);

    // While the guide runs, steps up to 7 jump to 8, and scrolling is disabled so the guided rows
    // stay in place.
    if (GuideSeam::needGuide()) {
        if (GuideSeam::guideStep() <= 7) GuideSeam::showGuide(8, 0);
        tableView_->setScrollEnabled(false);
    }

    // The button holds the panel weakly, like the other handlers here, so it cannot keep a closed
    // panel alive.
    rebuildButton_ = FloorPanelButtons::rebuildButton(kButtonIndex, kRebuildValue, true);
    std::weak_ptr<View> weak = weak_from_this();
    rebuildButton_->setOnTouchUpInside([weak](ui::Button& button) {
        if (auto self = std::static_pointer_cast<HouseView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(button));
    });
    addSubview(rebuildButton_);
    tableView_->reloadData();
}

// This refreshes the rows after a change. The guide then moves as follows: steps up to 9 go to 10,
// step 10 goes to 11, steps 11–12 go to 13, and later steps are left alone.
void HouseView::updateAfterInited(const platform::Value& info) {
    infoList_ = info["houseInfo"].isArray() ? info["houseInfo"] : platform::Value(platform::Value::Array{});
    if (tableView_) tableView_->reloadData();
    if (!GuideSeam::needGuide()) return;
    int step = GuideSeam::guideStep();
    if (step <= 9)
        GuideSeam::showGuide(10, 0);
    else if (step == 10)
        GuideSeam::showGuide(11, 0);
    else if (step <= 12)
        GuideSeam::showGuide(13, 0);
}

void HouseView::onClose() {
    // The guide step is shown before the base close runs, and only once the guide is past step 12.
    if (GuideSeam::needGuide() && GuideSeam::guideStep() > 12) GuideSeam::showGuide(14, 0);
    PopView::onClose();
}

void HouseView::onClick(CunstomButton& button) {
    // Without an event delegate, the tap is dropped.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

int HouseView::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(infoList_.count());
}

ui::TableViewCellPtr HouseView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto record = infoList_.at(static_cast<std::size_t>(indexPath.row)).objectAs<HouseBoxStruct>();
    if (!record) record = std::make_shared<HouseBoxStruct>(); // an unreadable bed shows as a bare row
    // Including the state in the identifier, as in "reuseIdentifier+3", means a countdown cell is
    // never handed a resident or empty-bed record.
    std::string identifier = "reuseIdentifier+" + std::to_string(record->state);
    auto cell = std::static_pointer_cast<HouseCell>(table.dequeueReusableCell(identifier));
    if (!cell) {
        cell = std::make_shared<HouseCell>();
        cell->init(record->state, identifier);
    }
    cell->update(record);
    return cell;
}

double HouseView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return HouseCell::kRowHeight;
}

void HouseView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(kButtonIndex);
    // Row 0 is sent as 1, row 1 as 2, and so on. Unlike the house list, every row here reports.
    info->setValue(indexPath.row + 1);
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(info);
}
