#include "UiTestSupport.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <functional>
#include <string>
#include <vector>

using namespace ui;
using platform::RunLoopMode;

namespace {

struct Recorder : ScrollViewDelegate {
    std::vector<std::string> log;
    void note(const std::string& s) {
        if (log.empty() || log.back() != s) log.push_back(s); // runs of didScroll count once
    }
    void scrollViewDidScroll(ScrollView&) override { note("didScroll"); }
    void scrollViewWillBeginDragging(ScrollView&) override { note("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("didEndScrollingAnimation"); }
};

// A view that logs the touches that reach it.
struct TouchLog : View {
    std::vector<std::string> log;
    void touchesBegan(const Touch&) override { log.push_back("began"); }
    void touchesMoved(const Touch&) override { log.push_back("moved"); }
    void touchesEnded(const Touch&) override { log.push_back("ended"); }
    void touchesCancelled(const Touch&) override { log.push_back("cancelled"); }
};

// The tower's shape: a scroll view over the screen, 1000 points of content,
// a button at (100, 300) in the content.
struct TouchTest : uitest::UiTest {
    std::shared_ptr<ScrollView> scroll = make<ScrollView>(Rect(0, 0, 320, 480));
    std::shared_ptr<Button> button = make<Button>(Rect(100, 300, 120, 40));
    Recorder recorder;
    int taps = 0;

    TouchTest() {
        scroll->setContentSize({320, 1000});
        scroll->setDecelerationRate(ScrollView::kDecelerationFast);
        scroll->setDelegate(&recorder);
        scroll->addSubview(button);
        button->setOnTouchUpInside([this](Button&) { ++taps; });
        window().addSubview(scroll);
    }
    RunLoopMode mode() { return host->runLoop().mode(); }
};

} // namespace

TEST_F(TouchTest, TapOnAButtonInsideTheScrollViewFiresIt) {
    host->touch(Touch::Phase::Began, {160, 320});
    EXPECT_TRUE(button->isHighlighted());
    host->touch(Touch::Phase::Ended, {162, 322}); // inside the slop
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(TouchTest, ButtonFiresOnlyWhenTheTouchEndsInside) {
    auto free = make<Button>(Rect(0, 0, 50, 50));
    int freeTaps = 0;
    free->setOnTouchUpInside([&](Button&) { ++freeTaps; });
    window().addSubview(free);
    host->touch(Touch::Phase::Began, {25, 25});
    host->touch(Touch::Phase::Moved, {80, 25});
    EXPECT_FALSE(free->isHighlighted());
    host->touch(Touch::Phase::Ended, {80, 25});
    EXPECT_EQ(freeTaps, 0);
    free->setEnabled(false);
    host->tap({25, 25});
    EXPECT_EQ(freeTaps, 0);
    EXPECT_EQ(free->state(), Button::State::Disabled);
    free->setEnabled(true);
    host->tap({25, 25});
    EXPECT_EQ(freeTaps, 1);
}

TEST_F(TouchTest, DragScrollsWithTheDelegateCallsInOrderAndFiresNoButton) {
    bool draggingSeen = false, trackingModeSeen = false;
    scroll->addOffsetObserver([&](Point) {
        draggingSeen = draggingSeen || scroll->isDragging();
        trackingModeSeen = trackingModeSeen || mode() == RunLoopMode::Tracking;
    });
    host->drag({160, 320}, {160, 270}, 0.2, 10);
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(mode(), RunLoopMode::Tracking);
    double released = scroll->contentOffset().y;
    EXPECT_GE(released, 35);
    advance(5);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(mode(), RunLoopMode::Default);
    EXPECT_GT(scroll->contentOffset().y, released);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                        "didScroll", "didEndDecelerating"}));
    EXPECT_TRUE(draggingSeen);
    EXPECT_TRUE(trackingModeSeen);
}

