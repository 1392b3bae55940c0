/*
 * Builds the attendance panel as a full-screen view. init lays out the board, two title images,
 * the day label, the mark strip, the reward label and two buttons, with every y pushed down by
 * half of QYGlobal::gap(). setDayMarkCount refreshes the strip and both labels from a single
 * count, and show attaches the panel and plays its pop-in. init must run first, because the other
 * two methods use the labels and mark view it creates.
 */
#include "progress/DailyAttendanceView.h"

#include "progress/RewardPanelParts.h"
#include "progress/RewardText.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace {

// The frame takes the art's own size; if the named art fails to load, the frame is zero-sized, so
// the image view is still added but shows nothing.
void addImage(ui::View& view, const std::string& name, ui::Point origin) {
    ui::ImagePtr art = ImageCache::loadNamed(name);
    auto image = ui::make<ui::ImageView>(art);
    image->setFrame(ui::Rect(origin, art ? art->size() : ui::Size{}));
    view.addSubview(image);
}

} // namespace

void DailyAttendanceView::init() {
    ShowBaseView::init(ui::Rect(0, 0, QYGlobal::width(), QYGlobal::height()));
    setTag(kTag);
    // Moves the whole layout down together; for example, a gap of 40 gives a top of 20 and puts
    // the board at y 80.
    double top = QYGlobal::gap() / 2;
    RewardPanelParts::addBoard(*this, ui::Rect(10, 60 + top, 300, 330));
    addImage(*this, "qy_day_mark_title1.png", {60, 38 + top});
    addImage(*this, "qy_day_mark_title2.png", {100, 46 + top});

    dayLabel_ = UILabelCreate::labelWithFrame(ui::Rect(20, 100 + top, 280, 20), {"ArialRoundedMTBold", 15},
                                              UIColorCreate::darkBrown(), ui::TextAlignment::Center);
    addSubview(dayLabel_);
    markView_ = ui::make<MarkView>(ui::Rect(0, 128 + top, 320, 150));
    addSubview(markView_);
    rewardLabel_ = UILabelCreate::labelWithFrame(ui::Rect(20, 285 + top, 280, 20), {"ArialRoundedMTBold", 15},
                                                 UIColorCreate::darkRed(), ui::TextAlignment::Center);
    addSubview(rewardLabel_);

    detailsButton_ = RewardPanelParts::addButton(*this, "qy_btn_details1.png", "qy_btn_details2.png",
                                                 "奖励详情", 105, 330 + top, kDetailsCode);
    // The close button reuses the details art, and only it is given an action here: removing the
    // panel from its superview.
    closeButton_ = RewardPanelParts::addButton(*this, "qy_btn_details1.png", "qy_btn_details2.png", "关闭",
                                               215, 330 + top, kCloseCode,
                                               [](ui::View& panel) { panel.removeFromSuperview(); });
    // Starting at zero means both labels hold text before the owner sets the real count.
    setDayMarkCount(0);
}

void DailyAttendanceView::setDayMarkCount(int count) {
    markView_->setDayMarkCount(count);
    dayLabel_->setText("已经连续签到" + std::to_string(count) + "天");
    // The reward shown is the table entry for day `count` itself, and rewardText turns its type
    // and count into the label's line.
    platform::Value reward = QYGlobal::rewardInfoByDay(count);
    rewardLabel_->setText("今日奖励:" + rewardText(reward["type"].intValue(), reward["count"].intValue()));
}

void DailyAttendanceView::show(const ui::ViewPtr& root) {
    // With no root the panel goes on the application's window; if there is no window either, it is
    // attached nowhere, yet the animation is still added.
    if (root)
        root->addSubview(shared_from_this());
    else if (const auto& window = ui::Application::getInstance().window())
        window->addSubview(shared_from_this());
    // The scale overshoots to 1.2 at the halfway key time and then settles at 1.
    ui::AnimationPtr pop = ui::Animation::keyframe("transform.scale");
    pop->setValues({0.0, 1.2, 1.0});
    pop->setKeyTimes({0, 0.5, 1});
    pop->setBringsIntoSight(true);
    layer().addAnimation(pop, "show");
}
