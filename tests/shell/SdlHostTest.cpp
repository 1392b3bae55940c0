#include "XDisplay.h"

#include "../platform/LogCapture.h"
#include "../platform/TempDir.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ApplicationDelegate.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/HeadlessHost.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/sdl/SdlHost.h"

#include "platform/ManualClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ui;

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value, 1);
    }
    ~EnvVar() {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

struct Screen {
    Size size;
    double scale;
};

void PrintTo(const Screen& s, std::ostream* out) {
    *out << s.size.width << "x" << s.size.height << " at scale " << s.scale;
}

std::string describe(const ::testing::TestParamInfo<Screen>& info) {
    return std::to_string(static_cast<int>(info.param.size.height)) + "at" +
           std::to_string(static_cast<int>(info.param.scale));
}

// 0xAARRGGBB, as the window reads back.
constexpr std::uint32_t kWhite = 0xffffffff;
constexpr std::uint32_t kRed = 0xffff0000;

// Coloured views (one half transparent over another), a four-colour image,
// a Chinese label, a view sliding 100 points right in 1 s and a bar turning
// half a turn in 1 s.
void buildScene(Window& window) {
    double scale = Application::getInstance().screenScale();
    auto root = make<View>(window.bounds());
    root->setBackgroundColor(Color::white());
    window.addSubview(root);

    auto blue = make<View>(Rect(20, 20, 100, 60));
    blue->setBackgroundColor({0, 0, 1, 1});
    root->addSubview(blue);
    auto veil = make<View>(Rect(60, 50, 100, 60));
    veil->setBackgroundColor({0, 0.8, 0, 1});
    veil->setAlpha(0.5);
    root->addSubview(veil);

    auto quarters = Image::draw({40, 40}, scale, [](Canvas& c) {
        c.fillRect({0, 0, 20, 20}, {1, 0, 0, 1});
        c.fillRect({20, 0, 20, 20}, {1, 1, 0, 1});
        c.fillRect({0, 20, 20, 20}, {0, 1, 1, 1});
        c.fillRect({20, 20, 20, 20}, {0.5, 0, 0.5, 1});
    });
    auto image = make<ImageView>(quarters);
    image->setFrame({200, 20, 80, 80}); // scaled up twice
    root->addSubview(image);

    auto label = make<Label>(Rect(20, 130, 280, 40));
    label->setText("金币 1200");
    label->setFont({"ArialRoundedMTBold", 20});
    label->setTextColor({0.1, 0.1, 0.1, 1});
    label->setTextAlignment(TextAlignment::Center);
    root->addSubview(label);

    auto slider = make<View>(Rect(20, 200, 40, 40));
    slider->setBackgroundColor({1, 0, 0, 1});
    root->addSubview(slider);
    auto slide = Animation::basic("transform.translation.x");
    slide->setBy(100.0);
    slide->setDuration(1);
    slider->layer().addAnimation(slide, "move");

    auto bar = make<View>(Rect(180, 300, 100, 10));
    bar->setBackgroundColor({0.2, 0.4, 0.6, 1});
    root->addSubview(bar);
    auto turn = Animation::basic("transform.rotation.z");
    turn->setFrom(0.0);
    turn->setTo(std::numbers::pi);
    turn->setDuration(1);
    bar->layer().addAnimation(turn, "turn");
}

// The picture of a render, 0xAARRGGBB row after row.
SdlHost::Frame framePixels(const Compositor& compositor) {
    SdlHost::Frame frame;
    frame.width = compositor.pixelWidth();
    frame.height = compositor.pixelHeight();
    frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
    cairo_surface_t* s = compositor.surface();
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(&frame.pixels[static_cast<size_t>(y) * frame.width], data + y * stride, frame.width * 4);
    return frame;
}

std::string hex(std::uint32_t v) {
    std::ostringstream out;
    out << std::hex << v;
    return out.str();
}

class RecordingDelegate : public ApplicationDelegate, public ScrollViewDelegate {
  public:
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidScroll(ScrollView& s) override {
        calls.push_back("didScroll " + std::to_string(static_cast<int>(s.contentOffset().y)));
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }

    std::vector<std::string> calls;
};

// A window on a display (a private Xvfb when DISPLAY is unset) whose run
// loop runs on a virtual clock.
class SdlHostTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        env_.emplace_back(std::make_unique<EnvVar>("SDL_VIDEODRIVER", "x11"));
        env_.emplace_back(std::make_unique<EnvVar>("SDL_AUDIODRIVER", "dummy"));
        display_ = std::make_unique<XDisplay>();
    }
    static void TearDownTestSuite() {
        display_.reset();
        while (!env_.empty())
            env_.pop_back();
    }

    void SetUp() override {
        if (!display_->ok()) GTEST_SKIP() << "no X display to open a window on: " << display_->error();
        Application::resetForTesting();
    }
    void TearDown() override {
        host.reset();
        Application::resetForTesting();
    }

    void open(Size screen = {320, 480}, double scale = 1) {
        std::string error;
        host = SdlHost::open({screen, scale, "tower test"}, clock, &error);
        ASSERT_TRUE(host) << "display " << display_->name() << ": " << error;
        host->handleEvents(); // what the display says about the new window
    }

    // Mouse events at window points (the window shows the picture at its own size).
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void mouse(Uint32 type, Point p) {
        SDL_Event e{};
        double s = host->compositor().scale();
        if (type == SDL_MOUSEMOTION) {
            e.motion.type = type;
            e.motion.x = static_cast<int>(p.x * s);
            e.motion.y = static_cast<int>(p.y * s);
            e.motion.state = 0;
        } else {
            e.button.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(p.x * s);
            e.button.y = static_cast<int>(p.y * s);
        }
        push(e);
    }
    // The player's input comes at the picture the window shows: drawn first, as every frame draws it.
    void click(Point p) {
        host->drawIfNeeded();
        mouse(SDL_MOUSEBUTTONDOWN, p);
        mouse(SDL_MOUSEBUTTONUP, p);
        host->handleEvents();
        host->runLoop().advance(0);
    }
    void wheel(Point at, int notchesUp) {
        host->drawIfNeeded();
        mouse(SDL_MOUSEMOTION, at);
        SDL_Event e{};
        e.wheel.type = SDL_MOUSEWHEEL;
        e.wheel.y = notchesUp;
        e.wheel.preciseY = static_cast<float>(notchesUp);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        push(e);
        host->handleEvents();
        host->runLoop().advance(0);
    }
    void key(SDL_Keycode sym) {
        host->drawIfNeeded();
        SDL_Event e{};
        e.key.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        push(e);
        host->handleEvents();
        host->runLoop().advance(0);
    }

    static inline std::vector<std::unique_ptr<EnvVar>> env_;
    static inline std::unique_ptr<XDisplay> display_;

    platform::ManualClock clock;
    std::unique_ptr<SdlHost> host;
};

