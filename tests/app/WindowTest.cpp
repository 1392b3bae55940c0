#include "AppTestSupport.h"
#include "XFocusClick.h"

#include "shell/FloorView.h"
#include "shell/MenuBar.h"
#include "shell/NotifyView.h"
#include "shell/XDisplay.h"

#include "panels/CharacterCreationView.h"
#include "panels/QuestionView.h"

#include "progress/DailyAttendanceView.h"

#include "shell/PopView.h"

#include "ui/TextView.h"
#include "ui/sdl/SdlHost.h"

#include "platform/ManualClock.h"

#include "services/UrlOpener.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

using namespace apptest;

namespace {

std::array<int, 3> rgb(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff)};
}

} // namespace

// The game in a window on a display (a private Xvfb when DISPLAY is unset),
// its run loop on a virtual clock, against the headless picture of the same
// timeline.
class WindowTest : public AppTest {
  protected:
    WindowTest() { desktop.schemes = {"http", "https"}; }
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        display_ = std::make_unique<XDisplay>();
    }
    static void TearDownTestSuite() {
        display_.reset();
    }

    void SetUp() override {
        if (!display_->ok()) GTEST_SKIP() << "no X display to open a window on: " << display_->error();
        AppTest::SetUp();
    }
    void TearDown() override {
        if (!display_->ok()) return;
        if (loop_ != nullptr && delegate != nullptr) settle();
        endGame();
        window.reset();
        AppTest::TearDown();
    }

    // The game's first seconds in the window, on a clock at the same start as the headless host's.
    void openWindow(double scale = 1) {
        endGame();
        host.reset();
        std::string error;
        scale_ = scale;
        window = ui::SdlHost::open({{320, 568}, scale, "tower test"}, clock, &error);
        ASSERT_TRUE(window) << error;
        window->handleEvents();
        makeGame(window->runLoop());
        launch();
        window->runLoop().advance(0);
    }
    // The mouse button down and up at a window point, waiting in SDL's queue.
    static void pushClick(ui::Point p, double scale) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.button.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(p.x * scale);
            e.button.y = static_cast<int>(p.y * scale);
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
    }
    // A click at a window point, at the picture the window shows: drawn
    // first, as every frame draws it (with `fresh` false, at the last one
    // drawn, which a slow turn left up); then the game's clock runs on
    // `after` seconds.
    void click(ui::Point p, double after = 0.5, bool fresh = true) {
        if (fresh) window->drawIfNeeded();
        pushClick(p, scale_);
        window->handleEvents();
        window->runLoop().advance(after);
    }
    // Letters typed as the keyboard gives them, at the picture the window
    // shows: each one's key, then its text.
    void type(const std::string& letters) {
        window->drawIfNeeded();
        for (char letter : letters) {
            SDL_Event key{};
            key.key.type = SDL_KEYDOWN;
            key.key.state = SDL_PRESSED;
            key.key.keysym.sym = letter;
            ASSERT_EQ(SDL_PushEvent(&key), 1);
            SDL_Event text{};
            text.text.type = SDL_TEXTINPUT;
            text.text.text[0] = letter;
            ASSERT_EQ(SDL_PushEvent(&text), 1);
        }
        window->handleEvents();
        window->runLoop().advance(0);
    }
    void wheel(ui::Point at, int notches) {
        window->drawIfNeeded();
        SDL_Event motion{};
        motion.motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<int>(at.x);
        motion.motion.y = static_cast<int>(at.y);
        ASSERT_EQ(SDL_PushEvent(&motion), 1);
        SDL_Event e{};
        e.wheel.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.preciseY = static_cast<float>(notches);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        window->handleEvents();
        window->runLoop().advance(0);
    }

    // A click at the centre of a view, where it stands, and the requests it starts ended.
    void clickView(const ui::View& view) {
        click(windowFrame(view).center());
        ASSERT_TRUE(settle());
        window->runLoop().advance(1);
    }
    // The feedback form, opened from the menu's settings as the player does.
    QuestionView* openFeedbackForm() {
        clickView(*scene()->menuBar()->menuButton());
        MenuView* menu = findView<MenuView>(*delegate->viewController()->view());
        if (menu == nullptr) return nullptr;
        const auto& names = menu->buttonNames();
        const auto setting = std::find(names.begin(), names.end(), "setting");
        if (setting == names.end()) return nullptr;
        clickView(*menu->menus()[static_cast<std::size_t>(setting - names.begin())]);
        auto* settings = panel<SettingView>(3003);
        if (settings == nullptr) return nullptr;
        CunstomButton* row = findButton(*settings, 41); // 问题反馈
        if (row == nullptr || !windowFrame(*settings->scrollView()).contains(windowFrame(*row).center()))
            return nullptr;
        clickView(*row);
        return panel<QuestionView>(2042);
    }
    // Whether the window's picture is drawn now at the size the tests click in.
    bool windowAtItsSize() {
        ui::SdlHost::Frame frame = window->drawAndReadBack();
        return frame.width == 320 * scale_ && frame.height == 568 * scale_;
    }

    // Handles the window's events until done() holds (false when kLongestWait
    // passed first): the X server answers in its own time, so the test waits
    // for its events, not for a clock.
    bool handleEventsUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            SDL_WaitEventTimeout(nullptr, 100);
            window->handleEvents();
        }
        return done();
    }

    // The floors' art, loaded on the scene's queue, is in the picture.
    void artLoaded() {
        FloorView::floorQueue().waitIdle();
        loop_->advance(0);
    }

    // The desktop's browser, which notes what it opens.
    UrlOpener* browser() override { return &desktop; }

    static inline std::unique_ptr<XDisplay> display_;
    ScriptedUrlOpener desktop;
    platform::ManualClock clock{kStart, 8 * 3600};
    std::unique_ptr<ui::SdlHost> window;
    double scale_ = 1; // the window's pixels per point: clicks are given in points
};

