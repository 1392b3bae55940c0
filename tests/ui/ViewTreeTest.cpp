/*
 * Tests the view tree and its surroundings through one fixture, which puts a 320×480 root view
 * into the test window before each test runs. Each test builds views under that root and checks
 * ordering, lookup, ownership, geometry, layer values, image animation and the controller and
 * application life cycles. The `tagged` and `tags` helpers give views an identity and read a
 * parent's child order back as a list. Timed behaviour only moves forward when a test calls
 * `advance`.
 */
#include "UiTestSupport.h"

#include "ui/ImageView.h"
#include "ui/TextLayer.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

struct ViewTreeTest : uitest::UiTest {
    // The member initialiser runs before the constructor body, so `root` already exists when it is
    // added to the window, and every view a test puts under it is on screen.
    ViewPtr root = make<View>(Rect(0, 0, 320, 480));
    ViewTreeTest() { window().addSubview(root); }
    // Builds a view with no parent, marked with a tag so the `tags` lists can tell it apart.
    ViewPtr tagged(int tag) {
        auto v = make<View>();
        v->setTag(tag);
        return v;
    }
    // Lists the child tags in subview order, where index 0 is the bottom-most child.
    std::vector<int> tags(const View& v) {
        std::vector<int> out;
        for (const ViewPtr& s : v.subviews())
            out.push_back(s->tag());
        return out;
    }
};

} // namespace

TEST_F(ViewTreeTest, SubviewOrderOperations) {
    ViewPtr a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    root->addSubview(a);
    root->addSubview(b);
    // Trace: after the two adds the order is [1,2]; inserting c at 0 gives [3,1,2], and putting d
    // above c gives [3,4,1,2].
    root->insertSubview(c, 0);
    root->insertSubviewAbove(d, c.get());
    EXPECT_EQ(tags(*root), (std::vector<int>{3, 4, 1, 2}));
    // b is already a child, so it is moved rather than added twice: taking it out leaves [3,4,1],
    // and placing it below c gives [2,3,4,1].
    root->insertSubviewBelow(b, c.get()); // moves
    EXPECT_EQ(tags(*root), (std::vector<int>{2, 3, 4, 1}));
    // Index 99 is past the end of four subviews, yet the expected order is unchanged, with a still
    // in last place.
    root->insertSubview(a, 99);
    EXPECT_EQ(tags(*root), (std::vector<int>{2, 3, 4, 1}));
    // root is a's superview, so adding it under a would close a loop; the checks expect a to gain
    // no child and to keep its parent and its window.
    a->addSubview(root); // would make a cycle: ignored
    EXPECT_EQ(a->subviews().size(), 0u);
    EXPECT_EQ(a->superview(), root.get());
    EXPECT_EQ(a->window(), &window());
}

TEST_F(ViewTreeTest, PlainSublayersCountInSubviewIndexes) {
    root->layer().addSublayer(std::make_shared<Layer>());
    root->layer().addSublayer(std::make_shared<Layer>());
    ViewPtr a = tagged(1), b = tagged(2);
    root->addSubview(a);
    // The layer children are [plain, plain, a]. Index 2 places b's layer just before a's, which
    // makes the order [plain, plain, b, a]; among the views alone, b therefore comes before a.
    root->insertSubview(b, 2); // below a, above both plain layers
    EXPECT_EQ(tags(*root), (std::vector<int>{2, 1}));
    EXPECT_EQ(root->layer().children()[2].layer, b->layerPtr());
}

// The search checks the receiver first and then its descendants at any depth: deep sits two levels
// below a, under tag 6, and a tag that nobody has gives null.
TEST_F(ViewTreeTest, ViewWithTagSearchesSelfAndDescendants) {
    ViewPtr a = tagged(5), deep = tagged(20009);
    a->addSubview(tagged(6));
    a->subviews()[0]->addSubview(deep);
    root->addSubview(a);
    EXPECT_EQ(root->viewWithTag(20009), deep);
    EXPECT_EQ(a->viewWithTag(5), a);
    EXPECT_EQ(root->viewWithTag(77), nullptr);
}

