/*
 * Tests the ui animation engine on a layer under the test window, moving time with advance() and
 * reading animated values through presentationValueForKeyPath while the model value stays
 * unchanged. AnimationTest records each stop callback with its time and finished flag, so a test
 * can check when and how an animation ended; ViewAnimationTest does the same for View::animate
 * completion blocks. The cases cover fill-forwards, removal and replacement by key, repeats and
 * autoreverse, keyframes, paths, from/to/by combinations, easing, user values, one animation on
 * two layers, released layers and zero duration.
 */
#include "UiTestSupport.h"

#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/View.h"

#include <cmath>
#include <vector>

using namespace ui;

namespace {

struct AnimationTest : uitest::UiTest {
    LayerPtr layer = std::make_shared<Layer>();
    struct Stop {
        double time;
        bool finished;
    };
    std::vector<Stop> stops;

    AnimationTest() { window().layer().addSublayer(layer); }

    // Returns the same animation, so it can wrap a builder call inline; each stop appends now()
    // and the finished flag.
    AnimationPtr recorded(AnimationPtr a) {
        a->setOnStop([this](Animation&, bool finished) { stops.push_back({now(), finished}); });
        return a;
    }
    double value(const char* keyPath) { return layer->presentationValueForKeyPath(keyPath).toDouble(); }
};

// With neither from nor to set, the value runs from the model value to the model value plus by,
// e.g. 0 to 100.
AnimationPtr byTranslationX(double by, double duration) {
    auto a = Animation::basic("transform.translation.x");
    a->setBy(by);
    a->setDuration(duration);
    return a;
}

} // namespace

// Halfway through a 1 s animation by 100, the shown value is 50 while the model's tx stays 0. Once
// removed, the shown value falls back to the model.
TEST_F(AnimationTest, KeptAtTheEndWithoutTouchingTheModel) {
    auto a = recorded(byTranslationX(100, 1));
    a->setRemovedOnCompletion(false);
    a->setFillForwards(true);
    double start = now();
    layer->addAnimation(a, "move");

    advance(0.5);
    EXPECT_DOUBLE_EQ(value("transform.translation.x"), 50);
    EXPECT_EQ(layer->transform().tx, 0);
    advance(1.5);
    EXPECT_DOUBLE_EQ(value("transform.translation.x"), 100);
    EXPECT_EQ(layer->transform().tx, 0);
    ASSERT_EQ(stops.size(), 1u);
    // The stop time is the animation's end, 1 s, not the 2 s that were advanced.
    EXPECT_DOUBLE_EQ(stops[0].time - start, 1.0);
    EXPECT_TRUE(stops[0].finished);
    EXPECT_TRUE(layer->animationForKey("move")); // still there, holding the end value

    layer->removeAnimation("move"); // a finished animation does not report again
    // advance(0) turns the loop once, so any pending stop report would be delivered here.
    advance(0);
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_DOUBLE_EQ(value("transform.translation.x"), 0);
}

// Without fill-forwards, the shown value returns to the model's 0 once the animation ends.
TEST_F(AnimationTest, RemovedOnCompletionGoesBackToTheModelValue) {
    layer->addAnimation(recorded(byTranslationX(100, 1)), "move");
    advance(1);
    EXPECT_FALSE(layer->animationForKey("move"));
    EXPECT_DOUBLE_EQ(value("transform.translation.x"), 0);
    EXPECT_EQ(stops.size(), 1u);
}