TEST_F(WindowTest, TheWindowShowsTheHeadlessPictureAndTakesTheMouse) {
    // The headless picture two seconds in, of a new tower past the guide.
    writeTwoFloorSave();
    start();
    host->advance(2);
    artLoaded();
    const std::string shot = (home.path() / "headless.png").string();
    ASSERT_TRUE(host->screenshot(shot));
    ui::ImagePtr headless = ui::Image::fromFile(shot, 1);
    ASSERT_NE(headless, nullptr);
    cairo_surface_t* surface = headless->surface();
    cairo_surface_flush(surface);
    auto headlessAt = [&](int x, int y) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        return rgb(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4));
    };

    openWindow();
    window->runLoop().advance(2);
    artLoaded();
    ui::SdlHost::Frame frame = window->drawAndReadBack();
    if (frame.width != 320 || frame.height != 568)
        GTEST_SKIP() << "the display resized the window to " << frame.width << "x" << frame.height;
    // The roof, the two floors' art (the warehouse's boxes: its forklift
    // drives on the game's clock), the menu bar, the goods bar.
    for (auto [x, y] : {std::pair{160, 75}, {255, 235}, {150, 350}, {160, 550}, {50, 20}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(rgb(frame.at(x, y)), headlessAt(x, y));
    }

    // A click on the roof opens the confirm; a wheel notch scrolls the tower.
    ui::ViewPtr roof = scene()->viewWithTag(MainView::kRoofButtonTag);
    ASSERT_NE(roof, nullptr);
    click(roof->convertPoint({roof->bounds().size.width / 2, roof->bounds().size.height / 2}, nullptr));
    ASSERT_NE(topAlert(), nullptr);
    click(windowFrame(*topAlert()->viewWithTag(AlertView::kCancelTag)).center());
    EXPECT_EQ(topAlert(), nullptr);
    double offset = scene()->scrollView()->contentOffset().y;
    wheel({160, 300}, 1);
    EXPECT_NE(scene()->scrollView()->contentOffset().y, offset);
}

