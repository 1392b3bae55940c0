/*
 * Builds the recruitment panel's rows, one tappable button per kind in kKinds, from the rentList
 * and isNew fields of the update info. Each row has a name label, and each priced kind also gets a
 * coin and a price read from the price array at position kind minus one. update must run first: it
 * stores the prices and the isNew flag that initRecruitmentView reads, empties the label map, and
 * then builds the rows. A tap goes through onClick, which asks about the kind's network login
 * again. When logged out it starts the binding flow in bind, whose callback recolours the row's
 * label kept in showLabelsMap_; otherwise it hands the row's ButtonInfo to the event delegate.
 */
#include "panels/RecruitmentView.h"

#include "panels/PanelKit.h"
#include "panels/SocialBinding.h"

#include "shell/AnimationsHelper.h"
#include "shell/CunstomButton.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/ControllerSetup.h"
#include "controller/SocialServices.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cmath>

namespace {

// Row art by position in kKinds, so entry i is drawn for kind kKinds[i]; the two arrays must stay
// in the same order.
const char* const kRowImages[] = {"qy_rent1.png", "qy_rent2.png", "qy_rent3.png", "qy_rent5.png"};

// Title colour of a row that can be used: red for the famous kind 9, blue for every other kind;
// bind reuses it to recolour a label once the binding succeeds.
ui::Color enabledColour(int kind) {
    return kind == 9 ? UIColorCreate::r(227, 43, 48) : UIColorCreate::r(41, 155, 204);
}

// Where a row's title starts, where its coin stands, and the room between them.
constexpr double kTitleX = 80, kCoinX = 165, kCoinGap = 6;

// Title colour of a row whose network was not logged in when the rows were built.
const ui::Color kRecruitLightGrey{2 / 3.0, 2 / 3.0, 2 / 3.0, 1};

// The network a friends' kind needs; 0 for the others.
int networkOf(int kind) {
    if (kind == 3) return SocialBinding::kSina;
    if (kind == 7) return SocialBinding::kTencent;
    return 0;
}

// Kinds with no network (0) count as logged in, so only the two friends' rows can ever need
// binding; the social service is asked only about a nonzero network.
bool isLoggedIn(int network) {
    return network == 0 || ControllerSetup::socialServices().isLogIn(network);
}

// The label's font shrinks until its text fits the width on one line.
void shrinkToFit(ui::Label& label, double size) {
    // The label's own frame width is the limit the text must fit in.
    const double width = label.frame().size.width;
    ui::Font font = label.font();
    // Steps down by half a point and stops at the first size that fits, e.g. from 14 it tries 14,
    // 13.5, 13 and so on; if nothing fits above 6, the last size tried, 6.5, stays set.
    for (font.size = size; font.size > 6; font.size -= 0.5) {
        label.setFont(font);
        if (label.sizeThatFits({1e6, 1e6}).width <= width) return;
    }
}

std::shared_ptr<ui::ImageView> imageView(const std::string& name, ui::Point origin) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    // A missing image gives a zero-size frame rather than no view; touches are off so taps fall
    // through to the row button underneath.
    view->setFrame(ui::Rect(origin, image ? image->size() : ui::Size{}));
    view->setUserInteractionEnabled(false);
    return view;
}

} // namespace

void RecruitmentView::update(const platform::Value& info) {
    // Anything but an array becomes empty; the rows read prices at kind minus one, i.e. positions
    // 0, 2 and 6 for kinds 1, 3 and 7.
    priceArray_ = info["rentList"].isArray() ? info["rentList"] : platform::Value(platform::Value::Array{});
    isNew_ = info["isNew"].boolValue();
    setViewTitle(SystemInfo::getInfo(1010));

    hintLabel_ = UILabelCreate::labelWithFrame(ui::Rect(60, 60, 200, 20),
                                               {"ArialRoundedMTBold", PanelText::captionSize(14, 11)},
                                               UIColorCreate::r(255, 0, 0), ui::TextAlignment::Center);
    hintLabel_->setText(SystemInfo::getInfo(1096));
    addSubview(hintLabel_);

    // Emptied before the rows refill it, keyed by kind, so bind finds the labels of this build.
    showLabelsMap_.clear();
    initRecruitmentView();
    if (GuideSeam::needGuide()) GuideSeam::showGuide(9, 0);
}

