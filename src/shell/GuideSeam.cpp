/*
 * Holds one process-wide set of guide callbacks and forwards each call to them. An empty callback
 * gives a neutral answer: false, step 0, or nothing done. setGuide also hands needGuide to
 * AlertView before storing the set.
 */
#include "shell/GuideSeam.h"

#include "shell/AlertView.h"

namespace {

GuideSeam::Guide& installed() {
    static GuideSeam::Guide guide;
    return guide;
}

} // namespace

void GuideSeam::setGuide(Guide guide) {
    AlertView::setNeedGuide(guide.needGuide);
    installed() = std::move(guide);
}

bool GuideSeam::needGuide() {
    return installed().needGuide && installed().needGuide();
}

int GuideSeam::guideStep() {
    return installed().guideStep ? installed().guideStep() : 0;
}

void GuideSeam::showGuide(int step, int step2) {
    if (installed().showGuide) installed().showGuide(step, step2);
}

void GuideSeam::removeGuidView() {
    if (installed().removeGuidView) installed().removeGuidView();
}

void GuideSeam::resetForTests() {
    installed() = {};
}