// Hiding the window (what minimising it does) is the background of the B
// key, and showing it again the foreground of the F key: the same save, the
// same backup, the same money.
TEST_F(WindowTest, HidingTheWindowIsTheBackgroundOfTheBKey) {
    writeTowerSave();
    openWindow();
    window->runLoop().advance(2);
    artLoaded();
    auto pumpUntil = [&](const std::function<bool()>& done) {
        handleEventsUntil(done);
        window->runLoop().advance(0);
        return done();
    };
    auto pressKey = [&](SDL_Keycode key) {
        SDL_Event e{};
        e.key.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        window->handleEvents();
        window->runLoop().advance(0);
    };
    auto savedGame = [] { return JsonData::getInstance().getUserData().value_or(""); };

    pressKey(SDLK_b);
    ASSERT_TRUE(window->isInBackground());
    std::string savedByKey = savedGame();
    size_t backups = JsonData::getInstance().getAllBackupFiles().size();
    EXPECT_GT(backups, 0u);
    pressKey(SDLK_f);
    ASSERT_FALSE(window->isInBackground());
    int coins = scene()->menuBar()->coins(), gems = scene()->menuBar()->gems();

    window->setWindowShown(false);
    ASSERT_TRUE(pumpUntil([&] { return window->isHidden(); })) << "the display never hid the window";
    EXPECT_TRUE(window->isInBackground());
    EXPECT_EQ(savedGame(), savedByKey);
    EXPECT_EQ(JsonData::getInstance().getAllBackupFiles().size(), backups); // this hour's backup, again
    EXPECT_FALSE(window->drawIfNeeded()) << "nothing is drawn while hidden";

    window->setWindowShown(true);
    ASSERT_TRUE(pumpUntil([&] { return !window->isHidden(); })) << "the display never showed the window";
    EXPECT_FALSE(window->isInBackground());
    EXPECT_EQ(scene()->menuBar()->coins(), coins);
    EXPECT_EQ(scene()->menuBar()->gems(), gems);
}

// A server's reward messages come up over a new player's character panel
// (the window at scale 2). A click in the message where the name field lies
// beneath is the message's, and "abc" typed then reaches nothing (no field
// the player sees has the focus, and letters typed at a message over a
// field are no commands of the window): the message's OK still takes the reward (the server hears
// of it once the new player is saved). A click on the field between the two messages goes to
// nothing; once the last has gone, the field takes the focus and the keys.
TEST_F(WindowTest, AMessageOverTheNameFieldTakesItsTapsAndHidesTheFieldFromTyping) {
    using platform::Value;
    Value rewards = Value::Array{};
    for (const char* id : {"R1", "R2"}) {
        Value reward = Value::Dictionary{};
        reward.set("id", id);
        reward.set("type", "3"); // gems
        reward.set("count", "100");
        reward.set("message", "补偿：维护期间的损失 +100");
        rewards.append(reward);
    }
    Value answer = Value::Dictionary{};
    answer.set("list", rewards);
    server.setData("1053", answer);
    auto acknowledged = [this] {
        std::vector<std::string> ids;
        for (const auto& request : server.requests())
            for (const auto& action : request.actions)
                if (action == "1054") ids.push_back(request.dataFor(action)["id"].stringValue());
        return ids;
    };
    auto tapOk = [this] {
        AlertView* alert = topAlert();
        ASSERT_NE(alert, nullptr);
        ui::ViewPtr ok = alert->viewWithTag(AlertView::kSingleTag);
        ASSERT_NE(ok, nullptr);
        click(windowFrame(*ok).center());
    };

    openWindow(2);
    ASSERT_TRUE(settle());
    window->runLoop().advance(1); // the message's pop is over
    ui::SdlHost::Frame frame = window->drawAndReadBack();
    if (frame.width != 640 || frame.height != 1136)
        GTEST_SKIP() << "the display made the window " << frame.width << "x" << frame.height;
    auto* creation = dynamic_cast<CharacterCreationView*>(scene()->playerCreateView().get());
    ASSERT_NE(creation, nullptr);
    ui::TextField& name = *creation->textField();
    const ui::Point field = windowFrame(name).center();
    ASSERT_NE(topAlert(), nullptr);
    ASSERT_TRUE(windowFrame(*topAlert()->messageView()).contains(field));
    const int gems = General::userInfo[0].gems;

    click(field);
    EXPECT_FALSE(name.isFirstResponder()) << "the message took the click";
    type("abc");
    EXPECT_FALSE(window->isInBackground());
    tapOk();
    ASSERT_TRUE(waitUntil([&] { return General::userInfo[0].gems == gems + 100; }));
    EXPECT_TRUE(NetManager::getInstance().isRewardIdExist("R2")) << "the message shown";

    ASSERT_EQ(topAlert(), nullptr);
    click(field); // the next message comes up meanwhile
    EXPECT_FALSE(name.isFirstResponder());
    ASSERT_NE(topAlert(), nullptr);
    type("abc");
    EXPECT_EQ(name.text(), "") << "typed under the message";
    tapOk();
    ASSERT_TRUE(waitUntil([&] { return General::userInfo[0].gems == gems + 200; }));
    // A new player is saved at the guide's end: the server hears of the rewards then.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(acknowledged().empty());
    click(field);
    ASSERT_TRUE(name.isFirstResponder());
    type("abc");
    EXPECT_EQ(name.text(), "abc");
}

