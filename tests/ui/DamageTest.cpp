#include "UiTestSupport.h"

#include "ui/Animation.h"
#include "ui/Compositor.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace ui;
using uitest::makeImage;

namespace {

// The first pixel (x, y) where two pictures of one size differ, or none.
std::optional<std::pair<int, int>> firstDifference(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    for (int y = 0; y < h; ++y) {
        const unsigned char* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
        const unsigned char* rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
        if (std::memcmp(ra, rb, static_cast<size_t>(w) * 4) == 0) continue;
        for (int x = 0; x < w; ++x) {
            if (std::memcmp(ra + x * 4, rb + x * 4, 4) != 0) return std::make_pair(x, y);
        }
    }
    return std::nullopt;
}

// A scene of views and plain layers changed at random, step after step:
// moved, resized, turned, scaled, faded, hidden, recoloured, clipped,
// reordered, moved to another parent, removed and added, given pictures
// and texts, animated, scrolled, with time passing in between.
struct DamageTest : uitest::UiTest {
    DamageTest() : UiTest({{120, 180}, 2}) {}

    std::mt19937 rng{20261214};
    std::vector<ViewPtr> views;
    std::vector<LayerPtr> layers; // plain ones
    std::vector<ImagePtr> images;
    std::vector<ViewPtr> boards; // opaque, large: they hide what lies under them

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(double p) { return uniform(0, 1) < p; }
    Color color() { return {uniform(0, 1), uniform(0, 1), uniform(0, 1), chance(0.3) ? uniform(0.2, 1) : 1}; }
    // Half of them on whole pixels, where cuts through the damage are clean.
    Rect frame() {
        Rect r{uniform(-30, 110), uniform(-30, 170), uniform(2, 70), uniform(2, 70)};
        if (chance(0.5)) return r;
        auto pixel = [](double v) { return std::round(v * 2) / 2; };
        return {pixel(r.minX()), pixel(r.minY()), pixel(r.size.width), pixel(r.size.height)};
    }
    Layer& anyLayer() {
        size_t n = views.size() + layers.size();
        size_t i = static_cast<size_t>(below(static_cast<int>(n)));
        return i < views.size() ? views[i]->layer() : *layers[i - views.size()];
    }
    Layer& anyParent() {
        if (views.empty() && layers.empty()) return window().layer();
        Layer& l = anyLayer();
        return l.superlayer() != nullptr || chance(0.3) ? l : window().layer();
    }

    void addView() {
        ViewPtr v;
        switch (below(4)) {
        case 0: {
            auto label = make<Label>(frame());
            label->setText(std::string(1 + below(6), static_cast<char>('A' + below(26))) + " 塔");
            label->setTextColor(color());
            v = label;
            break;
        }
        case 1:
            v = make<ImageView>(images[below(static_cast<int>(images.size()))]);
            v->setFrame(frame());
            break;
        default:
            v = make<View>(frame());
            v->setBackgroundColor(color());
            break;
        }
        if (views.empty() || chance(0.3))
            window().addSubview(v);
        else
            views[below(static_cast<int>(views.size()))]->addSubview(v);
        views.push_back(v);
    }
    void addLayer() {
        auto l = std::make_shared<Layer>();
        l->setFrame(frame());
        if (chance(0.5))
            l->setBackgroundColor(color());
        else
            l->setContents(images[below(static_cast<int>(images.size()))]);
        anyParent().addSublayer(l);
        layers.push_back(l);
    }