class SdlHostPictureTest : public SdlHostTest, public ::testing::WithParamInterface<Screen> {};

} // namespace

// The same scene half-way through its animations, drawn headless and read
// back from the window: every pixel agrees, and a few of them show that the
// scene is really there (not two equally black pictures).
TEST_P(SdlHostPictureTest, WindowShowsWhatTheHeadlessHostDraws) {
    const Screen screen = GetParam();
    SdlHost::Frame headless;
    {
        HeadlessHost offscreen({screen.size, screen.scale});
        buildScene(offscreen.window());
        offscreen.advance(0.5);
        offscreen.render();
        headless = framePixels(offscreen.compositor());
    }
    Application::resetForTesting();
    open(screen.size, screen.scale);
    buildScene(host->window());
    host->runLoop().advance(0.5);
    SdlHost::Frame shown = host->drawAndReadBack();

    if (shown.width != headless.width || shown.height != headless.height)
        GTEST_SKIP() << "the display resized the window to " << shown.width << "x" << shown.height;
    const double s = screen.scale;
    auto at = [&](const SdlHost::Frame& f, double x, double y) { return f.at(int(x * s), int(y * s)); };
    for (const SdlHost::Frame* f : {&headless, &shown}) {
        EXPECT_EQ(hex(at(*f, 5, 5)), hex(kWhite));
        EXPECT_EQ(hex(at(*f, 90, 220)), hex(kRed)) << "the slider is half-way at 0.5 s";
        EXPECT_EQ(hex(at(*f, 40, 220)), hex(kWhite)) << "the slider has left its place";
        EXPECT_EQ(hex(at(*f, 230, 310)), hex(0xff336699)) << "the bar stands upright at 0.5 s";
        EXPECT_EQ(hex(at(*f, 210, 30)), hex(kRed)) << "the image's first quarter";
        int ink = 0;
        for (double x = 20; x < 300; x += 0.5)
            ink += at(*f, x, 150) != kWhite;
        EXPECT_GT(ink, 20) << "the label draws its text";
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (shown.at(x, y) == headless.at(x, y)) continue;
            if (differing++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): window " +
                        hex(shown.at(x, y)) + ", headless " + hex(headless.at(x, y));
        }
    }
    EXPECT_EQ(differing, 0) << "first difference at " << first;
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlHostPictureTest,
                         ::testing::Values(Screen{{320, 480}, 1}, Screen{{320, 568}, 2}), describe);