// Once the inner scope ends, the tree holds the only strong reference, so removal is what frees
// the child. `kept` keeps its own reference, so it outlives removal.
TEST_F(ViewTreeTest, TheTreeOwnsSubviewsAndRemovalLetsThemGo) {
    std::weak_ptr<View> weak;
    {
        auto child = make<View>();
        weak = child;
        root->addSubview(child);
    }
    ASSERT_FALSE(weak.expired());
    weak.lock()->removeFromSuperview();
    EXPECT_TRUE(weak.expired());

    auto kept = make<View>();
    root->addSubview(kept);
    kept->removeFromSuperview();
    EXPECT_EQ(kept->superview(), nullptr);
    kept->removeFromSuperview(); // twice is harmless
}

// The call goes through a `ViewPtr`, so the log shows that `removeFromSuperview` dispatches
// virtually to `Panel` and the override runs before the base removal.
TEST_F(ViewTreeTest, OverriddenRemovalRunsFirst) {
    struct Panel : View {
        std::vector<std::string>* log = nullptr;
        void removeFromSuperview() override {
            log->push_back("closing");
            View::removeFromSuperview();
        }
    };
    std::vector<std::string> log;
    auto panel = make<Panel>();
    panel->log = &log;
    root->addSubview(panel);
    ViewPtr asView = panel;
    asView->removeFromSuperview();
    EXPECT_EQ(log, std::vector<std::string>{"closing"});
}

// The expected "derived" shows that `make` calls `init` once construction has finished, where the
// virtual `kind()` reaches `Derived`. Called from a constructor, it would reach `Base` instead.
TEST_F(ViewTreeTest, TwoStepCreationLetsInitCallOverrides) {
    struct Base : View {
        std::string built;
        void init(const Rect& frame) {
            View::init(frame);
            built = kind();
        }
        virtual std::string kind() const { return "base"; }
    };
    struct Derived : Base {
        std::string kind() const override { return "derived"; }
    };
    auto d = make<Derived>(Rect(1, 2, 3, 4));
    EXPECT_EQ(d->built, "derived");
    EXPECT_EQ(d->frame(), Rect(1, 2, 3, 4));
}

// With the default anchor the centre is the origin plus half the size: (10+50, 20+25) = (60,45).
// Moving the centre to (160,240) puts the origin at (110,215). An anchor of (0,0) makes the
// position the origin, and `setFrame` then moves the position to the new origin.
TEST_F(ViewTreeTest, FrameCenterAndAnchorPoint) {
    auto v = make<View>(Rect(10, 20, 100, 50));
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    v->setCenter({160, 240});
    EXPECT_EQ(v->frame(), Rect(110, 215, 100, 50));
    v->layer().setAnchorPoint({0, 0});
    EXPECT_EQ(v->frame(), Rect(160, 240, 100, 50));
    v->setFrame({0, 0, 40, 14});
    EXPECT_EQ(v->layer().position(), (Point{0, 0}));

    Layer layer;
    // "transform.scale" sets both axes. An unknown path reads as 0, and a missing key reads as
    // null rather than failing.
    layer.setValueForKeyPath("transform.scale", 0.8);
    layer.setValueForKeyPath("transform.translation", Point{3, 4});
    EXPECT_EQ(layer.transform().sx, 0.8);
    EXPECT_EQ(layer.transform().sy, 0.8);
    EXPECT_EQ(layer.valueForKeyPath("transform.translation.y").toDouble(), 4);
    EXPECT_EQ(layer.valueForKeyPath("no.such.path").toDouble(), 0);
    layer.setValue("index", 3);
    EXPECT_EQ(layer.value("index").intValue(), 3);
    EXPECT_TRUE(layer.value("missing").isNull());
}

// Trace: [plate], then car below plate gives [car,plate], then figure at 1 gives
// [car,figure,plate]. Inserting car above plate moves it, giving [figure,plate,car].
TEST_F(ViewTreeTest, SublayerOrderOperations) {
    auto plate = std::make_shared<Layer>(), car = std::make_shared<Layer>(),
         figure = std::make_shared<Layer>();
    Layer& floor = root->layer();
    floor.addSublayer(plate);
    floor.insertSublayerBelow(car, plate.get());
    floor.insertSublayer(figure, 1);
    EXPECT_EQ(floor.sublayers(), (std::vector<LayerPtr>{car, figure, plate}));
    floor.insertSublayerAbove(car, plate.get());
    EXPECT_EQ(floor.sublayers(), (std::vector<LayerPtr>{figure, plate, car}));
    figure->removeFromSuperlayer();
    EXPECT_EQ(figure->superlayer(), nullptr);
    EXPECT_EQ(floor.sublayers().size(), 2u);
}

