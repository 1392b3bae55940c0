#include "AppTestSupport.h"
#include "XFocusClick.h"

#include "shell/FloorView.h"
#include "shell/MenuBar.h"
#include "shell/NotifyView.h"
#include "shell/XDisplay.h"

#include "panels/CharacterCreationView.h"
#include "panels/QuestionView.h"

#include "ui/TextView.h"
#include "ui/sdl/SdlHost.h"

#include "platform/ManualClock.h"

#include "services/UrlOpener.h"

#include <SDL.h>

#include <array>
#include <cstdint>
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
        // The X server answers in its own time: wait for its events, not for a clock.
        for (int i = 0; i < 100 && !done(); ++i) {
            SDL_WaitEventTimeout(nullptr, 100);
            window->handleEvents();
        }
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
// of it once the new player is saved). The field, tapped once the message has gone, is covered by the
// next message: it keeps the focus but takes no keys until that one goes.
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
    ASSERT_TRUE(name.isFirstResponder());
    ASSERT_NE(topAlert(), nullptr);
    type("abc");
    EXPECT_EQ(name.text(), "") << "typed under the message";
    tapOk();
    ASSERT_TRUE(waitUntil([&] { return General::userInfo[0].gems == gems + 200; }));
    // A new player is saved at the guide's end: the server hears of the rewards then.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(acknowledged().empty());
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
    // The X server answers in its own time: wait for its events, not for a clock.
    for (int i = 0; i < 50 && !name.isFirstResponder(); ++i) {
        SDL_WaitEventTimeout(nullptr, 100);
        window->handleEvents();
    }
    EXPECT_TRUE(name.isFirstResponder());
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
    // A click at the centre of a view, where it stands, and the requests it starts ended.
    void clickView(const ui::View& view) {
        click(windowFrame(view).center());
        ASSERT_TRUE(settle());
        window->runLoop().advance(1);
    }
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
    clickView(*scene()->menuBar()->menuButton());
    MenuView* menu = findView<MenuView>(*delegate->viewController()->view());
    ASSERT_NE(menu, nullptr);
    const auto& names = menu->buttonNames();
    const auto setting = std::find(names.begin(), names.end(), "setting");
    ASSERT_NE(setting, names.end());
    clickView(*menu->menus()[static_cast<std::size_t>(setting - names.begin())]);
    auto* settings = panel<SettingView>(3003);
    ASSERT_NE(settings, nullptr);
    CunstomButton* row = findButton(*settings, 41); // 问题反馈
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(windowFrame(*settings->scrollView()).contains(windowFrame(*row).center()));
    clickView(*row);
    auto* form = panel<QuestionView>(2042);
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