// The splash must show while the game starts: the first picture goes up
// before the run loop's first turn runs what the launch posted.
TEST_F(SdlHostTest, TheFirstPictureGoesUpBeforeTheFirstTurn) {
    open();
    auto view = make<View>(Rect(0, 0, 320, 480));
    view->setBackgroundColor({1, 0, 0, 1});
    host->window().addSubview(view);
    std::vector<std::string> order;
    host->setFirstFrameHandler([&] { order.push_back("first frame"); });
    host->runLoop().post([&] {
        order.push_back("first turn");
        view->setBackgroundColor({0, 0, 1, 1});
        host->quit();
    });
    host->run();
    EXPECT_EQ(order, (std::vector<std::string>{"first frame", "first turn"}));
    EXPECT_TRUE(host->drawIfNeeded());
    EXPECT_EQ(order.size(), 2u) << "the handler runs once";
}

// A window the player resizes gets a new surface: the picture is fitted into
// it keeping its proportions, black around it, and the mouse follows it.
TEST_F(SdlHostTest, AResizedWindowShowsThePictureFittedAndTheMouseFollows) {
    open();
    auto left = make<View>(Rect(0, 0, 160, 480));
    left->setBackgroundColor({1, 0, 0, 1});
    host->window().addSubview(left);
    auto right = make<Button>(Rect(160, 0, 160, 480));
    right->setBackgroundColor({0, 0, 1, 1});
    int taps = 0;
    right->setOnTouchUpInside([&](Button&) { ++taps; });
    host->window().addSubview(right);
    host->drawIfNeeded();

    SDL_Window* sdlWindow = nullptr; // the host's: the last one made
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) sdlWindow = w;
    ASSERT_NE(sdlWindow, nullptr);
    auto clickAt = [&](int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.button.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            push(e);
        }
        host->handleEvents();
    };

    struct Case {
        int width, height;
        int bar; // black columns on each side
    };
    for (Case c : {Case{640, 480, 160}, Case{320, 240, 80}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_SetWindowSize(sdlWindow, c.width, c.height);
        host->handleEvents();
        SdlHost::Frame frame = host->drawAndReadBack();
        if (frame.width != c.width || frame.height != c.height)
            GTEST_SKIP() << "the display made the window " << frame.width << "x" << frame.height;
        const int middle = c.height / 2, quarter = (c.width - 2 * c.bar) / 4;
        EXPECT_EQ(hex(frame.at(c.bar / 2, middle)), hex(0xff000000));
        EXPECT_EQ(hex(frame.at(c.bar + quarter, middle)), hex(kRed));
        EXPECT_EQ(hex(frame.at(c.width - c.bar - quarter, middle)), hex(0xff0000ff));
        EXPECT_EQ(hex(frame.at(c.width - c.bar / 2, middle)), hex(0xff000000));

        int before = taps;
        clickAt(c.bar + quarter, middle);
        EXPECT_EQ(taps, before) << "on the red half";
        clickAt(c.width - c.bar - quarter, middle);
        EXPECT_EQ(taps, before + 1) << "on the blue button";
    }
}