TEST_F(TouchTest, DefaultModeWorkWaitsWhileDragging) {
    std::vector<std::string> fired;
    host->runLoop().performAfter(0.1, this, "default", [&] { fired.push_back("default"); });
    host->runLoop().performAfter(
        0.1, this, "common", [&] { fired.push_back("common"); }, RunLoopMode::Common);
    host->touch(Touch::Phase::Began, {160, 320});
    host->touch(Touch::Phase::Moved, {160, 290});
    EXPECT_TRUE(scroll->isDragging());
    advance(0.5);
    EXPECT_EQ(fired, std::vector<std::string>{"common"});
    host->touch(Touch::Phase::Moved, {160, 280});
    advance(0.3); // the finger rests, so the release does not decelerate
    host->touch(Touch::Phase::Ended, {160, 280});
    EXPECT_FALSE(scroll->isDecelerating());
    advance(0);
    EXPECT_EQ(fired, (std::vector<std::string>{"common", "default"}));
    EXPECT_EQ(recorder.log.back(), "didEndDragging");
}

TEST_F(TouchTest, DraggingStopsAtTheEdgesWithoutBouncing) {
    host->drag({160, 200}, {160, 400}, 0.2); // pulls down at the top
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(scroll->isDecelerating());
    scroll->setContentOffset({0, 520});
    host->drag({160, 400}, {160, 100}, 0.2);
    EXPECT_EQ(scroll->contentOffset().y, 520);
    advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 520);
}

TEST_F(TouchTest, ATouchOnMovingContentOnlyStopsIt) {
    host->drag({160, 400}, {160, 300}, 0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    Point stoppedAt = scroll->contentOffset();
    host->tap({160, 320 - stoppedAt.y});
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(recorder.log.back(), "didEndDecelerating");
    EXPECT_EQ(mode(), RunLoopMode::Default);
}

TEST_F(TouchTest, AnimatedOffsetEasesThereInAThirdOfASecond) {
    std::vector<Point> seen;
    int id = scroll->addOffsetObserver([&](Point p) { seen.push_back(p); });
    double start = now();
    scroll->setContentOffset({0, 400}, true);
    advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 100);
    EXPECT_LT(scroll->contentOffset().y, 300);
    advance(0.2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 400}));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"didScroll", "didEndScrollingAnimation"}));
    EXPECT_GT(seen.size(), 10u);
    EXPECT_NEAR(now() - start, 0.35, 1e-9);
    scroll->removeOffsetObserver(id);
    scroll->setContentOffset({0, 10});
    EXPECT_EQ(seen.back().y, 400);
    EXPECT_EQ(mode(), RunLoopMode::Default);
}

TEST_F(TouchTest, TheIgnoreLockSwallowsTapsUntilEveryBeginIsEnded) {
    Application& app = Application::getInstance();
    app.beginIgnoringInteractionEvents();
    app.beginIgnoringInteractionEvents();
    host->tap({160, 320});
    app.endIgnoringInteractionEvents();
    host->tap({160, 320});
    EXPECT_EQ(taps, 0);
    host->touch(Touch::Phase::Began, {160, 320}); // starts while locked...
    app.endIgnoringInteractionEvents();
    host->touch(Touch::Phase::Ended, {160, 320}); // ...so it is swallowed whole
    EXPECT_EQ(taps, 0);
    app.endIgnoringInteractionEvents(); // one end too many changes nothing
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    host->tap({160, 320});
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, HitTestingSkipsHiddenFadedAndDeafViews) {
    struct Case {
        const char* name;
        std::function<void(View&)> setup;
        bool blocks;
    } cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"faded", [](View& v) { v.setAlpha(0.005); }, false},
        {"no interaction", [](View& v) { v.setUserInteractionEnabled(false); }, false},
        {"almost faded", [](View& v) { v.setAlpha(0.02); }, true},
    };
    for (const Case& c : cases) {
        auto cover = make<View>(Rect(90, 290, 140, 60));
        c.setup(*cover);
        scroll->addSubview(cover);
        int before = taps;
        host->tap({160, 320});
        EXPECT_EQ(taps - before, c.blocks ? 0 : 1) << c.name;
        cover->removeFromSuperview();
    }
}