    // One random change; returns what it did, for the failure message.
    std::string change() {
        Layer& l = anyLayer();
        if (!boards.empty() && chance(0.06)) {
            // A board back to a large opaque frame, on top or where it is.
            const ViewPtr& board = boards[below(static_cast<int>(boards.size()))];
            board->setFrame({uniform(-10, 40), uniform(-10, 60), uniform(60, 110), uniform(80, 150)});
            board->setAlpha(1);
            board->setHidden(false);
            if (chance(0.3)) window().addSubview(board);
            return "board";
        }
        switch (below(18)) {
        case 0:
            l.setFrame(frame());
            return "frame";
        case 1:
            l.setPosition({l.position().x + uniform(-8, 8), l.position().y + uniform(-8, 8)});
            return "position";
        case 2:
            l.setTransform(chance(0.5)
                               ? Transform{0, 0, 1, 1, uniform(-1, 1)}
                               : Transform{uniform(-5, 5), 0, uniform(0.5, 1.5), uniform(0.5, 1.5), 0});
            return "transform";
        case 3:
            l.setOpacity(chance(0.2) ? 0 : uniform(0.1, 1));
            return "opacity";
        case 4:
            l.setHidden(!l.isHidden());
            return "hidden";
        case 5:
            l.setBackgroundColor(color());
            return "colour";
        case 6:
            l.setMasksToBounds(!l.masksToBounds());
            return "masks";
        case 7:
            l.setCornerRadius(chance(0.5) ? 0 : uniform(1, 12));
            l.setBorderWidth(chance(0.5) ? 0 : uniform(0.5, 3));
            l.setBorderColor(color());
            return "corners and border";
        case 8: {
            Layer& other = anyLayer();
            if (other.superlayer() != nullptr && &other != &l && !l.children().empty())
                return "reorder (none)";
            if (Layer* parent = l.superlayer()) {
                auto self = l.shared_from_this();
                if (chance(0.5))
                    parent->insertSublayer(self, 0);
                else
                    parent->addSublayer(self);
            }
            return "reorder";
        }
        case 9:
            anyParent().addSublayer(l.shared_from_this());
            return "new parent";
        case 10:
            l.removeFromSuperlayer();
            return "removed";
        case 11:
            if (chance(0.5))
                addView();
            else
                addLayer();
            return "added";
        case 12:
            l.setContents(chance(0.3) ? nullptr : images[below(static_cast<int>(images.size()))]);
            return "contents";
        case 13:
            if (auto* label = dynamic_cast<Label*>(l.ownerView())) {
                label->setText(std::string(1 + below(8), static_cast<char>('a' + below(26))));
                return "text";
            }
            return "text (none)";
        case 14: {
            auto a = Animation::basic(chance(0.5) ? "transform.translation.x" : "opacity");
            a->setBy(a->keyPath() == "opacity" ? -0.5 : uniform(-40, 40));
            a->setDuration(uniform(0.1, 2));
            a->setRemovedOnCompletion(chance(0.5));
            a->setFillForwards(true);
            l.addAnimation(a, chance(0.5) ? "a" : "");
            return "animation";
        }
        case 15:
            l.setBounds(Rect({uniform(-20, 20), uniform(-20, 20)}, l.bounds().size));
            return "scrolled";
        case 16:
            if (auto* image = dynamic_cast<ImageView*>(l.ownerView())) {
                image->setAnimationImages(images);
                image->setAnimationDuration(uniform(0.1, 1));
                image->startAnimating();
                return "frames";
            }
            return "frames (none)";
        default:
            l.setNeedsDisplay();
            return "redraw";
        }
    }
};

} // namespace