// Removed at 0.4 s, it reports finished false, but only once the loop turns; later time brings no
// second report.
TEST_F(AnimationTest, RemovedEarlyStopsUnfinished) {
    layer->addAnimation(recorded(byTranslationX(100, 1)), "move");
    advance(0.4);
    layer->removeAnimation("move");
    EXPECT_TRUE(stops.empty()); // reported from the run loop
    advance(0);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_FALSE(stops[0].finished);
    advance(2);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(AnimationTest, SameKeyReplacesAndStopsTheOlderOne) {
    layer->addAnimation(recorded(byTranslationX(100, 1)), "move");
    layer->addAnimation(recorded(byTranslationX(-10, 2)), "move");
    advance(3);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_FALSE(stops[0].finished);
    EXPECT_TRUE(stops[1].finished);
    // The replacement runs 2 s from the same start. A gap of 2 between the two stop times shows
    // the first stopped at once, not after its own 1 s.
    EXPECT_DOUBLE_EQ(stops[1].time - stops[0].time, 2.0); // the older one stopped at once
}

TEST_F(AnimationTest, RemoveAllStopsEveryAnimation) {
    layer->addAnimation(recorded(byTranslationX(100, 1)), "a");
    // An animation added without a key is removed as well.
    layer->addAnimation(recorded(byTranslationX(100, 1)));
    layer->removeAllAnimations();
    advance(0);
    EXPECT_EQ(stops.size(), 2u);
    EXPECT_FALSE(layer->hasAnimations());
}

// Duration 0.5 by 10: at 0.25 s the value is 5; at 0.75 s it is 5 again on the way back; at 1.0 s
// it is 0.
TEST_F(AnimationTest, AutoreversingForeverNeverStops) {
    auto a = recorded(byTranslationX(10, 0.5));
    a->setAutoreverses(true);
    a->setRepeatCount(Animation::kForever);
    layer->addAnimation(a, "swing");
    advance(0.25);
    EXPECT_DOUBLE_EQ(value("transform.translation.x"), 5);
    advance(0.5);
    EXPECT_NEAR(value("transform.translation.x"), 5, 1e-9); // on the way back
    advance(0.25);
    EXPECT_NEAR(value("transform.translation.x"), 0, 1e-9);
    advance(3600);
    EXPECT_TRUE(stops.empty());
    EXPECT_TRUE(layer->animationForKey("swing"));
}

TEST_F(AnimationTest, RepeatsAndReversalsSetTheEndTime) {
    struct Case {
        double repeat;
        bool reverse;
        double end;
    } cases[] = {{0, false, 1}, {2, false, 2}, {2, true, 4}, {0.5, false, 0.5}, {1.5, true, 3}};
    for (const Case& c : cases) {
        stops.clear();
        auto a = recorded(byTranslationX(10, 1));
        a->setRepeatCount(c.repeat);
        a->setAutoreverses(c.reverse);
        double start = now();
        layer->addAnimation(a, "x");
        // Ten seconds outlast every case's end time.
        advance(10);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_DOUBLE_EQ(stops[0].time - start, c.end) << c.repeat << " " << c.reverse;
    }
}

// Values 0, 1.2 and 1 at 0, 0.5 and 1 s. At 0.25 s the scale is halfway from 0 to 1.2, i.e. 0.6;
// at 0.75 s it is halfway from 1.2 to 1, i.e. 1.1.
TEST_F(AnimationTest, KeyframesSampleAtTheirKeyTimes) {
    auto a = Animation::keyframe("transform.scale");
    a->setValues({0.0, 1.2, 1.0});
    a->setKeyTimes({0, 0.5, 1});
    a->setDuration(1);
    layer->addAnimation(a, "ani");
    struct Sample {
        double dt, scale;
    } samples[] = {{0, 0}, {0.25, 0.6}, {0.25, 1.2}, {0.25, 1.1}};
    for (const Sample& s : samples) {
        advance(s.dt);
        EXPECT_NEAR(value("transform.scale"), s.scale, 1e-9);
        EXPECT_NEAR(layer->presentation().transform.sy, s.scale, 1e-9);
    }
    advance(0.25);
    EXPECT_DOUBLE_EQ(value("transform.scale"), 1); // removed: the model's 1
}

// Four values over 3 s give 1 s segments; 1.5 s falls halfway through the 0-to-1 segment, giving
// 0.5.
TEST_F(AnimationTest, KeyframesWithoutKeyTimesAreEvenlySpaced) {
    auto a = Animation::keyframe("opacity");
    a->setValues({1.0, 0.0, 1.0, 0.0});
    a->setDuration(3);
    layer->addAnimation(a);
    advance(1.5);
    EXPECT_NEAR(value("opacity"), 0.5, 1e-9);
}

// Key times at 0, 0.2, 2.8 and 3 s. y goes 0→56 in the first 0.2 s (28 at 0.1 s), holds 56 between
// the two equal vertices (at 1.5 s), then returns to 0, reaching 28 at 2.9 s.
TEST_F(AnimationTest, PathWithOneKeyTimePerVertexTimesEachElement) {
    Path p;
    p.moveTo({0, 0});
    p.lineTo({0, 56});
    p.lineTo({0, 56});
    p.lineTo({0, 0});
    auto a = Animation::path("transform.translation", p);
    a->setKeyTimes({0, 1.0 / 15, 14.0 / 15, 1});
    a->setDuration(3);
    layer->addAnimation(a);
    advance(0.1);
    EXPECT_NEAR(layer->presentationValueForKeyPath("transform.translation").toPoint().y, 28, 1e-6);
    advance(1.4);
    EXPECT_NEAR(layer->presentationValueForKeyPath("transform.translation").toPoint().y, 56, 1e-6);
    advance(1.4);
    EXPECT_NEAR(value("transform.translation.y"), 28, 1e-6);
}

// A paced path moves by distance along it, so just after the start the layer is on the first line:
// x above 0, y at 0.
TEST_F(AnimationTest, PathWithoutMatchingKeyTimesIsPaced) {
    Path p;
    p.moveTo({0, 0});
    p.lineTo({100, 0});
    p.quadTo({150, 0}, {100, 100});
    p.close();
    auto a = Animation::path("transform.translation", p);
    a->setKeyTimes({0, 1}); // two key times for four vertices: ignored
    a->setDuration(2);
    a->setRemovedOnCompletion(false);
    a->setFillForwards(true);
    layer->addAnimation(a, "ani");
    advance(0.01);
    Point early = layer->presentationValueForKeyPath("transform.translation").toPoint();
    EXPECT_GT(early.x, 0);
    EXPECT_NEAR(early.y, 0, 1e-9);
    advance(2);
    Point end = layer->presentationValueForKeyPath("transform.translation").toPoint();
    EXPECT_NEAR(end.x, 0, 1e-6); // closed: back at the start
    EXPECT_NEAR(end.y, 0, 1e-6);
}

// The model opacity is 0.5. from 0.2 by 0.4 ends at 0.6; to 1 alone starts at the model's 0.5; by
// -0.5 alone goes from 0.5 to 0; from 0 alone ends at the model's 0.5; to 1 by 0.5 starts at 1 −
// 0.5.
TEST_F(AnimationTest, FromToByCombinations) {
    layer->setValueForKeyPath("opacity", 0.5);
    struct Case {
        std::optional<double> from, to, by;
        double half, end;
    } cases[] = {
        {0.0, 1.0, {}, 0.5, 1},  {0.2, {}, 0.4, 0.4, 0.6}, {{}, 1.0, {}, 0.75, 1},
        {{}, {}, -0.5, 0.25, 0}, {0.0, {}, {}, 0.25, 0.5}, {{}, 1.0, 0.5, 0.75, 1},
    };
    for (const Case& c : cases) {
        auto a = Animation::basic("opacity");
        if (c.from) a->setFrom(*c.from);
        if (c.to) a->setTo(*c.to);
        if (c.by) a->setBy(*c.by);
        a->setDuration(1);
        a->setFillForwards(true);
        a->setRemovedOnCompletion(false);
        // Same key, so each case replaces the previous case's filled animation.
        layer->addAnimation(a, "fade");
        advance(0.5);
        EXPECT_NEAR(value("opacity"), c.half, 1e-9);
        advance(1);
        EXPECT_NEAR(value("opacity"), c.end, 1e-9);
    }
}

// The curve is symmetric: at 0.5 s the value is 0.5, while 0.1 s in it is still under 0.05.
TEST_F(AnimationTest, EaseInEaseOutIsSlowAtBothEnds) {
    auto a = Animation::basic("transform.rotation.z");
    a->setFrom(0.0);
    a->setTo(1.0);
    a->setDuration(1);
    a->setTiming(Animation::Timing::EaseInEaseOut);
    layer->addAnimation(a);
    advance(0.1);
    EXPECT_LT(value("transform.rotation.z"), 0.05);
    advance(0.4);
    EXPECT_NEAR(value("transform.rotation.z"), 0.5, 1e-6);
    advance(0.4);
    EXPECT_GT(value("transform.rotation.z"), 0.95);
}

// Values set on the animation, including an object, reach the stop callback through the animation
// passed to it.
TEST_F(AnimationTest, UserValuesTravelWithTheAnimation) {
    auto a = byTranslationX(1, 0.2);
    a->setValue("step", "1");
    a->setValue("layer", platform::Value::object(layer));
    std::string step;
    LayerPtr carried;
    a->setOnStop([&](Animation& done, bool) {
        step = done.value("step").stringValue();
        carried = done.value("layer").objectAs<Layer>();
    });
    layer->addAnimation(a, "fly");
    advance(0.2);
    EXPECT_EQ(step, "1");
    EXPECT_EQ(carried, layer);
}

// Added to other at 0.5 s, the animation starts there from 0 while the first layer is halfway, at
// π. Each layer reports its own stop.
TEST_F(AnimationTest, OneAnimationOnTwoLayersRunsOnEach) {
    auto other = std::make_shared<Layer>();
    window().layer().addSublayer(other);
    auto spin = recorded(Animation::basic("transform.rotation.z"));
    spin->setFrom(0.0);
    spin->setTo(2 * M_PI);
    spin->setDuration(1);
    layer->addAnimation(spin, "spin");
    advance(0.5);
    other->addAnimation(spin, "spin");
    EXPECT_NEAR(value("transform.rotation.z"), M_PI, 1e-9);
    EXPECT_NEAR(other->presentationValueForKeyPath("transform.rotation.z").toDouble(), 0, 1e-9);
    advance(1);
    EXPECT_EQ(stops.size(), 2u);
}

// The layer is released before its animation ends, so no stop callback fires.
TEST_F(AnimationTest, ALayerThatGoesAwayNeverReports) {
    auto gone = std::make_shared<Layer>();
    gone->addAnimation(recorded(byTranslationX(1, 1)), "x");
    gone.reset();
    advance(2);
    EXPECT_TRUE(stops.empty());
}

TEST_F(AnimationTest, ZeroDurationMeansAQuarterSecond) {
    auto a = recorded(Animation::basic("opacity"));
    a->setDuration(0);
    double start = now();
    layer->addAnimation(a);
    advance(1);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_DOUBLE_EQ(stops[0].time - start, 0.25);
}

// ---- View block animations

namespace {
struct ViewAnimationTest : uitest::UiTest {
    ViewPtr view = make<View>(Rect(0, 0, 100, 50));
    std::vector<std::pair<double, bool>> completions;
    ViewAnimationTest() { window().addSubview(view); }
    std::function<void(bool)> record() {
        return [this](bool finished) { completions.emplace_back(now(), finished); };
    }
    // The frame as currently shown, from the presentation state rather than the model.
    Rect shownFrame() { return view->layer().presentation().frame(); }
};
} // namespace

// Halfway through 0.4 s, from the initial (0, 0, 100, 50): the origin is at (50, 100), the width
// at 75 and the alpha at 0.5.
TEST_F(ViewAnimationTest, FrameAndAlphaMoveFromOldToNew) {
    double start = now();
    View::animate(
        0.4,
        [&] {
            view->setFrame({100, 200, 50, 50});
            view->setAlpha(0);
        },
        record());
    EXPECT_EQ(view->frame(), Rect(100, 200, 50, 50)); // the model changes at once
    advance(0.2);
    EXPECT_NEAR(shownFrame().minX(), 50, 1e-6);
    EXPECT_NEAR(shownFrame().minY(), 100, 1e-6);
    EXPECT_NEAR(shownFrame().size.width, 75, 1e-6);
    EXPECT_NEAR(view->layer().presentation().opacity, 0.5, 1e-6);
    EXPECT_TRUE(completions.empty());
    advance(0.3);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_DOUBLE_EQ(completions[0].first - start, 0.4);
    EXPECT_TRUE(completions[0].second);
    EXPECT_EQ(shownFrame(), Rect(100, 200, 50, 50));
}

// A 0.3 s delay, then 0.3 s moving center x from 50 to 150. At 0.2 s it is still 50; at 0.45 s it
// is halfway, 100; completion comes at 0.6 s.
TEST_F(ViewAnimationTest, DelayedAnimationHoldsTheOldValueUntilItStarts) {
    double start = now();
    View::animate(
        0.3, 0.3,
        [&] {
            view->setCenter({150, 25});
        },
        record());
    advance(0.2);
    EXPECT_NEAR(view->layer().presentation().position.x, 50, 1e-6);
    advance(0.25);
    EXPECT_NEAR(view->layer().presentation().position.x, 100, 1e-6);
    advance(1);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_DOUBLE_EQ(completions[0].first - start, 0.6);
}

// The first animation completes unfinished when the second replaces its frame animation.
TEST_F(ViewAnimationTest, ASecondAnimationOfTheSamePropertyEndsTheFirstUnfinished) {
    View::animate(
        1,
        [&] {
            view->setFrame({0, 100, 100, 50});
        },
        record());
    advance(0.5);
    View::animate(
        1,
        [&] {
            view->setFrame({0, 300, 100, 50});
        },
        record());
    advance(2);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_FALSE(completions[0].second);
    EXPECT_TRUE(completions[1].second);
}

// Neither completion runs before the loop turns. The zero-duration change still applies to the
// model at once, and its completion comes first; the empty block completes after its full 0.2 s.
TEST_F(ViewAnimationTest, NothingToAnimateStillCompletesOnTheRunLoop) {
    double start = now();
    View::animate(
        0.2, [] {}, record());
    View::animate(
        0, [&] { view->setAlpha(0.3); }, record());
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(view->alpha(), 0.3);
    advance(1);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_DOUBLE_EQ(completions[0].first - start, 0); // the zero-length one
    EXPECT_DOUBLE_EQ(completions[1].first - start, 0.2);
}