// A fresh home in the window: the character panel. A check of the version
// (1021) brings the update prompt between two pictures, and a slow turn
// follows (its work takes 0.3 s, the prompt's pop is over by then), in
// which the player clicks where 立即去更新 is coming. The turn handles the
// click at the picture on the screen, which shows no prompt, before it draws
// the prompt: the click chooses the panel's second figure, whose board lies
// there, and opens no address. With the prompt on the screen, the click on
// 立即去更新 opens the address in the browser.
TEST_F(WindowTest, AClickAtAnUpdatePromptNoPictureShowedYetGoesToWhatThePictureShowed) {
    using platform::Value;
    const std::string address = server.gameHost() + "/update";
    server.setData("1049", Value::Dictionary{{"need_update", "0"}, {"url", address}});
    openWindow(2);
    ASSERT_TRUE(settle());
    window->runLoop().advance(1);
    ui::SdlHost::Frame frame = window->drawAndReadBack();
    if (frame.width != 640 || frame.height != 1136)
        GTEST_SKIP() << "the display made the window " << frame.width << "x" << frame.height;
    auto* creation = dynamic_cast<CharacterCreationView*>(scene()->playerCreateView().get());
    ASSERT_NE(creation, nullptr);
    ASSERT_EQ(topAlert(), nullptr);

    server.addToEveryAnswer("1021", Value::Dictionary{{"need_update", "1"}, {"update_msg", "有新版本"}});
    NetManager::getInstance().downloadXMLs();
    ASSERT_TRUE(settle());
    AlertView* prompt = topAlert();
    ASSERT_NE(prompt, nullptr);
    ui::ViewPtr update = prompt->viewWithTag(AlertView::kApplyTag);
    ASSERT_NE(update, nullptr);
    const ui::Point at = windowFrame(*update).center();
    ASSERT_TRUE(windowFrame(*creation->board2()).contains(at));
    window->runLoop().post([&] {
        pushClick(at, scale_);
        clock.advance(0.3);
    });
    window->turn();
    EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front();
    EXPECT_NE(creation->citizenID(), 0) << "the figure under the click is not chosen";
    ASSERT_EQ(topAlert(), prompt);

    click(at);
    EXPECT_EQ(desktop.opened, std::vector<std::string>{address});
    EXPECT_EQ(topAlert(), nullptr);
}

