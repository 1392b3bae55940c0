/*
 * Builds the settings popup inside one scroll view. update stores the settings dictionary and
 * creates the scroll view and version label, then calls addTop, addBottom and addCopyRight, which
 * all add to that scroll view and so must come after it. addTop fills switches_ and ticks_ in
 * parallel, one entry per row, and flip relies on that matching index. A tap on a switch flips its
 * tick and reports a copy of the button's ButtonInfo with the switch type and new state. A tap on
 * a link row sends the button's own ButtonInfo.
 */
#include "panels/SettingView.h"

#include "panels/FormKit.h"
#include "panels/PanelKit.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/EventDelegate.h"
#include "controller/GameConvert.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

// A missing image gives a zero size, which lays out as an empty frame.
ui::Size imageSize(const std::string& name) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    return image ? image->size() : ui::Size{};
}

std::shared_ptr<ui::ImageView> imageView(const std::string& name, const ui::Rect& frame) {
    auto view = ui::make<ui::ImageView>(ImageCache::loadNamed(name));
    view->setFrame(frame);
    // The view does not take touches, so a tap on a tick or badge reaches the button it sits in.
    view->setUserInteractionEnabled(false);
    return view;
}

// The section headers' font: the system's for English players.
ui::Font headerFont() {
    return {PanelText::prefersEnglish() ? "--unknown-1--" : "ArialRoundedMTBold", 14};
}

} // namespace

void SettingView::update(const platform::Value& info) {
    // Data that is not a dictionary keeps the current settingDic_, which starts as an empty
    // dictionary, so every switch reads off.
    if (info.isDictionary()) settingDic_ = info;
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1020)));
    scrollView_ = ui::make<ui::ScrollView>(ui::Rect(15, 75, 290, 315));
    // The content is 519 tall inside a 315-point frame, so the link rows and logo line are reached
    // by scrolling.
    scrollView_->setContentSize({290, 519});
    scrollView_->setShowsScrollIndicators(false);
    scrollView_->setBackgroundColor(ui::Color::clear());
    addSubview(scrollView_);
    // On the header's line, at its right end, clear of the header's text.
    versionLabel_ = UILabelCreate::labelWithFrame(ui::Rect(130, 5, 150, 20), {"ArialRoundedMTBold", 14},
                                                  UIColorCreate::lightBrown(), ui::TextAlignment::Right);
    versionLabel_->setText("version:" + GameConvert::getGameVersion());
    scrollView_->addSubview(versionLabel_);
    // Order matters. addTop and addBottom both call shared_from_this, so the view must already be
    // owned by a shared_ptr.
    addTop();
    addBottom();
    addCopyRight();
}

