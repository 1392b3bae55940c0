/*
 * Drives one collection sprite through two animation stages keyed by its "step" value. When step 1
 * ends, the sprite gets a curved flight towards the menu bar. When step 2 ends, the sprite is
 * removed and, if it is the burst's last, the gain sound and bar animation run. A copy of the
 * delegate rides in each flight's stop callback, so the floor, count and type travel with the
 * sprite.
 */
#include "shell/CellecitonAnimationDelegate.h"

#include "shell/FloorView.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/SceneRandom.h"

#include "ui/Path.h"

#include <memory>

void CellecitonAnimationDelegate::animationDidStop(ui::Animation& animation, ui::Layer& sprite,
                                                   bool finished) {
    std::string step = animation.value("step").stringValue();
    // Interrupted animations end the chain here and leave the sprite where it is.
    if (!finished) return;
    if (step == "1")
        fly(sprite);
    else if (step == "2")
        land(sprite);
}

void CellecitonAnimationDelegate::fly(ui::Layer& sprite) {
    sprite.removeAllAnimations();
    MainView* scene = MainView::instanceIfMade();
    FloorView* floor = scene != nullptr ? scene->floorView(floorNum_) : nullptr;
    if (floor == nullptr) {
        sprite.removeFromSuperlayer();
        return;
    }
    ui::Point p = scene->getFloorViewPointToMainViewByFloorNum(floorNum_);
    double f = floor->frame().origin.y;
    ui::Point origin = sprite.frame().origin;
    double height = QYGlobal::height();
    // E.g. height 480, a floor point y of 300 and a sprite 20 into its floor give 480 − 300 − 20 −
    // 40 = 120; goods then use 120 − 480 + 50 = −310.
    double endY = height - p.y - (origin.y - f) - 40;
    if (type_ == 3) endY = endY - height + 50; // goods fly up to their bar
    double endX = type_ == 2 ? origin.x - 50 : 10 - origin.x;
    ui::Point control{static_cast<double>(SceneRandom::next() % 200 - 100), type_ == 3 ? 50.0 : -50.0};
    ui::Path path;
    path.moveTo({0, 0});
    path.quadTo(control, {endX, endY});
    auto flight = ui::Animation::path("transform.translation", path);
    // E.g. a random 40 adds 0.1 s, giving 0.4 s.
    flight->setDuration(0.3 + (SceneRandom::next() % 100) / 400.0);
    flight->setRemovedOnCompletion(false);
    // Kept filled at its end so the sprite stays at the bar until land() removes it.
    flight->setFillForwards(true);
    flight->setValue("step", platform::Value("2"));
    // The animation keeps the delegate alive until the sprite lands.
    auto self = std::make_shared<CellecitonAnimationDelegate>(*this);
    std::weak_ptr<ui::Layer> weak = sprite.shared_from_this();
    flight->setOnStop([self, weak](ui::Animation& animation, bool done) {
        if (auto layer = weak.lock()) self->animationDidStop(animation, *layer, done);
    });
    sprite.addAnimation(flight, "step2");
}

void CellecitonAnimationDelegate::land(ui::Layer& sprite) {
    // Holds the sprite so the reference stays valid after its superlayer lets go of it.
    auto keep = sprite.shared_from_this();
    sprite.removeAllAnimations();
    sprite.removeFromSuperlayer();
    // Only the sprite whose index equals the burst size pays out, so a burst adds its amount once.
    if (sprite.value("index").intValue() != coinsCount_) return;
    long long amount = sprite.value("coins").longLongValue();
    MainView* scene = MainView::instanceIfMade();
    MusicEngine* music = MusicEngine::getInstance();
    switch (type_) {
    case 1:
        music->playAudioClip("coinsChange.wav");
        if (scene != nullptr) scene->addCollectionCoinsAni(amount);
        break;
    case 2:
        music->playAudioClip("boxOpen.wav");
        if (scene != nullptr) scene->addGemsAnimation(amount);
        break;
    case 3:
        music->playAudioClip("boxOpen.wav");
        if (scene != nullptr) scene->addCostGoodsAnimation(amount);
        break;
    default:
        break;
    }
}