// The four frames differ only in red (0, 0.25, 0.5, 0.75), so each one is distinct. Created from a
// 30×20 still, the view takes that size.
TEST_F(ViewTreeTest, ImageViewSizesToItsImageAndPlaysFrames) {
    std::vector<ImagePtr> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(uitest::solidImage({10, 10}, Color{i / 4.0, 0, 0, 1}));
    ImagePtr still = uitest::solidImage({30, 20}, Color::white());
    auto view = make<ImageView>(still);
    EXPECT_EQ(view->frame(), Rect(0, 0, 30, 20));
    view->setAnimationImages(frames);
    view->setAnimationDuration(1);
    view->setAnimationRepeatCount(1);
    root->addSubview(view);

    view->startAnimating();
    EXPECT_EQ(view->currentFrame(), frames[0]);
    // One second over four frames is 0.25 s per frame, so 0.3 s lands on frame 1. The extra 0.7 s
    // completes the single repeat, the animation stops and the layer shows the still again.
    advance(0.3);
    EXPECT_EQ(view->currentFrame(), frames[1]);
    EXPECT_TRUE(compositor().needsRedraw());
    advance(0.7);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->layer().contents(), still);

    view->setAnimationRepeatCount(0); // for ever
    view->startAnimating();
    // A repeat count of 0 loops without end: 100.6 s is 0.6 s into a cycle, which falls in
    // 0.5–0.75, so frame 2.
    advance(100.6);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->currentFrame(), frames[2]);
    view->stopAnimating();
    EXPECT_EQ(view->currentFrame(), nullptr);
}

// Setting the root controller does not load its view. `makeKeyAndVisible` loads it once, but
// appearance waits for the run loop (`advance(0)`), and a second call neither reloads nor
// reappears it. The root view goes to index 0, below the fixture's root, and fills the window's
// bounds.
TEST_F(ViewTreeTest, RootViewControllerLoadsOnceAndAppearsOnce) {
    struct Controller : ViewController {
        int loads = 0, appears = 0;
        void viewDidLoad() override { ++loads; }
        void viewDidAppear(bool) override { ++appears; }
    };
    auto vc = make<Controller>();
    window().setRootViewController(vc);
    EXPECT_FALSE(vc->isViewLoaded());
    window().makeKeyAndVisible();
    EXPECT_EQ(vc->loads, 1);
    EXPECT_EQ(vc->appears, 0);
    advance(0);
    EXPECT_EQ(vc->appears, 1);
    window().makeKeyAndVisible();
    advance(1);
    EXPECT_EQ(vc->appears, 1);
    EXPECT_EQ(vc->loads, 1);
    EXPECT_EQ(vc->view()->superview(), &window());
    EXPECT_EQ(window().subviews().front(), vc->view()); // below everything else
    EXPECT_EQ(vc->view()->frame(), window().bounds());
}

// The application singleton passes each life-cycle call to its delegate in order, and the memory
// warning also reaches the root controller. The exit hook takes the place of process exit, so
// `exitProcess(0)` only reports its status.
TEST_F(ViewTreeTest, ApplicationDispatchesTheLifeCycle) {
    struct Delegate : ApplicationDelegate {
        std::vector<std::string> log;
        void applicationDidEnterBackground(Application&) override { log.push_back("background"); }
        void applicationWillEnterForeground(Application&) override { log.push_back("foreground"); }
        void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
        void applicationDidReceiveMemoryWarning(Application&) override { log.push_back("memory"); }
    };
    struct Controller : ViewController {
        int warnings = 0;
        void didReceiveMemoryWarning() override { ++warnings; }
    };
    Application& app = Application::getInstance();
    auto delegate = std::make_shared<Delegate>();
    auto vc = make<Controller>();
    app.setDelegate(delegate);
    window().setRootViewController(vc);
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    app.memoryWarning();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"background", "foreground", "active", "memory"}));
    EXPECT_EQ(vc->warnings, 1);

    int status = -1;
    app.setExitHook([&](int s) { status = s; });
    app.exitProcess(0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app.window().get(), &window());
}
