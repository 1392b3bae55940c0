/*
 * The dimmed base view and its shared pop-in animation.
 */
#include "shell/ShowBaseView.h"

#include "shell/QYGlobal.h"

#include "ui/Animation.h"

void ShowBaseView::init(const ui::Rect& frame) {
    ui::View::init(frame);
    setBackgroundColor(ui::Color::black().withAlpha(0.4));
}

bool ShowBaseView::prefersEnglish() {
    return QYGlobal::objectForKeyInUserDefaults("AppleLanguages").at(0).stringValue() == "en";
}

void ShowBaseView::popIn(const std::string& key) {
    ui::AnimationPtr pop = ui::Animation::keyframe("transform.scale");
    // Scale goes from 0 to 1.2 at half time, then settles at 1.
    pop->setValues({0.0, 1.2, 1.0});
    pop->setKeyTimes({0, 0.5, 1});
    pop->setBringsIntoSight(true);
    layer().addAnimation(pop, key);
}