void RecruitmentView::initRecruitmentView() {
    // The look of the rows is taken once; the login is asked again at each tap.
    bool enabled[4];
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        enabled[i] = isLoggedIn(networkOf(kKinds[i]));

    // Row callbacks hold only a weak reference: the buttons do not keep the panel alive, and a tap
    // after the panel is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const int kind = kKinds[i];
        // Rows stack 75 points apart from y 79, so they stand at 79, 154, 229 and 304, each 68
        // tall.
        auto row = ui::make<CunstomButton>(ui::Rect(32, 79 + 75.0 * static_cast<double>(i), 256, 68));
        row->btnInfo()->setButtonIndex(kButtonIndex);
        // The ButtonInfo carries index 48 and the kind; onClick reads the kind back, and the
        // delegate receives both.
        row->btnInfo()->setValue(kind);
        row->setOnTouchUpInside([weak](ui::Button& button) {
            if (auto self = std::static_pointer_cast<RecruitmentView>(weak.lock()))
                self->onClick(static_cast<CunstomButton&>(button));
        });
        row->addSubview(imageView(kRowImages[i], {0, 0}));

        // A row with a price keeps its title clear of the coin: the title
        // ends a little before it and shrinks to fit there.
        double width = kind != 9 ? kCoinX - kTitleX - kCoinGap : 150;
        // Priced rows get 165 - 80 - 6 = 79 points for the title; the famous row has no coin and
        // gets 150.
        auto name = UILabelCreate::labelWithFrame(
            ui::Rect(kTitleX, 22, width, 30), {"ArialRoundedMTBold", 14},
            enabled[i] ? enabledColour(kind) : kRecruitLightGrey, ui::TextAlignment::Left);
        name->setNumberOfLines(0);
        name->setText(SystemInfo::getInfo(1200 + kind));
        shrinkToFit(*name, 14);
        name->setTag(kind);
        row->addSubview(name);
        // Keyed by the kind's decimal text, e.g. "7", which is how bind finds the label.
        showLabelsMap_[std::to_string(kind)] = name;

        if (kind != 9) {
            // The coin whatever the kind costs.
            row->addSubview(imageView("qy_show_coin.png", {kCoinX, 26}));
            auto price = UILabelCreate::labelWithFrame(ui::Rect(192, 33, 65, 16), {"ArialRoundedMTBold", 15},
                                                       ui::Color::black(), ui::TextAlignment::Center);
            // Kind 1 reads position 0, kind 3 position 2, kind 7 position 6.
            price->setText(
                SystemInfo::formatNumber(priceArray_.at(static_cast<std::size_t>(kind - 1)).longLongValue()));
            row->addSubview(price);
            priceLabels_.push_back(price);
        } else if (isNew_) {
            // Only the famous row can get the badge, and only when isNew is set; it is tilted and
            // given a scale animation from 1.0 to 1.2 under the key "ani".
            badge_ = imageView("qy_famous_new.png", {185, 3});
            ui::Transform turned = badge_->transform();
            turned.rotation = 0.1745329;
            badge_->setTransform(turned);
            badge_->layer().addAnimation(AnimationsHelper::animationWithKeyPath(
                                             "transform.scale", 1.0, 1.2, HUGE_VAL, "", std::nullopt, 0.4),
                                         "ani");
            row->addSubview(badge_);
        }
        addSubview(row);
        rows_.push_back(row);
    }
}

void RecruitmentView::onClick(CunstomButton& button) {
    int kind = button.btnInfo()->value();
    // Login is asked again here instead of trusting the row's colour, so a row still drawn grey
    // whose network has since logged in recruits directly.
    if (!isLoggedIn(networkOf(kind))) {
        bind(kind);
        return;
    }
    // With no delegate set, the tap is dropped.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

void RecruitmentView::bind(int kind) {
    int network = networkOf(kind);
    SocialBinding::Flow flow;
    flow.network = network;
    // Any network other than Sina gets the Tencent refusal text.
    flow.refusedText = network == SocialBinding::kSina ? "认证失败，此新浪微博账号已经绑定其他账号!"
                                                       : "认证失败，此腾讯微博账号已经绑定其他账号!";
    flow.loginFailed = [network] { SocialBinding::notify(SocialBinding::loginFailedText(network)); };
    // The row's label turns blue also when the panel has closed meanwhile.
    std::shared_ptr<ui::Label> label = showLabelsMap_[std::to_string(kind)];
    // The label comes from showLabelsMap_ through operator[], which inserts an empty entry for a
    // kind with no row; the callback then holds null and returns without doing anything.
    flow.bound = [label, kind](const std::string&) {
        if (!label) return;
        label->setText(SystemInfo::getInfo(1200 + kind));
        label->setTextColor(enabledColour(kind));
    };
    SocialBinding::start(std::move(flow));
}

void RecruitmentView::drawbackGround() {
    // The board covers the panel body below the title, 294 by 355 from (13, 56).
    PanelBackground::drawBoard(*this, {ui::Rect(13, 56, 294, 355)});
}