TEST_F(TouchTest, ImagesAndLabelsLetTouchesThroughToTheirButton) {
    auto icon = make<ImageView>(uitest::solidImage({20, 20}, Color::black()));
    auto label = make<Label>(Rect(30, 0, 90, 40));
    button->addSubview(icon);
    button->addSubview(label);
    host->tap({105, 305}); // on the icon
    host->tap({180, 320}); // on the label
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(make<View>()->isUserInteractionEnabled());
    EXPECT_FALSE(icon->isUserInteractionEnabled());
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST_F(TouchTest, PointInsideDecidesWhereAnOverlayTakesTouches) {
    struct Filter : View {
        Rect hole;
        bool pointInside(Point p) const override { return !hole.contains(p) && View::pointInside(p); }
    };
    auto filter = make<Filter>(window().bounds());
    filter->hole = Rect(100, 300, 120, 40);
    window().addSubview(filter);
    host->tap({160, 320});
    host->tap({20, 20});
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, UnhandledTouchesTravelUpToTheSuperview) {
    auto parent = make<TouchLog>(Rect(0, 0, 320, 100));
    auto child = make<View>(Rect(10, 10, 50, 50));
    parent->addSubview(child);
    window().addSubview(parent);
    host->touch(Touch::Phase::Began, {20, 20});
    host->touch(Touch::Phase::Moved, {22, 20});
    host->touch(Touch::Phase::Ended, {22, 20});
    EXPECT_EQ(parent->log, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(TouchTest, TapRecognizerTakesTheTapAndCancelsTheTouch) {
    auto floor = make<TouchLog>(Rect(0, 0, 320, 115));
    auto drop = make<ImageView>(uitest::solidImage({30, 30}, Color::black()));
    drop->setFrame({80, 80, 30, 30});
    drop->setUserInteractionEnabled(true);
    drop->setTag(7);
    int tapped = 0;
    drop->addTapRecognizer([&](View& v) { tapped = v.tag(); });
    floor->addSubview(drop);
    window().addSubview(floor);

    host->tap({95, 95});
    EXPECT_EQ(tapped, 7);
    EXPECT_EQ(floor->log, (std::vector<std::string>{"began", "cancelled"}));

    tapped = 0;
    floor->log.clear();
    host->drag({95, 95}, {95, 60}, 0.1); // a drag is no tap
    EXPECT_EQ(tapped, 0);
    EXPECT_EQ(floor->log.back(), "ended");
}

TEST_F(TouchTest, PointsConvertThroughScrollOffsetsAndTransforms) {
    auto content = make<View>(Rect(0, 200, 320, 115));
    scroll->addSubview(content);
    scroll->setContentOffset({0, 150});
    Point inWindow = content->convertPoint({10, 10}, nullptr);
    EXPECT_EQ(inWindow, (Point{10, 60}));
    EXPECT_EQ(content->convertPointFrom(inWindow, nullptr), (Point{10, 10}));
    EXPECT_EQ(content->convertPoint({10, 10}, scroll.get()), (Point{10, 210}));

    Transform t;
    t.sx = 2;
    t.sy = 2;
    content->setTransform(t); // doubles about its centre (160, 57.5)
    Point scaled = content->convertPoint({160, 67.5}, scroll.get());
    EXPECT_NEAR(scaled.x, 160, 1e-9);
    EXPECT_NEAR(scaled.y, 200 + 57.5 + 20, 1e-9);
    Point back = content->convertPointFrom(scaled, scroll.get());
    EXPECT_NEAR(back.y, 67.5, 1e-9);
}

// A sheet slides 100 points up in 0.3 s with a button on it; the finger
// comes down as the slide starts, where the button is drawn (y 300..340) or
// where it is going (y 200..240). Only a sheet that follows its drawing
// takes the finger where it is drawn, and holds still for it until it lifts.
TEST_F(TouchTest, AViewThatFollowsItsDrawingTakesTouchesWhereItIsDrawn) {
    struct Case {
        const char* what;
        bool follows;
        Point down, up;
        double hold;
        bool fires;
    } cases[] = {
        {"where it is going, by default", false, {160, 220}, {160, 220}, 0, true},
        {"where it is drawn, by default", false, {160, 320}, {160, 320}, 0, false},
        {"where it is drawn, following", true, {160, 320}, {160, 320}, 0, true},
        {"where it is going, following", true, {160, 220}, {160, 220}, 0, false},
        {"a still finger lifted after the slide", true, {160, 320}, {160, 320}, 0.4, true},
        {"a finger that slid off the button", true, {160, 320}, {160, 360}, 0.1, false},
    };
    for (const Case& c : cases) {
        auto sheet = make<View>(Rect(0, 200, 320, 200));
        auto moving = make<Button>(Rect(100, 100, 120, 40));
        int fired = 0;
        moving->setOnTouchUpInside([&](Button&) { ++fired; });
        sheet->addSubview(moving);
        sheet->setTouchesFollowDrawing(c.follows);
        window().addSubview(sheet);
        View::animate(0.3, [&] { sheet->setFrame(Rect(0, 100, 320, 200)); });
        host->touch(Touch::Phase::Began, c.down);
        if (c.up != c.down) host->touch(Touch::Phase::Moved, c.up);
        advance(c.hold);
        host->touch(Touch::Phase::Ended, c.up);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << c.what;
        sheet->removeFromSuperview();
        advance(1);
    }
}

// In a window the screen shows the last picture drawn, which a slow turn
// leaves up while the clock moves on. A view that follows its drawing takes
// touches where that picture shows it, not where it has got to since.
TEST_F(TouchTest, AViewThatFollowsItsDrawingTakesTouchesWhereTheScreenShowsIt) {
    host->compositor().setShowsTheScreen(true);
    struct Case {
        const char* what;
        double shown; // the last picture, seconds into the slide (< 0: none since the sheet stood)
        Point at;
        bool fires;
    } cases[] = {
        {"where it stood, no picture since it set off", -1, {160, 320}, true},
        // A third of the way in time, the ease has moved it 23 points; at 0.25 s, 94.
        {"where a picture on the way shows it", 0.1, {160, 297}, true},
        {"where it has got to, not shown yet", 0.1, {160, 226}, false},
    };
    for (const Case& c : cases) {
        auto sheet = make<View>(Rect(0, 200, 320, 200));
        auto moving = make<Button>(Rect(100, 100, 120, 40));
        int fired = 0;
        moving->setOnTouchUpInside([&](Button&) { ++fired; });
        sheet->addSubview(moving);
        sheet->setTouchesFollowDrawing(true);
        window().addSubview(sheet);
        host->render();
        View::animate(0.3, [&] { sheet->setFrame(Rect(0, 100, 320, 200)); });
        if (c.shown >= 0) {
            advance(c.shown);
            host->render();
        }
        advance(0.25 - std::max(0.0, c.shown)); // the slow turn
        host->tap(c.at);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << c.what;
        sheet->removeFromSuperview();
        advance(1);
    }
}

// A message (a button of its own) stands over the tower's button; the finger
// taps where both lie, after the window's last picture and what changed
// since. Headless the tap goes to the message where it is going; in a
// window to what that picture showed there: the message only where the
// picture drew it, and where it drew it.
TEST_F(TouchTest, InAWindowATapGoesToWhatThePictureOnTheScreenShowed) {
    auto pop = [](View& message) {
        AnimationPtr a = Animation::basic("transform.scale");
        a->setFrom(0.0);
        a->setTo(1.0);
        a->setDuration(0.25);
        message.layer().addAnimation(a, "pop");
    };
    struct Case {
        const char* what;
        std::function<void(View&)> beforePicture, afterPicture;
        bool headless, inAWindow; // the message takes the tap, else the tower's button
    } cases[] = {
        {"drawn by the picture", nullptr, nullptr, true, true},
        {"come up since", [](View& m) { m.removeFromSuperview(); },
         [this](View& m) { window().addSubview(m.shared_from_this()); }, true, false},
        {"drawn at scale 0, popping in", pop, nullptr, true, false},
        {"drawn on its way in", [&](View& m) { pop(m), advance(0.1); }, nullptr, true, true},
        {"hidden in the picture, shown since", [](View& m) { m.setHidden(true); },
         [](View& m) { m.setHidden(false); }, true, false},
        {"drawn transparent, opaque since", [](View& m) { m.setAlpha(0); }, [](View& m) { m.setAlpha(1); },
         true, false},
        {"put back in the window since", nullptr,
         [this](View& m) {
             ViewPtr keep = m.shared_from_this();
             m.removeFromSuperview();
             window().addSubview(keep);
         },
         true, false},
        {"moved off since, where the picture drew it", nullptr,
         [](View& m) { m.setFrame(Rect(60, 0, 200, 80)); }, false, true},
        {"moved over since", [](View& m) { m.setFrame(Rect(60, 0, 200, 80)); },
         [](View& m) { m.setFrame(Rect(60, 280, 200, 80)); }, true, false},
    };
    for (bool inAWindow : {false, true}) {
        host->compositor().setShowsTheScreen(inAWindow);
        for (const Case& c : cases) {
            auto message = make<Button>(Rect(60, 280, 200, 80));
            int messageTaps = 0;
            message->setOnTouchUpInside([&](Button&) { ++messageTaps; });
            window().addSubview(message);
            taps = 0;
            if (c.beforePicture) c.beforePicture(*message);
            host->render();
            if (c.afterPicture) c.afterPicture(*message);
            host->tap({160, 320});
            const bool messageTakes = inAWindow ? c.inAWindow : c.headless;
            EXPECT_EQ(messageTaps, messageTakes ? 1 : 0)
                << c.what << (inAWindow ? ", in a window" : ", headless");
            EXPECT_EQ(taps, messageTakes ? 0 : 1) << c.what << (inAWindow ? ", in a window" : ", headless");
            message->removeFromSuperview();
            advance(1);
        }
    }
}

// In a window a still finger taps what it came down on, though the next
// picture shows it elsewhere: the message moved off before the finger lifts.
TEST_F(TouchTest, InAWindowAStillFingerHoldsWhatItCameDownOn) {
    host->compositor().setShowsTheScreen(true);
    auto panel = make<View>(Rect(0, 200, 320, 200));
    auto message = make<Button>(Rect(60, 80, 200, 80));
    int messageTaps = 0;
    message->setOnTouchUpInside([&](Button&) { ++messageTaps; });
    panel->addSubview(message);
    window().addSubview(panel);
    host->render();
    host->touch(Touch::Phase::Began, {160, 320});
    panel->setFrame(Rect(0, 0, 320, 200));
    host->render();
    host->touch(Touch::Phase::Ended, {160, 320});
    EXPECT_EQ(messageTaps, 1);
    EXPECT_EQ(taps, 0);
}

// A message (a button of its own) comes over the tower's button, the way
// each kind of view comes into sight, or stands shown and moves; the last
// picture is drawn at `drawnAt` seconds, and the finger taps at `tapAt`
// where the message and the button lie. In a window a view on its way into
// sight takes no tap (the button beneath does) until a picture drawn after
// its coming ended showed it; a view shown that moves takes taps where it
// is drawn. Headless the tap goes where the message is going.
TEST_F(TouchTest, InAWindowAViewComingIntoSightTakesNoTapUntilAPictureShowedItWhole) {
    auto pop = [](View& view, bool intoSight) {
        AnimationPtr a = Animation::keyframe("transform.scale");
        a->setValues({intoSight ? 0.0 : 1.0, 1.2, 1.0});
        a->setKeyTimes({0, 0.5, 1});
        a->setBringsIntoSight(intoSight);
        view.layer().addAnimation(a, "pop");
    };
    // 20 points up into its place, within 0.3 s.
    auto slide = [](View& view, bool intoSight) {
        Rect end = view.frame();
        view.setFrame(Rect(end.origin.x, end.origin.y + 20, end.size.width, end.size.height));
        auto move = [&] { view.setFrame(end); };
        if (intoSight)
            View::animateIntoSight(0.3, move);
        else
            View::animate(0.3, move);
    };
    struct Case {
        const char* what;
        std::function<void(View& comes)> how;
        bool inAPanel;   // the message lies in a panel, which comes, else it comes alone
        bool shownFirst; // a picture showed it before it moved
        double drawnAt, tapAt;
        bool inAWindow; // the message takes the tap, else the tower's button
    } cases[] = {
        {"popping in, drawn on its way", [&](View& v) { pop(v, true); }, false, false, 0.1, 0.2, false},
        {"popped in, no picture since its end", [&](View& v) { pop(v, true); }, false, false, 0.1, 0.3,
         false},
        {"popped in, drawn whole", [&](View& v) { pop(v, true); }, false, false, 0.3, 0.35, true},
        {"in a panel popping in", [&](View& v) { pop(v, true); }, true, false, 0.1, 0.2, false},
        {"sliding up into sight", [&](View& v) { slide(v, true); }, false, false, 0.2, 0.25, false},
        {"slid up into sight, drawn whole", [&](View& v) { slide(v, true); }, false, false, 0.35, 0.4, true},
        {"shown, sliding up", [&](View& v) { slide(v, false); }, false, true, 0.2, 0.25, true},
        {"shown, pulsing", [&](View& v) { pop(v, false); }, false, true, 0.1, 0.2, true},
    };
    for (bool inAWindow : {false, true}) {
        host->compositor().setShowsTheScreen(inAWindow);
        for (const Case& c : cases) {
            auto message = make<Button>(Rect(60, 280, 200, 80));
            int messageTaps = 0;
            message->setOnTouchUpInside([&](Button&) { ++messageTaps; });
            ViewPtr top = message;
            if (c.inAPanel) {
                top = make<View>(message->frame()); // the panel takes the taps around its message
                message->setFrame(top->bounds());
                top->addSubview(message);
            }
            if (c.shownFirst) {
                window().addSubview(top);
                host->render();
            }
            c.how(*top);
            if (!c.shownFirst) window().addSubview(top);
            taps = 0;
            advance(c.drawnAt);
            host->render();
            advance(c.tapAt - c.drawnAt);
            host->tap({160, 320});
            const bool messageTakes = inAWindow ? c.inAWindow : true;
            EXPECT_EQ(messageTaps, messageTakes ? 1 : 0)
                << c.what << (inAWindow ? ", in a window" : ", headless");
            EXPECT_EQ(taps, messageTakes ? 0 : 1) << c.what << (inAWindow ? ", in a window" : ", headless");
            top->removeFromSuperview();
            advance(1);
        }
    }
}

// The lock ends as a message comes up, before the window draws it: in a
// window a tap then goes to nothing, neither to the message the player
// has not seen nor to the tower's button beneath; once a picture showed
// it, the message takes taps. Headless the lock's end is at once.
TEST_F(TouchTest, InAWindowTheIgnoreLockHoldsUntilAPictureShowsWhatCameMeanwhile) {
    Application& app = Application::getInstance();
    for (bool inAWindow : {false, true}) {
        host->compositor().setShowsTheScreen(inAWindow);
        host->render();
        auto message = make<Button>(Rect(60, 280, 200, 80));
        int messageTaps = 0;
        message->setOnTouchUpInside([&](Button&) { ++messageTaps; });
        taps = 0;
        app.beginIgnoringInteractionEvents();
        window().addSubview(message);
        app.endIgnoringInteractionEvents();
        host->tap({160, 320});
        EXPECT_EQ(taps, 0);
        EXPECT_EQ(messageTaps, inAWindow ? 0 : 1) << (inAWindow ? "in a window" : "headless");
        host->render();
        EXPECT_FALSE(app.isIgnoringInteractionEvents());
        host->tap({160, 320});
        EXPECT_EQ(messageTaps, inAWindow ? 1 : 2) << (inAWindow ? "in a window" : "headless");
        message->removeFromSuperview();
        // A lock that ends with nothing new to show still waits for its picture, which comes.
        app.beginIgnoringInteractionEvents();
        app.endIgnoringInteractionEvents();
        if (inAWindow) {
            EXPECT_TRUE(host->compositor().needsRedraw());
        }
        host->render();
        host->tap({160, 320});
        EXPECT_EQ(taps, 1);
    }
}