TEST_F(DamageTest, DamageRenderingEqualsFullRenderingOverRandomChanges) {
    // Half of the pictures have transparent margins, which draw nothing.
    for (int i = 0; i < 6; ++i) {
        Color c = color();
        Size size{std::round(uniform(4, 30)), std::round(uniform(4, 30))};
        Rect ink = i % 2 == 0 ? Rect({0, 0}, size)
                              : Rect(size.width * 0.3, size.height * 0.4, size.width * 0.5, size.height * 0.25);
        images.push_back(makeImage(size, 2, [&](Canvas& canvas) {
            canvas.fillRect(ink, c);
            canvas.fillPie(ink.origin + Point{3, 3}, 2, 0, 4, color());
        }));
    }
    for (int i = 0; i < 25; ++i) {
        if (i % 3 == 0)
            addLayer();
        else
            addView();
    }
    // Opaque boards over much of the picture, a colour and a picture, which
    // hide the damage under them; the random changes move, fade, clip,
    // reorder and remove them too.
    ImagePtr board = makeImage({60, 80}, 2, [](Canvas& c) {
        c.fillRect({0, 0, 60, 80}, {0.9, 0.8, 0.6, 1});
    });
    for (int i = 0; i < 2; ++i) {
        ViewPtr cover;
        if (i == 0) {
            cover = make<View>(Rect(10.5, 20, 90, 110));
            cover->setBackgroundColor({0.2, 0.3, 0.9, 1});
        } else {
            cover = make<ImageView>(board);
            cover->setFrame({30, 50.25, 70.5, 100});
        }
        window().addSubview(cover);
        views.push_back(cover);
        boards.push_back(cover);
    }
    std::vector<std::string> done;
    for (int step = 0; step < 2000; ++step) {
        // A third of the steps only let time pass: what moves is animations alone.
        int changes = chance(0.33) ? 0 : 1 + below(3);
        for (int i = 0; i < changes; ++i)
            done.push_back(change());
        if (changes == 0) done.push_back("time");
        if (changes == 0 || chance(0.4)) advance(chance(0.5) ? 1.0 / 60 : uniform(0, 0.7));
        std::vector<Compositor::PixelRect> drawn = compositor().render();
        // A new compositor remembers nothing: it walks and draws all.
        Compositor full(host->windowPtr(), {120, 180}, 2);
        full.render();
        auto diff = firstDifference(compositor().surface(), full.surface());
        if (diff) {
            std::string last;
            for (size_t i = done.size() > 6 ? done.size() - 6 : 0; i < done.size(); ++i)
                last += done[i] + "; ";
            bool inDamage = false;
            for (const auto& r : drawn)
                inDamage |= diff->first >= r.x && diff->first < r.x + r.width && diff->second >= r.y &&
                            diff->second < r.y + r.height;
            FAIL() << "step " << step << ": pixel " << diff->first << "," << diff->second
                   << (inDamage ? " (drawn)" : " (not drawn)") << " differs after: " << last;
        }
    }
}

TEST_F(DamageTest, UnchangedSceneRendersNothing) {
    auto box = make<View>(Rect(10, 10, 40, 40));
    box->setBackgroundColor({1, 0, 0, 1});
    window().addSubview(box);
    auto moved = Animation::basic("opacity");
    moved->setBy(-0.5);
    moved->setDuration(1);
    box->layer().addAnimation(moved);
    EXPECT_EQ(compositor().render().size(), 1u); // the first render draws it all
    advance(2);                                  // past the animation's end
    EXPECT_FALSE(compositor().render().empty());

    // A mark on the kept picture survives renders of an unchanged scene.
    unsigned char* data = cairo_image_surface_get_data(compositor().surface());
    std::memset(data, 0x7f, 4);
    advance(5);
    EXPECT_TRUE(compositor().render().empty());
    box->setFrame(box->frame()); // the same values: no change
    box->setBackgroundColor({1, 0, 0, 1});
    EXPECT_TRUE(compositor().render().empty());
    EXPECT_EQ(data[0], 0x7f);

    // A change redraws the box's pixels (and a margin), not the whole picture.
    box->setBackgroundColor({0, 0, 1, 1});
    const auto& rects = compositor().render();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (Compositor::PixelRect{18, 18, 84, 84}));
    EXPECT_EQ(data[0], 0x7f);
}

// Settings read only by the drawing change the frame shown while animating.
TEST_F(DamageTest, NewFramesOrDurationOfARunningSequenceAreDamage) {
    for (double shade : {0.2, 0.5, 0.8})
        images.push_back(makeImage({10, 10}, 2, [&](Canvas& c) {
            c.fillRect({0, 0, 10, 10}, {shade, 0, 0, 1});
        }));
    auto view = make<ImageView>(images[0]);
    view->setFrame({20, 20, 10, 10});
    view->setAnimationImages(images);
    view->setAnimationDuration(3);
    window().addSubview(view);
    view->startAnimating();
    advance(1.5); // the second of three frames
    Compositor full(host->windowPtr(), {120, 180}, 2);
    compositor().render();
    for (const auto& change :
         std::vector<std::function<void()>>{[&] { view->setAnimationDuration(1.2); }, // the first again
                                            [&] {
                                                view->setAnimationImages({images[2], images[1], images[0]});
                                            }}) {
        change();
        compositor().render();
        full.renderAll();
        EXPECT_FALSE(firstDifference(compositor().surface(), full.surface()));
    }
}