void SettingView::addTop() {
    auto header = UILabelCreate::labelWithFrame(ui::Rect(30, 5, 150, 20), headerFont(),
                                                UIColorCreate::darkBlue(), ui::TextAlignment::Left);
    header->setText(PanelText::upper(SystemInfo::getInfo(1072)));
    scrollView_->addSubview(header);

    // The background of the switch block is stacked from three images starting at y 30. The middle
    // piece is stretched to twice its height plus 17, and the bottom piece starts where the middle
    // ends.
    ui::Size top = imageSize("qy_setbg1.png"), middle = imageSize("qy_setbg2.png"),
             bottom = imageSize("qy_setbg3.png");
    double middleY = 28 + top.height, middleHeight = 2 * middle.height + 17;
    scrollView_->addSubview(imageView("qy_setbg1.png", ui::Rect(28, 30, top.width, top.height)));
    scrollView_->addSubview(imageView("qy_setbg2.png", ui::Rect(28, middleY, middle.width, middleHeight)));
    scrollView_->addSubview(
        imageView("qy_setbg3.png", ui::Rect(28, middleY + middleHeight, bottom.width, bottom.height)));

    struct Row {
        int text;
        const char* key;
        void (SettingView::*tapped)(CunstomButton&);
    };
    // The row order here fixes the switches_ and ticks_ indices that isOn and the header's row
    // numbers use. Each row holds its text number, its settings key and its tap handler.
    const Row rows[] = {{1005, "music", &SettingView::musicClick},
                        {1004, "sound", &SettingView::soundClick},
                        {1011, "localMessage", &SettingView::messageClick},
                        {1211, "backupData", &SettingView::backupClick}};
    ui::Size knob = imageSize("qy_set3.png");
    // Each toggle is twice the knob image's width and 1.4 times its height. Each of its images is
    // centred in it.
    ui::Size button{knob.width * 2, knob.height * 1.4};
    auto self = std::static_pointer_cast<SettingView>(shared_from_this());
    for (std::size_t i = 0; i < 4; ++i) {
        // Rows are 36 apart. For example, row 2 has d = 72, its label at y 107, its toggle at 105
        // and the separator below it at 137.
        double d = 36.0 * static_cast<double>(i);
        auto label = UILabelCreate::labelWithFrame(ui::Rect(45, 35 + d, 100, 30), {"ArialRoundedMTBold", 14},
                                                   UIColorCreate::darkBrown(), ui::TextAlignment::Left);
        label->setText(SystemInfo::getInfo(rows[i].text));
        scrollView_->addSubview(label);

        auto toggle = ui::make<CunstomButton>(ui::Rect({200, 33 + d}, button));
        toggle->btnInfo()->setButtonIndex(kSwitch);
        ui::ViewPtr tick;
        // The three images are stacked in this order. After the loop, tick holds the last one
        // (qy_set2.png), which is the only one that is shown or hidden.
        for (const char* name : {"qy_set3.png", "qy_set4.png", "qy_set2.png"}) {
            ui::Size size = imageSize(name);
            tick = imageView(name, ui::Rect((button.width - size.width) / 2,
                                            (button.height - size.height) / 2, size.width, size.height));
            toggle->addSubview(tick);
        }
        // A missing switch reads off.
        tick->setHidden(!settingDic_[rows[i].key].boolValue());
        formkit::wire(*toggle, self, rows[i].tapped);
        scrollView_->addSubview(toggle);
        switches_.push_back(toggle);
        ticks_.push_back(tick);
        // Only the first three rows get a separator beneath them, so no line falls under the last
        // switch.
        if (i < 3) scrollView_->addSubview(imageView("qy_seperateLine.png", ui::Rect(35, 65 + d, 210, 1)));
    }
}

void SettingView::addBottom() {
    auto header = UILabelCreate::labelWithFrame(ui::Rect(30, 190, 100, 20), headerFont(),
                                                UIColorCreate::darkBlue(), ui::TextAlignment::Left);
    header->setText(PanelText::upper(SystemInfo::getInfo(1027)));
    scrollView_->addSubview(header);

    struct Row {
        int buttonIndex;
        std::string title;
        const char* badge;
        double badgeY;
    };
    // Each row holds its ButtonInfo index, its title, an optional badge image and the badge's y.
    // Only the recommended-apps and announcements rows carry a badge.
    const Row rows[] = {{38, SystemInfo::getInfo(1050), nullptr, 0},
                        {40, SystemInfo::getInfo(1212), nullptr, 0},
                        {41, "问题反馈", nullptr, 0},
                        {90, SystemInfo::getInfo(1218), "qy_famous_hot.png", 2},
                        {92, SystemInfo::getInfo(1219), "qy_famous_new.png", -5},
                        {85, SystemInfo::getInfo(1221), nullptr, 0},
                        {39, SystemInfo::getInfo(1028), nullptr, 0}};
    auto self = std::static_pointer_cast<SettingView>(shared_from_this());
    double y = 215;
    std::vector<double> separators; // laid over the rows once they all stand
    // There are seven rows. Row 0 takes the top background images, row 6 the bottom ones, and
    // every row between takes the middle ones.
    constexpr std::size_t kRows = std::size(rows);
    for (std::size_t i = 0; i < kRows; ++i) {
        const Row& row = rows[i];
        bool first = i == 0, last = i + 1 == kRows;
        std::string normal = first ? "qy_setbg1.png" : last ? "qy_setbg3.png" : "qy_setbg2.png";
        std::string highlighted = first ? "qy_setbg11.png" : last ? "qy_setbg31.png" : "qy_setbg21.png";
        auto button = formkit::imageButton(normal, highlighted, {28, y}, row.buttonIndex);
        auto label =
            UILabelCreate::labelWithFrame(ui::Rect(17, 3, last ? 140 : 100, 30), {"ArialRoundedMTBold", 14},
                                          UIColorCreate::darkBrown(), ui::TextAlignment::Left);
        label->setText(row.title);
        button->addSubview(label);
        auto arrow = UILabelCreate::labelWithFrame(ui::Rect(177, 0, 30, 30), {"Arial-BoldMT", 16},
                                                   UIColorCreate::darkBrown(), ui::TextAlignment::Right);
        arrow->setText(">");
        button->addSubview(arrow);
        if (row.badge != nullptr) {
            ui::Size size = imageSize(row.badge);
            // The badge is drawn at 0.6 of its image size, then turned by the rotation set in the
            // transform.
            auto badge = imageView(row.badge, ui::Rect(85, row.badgeY, size.width * 0.6, size.height * 0.6));
            ui::Transform turn;
            turn.rotation = 0.1745;
            badge->setTransform(turn);
            button->addSubview(badge);
        }
        // Only the last row opens the about handler. The other rows all go to evaluateClick. Both
        // handlers send the row's ButtonInfo unchanged.
        formkit::wire(*button, self, last ? &SettingView::aboutClick : &SettingView::evaluateClick);
        scrollView_->addSubview(button);
        links_.push_back(button);
        // Each row starts where the previous one ended, beginning at 215. A separator goes at
        // every row's bottom edge except the last one's.
        y += button->frame().size.height;
        if (!last) separators.push_back(y);
    }
    // The separators are added after all the buttons so that no later button covers them.
    for (double line : separators)
        scrollView_->addSubview(imageView("qy_seperateLine.png", ui::Rect(35, line, 210, 1)));
}

