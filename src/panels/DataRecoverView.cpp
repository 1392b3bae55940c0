/*
 * Builds three image buttons and a grey hint text on a board, and hands each button's ButtonInfo
 * to the event delegate, which does the backup, restore or reset work. update sets the title and
 * then calls initUI, so the buttons and hint are built once per update.
 */
#include "panels/DataRecoverView.h"

#include "panels/FormKit.h"
#include "panels/PanelKit.h"

#include "shell/CunstomButton.h"
#include "shell/SystemInfo.h"

#include "controller/EventDelegate.h"

#include "ui/TextView.h"

void DataRecoverView::update(const platform::Value&) {
    setViewTitle(SystemInfo::getInfo(1212));
    initUI();
}

void DataRecoverView::initUI() {
    struct Row {
        const char* normal;
        const char* highlighted;
        double y;
        std::string title;
        int buttonIndex;
    };
    // Each row gives the button's normal and highlighted images, its top edge, its title and the
    // ButtonInfo index it sends. The rows sit 70 points apart, at y 90, 160 and 230.
    const Row rows[] = {
        {"qy_btn_f_green1.png", "qy_btn_f_green2.png", 90, SystemInfo::getInfo(1214), kBackup},
        {"qy_btn_f_blue1.png", "qy_btn_f_blue2.png", 160, SystemInfo::getInfo(1215), kRestore},
        {"qy_btn_f_red1.png", "qy_btn_f_red2.png", 230, "重置游戏", kReset},
    };
    // shared_from_this requires the panel to be owned by a shared_ptr before initUI runs; wire is
    // given the panel as its own type.
    auto self = std::static_pointer_cast<DataRecoverView>(shared_from_this());
    for (const Row& row : rows) {
        auto button =
            formkit::imageButton(row.normal, row.highlighted, {33, row.y}, row.buttonIndex, 254, 10);
        button->setTitle(row.title);
        button->setTitleColor(ui::Color::white());
        button->setTitleFont({"ArialRoundedMTBold", 16});
        formkit::wire(*button, self, &DataRecoverView::onClick);
        addSubview(button);
        buttons_.push_back(button);
    }
    // The hint is read-only, does not scroll and has a clear background, so it reads as plain text
    // under the buttons.
    hint_ = ui::make<ui::TextView>(ui::Rect(50, 290, 220, 78));
    hint_->setEditable(false);
    hint_->setScrollEnabled(false);
    hint_->setShowsScrollIndicators(false);
    hint_->setBackgroundColor(ui::Color::clear());
    hint_->setTextColor({0.5, 0.5, 0.5, 1});
    hint_->setFont({"ArialRoundedMTBold", 14});
    hint_->setText("提示: 备份数据和恢复数据都需要连接网络。");
    addSubview(hint_);
}

void DataRecoverView::drawbackGround() {
    PanelBackground::drawBoard(*this, {ui::Rect(13, 56, 294, 355)});
}

void DataRecoverView::onClick(CunstomButton& button) {
    // Without a delegate the tap is dropped.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

void DataRecoverView::touchesEnded(const ui::Touch&) {
    // Ends any editing under the panel when a touch ends on it.
    ui::endEditing(*this);
}
