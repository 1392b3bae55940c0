#pragma once

#include "GameStart.h"
#include "GuideFinger.h"
#include "RunOptions.h"

#include "controller/LoopWait.h"
#include "panels/SettingView.h"

#include "shell/AlertView.h"
#include "shell/AppDelegate.h"
#include "shell/CunstomButton.h"
#include "shell/GuideSeam.h"
#include "shell/MainView.h"
#include "shell/MenuBar.h"
#include "shell/MenuView.h"
#include "shell/PopView.h"
#include "shell/QYLoadingView.h"
#include "shell/ShellTesting.h"
#include "shell/ViewController.h"

#include "controller/ControllerSetup.h"
#include "controller/ControllerTesting.h"
#include "controller/EventDelegate.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"

#include "money/AdBaseManager.h"
#include "money/MoneyManager.h"

#include "progress/GuideView.h"
#include "progress/MissionCompleteNotifyView.h"
#include "progress/PlayerGuideManager.h"
#include "progress/ProgressTesting.h"

#include "social/GameCenterHelper.h"
#include "social/VisitOtherHouseManager.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/UserInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "model/ModelTesting.h"

#include "ui/Application.h"
#include "ui/HeadlessHost.h"
#include "ui/Label.h"
#include "ui/RecordingSoundEngine.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/UnansweringPort.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

#include "testserver/GameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace apptest {

// The first view of type T under `root`, depth first; null when there is none.
template <typename T> T* findView(ui::View& root) {
    for (const ui::ViewPtr& view : root.subviews()) {
        if (auto* found = dynamic_cast<T*>(view.get())) return found;
        if (T* inner = findView<T>(*view)) return inner;
    }
    return nullptr;
}

// Every text of the shown labels under a view.
inline void collectTexts(const ui::View& view, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->isHidden())
        out.push_back(label->text());
    for (const ui::ViewPtr& child : view.subviews())
        if (!child->isHidden()) collectTexts(*child, out);
}

// What the window's labels say now.
inline std::vector<std::string> textsOnScreen() {
    std::vector<std::string> out;
    collectTexts(*ui::Application::getInstance().window(), out);
    return out;
}

// Whether a shown label on the window holds that text.
inline bool onScreen(const std::string& text) {
    for (const std::string& shown : textsOnScreen())
        if (shown.find(text) != std::string::npos) return true;
    return false;
}

// Whether a spinner still turns anywhere under the view (the window by default).
inline bool spinnerTurns(const ui::View* view = nullptr) {
    if (view == nullptr) view = ui::Application::getInstance().window().get();
    if (view->isHidden()) return false;
    if (const auto* spinner = dynamic_cast<const QYLoadingView*>(view); spinner && spinner->isLoading())
        return true;
    for (const ui::ViewPtr& child : view->subviews())
        if (spinnerTurns(child.get())) return true;
    return false;
}

// Notes every touch of the scene and its panels on its way to the controller.
struct NotingDelegate : EventDelegate {
    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        events.push_back({info->buttonIndex(), info->value()});
        GameConvert::getInstance().buttonEventDelegate(info);
    }
    std::vector<std::pair<int, int>> events;
};