// A window at another size than the picture redraws only the window pixels
// the damage reaches, and they come out as in a whole scaled picture.
TEST_F(SdlHostTest, AScaledWindowRedrawsTheDamageAsAWholePictureWould) {
    open();
    buildScene(host->window());
    auto mover = make<Label>(Rect(10, 400, 50, 30));
    mover->setBackgroundColor({0.9, 0.5, 0.1, 1});
    mover->setText("塔");
    host->window().addSubview(mover);
    SDL_Window* sdlWindow = nullptr; // the host's: the last one made
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) sdlWindow = w;
    ASSERT_NE(sdlWindow, nullptr);
    for (auto [width, height] : {std::pair{241, 361}, {500, 760}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SDL_SetWindowSize(sdlWindow, width, height);
        host->handleEvents();
        SdlHost::Frame whole = host->drawAndReadBack();
        if (whole.width != width || whole.height != height)
            GTEST_SKIP() << "the display made the window " << whole.width << "x" << whole.height;
        for (int step = 0; step < 6; ++step) {
            host->runLoop().advance(0.15); // the scene's animations run for the first second
            mover->setFrame({10 + 37.3 * step, 400 - 11.6 * step, 50, 30});
            ASSERT_TRUE(host->drawIfNeeded());
            SDL_Surface* shown = SDL_GetWindowSurface(sdlWindow);
            ASSERT_EQ(shown->format->BytesPerPixel, 4);
            std::vector<std::uint32_t> damaged(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                std::memcpy(&damaged[static_cast<size_t>(y) * width],
                            static_cast<const unsigned char*>(shown->pixels) + y * shown->pitch, width * 4);
            whole = host->drawAndReadBack();
            int differing = 0;
            for (size_t i = 0; i < damaged.size(); ++i)
                differing += (damaged[i] & 0xffffff) != (whole.pixels[i] & 0xffffff);
            EXPECT_EQ(differing, 0) << "at step " << step;
        }
    }
}

TEST_F(SdlHostTest, RedrawsOnlyWhenSomethingChangedOrMoves) {
    open();
    auto view = make<View>(Rect(10, 10, 50, 50));
    view->setBackgroundColor({0, 0, 1, 1});
    host->window().addSubview(view);
    EXPECT_TRUE(host->drawIfNeeded());
    EXPECT_FALSE(host->drawIfNeeded());
    host->runLoop().advance(1);
    EXPECT_FALSE(host->drawIfNeeded()) << "time passing over a still picture";

    view->setBackgroundColor({0, 1, 0, 1});
    EXPECT_TRUE(host->drawIfNeeded());

    auto fade = Animation::basic("opacity");
    fade->setFrom(1.0);
    fade->setTo(0.0);
    fade->setDuration(0.5);
    view->layer().addAnimation(fade, "alpha");
    EXPECT_TRUE(host->drawIfNeeded());
    host->runLoop().advance(0.25);
    EXPECT_TRUE(host->drawIfNeeded()) << "a running animation";
    host->runLoop().advance(1);
    host->drawIfNeeded();
    host->runLoop().advance(1);
    EXPECT_FALSE(host->drawIfNeeded()) << "the animation is over";
}

TEST_F(SdlHostTest, MouseClickIsATapAtTheWindowPoint) {
    open({320, 568}, 2);
    auto button = make<Button>(Rect(100, 300, 120, 44));
    int taps = 0;
    button->setOnTouchUpInside([&](Button&) { ++taps; });
    host->window().addSubview(button);

    click({160, 322});
    EXPECT_EQ(taps, 1);
    click({90, 322});
    EXPECT_EQ(taps, 1) << "beside the button";

    // Pressed on the button, dragged off it, let go: no tap.
    mouse(SDL_MOUSEBUTTONDOWN, {160, 322});
    mouse(SDL_MOUSEMOTION, {160, 400});
    mouse(SDL_MOUSEBUTTONUP, {160, 400});
    host->handleEvents();
    EXPECT_EQ(taps, 1);
}

TEST_F(SdlHostTest, WheelDragsTheScrollViewUnderThePointerByANotch) {
    open();
    RecordingDelegate delegate;
    auto scroller = make<ScrollView>(Rect(0, 0, 320, 480));
    scroller->setContentSize({320, 2000});
    scroller->setDelegate(&delegate);
    host->window().addSubview(scroller);
    auto cover = make<View>(Rect(0, 400, 320, 80)); // a bar over the scroll view
    host->window().addSubview(cover);

    wheel({160, 200}, -1); // towards the player: further down the content
    EXPECT_EQ(scroller->contentOffset().y, SdlHost::kWheelStep);
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"willBeginDragging", "didScroll 40", "didEndDragging"}));
    EXPECT_FALSE(scroller->isDragging());
    EXPECT_FALSE(scroller->isDecelerating());
    EXPECT_EQ(host->runLoop().mode(), platform::RunLoopMode::Default);

    delegate.calls.clear();
    wheel({160, 200}, 3); // back up, stopping at the top
    EXPECT_EQ(scroller->contentOffset().y, 0);
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"willBeginDragging", "didScroll 0", "didEndDragging"}));

    delegate.calls.clear();
    wheel({160, 440}, -1);
    Application::getInstance().beginIgnoringInteractionEvents();
    wheel({160, 200}, -1);
    Application::getInstance().endIgnoringInteractionEvents();
    EXPECT_TRUE(delegate.calls.empty()) << "over the bar, and while touches are ignored";
    EXPECT_EQ(scroller->contentOffset().y, 0);
}