// Three reward messages from the server over a new player's character panel
// (the window at scale 2). The next one comes up a moment after the
// player's OK; a click meanwhile where the panel's second figure lies goes
// to nothing, be it before the next message comes or as it comes, before
// the window has drawn it. The click after the last message's OK chooses
// the figure.
TEST_F(WindowTest, AClickBetweenTwoRewardMessagesGoesToNothing) {
    using platform::Value;
    Value rewards = Value::Array{};
    for (const char* id : {"R1", "R2", "R3"}) {
        Value reward = Value::Dictionary{};
        reward.set("id", id);
        reward.set("type", "3"); // gems
        reward.set("count", "100");
        reward.set("message", "补偿：维护期间的损失 +100");
        rewards.append(reward);
    }
    Value answer = Value::Dictionary{};
    answer.set("list", rewards);
    server.setData("1053", answer);
    // The message's OK, and the clock `after` seconds on.
    auto tapOk = [this](double after) {
        AlertView* alert = topAlert();
        ASSERT_NE(alert, nullptr);
        ui::ViewPtr ok = alert->viewWithTag(AlertView::kSingleTag);
        ASSERT_NE(ok, nullptr);
        click(windowFrame(*ok).center(), after);
    };

    openWindow(2);
    ASSERT_TRUE(settle());
    window->runLoop().advance(1); // the message's pop is over
    if (!windowAtItsSize()) GTEST_SKIP() << "the display gave the window another size";
    auto* creation = dynamic_cast<CharacterCreationView*>(scene()->playerCreateView().get());
    ASSERT_NE(creation, nullptr);
    ASSERT_EQ(creation->citizenID(), 0);
    const ui::Point figure = windowFrame(*creation->board2()).center();

    struct Case {
        const char* what;
        bool asItComes; // else a fifth of a second after the OK, on a picture of that moment
    } cases[] = {
        {"a moment after the OK", false},
        {"as the next message comes, before the window drew it", true},
    };
    for (const Case& c : cases) {
        tapOk(0);
        ASSERT_EQ(topAlert(), nullptr) << c.what;
        if (c.asItComes) {
            window->drawIfNeeded(); // the picture on the screen shows no message
            for (int i = 0; i < 40 && topAlert() == nullptr; ++i)
                window->runLoop().advance(0.05);
            ASSERT_NE(topAlert(), nullptr) << c.what;
            click(figure, 0, false);
        } else {
            window->runLoop().advance(0.2);
            click(figure, 0);
        }
        EXPECT_EQ(creation->citizenID(), 0) << c.what;
        window->runLoop().advance(1);
        ASSERT_NE(topAlert(), nullptr) << c.what;
    }
    const int gems = General::userInfo[0].gems;
    tapOk(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(General::userInfo[0].gems, gems + 100) << "the last reward taken";
    for (const char* id : {"R1", "R2", "R3"})
        EXPECT_TRUE(NetManager::getInstance().isRewardIdExist(id)) << id;
    EXPECT_EQ(topAlert(), nullptr);
    click(figure);
    EXPECT_NE(creation->citizenID(), 0) << "the click after the last message";
}

// B sends the game to the background in the window: the window shows the
// game's picture dimmed, with a line that says where the game is, and draws
// nothing more; a click anywhere brings the game back, as F does, and is no
// tap (here on the roof, whose confirm does not open).
TEST_F(WindowTest, InTheBackgroundTheWindowSaysSoAndAClickBringsTheGameBack) {
    writeTwoFloorSave();
    openWindow();
    window->runLoop().advance(2);
    artLoaded();
    if (!windowAtItsSize()) GTEST_SKIP() << "the display gave the window another size";
    const ui::SdlHost::Frame before = window->drawAndReadBack();

    SDL_Event key{};
    key.key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_b;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    window->handleEvents();
    window->runLoop().advance(0);
    ASSERT_TRUE(window->isInBackground());
    EXPECT_TRUE(window->drawIfNeeded()) << "the cover is drawn";
    window->runLoop().advance(1);
    EXPECT_FALSE(window->drawIfNeeded()) << "and nothing more";

    const ui::SdlHost::Frame covered = window->drawAndReadBack();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        window->screenshot((std::filesystem::path(dir) / "background.png").string());
    // The menu bar and the goods bar, still: each at 0.4 of its light.
    for (auto [x, y] : {std::pair{50, 20}, {160, 550}, {300, 20}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const std::array<int, 3> was = rgb(before.at(x, y)), now = rgb(covered.at(x, y));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(now[i], was[i] * 0.4, 2);
    }
    // The line across the middle: white letters.
    int white = 0;
    for (int y = 284 - 15; y < 284 + 15; ++y)
        for (int x = 0; x < 320; ++x)
            if (const std::array<int, 3> p = rgb(covered.at(x, y)); p[0] > 220 && p[1] > 220 && p[2] > 220)
                ++white;
    EXPECT_GT(white, 100);

    ui::ViewPtr roof = scene()->viewWithTag(MainView::kRoofButtonTag);
    ASSERT_NE(roof, nullptr);
    click(roof->convertPoint({roof->bounds().size.width / 2, roof->bounds().size.height / 2}, nullptr));
    EXPECT_FALSE(window->isInBackground());
    EXPECT_EQ(window->backgroundCover(), nullptr);
    EXPECT_EQ(topAlert(), nullptr) << "the click that brings the game back is no tap";
    const ui::SdlHost::Frame back = window->drawAndReadBack();
    EXPECT_EQ(rgb(back.at(50, 20)), rgb(before.at(50, 20)));
}

// The feedback form's description box takes the focus for its text
// wherever the finger meets it: its margins and the count below the text
// are the box too. A click beside the box gives it nothing.
TEST_F(WindowTest, AClickAnywhereOnTheDescriptionBoxGivesItTheFocus) {
    writeTowerSave();
    openWindow();
    ASSERT_TRUE(settle());
    window->runLoop().advance(1);
    if (!windowAtItsSize()) GTEST_SKIP() << "the display gave the window another size";
    QuestionView* form = openFeedbackForm();
    ASSERT_NE(form, nullptr);
    ui::TextView& text = *form->textView();
    const ui::Rect textFrame = windowFrame(text), count = windowFrame(*form->wordCountLabel());
    struct Case {
        const char* what;
        ui::Point at;
        bool focuses;
    } cases[] = {
        {"the text", textFrame.center(), true},
        {"the count of what is left", count.center(), true},
        {"below the count", {count.center().x, count.origin.y + count.size.height + 2}, true},
        {"the margin left of the text", {textFrame.origin.x - 3, textFrame.center().y}, true},
        {"beside the box", {textFrame.origin.x - 12, textFrame.center().y}, false},
    };
    for (const Case& c : cases) {
        text.resignFirstResponder();
        window->runLoop().advance(1); // the form is back down
        click(c.at);
        EXPECT_EQ(text.isFirstResponder(), c.focuses) << c.what;
    }
}

// The window behind another one on a desktop: the player's click in it
// brings it to the front (the focus goes and comes back just before the
// press) and is a tap all the same, here on the character panel's name
// field, which takes the focus.
TEST_F(WindowTest, TheClickThatBringsTheWindowBackIsATap) {
    openWindow(2);
    ASSERT_TRUE(settle());
    window->runLoop().advance(1);
    ui::SdlHost::Frame frame = window->drawAndReadBack();
    if (frame.width != 640 || frame.height != 1136)
        GTEST_SKIP() << "the display made the window " << frame.width << "x" << frame.height;
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
    auto* creation = dynamic_cast<CharacterCreationView*>(scene()->playerCreateView().get());
    ASSERT_NE(creation, nullptr);
    ui::TextField& name = *creation->textField();
    ASSERT_FALSE(name.isFirstResponder());
    SDL_Window* sdlWindow = nullptr; // the host's: the last one made
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) sdlWindow = w;
    ASSERT_NE(sdlWindow, nullptr);

    const ui::Point at = windowFrame(name).center();
    ASSERT_TRUE(sendFocusClick(sdlWindow, static_cast<int>(at.x * 2), static_cast<int>(at.y * 2)));
    EXPECT_TRUE(handleEventsUntil([&] { return name.isFirstResponder(); }));
}

// The feedback form in the window, at both scales, with the game's server
// and without one. The question takes the focus and the form rises for it;
// the window draws it on its way up, and its next picture is late (a slow
// turn: the form went on rising meanwhile). A tap on "提  交" where the
// picture on the screen shows it is a tap on it: the feedback goes out with
// the typed texts and the confirmation comes over the form; offline, the tip
// says the server cannot be reached, and again at the next tap.
struct FeedbackInTheWindow {
    double scale;
    bool online;
};

class FeedbackFormWindowTest : public WindowTest, public ::testing::WithParamInterface<FeedbackInTheWindow> {
  protected:
    bool online() const override { return GetParam().online; }
    std::vector<testserver::GameRequest> feedbackSent() const { return requestsFor("1062"); }
};

TEST_P(FeedbackFormWindowTest, ATapOnSubmitWhereThePictureShowsItSendsTheFeedback) {
    writeTowerSave();
    openWindow(GetParam().scale);
    ASSERT_TRUE(settle());
    window->runLoop().advance(1);
    ui::SdlHost::Frame frame = window->drawAndReadBack();
    if (frame.width != 320 * GetParam().scale || frame.height != 568 * GetParam().scale)
        GTEST_SKIP() << "the display made the window " << frame.width << "x" << frame.height;
    QuestionView* form = openFeedbackForm();
    ASSERT_NE(form, nullptr);

    clickView(*form->textField());
    type("qq 12345");
    click(windowFrame(*form->textView()).center(), 0); // the form begins to rise
    type("lift stops");
    window->runLoop().advance(QuestionView::kSlide / 6);
    window->drawAndReadBack();
    // Where the picture shows the button, the form a little way up.
    const ui::Layer& layer = form->layer();
    const ui::Point shown =
        windowFrame(*form->submitButton()).center() + (layer.presentation().position - layer.position());
    window->runLoop().advance(QuestionView::kSlide / 3); // the slow turn
    click(shown, 0, false);
    ASSERT_TRUE(settle());
    window->runLoop().advance(0.5);
    ASSERT_EQ(panel<QuestionView>(2042), form);
    if (GetParam().online) {
        ASSERT_EQ(feedbackSent().size(), 1u);
        EXPECT_EQ(feedbackSent().front().dataFor("1062")["contact"].stringValue(), "qq 12345");
        EXPECT_EQ(feedbackSent().front().dataFor("1062")["question"].stringValue(), "lift stops");
        EXPECT_EQ(alertText(), "问题已经提交，请耐心等待！");
        return;
    }
    ASSERT_TRUE(onScreen(NetManager::kNetworkTip)) << ::testing::PrintToString(textsOnScreen());

    // Again, where the window shows it now.
    window->runLoop().advance(NotifyView::kDuration + 1);
    window->drawAndReadBack();
    ASSERT_FALSE(onScreen(NetManager::kNetworkTip));
    click(windowFrame(*form->submitButton()).center() + (layer.presentation().position - layer.position()));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(onScreen(NetManager::kNetworkTip));
}

INSTANTIATE_TEST_SUITE_P(, FeedbackFormWindowTest,
                         ::testing::Values(FeedbackInTheWindow{1, true}, FeedbackInTheWindow{1, false},
                                           FeedbackInTheWindow{2, true}, FeedbackInTheWindow{2, false}),
                         [](const ::testing::TestParamInfo<FeedbackInTheWindow>& info) {
                             return std::string("Scale") + std::to_string(static_cast<int>(info.param.scale)) +
                                    (info.param.online ? "Online" : "Offline");
                         });

// What comes into sight in the window, each clicked where its button is
// going while it comes (the window's picture of that moment draws it on its
// way), and again once the window has shown it whole: only the second click
// is the button's; the first goes to what the picture showed beneath (a
// message's dimming, or nothing while a panel or the menu comes). The
// feedback form, shown, rises for the keyboard: a click on its button where
// the window draws it on its way is the button's.
enum class Comes { UpdatePrompt, RewardMessage, Confirm, DailyReward, Panel, Menu, RisingForm };
struct ComingInTheWindow {
    const char* name;
    Comes what;
};

class ComingIntoSightWindowTest : public WindowTest, public ::testing::WithParamInterface<ComingInTheWindow> {
  protected:
    struct Coming {
        std::function<ui::Point()> button; // where the window draws it now, in window points
        std::function<bool()> clicked;     // the click on it came
        double duration = 0;               // of its coming (or of the move)
        bool shown = false;                // it stood shown before it moved
    };
    // The game in the window, up to the view's coming.
    void bringIntoSight(Coming& coming);
    static ui::Point centreOf(const ui::ViewPtr& view) {
        return view ? windowFrame(*view).center() : ui::Point{-1, -1};
    }
};

void ComingIntoSightWindowTest::bringIntoSight(Coming& coming) {
    using platform::Value;
    const Comes what = GetParam().what;
    const bool freshHome = what == Comes::UpdatePrompt || what == Comes::RewardMessage;
    if (what == Comes::Confirm)
        writeTwoFloorSave();
    else if (!freshHome)
        writeTowerSave();
    if (what == Comes::RewardMessage) {
        Value reward =
            Value::Dictionary{{"id", "R1"}, {"type", "3"}, {"count", "100"}, {"message", "补偿 +100"}};
        server.setData("1053", Value::Dictionary{{"list", Value::Array{reward}}});
    }
    const std::string address = server.gameHost() + "/update";
    server.setData("1049", Value::Dictionary{{"need_update", "0"}, {"url", address}});
    openWindow(freshHome ? 2 : 1);
    if (what != Comes::RewardMessage) {
        ASSERT_TRUE(settle());
        window->runLoop().advance(2);
        artLoaded();
        if (!windowAtItsSize()) GTEST_SKIP() << "the display gave the window another size";
    }
    switch (what) {
    case Comes::UpdatePrompt:
        server.addToEveryAnswer("1021", Value::Dictionary{{"need_update", "1"}, {"update_msg", "有新版本"}});
        NetManager::getInstance().downloadXMLs();
        ASSERT_TRUE(settle());
        coming.button = [this] {
            return centreOf(topAlert() ? topAlert()->viewWithTag(AlertView::kApplyTag) : nullptr);
        };
        coming.clicked = [this] { return !desktop.opened.empty(); };
        coming.duration = 0.25;
        break;
    case Comes::RewardMessage:
        ASSERT_TRUE(settle()); // the message comes with the answer
        if (!windowAtItsSize()) GTEST_SKIP() << "the display gave the window another size";
        coming.button = [this] {
            return centreOf(topAlert() ? topAlert()->viewWithTag(AlertView::kSingleTag) : nullptr);
        };
        // A new player's rewards are told to the server once the guide's end saves the player.
        coming.clicked = [] { return NetManager::getInstance().isRewardIdExist("R1"); };
        coming.duration = 0.25;
        break;
    case Comes::Confirm: {
        ui::ViewPtr roof = scene()->viewWithTag(MainView::kRoofButtonTag);
        ASSERT_NE(roof, nullptr);
        click(centreOf(roof), 0);
        ASSERT_NE(topAlert(), nullptr);
        std::weak_ptr<ui::View> confirm = topAlert()->weak_from_this();
        coming.button = [confirm] {
            ui::ViewPtr alert = confirm.lock();
            return centreOf(alert ? alert->viewWithTag(AlertView::kCancelTag) : nullptr);
        };
        coming.clicked = [this] { return topAlert() == nullptr; };
        coming.duration = 0.25;
        break;
    }
    case Comes::DailyReward:
        scene()->showDailyAttendanceViewWithDay(1, 0);
        ASSERT_NE(scene()->getViewWithTag(2019), nullptr);
        coming.button = [this] {
            auto* daily = dynamic_cast<DailyAttendanceView*>(scene()->getViewWithTag(2019).get());
            return daily ? centreOf(daily->closeButton()) : ui::Point{-1, -1};
        };
        coming.clicked = [this] { return scene()->getViewWithTag(2019) == nullptr; };
        coming.duration = 0.25;
        break;
    case Comes::Panel:
    case Comes::Menu: {
        click(centreOf(scene()->menuBar()->menuButton()), what == Comes::Menu ? 0 : 1);
        MenuView* menu = findView<MenuView>(*delegate->viewController()->view());
        ASSERT_NE(menu, nullptr);
        const auto& names = menu->buttonNames();
        const auto setting = std::find(names.begin(), names.end(), "setting");
        ASSERT_NE(setting, names.end());
        const ui::ViewPtr item = menu->menus()[static_cast<std::size_t>(setting - names.begin())];
        if (what == Comes::Menu) {
            coming.button = [item] { return centreOf(item); };
            coming.clicked = [this] { return panel<SettingView>(3003) != nullptr; };
            coming.duration = MenuView::kDuration;
            break;
        }
        click(centreOf(item), 0);
        ASSERT_NE(panel<SettingView>(3003), nullptr);
        coming.button = [this] {
            auto* settings = panel<SettingView>(3003);
            return settings ? centreOf(settings->closeButton()) : ui::Point{-1, -1};
        };
        coming.clicked = [this] { return panel<SettingView>(3003) == nullptr; };
        coming.duration = PopView::kSlideDuration;
        break;
    }
    case Comes::RisingForm: {
        QuestionView* form = openFeedbackForm();
        ASSERT_NE(form, nullptr);
        click(windowFrame(*form->textField()).center());
        type("qq 12345");
        click(windowFrame(*form->textView()).center(), 0); // the form begins to rise
        type("lift stops");
        coming.button = [form] {
            const ui::Layer& layer = form->layer();
            return windowFrame(*form->submitButton()).center() +
                   (layer.presentation().position - layer.position());
        };
        coming.clicked = [this] { return requestsFor("1062").size() == 1; };
        coming.duration = QuestionView::kSlide;
        coming.shown = true;
        break;
    }
    }
}

TEST_P(ComingIntoSightWindowTest, TakesNoClickUntilTheWindowShowedItWhole) {
    Coming coming;
    bringIntoSight(coming);
    if (IsSkipped() || HasFatalFailure()) return;
    window->runLoop().advance(coming.duration * 0.6);
    click(coming.button(), 0);
    ASSERT_TRUE(settle());
    window->runLoop().advance(1);
    if (coming.shown) {
        EXPECT_TRUE(coming.clicked()) << "a click where the window drew it on its way";
        return;
    }
    EXPECT_FALSE(coming.clicked()) << "a click while it came";
    click(coming.button(), 0);
    ASSERT_TRUE(settle());
    window->runLoop().advance(1);
    EXPECT_TRUE(coming.clicked()) << "a click once the window showed it whole";
}

INSTANTIATE_TEST_SUITE_P(, ComingIntoSightWindowTest,
                         ::testing::Values(ComingInTheWindow{"UpdatePrompt", Comes::UpdatePrompt},
                                           ComingInTheWindow{"RewardMessage", Comes::RewardMessage},
                                           ComingInTheWindow{"Confirm", Comes::Confirm},
                                           ComingInTheWindow{"DailyReward", Comes::DailyReward},
                                           ComingInTheWindow{"Panel", Comes::Panel},
                                           ComingInTheWindow{"Menu", Comes::Menu},
                                           ComingInTheWindow{"RisingFeedbackForm", Comes::RisingForm}),
                         [](const ::testing::TestParamInfo<ComingInTheWindow>& info) {
                             return std::string(info.param.name);
                         });