// Views off screen that are not walked while nothing in them changes: what
// changed in them meanwhile shows when they come back, by a scroll or by an
// animation of a view above them.
TEST_F(DamageTest, ViewsBackFromOffScreenShowWhatChangedThere) {
    images.push_back(makeImage({7, 5}, 2, [](Canvas& c) { c.fillRect({0, 0, 7, 5}, {0.1, 0.6, 0.3, 1}); }));
    auto strip = make<View>(Rect(0, 0, 120, 180));
    window().addSubview(strip);
    auto far = make<View>(Rect(10, 400, 100, 100));
    strip->addSubview(far);
    auto box = make<View>(Rect(5, 5, 30, 30));
    box->setBackgroundColor({1, 0, 0, 1});
    far->addSubview(box);
    auto picture = make<ImageView>(images[0]);
    picture->setFrame({40, 10, 33, 21}); // scaled
    far->addSubview(picture);
    auto label = make<Label>(Rect(5, 60, 90, 20));
    label->setText("塔 A");
    label->setTextColor({1, 1, 0.5, 1});
    far->addSubview(label);

    auto same = [&](const char* what) {
        compositor().render();
        Compositor fresh(host->windowPtr(), {120, 180}, 2);
        fresh.render();
        EXPECT_FALSE(firstDifference(compositor().surface(), fresh.surface())) << what;
    };
    same("at the start");
    strip->setBounds({{0, 50}, {120, 180}}); // still off screen
    same("scrolled a little");
    box->setBackgroundColor({0, 0, 1, 1});
    label->setText("塔 B");
    same("changed off screen");
    label->setFrame({5, -330, 90, 20});
    same("one of them moved on screen");
    label->setFrame({5, 60, 90, 20});
    same("moved back");
    auto walk = Animation::basic("transform.translation.y");
    walk->setBy(-360);
    walk->setDuration(2);
    picture->layer().addAnimation(walk);
    for (int i = 0; i < 4; ++i) {
        advance(0.4);
        same("one of them animated on screen");
    }
    advance(0.5);
    same("all off screen again");
    auto slide = Animation::basic("transform.translation.y");
    slide->setBy(-380);
    slide->setDuration(1);
    slide->setFillForwards(true);
    slide->setRemovedOnCompletion(false);
    strip->layer().addAnimation(slide);
    for (int i = 0; i < 4; ++i) {
        advance(0.3);
        same("brought back by an animation above");
    }
    strip->layer().removeAllAnimations();
    advance(0.1);
    same("off screen again");
    strip->setBounds({{0, 380}, {120, 180}});
    same("scrolled back");
    box->removeFromSuperview();
    strip->setBounds({{0, 0}, {120, 180}});
    same("scrolled away");
    strip->setBounds({{0, 380}, {120, 180}});
    same("scrolled back once more");
}