TEST_F(SdlHostTest, KeysSendTheGameToTheBackgroundAndBack) {
    open();
    auto delegate = std::make_shared<RecordingDelegate>();
    Application::getInstance().setDelegate(delegate);
    auto button = make<Button>(Rect(0, 0, 320, 480));
    int taps = 0;
    button->setOnTouchUpInside([&](Button&) { ++taps; });
    host->window().addSubview(button);

    key(SDLK_f); // not in the background: nothing to come back from
    key(SDLK_b);
    EXPECT_TRUE(host->isInBackground());
    key(SDLK_b);
    click({160, 240});
    EXPECT_EQ(taps, 0) << "a game in the background hears no fingers";
    key(SDLK_f);
    EXPECT_FALSE(host->isInBackground());
    click({160, 240});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"background", "foreground", "active"}));

    EXPECT_FALSE(host->isQuitting());
    key(SDLK_ESCAPE);
    EXPECT_TRUE(host->isQuitting());
}

TEST_F(SdlHostTest, TypingGoesToTheFocusedField) {
    open();
    auto field = make<TextField>(Rect(10, 10, 200, 30));
    host->window().addSubview(field);
    auto text = [&](const char* typed) {
        host->drawIfNeeded();
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
        push(e);
        host->handleEvents();
    };
    text("a"); // no focus: nowhere to go
    EXPECT_EQ(field->text(), "");
    click({50, 25});
    ASSERT_TRUE(field->isFirstResponder());
    text("张三"); // as the input method composed it
    key(SDLK_b);  // a letter typed, not the host's background key
    EXPECT_FALSE(host->isInBackground());
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "张");
    // A message over the field: it keeps the focus, but takes no keys until the message goes.
    auto message = make<View>(Rect(0, 0, 320, 100));
    host->window().addSubview(message);
    text("李");
    EXPECT_EQ(field->text(), "张");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "张");
    message->removeFromSuperview();
    text("李");
    EXPECT_EQ(field->text(), "张李");
    key(SDLK_RETURN); // no delegate: the field keeps the focus
    EXPECT_TRUE(field->isFirstResponder());
    field->resignFirstResponder();
    key(SDLK_ESCAPE);
    EXPECT_TRUE(host->isQuitting());
}

