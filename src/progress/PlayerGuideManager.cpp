/*
 * Holds the guide's state for the whole process: whether it runs, its step and variant, and a weak
 * handle on the overlay. beginGuide resets and locks the tower, then schedules the first show.
 * showGuide swaps one overlay for the next, and finishGuide unlocks scrolling and saves. The seam
 * gives the scene and alerts four lambdas that capture nothing and reach this same instance on
 * each call.
 */
#include "progress/PlayerGuideManager.h"

#include "progress/GuideView.h"

#include "shell/MainView.h"

#include "controller/GameConvert.h"

#include "ui/Application.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"

namespace {

// The run-loop name of the first step's delayed show.
constexpr const char* kDelayName = "PlayerGuideManager.delayGuide";
constexpr double kFirstStepDelay = 0.2;
constexpr int kLastStep = 24;

} // namespace

PlayerGuideManager& PlayerGuideManager::getInstance() {
    static PlayerGuideManager manager;
    return manager;
}

void PlayerGuideManager::setScrollEnabled(bool enabled) {
    const std::shared_ptr<MainView>& scene = MainView::getInstance();
    if (scene && scene->scrollView()) scene->scrollView()->setScrollEnabled(enabled);
}

// Only a step above 24 is treated differently: any other value, 0 or 7 alike, restarts the guide
// at step 1.
void PlayerGuideManager::beginGuide(int step) {
    if (step > kLastStep) {
        setScrollEnabled(true);
        return;
    }
    const std::shared_ptr<MainView>& scene = MainView::getInstance();
    if (scene && scene->scrollView()) scene->scrollView()->setContentOffset({0, 0});
    setScrollEnabled(false);
    needGuide_ = true;
    guideStep_ = 1;
    platform::RunLoop& loop = ui::Application::getInstance().runLoop();
    // Cancelling first means two quick starts leave one pending show, not two.
    loop.cancel(this, kDelayName);
    loop.performAfter(kFirstStepDelay, this, kDelayName, [this] { delayGuide(); });
}

void PlayerGuideManager::delayGuide() {
    showGuide(static_cast<int>(guideStep_), 0);
}

void PlayerGuideManager::showGuide(int step, int step2) {
    // This check runs before anything changes, so a bad step leaves the overlay, the scroll lock
    // and the stored step as they were.
    if (step < 1 || step > kLastStep) {
        platform::Log::error("guide: no step " + std::to_string(step) + "; step " +
                             std::to_string(guideStep_) + " stays shown");
        return;
    }
    setScrollEnabled(false);
    removeGuidView();
    // The step is stored before the window check, so with no window the step still moves on though
    // nothing is shown.
    guideStep_ = static_cast<unsigned>(step);
    guideStep2_ = static_cast<unsigned>(step2);
    const std::shared_ptr<ui::Window>& window = ui::Application::getInstance().window();
    if (!window) return;
    auto view = ui::make<GuideView>(step, step2);
    window->addSubview(view);
    guideView_ = view;
}

void PlayerGuideManager::removeGuidView() {
    if (auto view = guideView_.lock()) view->removeFromSuperview();
    guideView_.reset();
}

void PlayerGuideManager::finishGuide() {
    setScrollEnabled(true);
    needGuide_ = false;
    guideStep_ = kLastStep;
    GameConvert::getInstance().saveGuideStep(100);
}

GuideSeam::Guide PlayerGuideManager::seam() {
    return {[] { return getInstance().needGuide(); },
            [] { return static_cast<int>(getInstance().guideStep()); },
            [](int step, int step2) { getInstance().showGuide(step, step2); },
            [] { getInstance().removeGuidView(); }};
}

void PlayerGuideManager::install() {
    GuideSeam::setGuide(seam());
}

void PlayerGuideManager::resetForTests() {
    // There may be no run loop yet. When there is one, cancelling stops a pending first show from
    // firing after the reset.
    if (platform::RunLoop* loop = ui::Application::getInstance().currentRunLoop()) loop->cancelAll(this);
    removeGuidView();
    needGuide_ = false;
    guideStep_ = guideStep2_ = 0;
}