void SettingView::addCopyRight() {
    ui::Size logo = imageSize("company_logo.png");
    double width = scrollView_->frame().size.width;
    // The logo is centred across the scroll view's width: with the 290-point frame, x = (290 −
    // logo width) / 2.
    scrollView_->addSubview(
        imageView("company_logo.png", ui::Rect((width - logo.width) / 2, 458, logo.width, logo.height)));
    auto line = UILabelCreate::labelWithFrame(ui::Rect(30, 478, 220, 50), {"ArialMT", 14},
                                              UIColorCreate::r(129, 129, 129), ui::TextAlignment::Center);
    // Zero lines lets the line wrap within its 50-point height.
    line->setNumberOfLines(0);
    line->setText(SystemInfo::getInfo(2013));
    scrollView_->addSubview(line);
}

void SettingView::drawbackGround() {
    PanelBackground::drawBoard(*this, {ui::Rect(13, 66, 294, 335)});
}

bool SettingView::isOn(std::size_t row) const {
    // A row outside the switches reads off instead of failing.
    return row < ticks_.size() && !ticks_[row]->isHidden();
}

void SettingView::flip(CunstomButton& button, int type) {
    // The button is found by identity among the switches. A button that is not a switch changes
    // nothing and sends nothing.
    for (std::size_t i = 0; i < switches_.size(); ++i) {
        if (switches_[i].get() != &button) continue;
        ticks_[i]->setHidden(!ticks_[i]->isHidden());
        // The value sent is 1 when the tick is now visible and 0 when it is hidden.
        button.btnInfo()->setValue(ticks_[i]->isHidden() ? 0 : 1);
        button.btnInfo()->setType(type);
        // A copy: a later flip does not rewrite the record of this one.
        if (EventDelegate* delegate = eventDelegate())
            delegate->buttonEventDelegate(std::make_shared<ButtonInfo>(*button.btnInfo()));
    }
}

void SettingView::send(CunstomButton& button) {
    // The button's own ButtonInfo is passed, not a copy.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

// The four switch handlers differ only in the type code passed to flip.
void SettingView::soundClick(CunstomButton& button) {
    flip(button, kSound);
}
void SettingView::musicClick(CunstomButton& button) {
    flip(button, kMusic);
}
void SettingView::messageClick(CunstomButton& button) {
    flip(button, kLocalMessage);
}
void SettingView::backupClick(CunstomButton& button) {
    flip(button, kBackup);
}
// Both link handlers forward the tapped row's ButtonInfo unchanged.
void SettingView::evaluateClick(CunstomButton& button) {
    send(button);
}
void SettingView::aboutClick(CunstomButton& button) {
    send(button);
}