// Damage wholly under an opaque layer drawn above it draws nothing; damage
// it does not hold whole, or under a layer that lets it show, does.
TEST_F(DamageTest, DamageUnderAnOpaqueBoardDrawsNothing) {
    ImagePtr solid = makeImage({20, 20}, 2, [](Canvas& c) {
        c.fillRect({0, 0, 20, 20}, {0.9, 0.8, 0.6, 1});
    });
    ImagePtr rimmed = makeImage({20, 20}, 2, [](Canvas& c) {
        c.fillRect({2, 2, 16, 16}, {0.9, 0.8, 0.6, 1});
    });
    ImagePtr veiled = makeImage({20, 20}, 2, [](Canvas& c) {
        c.fillRect({0, 0, 20, 20}, {0.9, 0.8, 0.6, 0.5});
    });
    struct Case {
        const char* what;
        std::function<ViewPtr()> board;
        Rect walker;
        bool walkerOnTop;
        bool drawn;
    };
    auto colour = [](Color c) {
        return [c] {
            auto v = make<View>(Rect(10, 10, 100, 100));
            v->setBackgroundColor(c);
            return v;
        };
    };
    auto picture = [](ImagePtr image) {
        return [image] {
            auto v = make<ImageView>(image);
            v->setFrame({10.3, 10, 100, 100.6}); // scaled, off whole pixels
            return v;
        };
    };
    const std::vector<Case> cases = {
        {"under an opaque colour", colour({0, 0, 1, 1}), {40, 40, 10, 10}, false, false},
        {"under an opaque picture", picture(solid), {40, 40, 10, 10}, false, false},
        {"on top of the board", colour({0, 0, 1, 1}), {40, 40, 10, 10}, true, true},
        {"reaching past the board", colour({0, 0, 1, 1}), {104, 40, 10, 10}, false, true},
        {"under a translucent colour", colour({0, 0, 1, 0.9}), {40, 40, 10, 10}, false, true},
        {"under the opaque middle of a picture with a clear rim", picture(rimmed), {40, 40, 10, 10}, false, false},
        {"under the clear rim of a picture", picture(rimmed), {12, 40, 4, 10}, false, true},
        {"under a translucent picture", picture(veiled), {40, 40, 10, 10}, false, true},
    };
    for (const Case& c : cases) {
        for (const ViewPtr& v : window().subviews())
            v->removeFromSuperview();
        auto walker = make<View>(c.walker);
        walker->setBackgroundColor({1, 0, 0, 1});
        ViewPtr board = c.board();
        window().addSubview(c.walkerOnTop ? board : walker);
        window().addSubview(c.walkerOnTop ? walker : board);
        compositor().render();
        auto walk = Animation::basic("transform.translation.x");
        walk->setBy(7);
        walk->setDuration(1);
        walker->layer().addAnimation(walk);
        advance(0.5);
        EXPECT_EQ(!compositor().render().empty(), c.drawn) << c.what;
        Compositor full(host->windowPtr(), {120, 180}, 2);
        full.render();
        EXPECT_FALSE(firstDifference(compositor().surface(), full.surface())) << c.what;
    }

    // A layer that lay on the board and goes under it leaves the picture there.
    for (const ViewPtr& v : window().subviews())
        v->removeFromSuperview();
    ViewPtr board = colour({0, 0, 1, 1})();
    auto walker = make<View>(Rect(40, 40, 10, 10));
    walker->setBackgroundColor({1, 0, 0, 1});
    window().addSubview(board);
    window().addSubview(walker);
    compositor().render();
    window().layer().insertSublayer(walker->layer().shared_from_this(), 0);
    EXPECT_FALSE(compositor().render().empty());
    Compositor full(host->windowPtr(), {120, 180}, 2);
    full.render();
    EXPECT_FALSE(firstDifference(compositor().surface(), full.surface()));
}

// A panel's backdrop, translucent and still over the whole picture, with a
// walker under it in the strip the panel leaves free. A backdrop that paints
// one thing cuts as a colour does: the walk redraws the strip around the
// walker only. One whose parts overlap is drawn as one group, and whole.
// Either way the picture is what a whole render draws.
TEST_F(DamageTest, AStillTranslucentBackdropRedrawsOnlyAroundWhatMovesUnderIt) {
    ImagePtr shade = makeImage({10, 10}, 2, [](Canvas& c) {
        c.fillRect({0, 0, 10, 10}, {0.1, 0.1, 0.3, 1});
    });
    struct Case {
        const char* what;
        std::function<void(View&)> dress;
        bool local; // drawn around the walker only, else the whole picture
    };
    const std::vector<Case> cases = {
        {"a colour", [](View& v) { v.setBackgroundColor(Color::black()); }, true},
        {"a picture", [&](View& v) { v.layer().setContents(shade); }, true},
        {"a colour and a picture",
         [&](View& v) {
             v.setBackgroundColor(Color::black());
             v.layer().setContents(shade);
         },
         false},
        {"a colour with a subview",
         [](View& v) {
             v.setBackgroundColor(Color::black());
             v.addSubview(make<View>(Rect(100, 150, 10, 10)));
         },
         false},
    };
    const Compositor::PixelRect strip{0, 0, 240, 80}, picture{0, 0, 240, 360};
    for (const Case& c : cases) {
        for (const ViewPtr& v : window().subviews())
            v->removeFromSuperview();
        auto walker = make<View>(Rect(20, 5, 10, 10));
        walker->setBackgroundColor({1, 0, 0, 1});
        auto backdrop = make<View>(Rect(0, 0, 120, 180));
        c.dress(*backdrop);
        backdrop->setAlpha(0.4);
        auto panel = make<View>(Rect(0, 40, 120, 140));
        panel->setBackgroundColor({0.95, 0.9, 0.8, 1});
        window().addSubview(walker);
        window().addSubview(backdrop);
        window().addSubview(panel);
        compositor().render();
        auto walk = Animation::basic("transform.translation.x");
        walk->setBy(60);
        walk->setDuration(1);
        walker->layer().addAnimation(walk);
        Compositor full(host->windowPtr(), {120, 180}, 2);
        for (int step = 1; step <= 4; ++step) {
            advance(0.2);
            const std::vector<Compositor::PixelRect>& rects = compositor().render();
            ASSERT_FALSE(rects.empty()) << c.what;
            for (const Compositor::PixelRect& r : rects) {
                if (c.local)
                    EXPECT_TRUE(r.y + r.height <= strip.height && r.width < strip.width) << c.what;
                else
                    EXPECT_EQ(r, picture) << c.what;
            }
            full.renderAll();
            EXPECT_FALSE(firstDifference(compositor().surface(), full.surface()))
                << c.what << ", step " << step;
        }
    }
}

