/*
 * Shows task-done banners one at a time from a shared queue. New banners go to the front, and the
 * banner on screen is always the back. showWhenFree drops stale waiting banners. It then shows the
 * back banner when no prompt is up, or tries again every kWaitSeconds. The close button starts the
 * fly and shrink animations in onClick. When the shrink ends, next removes the banner and calls
 * showWhenFree for the following one. The queue and the window own the banners.
 */
#include "progress/MissionCompleteNotifyView.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/ShowBaseView.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Path.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// Front holds the newest banner and back the oldest; only the back banner is ever shown.
std::vector<std::shared_ptr<MissionCompleteNotifyView>>& banners() {
    static std::vector<std::shared_ptr<MissionCompleteNotifyView>> queue;
    return queue;
}

// The retry is registered under the queue's address and this name, so the cancel before each
// performAfter leaves at most one retry pending.
constexpr const char* kWaitName = "showWhenFree";

ui::Size imageSize(const ui::ImagePtr& image) {
    return image ? image->size() : ui::Size{};
}

// Whether one of the views holds a shown alert, popup or panel of the kit.
bool holdsPrompt(const ui::View& parent) {
    // Only direct subviews count, and hidden ones are ignored.
    for (const ui::ViewPtr& view : parent.subviews())
        if (dynamic_cast<const ShowBaseView*>(view.get()) != nullptr && !view->isHidden()) return true;
    return false;
}

// Whether the player has something to answer or close first: an alert or a
// popup on the window, or a panel (or another popup) over the tower.
bool promptIsUp() {
    const auto& window = ui::Application::getInstance().window();
    if (!window) return false;
    if (holdsPrompt(*window)) return true;
    const auto& root = window->rootViewController();
    // The root view is looked at only once loaded, so this check never causes it to load.
    return root && root->isViewLoaded() && holdsPrompt(*root->view());
}

} // namespace

void MissionCompleteNotifyView::showMessage(const std::string& text, std::function<bool()> stillTrue) {
    auto banner = ui::make<MissionCompleteNotifyView>();
    banner->initWithMessage(text);
    banner->stillTrue_ = std::move(stillTrue);
    auto& queue = banners();
    queue.insert(queue.begin(), banner);
    // Only a sole banner starts the showing. Otherwise a banner is already shown or waiting, and
    // its next() or its retry reaches this one.
    if (queue.size() == 1) showWhenFree();
}

void MissionCompleteNotifyView::showWhenFree() {
    auto& queue = banners();
    // A waiting banner whose news is no longer true never comes.
    while (!queue.empty() && queue.back()->superview() == nullptr && queue.back()->stillTrue_ &&
           !queue.back()->stillTrue_())
        queue.pop_back();
    // While the back banner is on screen, nothing more happens until its close calls next().
    if (queue.empty() || queue.back()->superview() != nullptr) return;
    if (!promptIsUp()) {
        queue.back()->show();
        return;
    }
    platform::RunLoop& loop = ui::Application::getInstance().runLoop();
    loop.cancel(&queue, kWaitName);
    loop.performAfter(kWaitSeconds, &queue, kWaitName, [] { showWhenFree(); });
}

const std::vector<std::shared_ptr<MissionCompleteNotifyView>>& MissionCompleteNotifyView::queue() {
    return banners();
}

void MissionCompleteNotifyView::resetForTests() {
    ui::Application::getInstance().runLoop().cancel(&banners(), kWaitName);
    for (const auto& banner : banners())
        banner->removeFromSuperview();
    banners().clear();
}

void MissionCompleteNotifyView::initWithMessage(const std::string& text) {
    message_ = text;
    setFrame(ui::Rect(0, 0, QYGlobal::width(), QYGlobal::height()));
    setBackgroundColor(ui::Color::clear());

    ui::ImagePtr background = ImageCache::loadNamed("qy_misson_finishied_bkg.png");
    ui::Size size = imageSize(background);
    // The body is centred on x 160 and placed 120 from the top.
    contentView_ = ui::make<ui::View>(ui::Rect(160 - size.width / 2, 120, size.width, size.height));
    contentView_->setBackgroundColor(ui::Color::clear());
    auto backgroundView = ui::make<ui::ImageView>(background);
    backgroundView->setFrame(ui::Rect({0, 0}, size));
    contentView_->addSubview(backgroundView);
    addSubview(contentView_);

    auto label =
        UILabelCreate::labelWithFrame(ui::Rect(size.width / 2 - 90, 102, 180, 54), {"ArialRoundedMTBold", 14},
                                      UIColorCreate::r(252, 102, 33), ui::TextAlignment::Center);
    label->setNumberOfLines(3);
    label->setText(text);
    contentView_->addSubview(label);

    ui::ImagePtr mark = ImageCache::loadNamed("qy_misson_finishied_icon.png");
    icon_ = ui::make<ui::ImageView>(mark);
    icon_->setFrame(ui::Rect({137, 134}, imageSize(mark)));
    addSubview(icon_);

    ui::ImagePtr close = ImageCache::loadNamed("qy_btn_close1.png");
    ui::Size closeSize = imageSize(close);
    // The close button is drawn at 60% of its image's size.
    auto button = ui::make<CunstomButton>(ui::Rect(210, 60, closeSize.width * 0.6, closeSize.height * 0.6));
    button->setBackgroundImage(close);
    button->setBackgroundImage(ImageCache::loadNamed("qy_btn_close2.png"), ui::Button::State::Highlighted);
    // shared_from_this needs the banner to be owned already, which ui::make in showMessage
    // ensures. The weak capture keeps the button from holding its own banner alive.
    std::weak_ptr<MissionCompleteNotifyView> self =
        std::static_pointer_cast<MissionCompleteNotifyView>(shared_from_this());
    button->setOnTouchUpInside([self](ui::Button&) {
        if (auto banner = self.lock()) banner->onClick();
    });
    contentView_->addSubview(button);
}

