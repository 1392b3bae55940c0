#include "shell/ElevatorView.h"

#include "shell/AnimationsHelper.h"
#include "shell/CitizenView.h"
#include "shell/CunstomButton.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/PopView.h"
#include "shell/QYGlobal.h"

#include <cfloat>
#include <optional>

namespace {

bool& mainViewMade() {
    static bool made = false;
    return made;
}

} // namespace

void ElevatorView::addMainView(bool made) {
    mainViewMade() = made;
}

bool ElevatorView::isAddMainView() {
    return mainViewMade();
}

void ElevatorView::init(const ui::Rect& frame) {
    View::init(frame);
    setUserInteractionEnabled(false);
    elevator_ = ui::make<ui::ImageView>(ui::Rect(-2, 14, frame.size.width, frame.size.height));
    addSubview(elevator_);
    level_ = 0;
    setElevatorLevel(1);
}

void ElevatorView::setElevatorLevel(int /*level*/) {
    // The car has one look so far.
    if (level_ != 0) return;
    ui::ImagePtr car = ImageCache::loadNamed("elevator3.png");
    elevator_->setImage(car);
    if (car) elevator_->setFrame(ui::Rect(-2, 14, car->size().width, car->size().height));
    level_ = 3;
}

ElevatorView::~ElevatorView() = default;

MainView* ElevatorView::scene() const {
    for (View* up = superview(); up != nullptr; up = up->superview()) {
        if (auto* found = dynamic_cast<MainView*>(up)) return found;
    }
    return MainView::instanceIfMade();
}

void ElevatorView::addTaskWith(const OCCitizenInfoPtr& info, int floorNum, int type) {
    removeCitizen(false);
    nowFloorNum_ = floorNum;
    taskType_ = type;
    visitor_ = ui::make<CitizenView>(info);
    ui::Rect f = visitor_->frame();
    visitor_->setFrame(ui::Rect(f.origin.x, 42, f.size.width, f.size.height));
    visitor_->setPositionX(-4);
    visitor_->addDownBody();
    visitor_->setRight();
    addSubview(visitor_);
    if (type == 3) {
        if (ui::ImagePtr goods = ImageCache::loadNamed("qy_show_good.png")) {
            auto box = ui::make<ui::ImageView>(goods);
            box->setFrame(ui::Rect(6, 58, goods->size().width / 2, goods->size().height / 2));
            visitor_->addSubview(box);
        }
    }
    if (GuideSeam::needGuide()) {
        GuideSeam::showGuide(2, 0);
        return;
    }
    addNotifyButton();
}

void ElevatorView::addNotifyButton() {
    MainView* owner = scene();
    if (owner == nullptr || owner->viewWithTag(MainView::kElevatorNoticeTag)) return;
    bool visitor = taskType_ == 4;
    ui::ImagePtr normal = ImageCache::loadNamed(visitor ? "qy_btn_message3.png" : "qy_btn_message1.png");
    ui::ImagePtr highlighted = ImageCache::loadNamed(visitor ? "qy_btn_message4.png" : "qy_btn_message2.png");
    ui::Size size = normal ? normal->size() : ui::Size{};
    auto button = ui::make<CunstomButton>(ui::Rect({-10, QYGlobal::height() - 160}, size));
    button->setBackgroundImage(normal, ui::Button::State::Normal);
    button->setBackgroundImage(highlighted, ui::Button::State::Highlighted);
    button->setTag(MainView::kElevatorNoticeTag);
    button->btnInfo()->setButtonIndex(1);
    button->btnInfo()->setValue(26);
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<ElevatorView>(weak.lock()))
            self->notifyClick(static_cast<CunstomButton&>(tapped));
    });
    const auto& panels = owner->viewList();
    if (!panels.empty() && panels.front()->superview() == owner)
        owner->insertSubviewBelow(button, panels.front().get());
    else
        owner->addSubview(button);

    struct Icon {
        const char* name;
        ui::Point origin;
        double scale;
    };
    std::optional<Icon> icon;
    if (taskType_ == 2) icon = Icon{"qy_vip_flag.png", {18, 16}, 1.1};
    if (taskType_ == 4) icon = Icon{"qy_flower.png", {15, 8}, 0.8};
    if (taskType_ == 1 || taskType_ == 3) icon = Icon{"qy_hire_flag.png", {20, 10}, 0.9};
    if (!icon) return;
    ui::ImagePtr art = ImageCache::loadNamed(icon->name);
    if (!art) return;
    auto flag = ui::make<ui::ImageView>(art);
    flag->setFrame(
        ui::Rect(icon->origin, {art->size().width * icon->scale, art->size().height * icon->scale}));
    ui::AnimationPtr pulse =
        AnimationsHelper::animationWithKeyPath("transform.scale", 0.8, 1.2, FLT_MAX, "", std::nullopt, 0.4);
    pulse->setRemovedOnCompletion(true);
    flag->layer().addAnimation(pulse, "basic");
    button->addSubview(flag);
}

void ElevatorView::notifyClick(CunstomButton& button) {
    auto keep = button.shared_from_this();
    MainView* owner = scene();
    if (owner != nullptr) owner->btnInfo(button.btnInfo());
    button.removeFromSuperview();
    if (owner == nullptr) return;
    const auto& scroll = owner->scrollView();
    scroll->setContentOffset({0, scroll->contentSize().height - QYGlobal::height()}, true);
    owner->startTask();
}

void ElevatorView::removeCitizen(bool fade) {
    if (!visitor_) return;
    if (!fade) {
        visitor_->layer().removeAllAnimations();
        visitor_->removeFromSuperview();
        visitor_.reset();
        return;
    }
    ui::AnimationPtr out = ui::Animation::basic("opacity");
    out->setFrom(1.0);
    out->setTo(0.0);
    out->setDuration(kFade);
    out->setRemovedOnCompletion(false);
    out->setFillForwards(true);
    std::weak_ptr<View> weakSelf = weak_from_this();
    std::weak_ptr<CitizenView> leaving = visitor_;
    out->setOnStop([weakSelf, leaving](ui::Animation&, bool) {
        auto gone = leaving.lock();
        if (!gone) return;
        gone->layer().removeAllAnimations();
        gone->removeFromSuperview();
        auto self = std::static_pointer_cast<ElevatorView>(weakSelf.lock());
        if (self && self->visitor_ == gone) self->visitor_.reset();
    });
    visitor_->layer().addAnimation(out, "fade");
}
