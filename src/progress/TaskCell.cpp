/*
 * Builds and fills the two kinds of task-list row. buildRow lays out the shared background, labels
 * and gems icon in the content view, so it must run before update, which writes through those
 * members. TaskCell adds its own bottomIcon_ in initCell; AdWallCell has none. Cells are reused
 * across rows, so each update branch sets again the visibility of the parts that branch depends
 * on.
 */
#include "progress/TaskCell.h"

#include "shell/AnimationsHelper.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

namespace {

const ui::Color kRewardRed = UIColorCreate::r(227, 43, 48);

// The frame takes the image's size times `scale`, so a 40×40 image at 0.6 becomes 24×24. A missing
// image leaves a zero-sized frame at `origin`.
void placeImage(ui::ImageView& view, const std::string& name, ui::Point origin, double scale = 1) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    view.setImage(image);
    ui::Size size = image ? image->size() : ui::Size{};
    view.setFrame(ui::Rect(origin, {size.width * scale, size.height * scale}));
}

} // namespace

void TaskCell::buildRow(const char* identifier, const Layout& layout) {
    ui::TableViewCell::init(identifier);
    // The row is fixed at 260 by kRowHeight (64). The background starts 3 points down and is 60
    // tall, so it fits inside the row.
    View::setFrame(ui::Rect(0, 0, 260, kRowHeight));
    setSelectionStyle(SelectionStyle::None);
    auto background = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_btn_corder_yellow.png", 20, 20));
    background->setFrame(ui::Rect(0, 3, 260, 60));
    contentView()->addSubview(background);
    const std::string font = "ArialRoundedMTBold";
    taskNameLabel_ = UILabelCreate::labelWithFrame(ui::Rect(13, 10, 120, 17), {font, 16}, UIColorCreate::lightBrown(),
                                                   ui::TextAlignment::Left);
    taskDesLabel_ = UILabelCreate::labelWithFrame(ui::Rect(13, 32, 180, 14), {font, layout.descriptionSize},
                                                  UIColorCreate::lightGreen(), ui::TextAlignment::Left);
    gemsLabel_ = UILabelCreate::labelWithFrame(ui::Rect(180, 10, 40, layout.gemsHeight), {font, 15}, kRewardRed,
                                               ui::TextAlignment::Right);
    icon_ = ui::make<ui::ImageView>();
    placeImage(*icon_, "qy_show_gems.png", {224, 8}, 0.6);
    // bottomX is 198 for a task row and 194 for an offer-wall row.
    bottomLabel_ = UILabelCreate::labelWithFrame(ui::Rect(layout.bottomX, 32, 60, 14), {font, 14},
                                                 ui::Color::white(), ui::TextAlignment::Center);
    // These parts are added after the background so they draw over it.
    for (const ui::ViewPtr& part : std::initializer_list<ui::ViewPtr>{taskNameLabel_, taskDesLabel_, gemsLabel_,
                                                                      icon_, bottomLabel_})
        contentView()->addSubview(part);
}

void TaskCell::showGems(bool shown) {
    gemsLabel_->setHidden(!shown);
    icon_->setHidden(!shown);
}

void TaskCell::initCell() {
    buildRow("TaskCell", {});
    bottomIcon_ = ui::make<ui::ImageView>();
    // The icon starts with no size; update gives it the size of whichever mark it shows.
    bottomIcon_->setFrame(ui::Rect(198, 23, 0, 0));
    contentView()->addSubview(bottomIcon_);
}

void TaskCell::update(const platform::Value& row) {
    gemsLabel_->setText(row["reward"].stringValue());
    taskNameLabel_->setText(row["name"].stringValue());
    taskDesLabel_->setText(row["description"].stringValue());
    std::string state = row["state"].stringValue();
    // State "1" is a reward ready to collect. The gems stay visible, and the mark pulses from 1.0
    // to 1.2 scale with no end.
    if (state == "1") {
        showGems(true);
        bottomLabel_->setHidden(true);
        bottomIcon_->setHidden(false);
        placeImage(*bottomIcon_, "qy_get_reward.png", {190, 33});
        bottomIcon_->layer().addAnimation(
            AnimationsHelper::animationWithKeyPath("transform.scale", 1.0, 1.2, ui::Animation::kForever, "", std::nullopt, 0.4),
            "ani");
    } else if (state == "2") {
        showGems(false);
        bottomLabel_->setHidden(true);
        bottomIcon_->setHidden(false);
        placeImage(*bottomIcon_, "qy_task_finish_icon.png", {198, 15});
        // A reused cell may still carry the pulse from a state-"1" row, so it is removed here and
        // in the progress branch.
        bottomIcon_->layer().removeAllAnimations();
    } else {
        showGems(true);
        bottomLabel_->setHidden(false);
        // Any other state shows progress, for example currentNum 3 and num 5 give "3/5".
        bottomLabel_->setText(row["currentNum"].stringValue() + "/" + row["num"].stringValue());
        bottomLabel_->setTextColor(UIColorCreate::lightBlue());
        bottomIcon_->setHidden(true);
        bottomIcon_->layer().removeAllAnimations();
    }
}

void AdWallCell::initCell() {
    // Offer-wall sizes: a 13-point description, a 16-point-tall gems label, and the bottom label
    // at x 194.
    buildRow("AdWallCell", {13, 16, 194});
}

void AdWallCell::update(const platform::Value& row) {
    taskNameLabel_->setText(row["name"].stringValue());
    taskDesLabel_->setText(row["des"].stringValue());
    int cost = row["cost"].intValue();
    // A nonzero cost shows that cost and the red collect text. A cost of zero hides the gems and
    // shows the grey prompt in the bottom label instead.
    showGems(cost != 0);
    if (cost != 0) {
        gemsLabel_->setText(row["cost"].stringValue());
        bottomLabel_->setText("领取");
        bottomLabel_->setTextColor(kRewardRed);
    } else {
        bottomLabel_->setText("获取楼币");
        bottomLabel_->setTextColor(ui::Color{0.5, 0.5, 0.5, 1});
    }
}