// Frames in which nothing but animations moved: what an animation carries
// off the screen, onto it or across it shows as a whole render draws it.
TEST_F(DamageTest, FramesWhereOnlyAnimationsMovedDrawWhatMoved) {
    struct Case {
        const char* what;
        Rect parent, child; // the child's frame in the parent's; none when empty
        double by;          // the parent's move along x
    };
    const std::vector<Case> cases = {
        {"a sublayer carried off the screen", {10, 10, 10, 10}, {95, 0, 10, 10}, 40},
        {"a sublayer carried onto the screen", {10, 10, 10, 10}, {125, 0, 10, 10}, -40},
        {"a layer moving in from off the screen", {-60, 30, 20, 20}, {}, 90},
        {"a layer moving out across the edge", {100, 60, 30, 20}, {2, 2, 5, 5}, 60},
    };
    for (const Case& c : cases) {
        for (const ViewPtr& v : window().subviews())
            v->removeFromSuperview();
        auto parent = make<View>(c.parent);
        parent->setBackgroundColor({0.2, 0.6, 0.2, 1});
        auto child = make<View>(c.child);
        child->setBackgroundColor({0.9, 0.1, 0.1, 1});
        if (!c.child.isEmpty()) parent->addSubview(child);
        window().addSubview(parent);
        compositor().render();
        auto move = Animation::basic("transform.translation.x");
        move->setBy(c.by);
        move->setDuration(1);
        parent->layer().addAnimation(move);
        compositor().render();
        Compositor full(host->windowPtr(), {120, 180}, 2);
        for (int step = 1; step <= 8; ++step) {
            advance(0.1);
            compositor().render();
            full.renderAll();
            EXPECT_FALSE(firstDifference(compositor().surface(), full.surface())) << c.what << ", step " << step;
        }
    }
}

// A translucent view is drawn as one group once it holds a subview, even one
// not shown: the antialiased edge of its turned, rounded colour comes out a
// shade apart, and is drawn again.
TEST_F(DamageTest, ATranslucentViewDrawnAsOneGroupOnceItHoldsASubviewIsRedrawn) {
    auto view = make<View>(Rect(20, 30, 70, 60));
    view->setBackgroundColor({0.3, 0.6, 0.9, 1});
    view->layer().setCornerRadius(10);
    view->setTransform(Transform{0, 0, 1, 1, 0.6});
    view->setAlpha(0.53);
    window().addSubview(view);
    compositor().render();
    Compositor before(host->windowPtr(), {120, 180}, 2);
    before.render();
    auto hidden = make<View>(Rect(5, 5, 10, 10));
    hidden->setHidden(true);
    view->addSubview(hidden);
    compositor().render();
    Compositor full(host->windowPtr(), {120, 180}, 2);
    full.render();
    EXPECT_TRUE(firstDifference(before.surface(), full.surface())) << "the group changes no pixel";
    EXPECT_FALSE(firstDifference(compositor().surface(), full.surface()));
}