namespace {

// A key-frame animation of a transform, kept at its end, named under "name".
ui::AnimationPtr named(ui::AnimationPtr animation, const std::string& name) {
    animation->setDuration(MissionCompleteNotifyView::kDuration);
    // The animation stays at its end values after it finishes, so the shrunk body stays invisible
    // until next removes it. The "name" value tells animationEnded which animation stopped.
    animation->setRemovedOnCompletion(false);
    animation->setFillForwards(true);
    animation->setValue("name", name);
    return animation;
}

ui::AnimationPtr scaling(std::vector<ui::AnimationValue> values, const std::string& name) {
    auto animation = ui::Animation::keyframe("transform.scale");
    animation->setValues(std::move(values));
    animation->setKeyTimes({0, 0.5, 1});
    return named(animation, name);
}

} // namespace

void MissionCompleteNotifyView::show() {
    if (MusicEngine* music = MusicEngine::getInstance()) music->playAudioClip("vip.wav");
    for (ui::View* part : std::initializer_list<ui::View*>{contentView_.get(), icon_.get()}) {
        if (part == nullptr) continue;
        // The pop scales from 0 through 1.2 to 1.0 over kDuration.
        ui::AnimationPtr pop = scaling({0.0, 1.2, 1.0}, "1");
        pop->setBringsIntoSight(true);
        part->layer().addAnimation(pop, "1");
    }
    if (const auto& window = ui::Application::getInstance().window()) window->addSubview(shared_from_this());
}

void MissionCompleteNotifyView::onClick() {
    // The pop is removed so the shrink runs alone.
    contentView_->layer().removeAllAnimations();
    // Touches are switched off so a second tap cannot start the close again.
    setUserInteractionEnabled(false);
    std::weak_ptr<MissionCompleteNotifyView> self =
        std::static_pointer_cast<MissionCompleteNotifyView>(shared_from_this());
    auto ended = [self](ui::Animation& animation, bool) {
        if (auto banner = self.lock()) banner->animationEnded(animation);
    };
    if (icon_) {
        ui::Path flight;
        flight.moveTo({0, 0});
        // The icon moves from its place to (-134, -51), curving towards (-70, -60).
        flight.quadTo({-70, -60}, {-134, -51});
        flight.close();
        auto fly = named(ui::Animation::path("transform.translation", flight), "icon");
        fly->setKeyTimes({0, 1});
        fly->setOnStop(ended);
        icon_->layer().addAnimation(fly, "icon");
    }
    // The shrink runs 1.0, 1.2, 0. Its end is the one that advances the queue.
    auto shrink = scaling({1.0, 1.2, 0.0}, "2");
    shrink->setOnStop(ended);
    contentView_->layer().addAnimation(shrink, "2");
}

void MissionCompleteNotifyView::animationEnded(ui::Animation& animation) {
    std::string name = animation.value("name").stringValue();
    // The pop has no stop handler here, so only "2" and the icon's flight arrive. The flight only
    // clears the icon.
    if (name == "1") return;
    if (name == "2") {
        next();
        return;
    }
    if (icon_) {
        icon_->layer().removeAllAnimations();
        icon_->removeFromSuperview();
        icon_.reset();
    }
}

ui::View* MissionCompleteNotifyView::hitTest(ui::Point p) {
    ui::View* hit = View::hitTest(p);
    // Hits on the banner's own clear area return nullptr, so those touches reach the views under
    // it.
    return hit == this ? nullptr : hit;
}

void MissionCompleteNotifyView::next() {
    // keep holds the banner alive, since removeFromSuperview and erase can drop its last other
    // owners while this method runs.
    auto keep = shared_from_this();
    if (icon_) {
        icon_->removeFromSuperview();
        icon_.reset();
    }
    contentView_->layer().removeAllAnimations();
    removeFromSuperview();
    auto& queue = banners();
    std::erase(queue, std::static_pointer_cast<MissionCompleteNotifyView>(keep));
    showWhenFree();
}