// A message over a form (a field no one tapped yet): letters typed at it
// were meant for the field, not the host's keys. F still brings back a game
// in the background, and with the message gone the keys are the host's again.
TEST_F(SdlHostTest, LettersTypedAtAMessageOverAFieldAreNoCommands) {
    open();
    auto field = make<TextField>(Rect(10, 10, 200, 30));
    host->window().addSubview(field);
    auto message = make<View>(Rect(0, 0, 320, 100));
    host->window().addSubview(message);
    key(SDLK_b);
    EXPECT_FALSE(host->isInBackground());
    field->setHidden(true); // no field shown: nothing covered
    key(SDLK_b);
    ASSERT_TRUE(host->isInBackground());
    field->setHidden(false);
    key(SDLK_f);
    EXPECT_FALSE(host->isInBackground());
    message->removeFromSuperview();
    key(SDLK_b);
    EXPECT_TRUE(host->isInBackground());
}

TEST_F(SdlHostTest, ClosingTheWindowQuits) {
    open();
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    host->handleEvents();
    EXPECT_TRUE(host->isQuitting());
}

// A long queue of work on the run loop (the answers of many requests come
// at once, say) does not hold a quit: the player closing the window, or a
// signal's thread asking the game to end, while the queue runs ends the
// loop after the task at hand, in posted tasks and due calls alike; the
// rest of the queue is left.
TEST_F(SdlHostTest, AQuitIsSeenBetweenTwoQueuedTasks) {
    constexpr int kQueued = 1000, kQuitAt = 10;
    for (bool signal : {false, true}) {
        for (bool posted : {true, false}) {
            SCOPED_TRACE(std::string(signal ? "a signal" : "the window closed") + " in " +
                         (posted ? "posted tasks" : "due calls"));
            open();
            int ran = 0;
            for (int i = 1; i <= kQueued; ++i) {
                auto task = [this, &ran, signal, i] {
                    ++ran;
                    if (i != kQuitAt) return;
                    if (signal) {
                        std::thread([this] { host->quitFromAnyThread(); }).join();
                        return;
                    }
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                };
                if (posted)
                    host->runLoop().post(task);
                else
                    host->runLoop().performAfter(0, nullptr, "queued", task);
            }
            host->run();
            EXPECT_TRUE(host->isQuitting());
            EXPECT_EQ(ran, kQuitAt);
            SDL_FlushEvent(SDL_QUIT);
            host.reset();
        }
    }
}

TEST_F(SdlHostTest, ScreenshotKeyWritesTheNextFreeNumberedPng) {
    open({320, 568}, 2);
    auto view = make<View>(Rect(0, 0, 320, 568));
    view->setBackgroundColor({1, 0, 0, 1});
    host->window().addSubview(view);

    TempDir dir;
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::ofstream(dir / "tower-screenshot-1.png") << "an older one";
    LogCapture log;
    key(SDLK_s);
    std::filesystem::current_path(previous);

    ImagePtr shot = Image::fromFile((dir / "tower-screenshot-2.png").string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 640);
    EXPECT_EQ(shot->pixelHeight(), 1136);
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_NE(log.infos[0].find("tower-screenshot-2.png"), std::string::npos) << log.infos[0];
}

TEST_F(SdlHostTest, ScreenshotKeyWritesNothingThroughALink) {
    open({320, 480}, 1);
    TempDir dir;
    TempDir elsewhere;
    // Another account's link, pointing at a file that is not there yet.
    std::filesystem::create_symlink(elsewhere / "planted.png", dir / "tower-screenshot-1.png");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    LogCapture log;
    key(SDLK_s);
    std::filesystem::current_path(previous);

    EXPECT_TRUE(elsewhere.entries().empty()) << "written through the link";
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "tower-screenshot-1.png"));
    ImagePtr shot = Image::fromFile((dir / "tower-screenshot-2.png").string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelHeight(), 480);
    EXPECT_TRUE(log.errors.empty()) << log.allText();
}