// A parameterised test's name from its case's words: their letters and digits.
inline std::string caseName(const char* what) {
    std::string name;
    for (const char* c = what; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// A fresh home folder (with Documents), removed at the end.
class TempHome {
  public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tower-app-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        std::filesystem::create_directories(root_ / "Documents");
    }
    ~TempHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path documents() const { return root_ / "Documents"; }

  private:
    std::filesystem::path root_;
};

// A TCP connection to the loopback port; -1 when none could be made.
inline int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// The port of a login's return address "http://127.0.0.1:<port>/…".
inline int portOf(const std::string& address) {
    return std::atoi(address.c_str() + std::string("http://127.0.0.1:").size());
}

// A data-file check answer (1043) that marks one table for download at that version.
inline platform::Value dataFileCheck(const std::string& table, const std::string& version) {
    platform::Value entry = platform::Value::Dictionary{};
    entry.set("isDownload", "1");
    entry.set("version", version);
    platform::Value list = platform::Value::Dictionary{};
    list.set(table, entry);
    platform::Value answer = platform::Value::Dictionary{};
    answer.set("list", list);
    return answer;
}

// A static server's answer of 120 bytes, one sent every two seconds: a
// quarter of it takes a minute, far longer than a slow machine's end of the
// game takes and shorter than the game's request time-out, so that a client
// gone with less than a quarter sent went with the game's end.
inline testserver::Response tricklingTable() {
    constexpr std::size_t kBytes = 120;
    constexpr auto kEvery = std::chrono::seconds(2);
    static_assert(kBytes / 4 * kEvery.count() < kTestRequestTimeoutSeconds);
    testserver::Response slow =
        testserver::Response::ok(std::string(kBytes, 'x'), "application/octet-stream");
    slow.trickle = kEvery;
    return slow;
}

// Settings that send the game, its data files, its art and the social
// networks' clients to `host` (the networks under /sina/, /tencent/, /renren/),
// its requests timing out after kTestRequestTimeoutSeconds; with a
// `reachabilityHost`, the error reports ask whether that one can be reached.
inline void writeSettings(const std::filesystem::path& file, const std::string& host,
                          const std::string& reachabilityHost = {}) {
    platform::Value settings = platform::Value::Dictionary{};
    settings.set("gameHost", host);
    settings.set("requestTimeoutSeconds", kTestRequestTimeoutSeconds);
    if (!reachabilityHost.empty()) settings.set("reachabilityHost", reachabilityHost);
    settings.set("staticHost", host);
    settings.set("artBase", host + "/res/");
    for (const char* network : {"sina", "tencent", "renren"})
        settings.set(std::string(network) + "ApiBase", host + "/" + network + "/");
    std::ofstream(file, std::ios::binary) << settings.toJson();
}

// The game as the program starts it (GameStart, in-process), with only the
// outside world replaced: a headless host of the 568-point screen (scale 1)
// over a virtual clock, a fresh home, the recording sound engine, the exit
// hook caught, and as the game's server the tests' game server (online) or
// a loopback port nothing listens on (offline). The bundle's real tables
// and art are read.
//
// A test starts on an empty home (or a save written with writeTowerSave),
// calls start(), taps at window points with host->tap or tapAt, and may
// restart() the program on the same home.
class AppTest : public ::testing::Test {
  protected:
    static constexpr double kStart = 1700000000;

    void SetUp() override {
        ASSERT_TRUE(server.start());
        resetAll();
        writeSettings(settingsFile(), gameHost());
        host = std::make_unique<ui::HeadlessHost>(
            ui::HeadlessHost::Options{{320, height()}, static_cast<double>(scale()), startTime(), 8 * 3600});
        makeGame(host->runLoop());
    }
    void TearDown() override {
        if (loop_ != nullptr && delegate != nullptr) settle();
        endGame();
        host.reset();
        server.stop();
    }
    // Against the tests' game server; false: nothing answers.
    virtual bool online() const { return true; }
    // The settings' game host: the tests' server, or offline a loopback port nothing listens on.
    virtual std::string gameHost() const {
        return online() ? server.gameHost() : "http://" + refusing.address();
    }
    // The desktop's browser the game opens addresses with; none: a headless run.
    virtual UrlOpener* browser() { return nullptr; }
    // The screen's height in points (480 or 568).
    virtual double height() const { return 568; }
    // Pixels per point (1 or 2).
    virtual int scale() const { return 1; }
    // The clock's time at the start, seconds since 1970.
    virtual double startTime() const { return kStart; }

    // The game's home folder (`--home`); by default the temporary folder, with Documents made.
    virtual std::filesystem::path homeDir() const { return home.path(); }
    std::filesystem::path settingsFile() const { return home.path() / "test-settings.json"; }
    RunOptions options() const {
        RunOptions options;
        options.headless = true;
        options.homeDir = homeDir().string();
        options.bundleDir = TOWER_BUNDLE_DIR;
        options.settings = settingsFile().string();
        options.screenHeight = height();
        options.scale = scale();
        options.artDownloadBudget = artDownloadBudget;
        return options;
    }

    // The downloaded art's budget the game is made with (0: its own); a
    // smaller one makes crossing it cheap.
    std::size_t artDownloadBudget = 0;

    // The program's start over that run loop, prepared but not launched.
    void makeGame(platform::RunLoop& loop) {
        loop_ = &loop;
        ui::Application::getInstance().setExitHook([this](int status) {
            exits.push_back(status);
            keepHomeAtExit();
        });
        game = std::make_unique<GameStart>(options(), out);
        ASSERT_TRUE(game->prepare()) << out.str();
    }
    // The launch and the first activation, as the program does them (once).
    void launch() {
        if (delegate != nullptr) return;
        ASSERT_TRUE(game->launch(*loop_, sound, browser())) << out.str();
        delegate = game->delegate();
    }
    // The launch, the run loop's first turn (the game starts) and the first appearance.
    void start() {
        launch();
        loop_->advance(0);
    }
    // The game started on writeTowerSave's tower, its first requests answered
    // and the splash gone.
    void startPastTheGuide() {
        writeTowerSave();
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    // Walks the guide to its end, a turn at a time: an alert is answered
    // (its apply button, else its OK), a turn without the guide's overlay
    // lets the game move on a second, and every other turn is `onStep`'s,
    // with the overlay, its step and whether the walk meets the step first.
    void walkGuide(const std::function<void(GuideView& view, int step, bool fresh)>& onStep) {
        int last = -1;
        for (int turn = 0; turn < 400 && GuideSeam::needGuide() && !::testing::Test::HasFatalFailure();
             ++turn) {
            if (AlertView* alert = topAlert()) {
                tapAlertButton(alert->applyButton() ? AlertView::kApplyTag : 6);
                continue;
            }
            std::shared_ptr<GuideView> view = PlayerGuideManager::getInstance().guideView();
            if (!view) {
                host->advance(1);
                continue;
            }
            int step = view->guideStep();
            bool fresh = step != std::exchange(last, step);
            onStep(*view, step, fresh);
        }
    }
    // Ends the game as the program does (to the background first) and
    // forgets every singleton; the host stays.
    void endGame() {
        game.reset();
        delegate = nullptr;
        loop_ = nullptr;
        resetAll();
    }
    // Ends the program and starts it again on the same home, `later`
    // seconds of the clock on, up to the first turn.
    void restart(double later = 1) {
        if (delegate != nullptr) settle();
        double now = host->clock().now();
        endGame();
        startAgain(now + later);
    }
    // The program started again after the game ended the process itself:
    // on the home as it was at that moment (here the game ran on after the
    // exit hook, and what it wrote since is not kept), `later` seconds on.
    void restartAfterExit(double later = 1) {
        ASSERT_TRUE(homeAtExit_.has_value()) << "the game did not end the process";
        if (delegate != nullptr) settle();
        double now = host->clock().now();
        endGame();
        std::filesystem::remove_all(home.path());
        std::filesystem::copy(homeAtExit_->path(), home.path(), std::filesystem::copy_options::recursive);
        startAgain(now + later);
    }
    // A new host on a clock at `time`, the program's start on it up to the first turn.
    void startAgain(double time) {
        host = std::make_unique<ui::HeadlessHost>(
            ui::HeadlessHost::Options{{320, height()}, static_cast<double>(scale()), time, 8 * 3600});
        makeGame(host->runLoop());
        start();
    }
    // The exit hook stands where the process would end: what the home holds
    // there is what the next start finds.
    void keepHomeAtExit() {
        homeAtExit_.emplace();
        std::filesystem::copy(home.path(), homeAtExit_->path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    static void resetAll() {
        resetShellForTests();
        resetControllerForTests();
        resetModelForTests();
        resetProgressForTests();
        resetMoneyForTests();
        AdBaseManager::resetForTests(); // the offer walls answer on the last game's run loop
        VisitOtherHouseManager::resetForTests();
        GameCenterHelper::resetForTests();
    }

    // A save in the home of a tower past the guide: floor 1 the hall, 2 the
    // warehouse, 3 a house with residents 10001 and 10003, 4 a shop, and with
    // `building` 5 a shop under construction for ten more minutes; coins
    // 1234, gems 17, goods 50. `edit` may change the save's JSON before it is written.
    // With `staffed`, resident 10001 manages the shop, whose sale ends in 20 s;
    // with `applicant`, one more house (the next floor) has resident 10005
    // waiting to move in.
    // The game is launched for it (the save goes through its own classes)
    // and starts from the save on its first turn.
    void writeTowerSave(const std::function<void(platform::Value&)>& edit = {}, bool building = false,
                        bool staffed = false, bool applicant = false) {
        launch();
        int now = static_cast<int>(host->clock().now());
        auto add = [](int id, int sysId) {
            FloorInfo* info = FloorInfo::getFinishFloorInfo(id, sysId, id);
            General::floorInfoMap[id].reset(info);
            return info;
        };
        add(1, 1001);
        add(2, 4001);
        FloorInfo* house = add(3, 5001);
        FloorInfo* shop = add(4, 6001);
        if (building) {
            FloorInfo* build = FloorInfo::getBuildFloorInfo(5, 6002);
            build->endTime = now + 600;
            General::floorInfoMap[5].reset(build);
        }
        size_t bed = 0;
        for (int id : {10001, 10003}) {
            auto* resident = new CitizenInfo(id);
            resident->homeId = 3;
            General::CitizenInfoMap[id].reset(resident);
            house->bedInfo->citizenIds[bed] = id;
            house->bedInfo->bedStates[bed++] = BED_OCCUPIED;
        }
        if (applicant) {
            BedInfo& beds = *add(building ? 6 : 5, 5001)->bedInfo;
            beds.bedStates[0] = BED_APPLICANTS_READY;
            beds.employType = 1;
            beds.hireEndTime = now - 60;
            beds.candidates.push_back(std::make_unique<CitizenInfo>(10005));
        }
        if (staffed) {
            CitizenInfo& manager = *General::CitizenInfoMap.at(10001);
            manager.shopId = 4;
            manager.citizenPosition = 0;
            shop->isActive = true;
            shop->setOrderInfo(10001, 0, 0, now + 20, 60, 75, 2);
        }
        UserInfo& user = General::userInfo[0];
        user.uId = "ME";
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.coins = 1234;
        user.gems = 17;
        user.goods = 50;
        user.lasttime = now;
        user.music = true;
        user.sound = true;
        std::string text = JsonConvert::getInstance().dataToJson();
        General::clearForTests();
        if (edit) {
            std::optional<platform::Value> save = platform::Value::fromJson(text);
            ASSERT_TRUE(save.has_value());
            edit(*save);
            text = save->toJson();
        }
        ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(text));
    }

    // A save of the two floors a new tower starts with (the hall and the
    // warehouse) and its 20000 coins, past the guide.
    void writeTwoFloorSave() { writeTowerSave(keepTwoFloors); }
    // A save cut down to the two floors a new tower starts with, no
    // residents, and 20000 coins.
    static void keepTwoFloors(platform::Value& save) {
        platform::Value::Array floors;
        for (std::size_t i = 0; i < save["f"].count(); ++i)
            if (save["f"].at(i)["fi"].intValue() <= 2) floors.push_back(save["f"].at(i));
        save.set("f", platform::Value(std::move(floors)));
        save.set("b", platform::Value(platform::Value::Array{}));
        platform::Value user = save["u"];
        user.set("c", 20000);
        save.set("u", user);
    }

    // Waits until the user defaults' file holds every change made so far
    // (they are written off the main thread), the loop left where it is.
    void defaultsOnDisk() {
        std::shared_ptr<platform::UserDefaults> defaults = ControllerSetup::defaults();
        ASSERT_NE(defaults, nullptr);
        defaults->writeSoon();
        defaults->waitForWrites();
    }
    // Runs the loop in real time until done() holds (the server answers on
    // its own thread); false when the watchdog (kLongestWait) fired first.
    bool waitUntil(const std::function<bool()>& done) { return waitOnLoop(*loop_, done); }
    // Until nothing the game set off is under way (nothingUnderWay).
    bool settle() { return waitUntil(nothingUnderWay); }

    // A tap at a window point (the mouse's down and up), then the loop runs on a little.
    void tapAt(ui::Point point, double after = 0.3) {
        host->tap(point);
        loop_->advance(after);
    }
    // A tap at the centre of a view, in window points.
    void tapCentre(const ui::View& view, double after = 0.3) {
        ui::Rect bounds = view.bounds();
        tapAt(view.convertPoint({bounds.size.width / 2, bounds.size.height / 2}, nullptr), after);
    }
    // Opens the fan menu with the menu bar's button and taps its item of
    // that name; the requests it starts end, then the loop runs a second on.
    void tapMenu(const std::string& name) {
        const ui::View& button = *scene()->menuBar()->menuButton();
        const ui::Rect bounds = button.bounds();
        const ui::Point centre = button.convertPoint({bounds.size.width / 2, bounds.size.height / 2}, nullptr);
        ui::Application& app = ui::Application::getInstance();
        // What the tap meets, said when the menu does not open.
        const ui::View* hit = app.window()->hitTest(centre);
        const bool ignoring = app.isIgnoringInteractionEvents();
        tapCentre(button, 1);
        MenuView* menu = findView<MenuView>(*delegate->viewController()->view());
        ASSERT_NE(menu, nullptr) << "the tap met " << (hit ? typeid(*hit).name() : "nothing")
                                 << (ignoring ? ", touches ignored" : "");
        const auto& names = menu->buttonNames();
        auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end());
        tapCentre(*menu->menus()[static_cast<std::size_t>(at - names.begin())], 0);
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    // A tap at the centre of a view that must lie on the screen; the
    // requests it starts end before the clock moves on (a second: what
    // fades out is gone).
    void tapView(const ui::View* view, double after = 1) {
        ASSERT_NE(view, nullptr);
        ui::Rect frame = windowFrame(*view);
        ASSERT_TRUE(ui::Rect(0, 0, 320, height()).contains(frame.center())) << describe(frame);
        tapAt(frame.center(), 0);
        ASSERT_TRUE(settle());
        host->advance(after);
    }
    // Drags the scroll view until the view stands in its visible part.
    void scrollTo(ui::ScrollView& scroll, const ui::View& view) {
        ui::Rect window = windowFrame(scroll);
        for (int i = 0; i < 10 && !window.contains(windowFrame(view).center()); ++i) {
            double by = windowFrame(view).center().y < window.center().y ? 100 : -100;
            ui::Point middle = window.center();
            host->drag({middle.x, middle.y - by / 2}, {middle.x, middle.y + by / 2}, 0.5);
            host->advance(2);
        }
        ASSERT_TRUE(window.contains(windowFrame(view).center()));
    }
    // The shown button under `root` that sends that event.
    static CunstomButton* findButton(ui::View& root, int index) {
        for (const ui::ViewPtr& view : root.subviews()) {
            if (view->isHidden()) continue;
            if (auto* button = dynamic_cast<CunstomButton*>(view.get()))
                if (button->btnInfo()->buttonIndex() == index) return button;
            if (CunstomButton* inner = findButton(*view, index)) return inner;
        }
        return nullptr;
    }
    template <typename T> T* panel(int tag) { return dynamic_cast<T*>(scene()->getViewWithTag(tag).get()); }
    // The settings' row that sends that event, scrolled into sight.
    void tapSettingsRow(int index) {
        tapMenu("setting");
        auto* settings = panel<SettingView>(3003);
        ASSERT_NE(settings, nullptr);
        CunstomButton* row = findButton(*settings, index);
        ASSERT_NE(row, nullptr);
        scrollTo(*settings->scrollView(), *row);
        tapView(row, 1);
    }
    // The task-done banner on the window, if any (one waits while a prompt is up).
    static MissionCompleteNotifyView* shownTaskBanner() {
        const auto& queue = MissionCompleteNotifyView::queue();
        return !queue.empty() && queue.back()->superview() != nullptr ? queue.back().get() : nullptr;
    }
    // Taps the close button of the task-done banner on the window; the next
    // one (when nothing is in its way) comes during the second after.
    void closeTaskBanner() {
        ASSERT_NE(shownTaskBanner(), nullptr);
        auto shown =
            std::static_pointer_cast<MissionCompleteNotifyView>(shownTaskBanner()->shared_from_this());
        loop_->advance(MissionCompleteNotifyView::kDuration); // its pop is over
        for (const ui::ViewPtr& view : shown->contentView()->subviews())
            if (dynamic_cast<CunstomButton*>(view.get()) != nullptr) tapCentre(*view, 1);
    }
    // A tap on the notice board's button beside the tower.
    void tapNoticeButton() {
        ASSERT_EQ(scene()->buttonMap().count("3"), 1u) << "no notice button";
        tapView(scene()->buttonMap().at("3").get());
    }
    // Closes the task-done banners on the window (they stand above
    // everything until their close button is tapped), one after another.
    void closeTaskBanners() {
        for (int left = 20; left > 0 && shownTaskBanner() != nullptr; --left)
            closeTaskBanner();
        EXPECT_EQ(shownTaskBanner(), nullptr);
    }
    // The alert on top of the window, if any.
    AlertView* topAlert() const {
        const auto& views = ui::Application::getInstance().window()->subviews();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto* alert = dynamic_cast<AlertView*>(it->get())) return alert;
        return nullptr;
    }
    std::string alertText() const {
        AlertView* alert = topAlert();
        return alert && alert->messageLabel() ? alert->messageLabel()->text() : std::string();
    }
    // A tap on the top alert's button with that tag (4 apply, 5 cancel, 6 the single OK).
    void tapAlertButton(int tag) {
        AlertView* alert = topAlert();
        ASSERT_NE(alert, nullptr);
        loop_->advance(0.5); // the alert's pop is over
        ui::ViewPtr button = alert->viewWithTag(tag);
        ASSERT_NE(button, nullptr);
        ui::Rect bounds = button->bounds();
        ui::Point centre = button->convertPoint({bounds.size.width / 2, bounds.size.height / 2}, nullptr);
        ui::Window& window = *ui::Application::getInstance().window();
        window.sendTouch(ui::Touch::Phase::Began, centre);
        window.sendTouch(ui::Touch::Phase::Ended, centre);
        loop_->advance(0);
    }

    MainView* scene() const { return MainView::instanceIfMade(); }
    // The panel on top of the scene, if any.
    PopView* topPanel() { return scene()->viewList().empty() ? nullptr : scene()->viewList().back().get(); }
    // Accepts what the game asks, then lets a panel it opens slide in.
    void dismissAlerts() {
        closeTaskBanners();
        for (int i = 0; i < 5 && topAlert(); ++i) {
            tapAlertButton(topAlert()->applyButton() ? AlertView::kApplyTag : 6);
            host->advance(0.5);
            closeTaskBanners();
        }
    }
    // The requests the server saw with that action.
    std::vector<testserver::GameRequest> requestsFor(const std::string& code) const {
        std::vector<testserver::GameRequest> out;
        for (const auto& request : server.requests())
            for (const auto& action : request.actions)
                if (action == code) out.push_back(request);
        return out;
    }
    // What a login sets off, as the server saw it: the data-file checks
    // (1043 alone) and the follow-up batches (more than five actions).
    struct LoginFollowUps {
        std::size_t checks = 0;
        std::size_t batches = 0;
    };
    LoginFollowUps loginFollowUps() const {
        LoginFollowUps seen;
        for (const testserver::GameRequest& request : server.requests()) {
            seen.checks += request.actions == std::vector<std::string>{"1043"} ? 1 : 0;
            seen.batches += request.actions.size() > 5 ? 1 : 0;
        }
        return seen;
    }
    std::vector<ui::RecordingSoundEngine::Call> musicStarts() const {
        std::vector<ui::RecordingSoundEngine::Call> out;
        for (const auto& call : sound->calls())
            if (call.kind == ui::RecordingSoundEngine::Kind::PlayMusic) out.push_back(call);
        return out;
    }

    testserver::GameServer server;
    RefusingPort refusing; // the game host offline
    TempHome home;
    std::unique_ptr<ui::HeadlessHost> host;
    std::shared_ptr<ui::RecordingSoundEngine> sound = std::make_shared<ui::RecordingSoundEngine>();
    // What the program's start reports (its settings, bundle, home and tables).
    std::ostringstream out;
    std::unique_ptr<GameStart> game;
    AppDelegate* delegate = nullptr; // the game's, once launched
    std::vector<int> exits;
    platform::RunLoop* loop_ = nullptr; // the game's run loop
    // The home as it was when the game last ended the process.
    std::optional<TempHome> homeAtExit_;
};

} // namespace apptest
