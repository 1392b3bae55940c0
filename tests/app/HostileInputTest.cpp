#include "AppTestSupport.h"

#include "panels/AnnouncementView.h"
#include "panels/CitizensPurcharseView.h"
#include "panels/DataRecoverView.h"
#include "panels/SocialBinding.h"
#include "panels/UserInfoView.h"

#include "services/LoopbackAuthorizationPage.h"
#include "services/LoopbackListener.h"

#include "social/BrowserLogin.h"

#include "shell/IconList.h"
#include "shell/ImageCache.h"
#include "shell/NotifyView.h"
#include "shell/QYGlobal.h"
#include "shell/ShellTestSupport.h"

#include "money/AppRecommendView.h"

#include "progress/NoticeView.h"

#include "social/FloorRankView.h"
#include "social/FollowDetailView.h"

#include "controller/AnswerFields.h"
#include "controller/AnswerLists.h"
#include "controller/ResourceDownloader.h"
#include "controller/ServerSave.h"
#include "controller/XmlData.h"

#include "model/Des.h"

#include "platform/HttpClient.h"
#include "platform/LogCapture.h"
#include "platform/Reachability.h"
#include "platform/SerialQueue.h"

#include "ui/BlockLabel.h"
#include "ui/PngStreams.h"
#include "ui/TextLayout.h"
#include "ui/WebView.h"

#include "testserver/Pages.h"

#include <algorithm>
#include <array>
#include <future>
#include <set>

#include <poll.h>
#include <sys/eventfd.h>

using namespace apptest;

// What comes from outside the game, at its worst within the bounds the game
// sets (a body of at most 16 MiB, say): a server's answer, a page, a
// picture, a set of art, clients of the login's listener, a file in the
// home. Each row sends one such input to the game as the program starts it
// and checks what the game keeps of it: what it refuses, what its caches
// and its disk hold, that the login still goes through, that the end still
// comes. The checks look at what the game holds, never at the clock.

namespace {

// The bounds the table of the server's fields holds where an answer is read
// are those of the places that show the fields.
static_assert(AnswerFields::kTextBytes == ui::TextLayout::kMaxBytes);
static_assert(AnswerFields::kMostNotices == NoticeView::kMaxNotices);
static_assert(AnswerFields::kMostNoticeElements == NoticeView::kMaxElements);
static_assert(AnswerFields::kMostApps == AppRecommendView::kMaxApps);
static_assert(AnswerFields::kMostRankRows == FloorRankView::kMaxRows);
static_assert(AnswerFields::kMostFollowers == FollowDetailView::kMaxPerPage);

// Local programs that each hold a place of the login's listener with the
// first byte of a request, and take one again as soon as they are let go,
// until the port refuses them (or they are stopped).
class PlaceHolders {
  public:
    PlaceHolders(int port, std::size_t count) : stop_(::eventfd(0, EFD_CLOEXEC)) {
        for (std::size_t i = 0; i < count; ++i)
            threads_.emplace_back([this, port] { hold(port); });
    }
    ~PlaceHolders() {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(stop_, &one, sizeof one);
        for (std::thread& thread : threads_)
            thread.join();
        ::close(stop_);
    }
    // Waits (kLongestWait at most) until each has sent its byte once.
    bool waitHolding() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLongestWait, [this] { return holding_ == threads_.size(); });
    }
    // Waits (kLongestWait at most) until the port refused each of them.
    bool waitRefused() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLongestWait, [this] { return refused_ == threads_.size(); });
    }

  private:
    void hold(int port) {
        bool first = true;
        for (int round = 0; round < 100'000; ++round) {
            int fd = connectTo(port);
            if (fd < 0) {
                note(refused_);
                return;
            }
            ::send(fd, "G", 1, MSG_NOSIGNAL);
            if (std::exchange(first, false)) note(holding_);
            // Until the listener lets go (it does within its bounds) or the end.
            std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {stop_, POLLIN, 0}}};
            int count = ::poll(fds.data(), fds.size(),
                               static_cast<int>(std::chrono::milliseconds(kLongestWait).count()));
            ::close(fd);
            if (count <= 0 || fds[1].revents != 0) return;
        }
    }
    void note(std::size_t& count) {
        std::lock_guard lock(mutex_);
        ++count;
        changed_.notify_all();
    }

    const int stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t holding_ = 0;
    std::size_t refused_ = 0;
    std::vector<std::thread> threads_;
};

class HostileInputTest;

// One kind of input: `play` sets it up, plays it through the game and checks
// what the game kept.
struct HostileInput {
    const char* name;
    void (HostileInputTest::*play)();
};

class HostileInputTest : public AppTest, public ::testing::WithParamInterface<HostileInput> {
  public:
    // The rows, one member each.

    // The announcement page at the web client's cap (16 MiB): a style sheet
    // that never shows, then 100 KiB of text.
    void page();
    // Local programs against the login's listener; a damaged file in the home.
    void listenerClients();
    void homeFile();
    // A floor table's art past its budget; the server's pictures at their bounds.
    void artSet();
    void picture();
    // A data-file check naming many files; the largest answer.
    void answerWithManyNames();
    // A notice board of pictures padded past what their pixels need.
    void noticeImages();
    // The looks on sale at the bound of an answer's values; a server copy of the save past its bytes.
    void looks();
    void save();
    // A game host that never answers a connect.
    void busyGameHost();
    // A login result in every answer.
    void loginInEveryAnswer();
    // A server that says the login is gone in every answer but the login's
    // own; or in a result of its own accord, in every answer.
    void loginLostInEveryAnswer();
    void loginLostInAResultUnasked();
    // The server's texts past what a box lays out: messages, a prompt, a notice board.
    void texts();
    // An update address, and a notice's id after the first, each a byte past its bound.
    void updateAddress();
    void noticeId();
    // Data files past what the game loads, in every answer.
    void dataFilesInEveryAnswer();
    // A long update address, opened again and again.
    void updateAddressOpenedAgain();
    // Gifts in every answer.
    void giftsInEveryAnswer();
    // Long answers still to be read at the game's end.
    void answersAtTheEnd();
    // A server that refuses every login, without -1, while the player sends
    // the game to the background and back.
    void loginRefused();

  protected:
    // A row that logs in sets `withBrowser` before the game starts: the
    // desktop's browser is then the tests' one, which fetches what the game
    // opens; else none, as headless.
    UrlOpener* browser() override {
        if (!withBrowser) return nullptr;
        if (!browser_) browser_ = std::make_unique<FetchingBrowser>(*loop_);
        return browser_.get();
    }
    void TearDown() override {
        if (browser_) { // its transfers end on the game's run loop: it goes before the loop
            if (loop_ != nullptr && delegate != nullptr) settle();
            endGame();
            browser_.reset();
        }
        AppTest::TearDown();
    }

    bool withBrowser = false;
    std::unique_ptr<FetchingBrowser> browser_;

  private:
    void playWithTheLoginLost(bool inItsAnswer);
};

// Local programs against the login's listener: one binds its port for
// itself, eight hold every place with a byte each and come back as soon as
// they are let go. The browser's return still reaches the game, which logs
// in, and the listener lets go of them all when it closes with the login.
void HostileInputTest::listenerClients() {
    withBrowser = true;
    startPastTheGuide();
    testserver::TestServer& networks = server.server();
    serveAuthorization(networks, "sina", Return::Never);
    auto json = [](const char* body) { return testserver::Response::ok(body, "application/json"); };
    networks.serve("/sina/oauth2/access_token",
                   json(R"({"access_token":"AT-S","expires_in":3600,"uid":"1001"})"));
    networks.serve("/sina/users/show.json", json(R"({"id":1001,"name":"塔主","gender":"f"})"));
    networks.serve("/sina/friendships/friends.json", json(R"({"users":[]})"));
    networks.serve("/sina/friendships/friends/bilateral.json", json(R"({"users":[]})"));

    // The player card's bind button of Sina Weibo opens the login page.
    closeTaskBanners();
    tapMenu("self");
    ui::ViewPtr card = scene()->getViewWithTag(2020);
    ASSERT_NE(card, nullptr);
    tapView(card->viewWithTag(SocialBinding::kSina).get());
    ASSERT_TRUE(waitUntil([&] { return !networks.requestsFor("/sina/oauth2/authorize").empty(); }));
    testserver::Request asked = networks.requestsFor("/sina/oauth2/authorize").back();
    const std::string redirect = asked.param("redirect_uri");
    const int port = portOf(redirect);
    ASSERT_GT(port, 0) << redirect;

    // Another program cannot bind the port beside the listener, sharing allowed or not.
    int thief = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(thief, 0);
    const int yes = 1;
    ::setsockopt(thief, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(thief, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_NE(::bind(thief, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << "another socket shares the listener's port";
    ::close(thief);

    PlaceHolders holders(port, LoopbackListener::kMaxConnections);
    ASSERT_TRUE(holders.waitHolding());
    browser_->openURL(redirect + "?state=" + asked.param("state") + "&code=CODE-7");
    auto bound = [this] {
        for (const testserver::GameRequest& request : server.requests())
            if (std::find(request.actions.begin(), request.actions.end(), "1031") != request.actions.end())
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(bound)) << "the browser's return did not reach the game";
    ASSERT_FALSE(browser_->pages.empty());
    EXPECT_NE(browser_->pages.back().body.find(LoopbackAuthorizationPage::kBackToGame), std::string::npos);
    // The login closed the listener: every holder was let go and the port refuses it.
    EXPECT_TRUE(holders.waitRefused());
    ASSERT_TRUE(settle());
    endGame();
}

// A damaged look list kept in the home: real nesting 30,000 arrays deep,
// with the end tags of the levels hidden in comments, within the bytes of a
// list kept (so that the game reads it). The look shop, opened while the
// game server drops the connection, shows no look, and the game goes on to
// its end.
void HostileInputTest::homeFile() {
    std::string deep = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>list</key>)";
    const int levels = 30'000;
    for (int i = 0; i < levels; ++i)
        deep += "<array><!--</array>-->";
    for (int i = 0; i < levels; ++i)
        deep += "</array>";
    deep += "</dict></plist>";
    ASSERT_LE(deep.size(), AnswerLists::kMostKeptBytes);
    std::ofstream(home.documents() / "purcharse_citizens.json", std::ios::binary) << deep;

    startPastTheGuide();
    closeTaskBanners();
    tapMenu("self");
    auto* card = panel<UserInfoView>(2020);
    ASSERT_NE(card, nullptr);
    // The data-file check is answered, the looks on sale are not: the game reads the list it kept.
    using testserver::GameFault;
    server.enqueueFault(GameFault::of(GameFault::Kind::None));
    server.enqueueFault(GameFault::of(GameFault::Kind::Drop));
    tapView(findButton(*card, UserInfoView::kChangeLook));
    auto* shop = panel<CitizensPurcharseView>(2021);
    ASSERT_NE(shop, nullptr) << "the look shop did not open";
    EXPECT_TRUE(shop->saleButtons().empty());
    EXPECT_EQ(readFile(home.documents() / "purcharse_citizens.json").size(), deep.size())
        << "the kept list was replaced";
    endGame();
}

// The page keeps 64 KiB of its text and a line saying the rest is left
// out; of that it lays out what the player has seen and labels only what is
// in sight; the reading is over when the game ends.
void HostileInputTest::page() {
    std::string body = testserver::largestPage();
    ASSERT_LE(body.size(), platform::HttpClient::kDefaultMaxBodyBytes);
    server.server().serve("/view/cooperation.php", testserver::Response::ok(std::move(body), "text/html"));

    startPastTheGuide();
    tapSettingsRow(92);
    auto* announcement = panel<AnnouncementView>(2036);
    ASSERT_NE(announcement, nullptr);
    ui::WebView& web = *announcement->webView();
    ASSERT_TRUE(waitUntil([&web] { return !web.isLoading(); }));
    const std::string& shown = web.pageText();
    const std::string cutLine = ui::WebView::kCutLine;
    EXPECT_EQ(shown.rfind("第0条：新楼层开放，欢迎入住云塔。\n第1条", 0), 0u);
    EXPECT_LE(shown.size(), ui::WebView::kMaxTextBytes + 1 + cutLine.size());
    EXPECT_TRUE(shown.ends_with("\n" + cutLine));

    // The labels of the page, each in sight.
    auto labelsInSight = [&web] {
        ui::Rect sight = web.scrollView()->bounds();
        std::size_t count = 0;
        for (const ui::ViewPtr& view : web.scrollView()->subviews()) {
            if (dynamic_cast<const ui::Label*>(view.get()) == nullptr) continue;
            EXPECT_TRUE(view->frame().intersects(sight)) << "a label out of sight";
            ++count;
        }
        return count;
    };
    EXPECT_TRUE(onScreen("第0条："));
    EXPECT_EQ(labelsInSight(), web.laidOutCount());
    EXPECT_LT(web.laidOutBytes(), shown.size() / 8);
    auto shoot = [this](const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
        }
    };
    shoot("hostile-page-top");

    // The player drags the page up: the lines below come, and still only
    // what is in sight has a label.
    host->drag({160, 500}, {160, 150}, 0.3);
    host->advance(2);
    EXPECT_GT(web.scrollView()->contentOffset().y, 300);
    EXPECT_GT(labelsInSight(), 0u);
    EXPECT_LT(web.laidOutBytes(), shown.size() / 4);
    shoot("hostile-page-scrolled");

    endGame();
    EXPECT_EQ(ui::WebView::pageQueue().pendingCount(), 0u);
}

// A floor table naming new kinds of more art than the downloaded art's
// budget holds (the game given one of 5 MiB), each kind's picture at the
// largest file a floor's art may be (the art server's body a 1024 x 512
// picture, stored uncompressed, padded to the limit): the art pass stores
// what the budget holds and refuses the rest, with one line in all, without
// asking for it once the folder is full; the refused kinds keep showing the
// bundle's picture, and the game ends.
void HostileInputTest::artSet() {
    static const std::string kTable = "sys_floor_zh-Hans";
    constexpr int kFirstKind = 6101;
    constexpr std::size_t kBudget = 5u << 20;
    const std::size_t artBytes = ImageCache::artLimit("Floors").maxFileBytes;
    endGame(); // the one made with the game's own budget
    artDownloadBudget = kBudget;
    makeGame(host->runLoop());
    Des des(Des::keyFromText(platform::Settings().tableKey()));
    std::string table = des.decipherToText(readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / kTable));
    const std::size_t shop = table.find("sysId=\"6001\"");
    const std::size_t start = table.rfind("<row", shop), end = table.find("/>", shop) + 2;
    const std::string row = table.substr(start, end - start);
    std::string rows;
    std::vector<std::string> names; // of the new kinds' art
    for (int kind = kFirstKind; names.size() * artBytes <= 2 * kBudget; ++kind) {
        if (table.find("sysId=\"" + std::to_string(kind) + "\"") != std::string::npos) continue; // the bundle's
        std::string added = row;
        added.replace(added.find("6001"), 4, std::to_string(kind));
        rows += added + "\n";
        names.push_back(std::to_string(kind) + "_f.png");
    }
    table.insert(table.rfind("</root>"), rows);
    const std::string enciphered = des.encipherZeroPadded(table);

    server.setData("1043", dataFileCheck(kTable, "2"));
    server.server().serve("/xml/" + kTable, testserver::Response::ok(enciphered));
    auto art = std::make_shared<const std::string>(pngtest::storedRgbaPng(1024, 512, artBytes));
    ASSERT_EQ(art->size(), artBytes);
    ASSERT_TRUE(ui::Image::fromPngData(*art));
    const std::string artPath = "/res//normal/Floors/";
    server.server().setFallback([art, artPath](const testserver::Request& request) {
        return request.path.rfind(artPath, 0) == 0 ? testserver::Response::ok(*art, "image/png")
                                                   : testserver::Response::error(404);
    });

    LogCapture log;
    startPastTheGuide();
    ResourceDownloader& pass = ResourceDownloader::getInstance();
    // The pass has stored art (it ran, however soon it was over), and has ended.
    ASSERT_TRUE(waitUntil([&] { return ImageCache::downloadedBytes() > 0 && !pass.isRunning(); }));
    ASSERT_TRUE(XMLInfo::floors().count(std::stoi(names.back())));
    ASSERT_TRUE(settle());
    host->advance(2);

    // What the disk holds stays within the budget.
    const std::filesystem::path downloads = home.documents() / ImageCache::kDownloadFolder;
    EXPECT_LE(ImageCache::downloadedBytes(), kBudget);
    // One line says the folder is full, at the first picture refused; the
    // rest of the pass is refused without a line each.
    std::size_t stored = 0, refused = 0, asked = 0;
    for (const std::string& name : names) {
        const bool kept = std::filesystem::exists(downloads / name);
        const std::size_t lines = std::ranges::count_if(log.errors.snapshot(), [&](const std::string& line) {
            return line.find(name) != std::string::npos;
        });
        EXPECT_EQ(lines, !kept && refused == 0 ? 1u : 0u) << name;
        (kept ? stored : refused) += 1;
    }
    EXPECT_EQ(std::ranges::count_if(
                  log.errors.snapshot(),
                  [](const std::string& line) { return line.find("MiB on disk") != std::string::npos; }),
              1);
    for (const testserver::Request& request : server.server().requests())
        if (request.path.rfind(artPath, 0) == 0) ++asked;
    EXPECT_EQ(stored, kBudget / art->size());
    EXPECT_EQ(asked, stored) << "a full folder is not asked for";
    // The refused kinds are missing still: their floors show the bundle's picture.
    EXPECT_EQ(ResourceDownloader::missingFloorArt().size(), refused);
    EXPECT_TRUE(exits.empty());
    endGame();
}

// The recommended apps' icons at their worst: one right icon and seven
// distinct 4096 x 4096 pictures of about 10 KB each (64 MiB apiece once
// decoded), the eight rows the panel shows at once. Closing the panel
// while their decodes wait drops them all; opened again, the oversized
// icons are refused from their header, a line each, the right one shows,
// and the caches keep within their budget; closed, the panel leaves no icon
// and no work behind, and the game ends.
void HostileInputTest::picture() {
    const std::string bomb = shelltest::sparsePngBytes(4096, 4096);
    platform::Value list = platform::Value::Array{};
    const std::string right = server.gameHost() + "/icons/right.png";
    server.server().serve("/icons/right.png",
                          testserver::Response::ok(shelltest::pngBytes(114, 114), "image/png"));
    list.append(platform::Value::Dictionary{{"app_name", "栖云农场"}, {"icon_url", right}});
    std::vector<std::string> bombs;
    for (int i = 0; i < 7; ++i) {
        bombs.push_back(server.gameHost() + "/icons/bomb" + std::to_string(i) + ".png");
        server.server().serve("/icons/bomb" + std::to_string(i) + ".png",
                              testserver::Response::ok(bomb, "image/png"));
        list.append(platform::Value::Dictionary{{"app_name", "应用" + std::to_string(i)},
                                                {"icon_url", bombs.back()}});
    }
    server.setData("1028", platform::Value::Dictionary{{"list", list}});
    const std::size_t icons = bombs.size() + 1;

    startPastTheGuide();
    LogCapture log;
    auto openApps = [&] {
        if (auto* settings = panel<SettingView>(3003)) {
            CunstomButton* row = findButton(*settings, 90);
            ASSERT_NE(row, nullptr);
            tapView(row);
        } else {
            tapSettingsRow(90);
        }
        ASSERT_NE(panel<AppRecommendView>(AppRecommendView::kTag), nullptr);
    };
    auto closeApps = [&] { tapView(panel<AppRecommendView>(AppRecommendView::kTag)->closeButton().get()); };

    // Every icon fetched, its decode waiting behind a busy picture queue.
    platform::SerialQueue& pictures = IconList::pictureQueue();
    struct Busy {
        std::promise<void> held;
        ~Busy() { held.set_value(); }
    };
    {
        Busy busy;
        pictures.async([held = busy.held.get_future().share()] { held.wait(); });
        ASSERT_NO_FATAL_FAILURE(openApps());
        ASSERT_TRUE(waitUntil([&] { return pictures.pendingCount() == 1 + icons; }));
        ASSERT_NO_FATAL_FAILURE(closeApps());
        EXPECT_EQ(pictures.pendingCount(), 1u) << "the closed panel's decodes still wait";
    }
    pictures.waitIdle();

    ASSERT_NO_FATAL_FAILURE(openApps());
    auto* apps = panel<AppRecommendView>(AppRecommendView::kTag);
    ASSERT_TRUE(
        waitUntil([&] { return AppRecommendView::iconImage(right) && apps->iconsOnTheirWay().empty(); }));
    for (const std::string& url : bombs)
        EXPECT_EQ(AppRecommendView::iconImage(url), nullptr) << url;
    const auto refusals = std::ranges::count_if(log.errors.snapshot(), [](const std::string& line) {
        return line.find("an app icon refused: 4096x4096") != std::string::npos;
    });
    EXPECT_EQ(refusals, static_cast<long>(bombs.size())) << "a line each, and none for the dropped decodes";
    auto cell = std::dynamic_pointer_cast<AppRecommendCell>(apps->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->iconView()->image(), AppRecommendView::iconImage(right));
    EXPECT_LE(ImageCache::keptBytes(), ImageCache::kKeptBytes);

    ASSERT_NO_FATAL_FAILURE(closeApps());
    EXPECT_EQ(AppRecommendView::iconImage(right), nullptr);
    EXPECT_EQ(pictures.pendingCount(), 0u);
    EXPECT_TRUE(exits.empty());
    endGame();
}

// The login's data-file check (1043) lists 10,000 files besides the task
// table, every one marked: the game fetches and keeps its own table, names
// the rest once in its log, and keeps nothing of them. A later check is
// answered with the largest body the game takes, a list of zeros: its
// reading stops at the values an answer may hold, and it is refused whole.
void HostileInputTest::answerWithManyNames() {
    constexpr int kNames = 10000;
    platform::Value marked = platform::Value::Dictionary{{"isDownload", "1"}, {"version", "9"}};
    platform::Value list = platform::Value::Dictionary{};
    for (int i = 0; i < kNames; ++i) {
        list.set("sys_table" + std::to_string(i), marked);
        if (i == kNames / 2)
            list.set("sys_task", platform::Value::Dictionary{{"isDownload", "1"}, {"version", "7"}});
    }
    server.setData("1043", platform::Value::Dictionary{{"list", list}});
    std::string table = readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / "sys_task");
    ASSERT_FALSE(table.empty());
    server.server().serve("/xml/sys_task", testserver::Response::ok(table, "application/octet-stream"));
    LogCapture log;
    startPastTheGuide();
    ASSERT_TRUE(waitUntil([] { return GameConvert::getUserStatusData("sys_task") == platform::Value("7"); }));
    EXPECT_EQ(readFile(home.documents() / "sys_task"), table);
    EXPECT_EQ(server.loginCount(), 1);

    std::size_t fetched = 0;
    for (const testserver::Request& request : server.server().requests())
        fetched += request.path.rfind("/xml/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(fetched, 1u) << "only the game's own table";
    EXPECT_TRUE(GameConvert::getUserStatusData("sys_table0").isNull());
    std::vector<std::string> named;
    for (const std::string& line : log.errors.snapshot())
        if (line.find("sys_table") != std::string::npos) named.push_back(line);
    ASSERT_EQ(named.size(), 1u) << "one line for all of them";
    EXPECT_NE(named[0].find(std::to_string(kNames) + " files"), std::string::npos) << named[0];

    std::string largest(platform::HttpClient::kDefaultMaxBodyBytes - 1, ',');
    largest.front() = '[';
    largest.back() = ']';
    for (std::size_t i = 1; i < largest.size(); i += 2)
        largest[i] = '0';
    server.server().enqueue(testserver::GameServer::kPath, {testserver::Response::ok(largest)});
    log.errors.clear();
    NetManager::getInstance().downloadXMLs();
    ASSERT_TRUE(settle());
    ASSERT_EQ(log.errors.size(), 1u) << log.allText();
    EXPECT_EQ(log.errors[0],
              "game server: the answer to 1043 is not a list of results (JSON holds more than " +
                  std::to_string(platform::HttpClient::kDefaultMaxJsonValues) + " values)");
    EXPECT_EQ(GameConvert::getUserStatusData("sys_task"), platform::Value("7"));

    endGame();
}

// A notice board whose first notice names two pictures, each a 1 x 1
// picture padded past what a file of its pixels can need, and a second
// notice, the real server's, with a picture of its own; the player opens
// the board, closes the first notice and opens the second. The padded
// pictures show but are not kept (one line for the board): Documents
// "notice_image" holds the real picture alone, and it shows.
void HostileInputTest::noticeImages() {
    using platform::Value;
    auto element = [](int type, const std::string& content) {
        return Value(Value::Dictionary{{"type", type}, {"content", content}});
    };
    constexpr std::size_t kPadded = 2;
    const std::size_t paddedBytes = NoticeView::mostPictureFileBytes(1, 1) + 1;
    auto padded = std::make_shared<const std::string>(pngtest::storedRgbaPng(1, 1, paddedBytes));
    ASSERT_EQ(padded->size(), paddedBytes);
    server.server().setFallback([padded](const testserver::Request& request) {
        return request.path.rfind("/notice/padded", 0) == 0 ? testserver::Response::ok(*padded, "image/png")
                                                            : testserver::Response::error(404);
    });
    const std::string real = server.gameHost() + "/notice/real.png";
    const std::string realBytes = shelltest::pngBytes(240, 160);
    server.server().serve("/notice/real.png", testserver::Response::ok(realBytes, "image/png"));
    Value content = Value::Array{};
    for (std::size_t i = 0; i < kPadded; ++i)
        content.append(element(2, server.gameHost() + "/notice/padded" + std::to_string(i) + ".png"));
    server.setData("1048", Value::Dictionary{{"show", "1"}});
    server.setData("1060", Value::Dictionary{
                               {"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "活动"}},
                                                     Value::Dictionary{{"id", "2"}, {"title", "新楼开张"}}}},
                               {"new", content}});
    server.setData("1061", Value::Dictionary{
                               {"id", "2"},
                               {"new", Value::Array{element(1, "新楼开张，欢迎入住。"), element(2, real)}}});

    startPastTheGuide();
    closeTaskBanners();
    LogCapture log;
    tapNoticeButton();
    auto* board = panel<NoticeView>(NoticeView::kTag);
    ASSERT_NE(board, nullptr);
    // Every picture of the open notice has come (or not) and its result reached the board.
    auto arrived = [board](std::size_t count) {
        return [board, count] {
            if (board->noticImageCache().size() != count || NoticeView::imageQueue().pendingCount() != 0)
                return false;
            for (const auto& [key, item] : board->noticImageCache())
                if (item->state.load() == NoticeImageItem::kLoading) return false;
            return true;
        };
    };
    ASSERT_TRUE(waitUntil(arrived(kPadded)));
    const std::filesystem::path folder = home.documents() / "notice_image";
    auto keptBytes = [&folder] {
        std::size_t bytes = 0;
        std::error_code none;
        for (const auto& entry : std::filesystem::directory_iterator(folder, none))
            bytes += entry.file_size();
        return bytes;
    };
    EXPECT_EQ(keptBytes(), 0u) << "the padded pictures are kept";
    std::size_t shown = 0;
    for (const auto& [key, item] : board->noticImageCache())
        shown += item->state.load() == NoticeImageItem::kLoaded ? 1 : 0;
    EXPECT_EQ(shown, kPadded) << "the padded pictures show";
    EXPECT_EQ(std::ranges::count_if(
                  log.errors.snapshot(),
                  [](const std::string& line) { return line.find("a notice picture not kept") == 0; }),
              1)
        << log.allText();

    // The first notice's title closes it; the second's, below it now, opens that one.
    tapView(board->titleCell(0).get());
    tapView(board->titleCell(1).get());
    ASSERT_EQ(board->currentIndex(), 1);
    ASSERT_TRUE(waitUntil(arrived(kPadded + 1)));
    const auto& item = board->noticImageCache().at(QYGlobal::MD5(real));
    EXPECT_EQ(item->state.load(), NoticeImageItem::kLoaded) << "the real notice's picture does not show";
    EXPECT_EQ(readFile(folder / (QYGlobal::MD5(real) + ".png")), realBytes);
    EXPECT_EQ(keptBytes(), realBytes.size()) << "only the real picture is kept";
    EXPECT_TRUE(exits.empty());
    endGame();
}

// The looks on sale as many as the game takes, 200, each with 2,990 numbers
// besides its id and price: 599,000 values in an answer of 1.2 MB, as many
// as an answer may hold. The player card's change of look first shows the
// real list (three looks) and keeps it; the long list is then refused whole,
// in one line: the shop shows the list kept before, and the home still
// holds it. Opened again while the game server drops the connection, the
// shop reads that list from the home.
void HostileInputTest::looks() {
    using platform::Value;
    auto look = [](int id) {
        return Value(Value::Dictionary{{"citizenId", std::to_string(id)}, {"coins", "300"}, {"gems", "0"}});
    };
    server.setData("1013", Value::Dictionary{{"list", Value::Array{look(1), look(2), look(3)}}});
    startPastTheGuide();
    closeTaskBanners();
    tapMenu("self");
    auto* card = panel<UserInfoView>(2020);
    ASSERT_NE(card, nullptr);
    auto openShop = [&] {
        tapView(findButton(*card, UserInfoView::kChangeLook));
        auto* shop = panel<CitizensPurcharseView>(2021);
        EXPECT_NE(shop, nullptr) << "the look shop did not open";
        return shop;
    };
    auto closeShop = [&](CitizensPurcharseView* shop) { tapView(shop->closeButton().get()); };
    auto* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->saleButtons().size(), 3u);
    const std::filesystem::path file = home.documents() / "purcharse_citizens.json";
    const std::string kept = readFile(file);
    ASSERT_FALSE(kept.empty());
    closeShop(shop);

    Value numbers = Value::Array{};
    for (int i = 0; i < 2990; ++i)
        numbers.append(i % 10);
    Value list = Value::Array{};
    for (int i = 0; i < 200; ++i) {
        Value entry = look(1 + i % 5);
        entry.set("numbers", numbers);
        list.append(std::move(entry));
    }
    server.setData("1013", Value::Dictionary{{"list", std::move(list)}});
    LogCapture log;
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->saleButtons().size(), 3u) << "the list kept before";
    EXPECT_EQ(readFile(file).size(), kept.size()) << "the kept list was replaced";
    EXPECT_EQ(
        std::ranges::count_if(log.errors.snapshot(),
                              [](const std::string& line) { return line.find("1013") != std::string::npos; }),
        1)
        << log.allText();
    closeShop(shop);

    // The data-file check is answered, the looks on sale are not.
    using testserver::GameFault;
    server.enqueueFault(GameFault::of(GameFault::Kind::None));
    server.enqueueFault(GameFault::of(GameFault::Kind::Drop));
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->saleButtons().size(), 3u) << "the list kept in the home";
    EXPECT_TRUE(exits.empty());
    endGame();
}

// The server's copy of the save offered by the data backup panel's restore
// button a floor past the bytes the game takes of a save: the player's own
// save with floors added, each with a text of 4,000 bytes. As a text, then
// as a dictionary, it is refused in one line and offers nothing; the real
// copy (the two floors a new tower starts with) is then offered, taken
// over, and the game starts again on it.
void HostileInputTest::save() {
    using platform::Value;
    startPastTheGuide();
    std::optional<Value> own = Value::fromJson(readFile(home.documents() / JsonData::kSaveFile));
    ASSERT_TRUE(own && JsonData::isSaveData(*own));
    Value floor = (*own)["f"].at((*own)["f"].count() - 1);
    floor.set("note", std::string(4000, 'x'));
    const std::size_t floorBytes = floor.toJson().size() + 1; // and its comma
    const std::size_t added = (ServerSave::kMostBytes - own->toJson().size()) / floorBytes + 1;
    Value floors = (*own)["f"];
    for (std::size_t i = 0; i < added; ++i) {
        floor.set("fi", static_cast<int>(100 + i));
        floor.set("fn", static_cast<int>(100 + i));
        floors.append(floor);
    }
    Value large = *own;
    large.set("f", std::move(floors));
    const std::string text = large.toJson();
    ASSERT_GT(text.size(), ServerSave::kMostBytes);
    ASSERT_LT(text.size(), ServerSave::kMostBytes + 2 * floorBytes);

    auto restore = [&] {
        tapSettingsRow(40);
        auto* backup = panel<DataRecoverView>(2035);
        ASSERT_NE(backup, nullptr);
        tapView(findButton(*backup, DataRecoverView::kRestore));
    };
    for (const Value& sent : {Value(text), large}) {
        server.setData("1012", Value::Dictionary{{"game_data", sent}});
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(restore());
        ASSERT_EQ(topAlert(), nullptr) << "the copy is offered: " << alertText();
        EXPECT_TRUE(JsonData::getInstance().tmpDownloadData.isNull());
        EXPECT_EQ(std::ranges::count_if(log.errors.snapshot(),
                                        [](const std::string& line) {
                                            return line.find("the server's copy of the save") !=
                                                   std::string::npos;
                                        }),
                  1)
            << log.allText();
        if (auto* backup = panel<DataRecoverView>(2035)) tapView(backup->closeButton().get());
        if (auto* settings = panel<SettingView>(3003)) tapView(settings->closeButton().get());
    }

    Value copy = *own;
    keepTwoFloors(copy);
    server.setData("1012", Value::Dictionary{{"game_data", copy.toJson()}});
    ASSERT_NO_FATAL_FAILURE(restore());
    ASSERT_NE(topAlert(), nullptr) << "the real copy is not offered";
    tapAlertButton(AlertView::kApplyTag);
    ASSERT_EQ(exits, std::vector<int>{0});
    restartAfterExit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(scene()->floorCount(), 2);
    EXPECT_EQ(scene()->menuBar()->coins(), 20000);
    endGame();
}

// The game host a local server too busy to take a connection (its queue of
// connections full): a connect to it is neither taken nor refused and
// waits for its time-out. The game starts, and the player's taps are
// handled, while connects to the host are under way: they are made off the
// main thread. Once the check says the host cannot be reached, a tap that
// needs the server says so from the kept answer, with no connect of its
// own; the game ends while a connect still waits.
void HostileInputTest::busyGameHost() {
    UnansweringPort busy;
    ASSERT_GT(busy.port(), 0);
    endGame(); // the one made for the tests' server
    writeSettings(settingsFile(), "http://" + busy.address());
    makeGame(host->runLoop());
    writeTowerSave();
    start();
    host->advance(1); // the splash goes
    closeTaskBanners();
    // The start's check has answered (its connect reached its time-out, on
    // a slow machine perhaps before the game's first request). Once its
    // answer is old, a request's look checks the host again, and answers
    // once that check has: its connect is under way on the checking thread
    // as soon as that thread has run, and the look does not wait for it.
    NetManager& net = NetManager::getInstance();
    ASSERT_TRUE(waitUntil([&] { return !net.isNetReachable(); }));
    host->advance(platform::SystemReachability::kKeepSeconds + 1);
    auto checked = std::make_shared<std::atomic<bool>>(false);
    ASSERT_EQ(ControllerSetup::reachabilityService().internetReachableOrCheck([checked] { *checked = true; }),
              std::nullopt);
    std::set<int> underWay;
    ASSERT_TRUE(waitUntil([&] { return !(underWay = busy.connectsUnderWay()).empty() || *checked; }));
    ASSERT_FALSE(underWay.empty()) << "the game's connects to its host were made on its main thread";

    // The menu opens while that connect waits.
    tapCentre(*scene()->menuBar()->menuButton(), 1);
    MenuView* menu = findView<MenuView>(*delegate->viewController()->view());
    ASSERT_NE(menu, nullptr);
    const std::set<int> afterTheTap = busy.connectsUnderWay();
    EXPECT_TRUE(std::any_of(underWay.begin(), underWay.end(), [&](int port) {
        return afterTheTap.count(port);
    })) << "the tap waited for the connects";

    // The check's connect reaches its time-out: the host cannot be reached.
    ASSERT_TRUE(waitUntil([&] { return checked->load(); }));
    EXPECT_FALSE(net.isNetReachable());
    const std::set<int> beforeTheRanking = busy.connectsUnderWay();
    const auto& names = menu->buttonNames();
    auto friends = std::find(names.begin(), names.end(), "friends");
    ASSERT_NE(friends, names.end());
    tapCentre(*menu->menus()[static_cast<std::size_t>(friends - names.begin())], 1);
    EXPECT_TRUE(onScreen("好友排行加载失败")) << ::testing::PrintToString(textsOnScreen());
    for (int port : busy.connectsUnderWay())
        EXPECT_TRUE(beforeTheRanking.count(port)) << "the ranking's request made a connect of its own";
    endGame();
}

// A server that puts its login result into every answer: the game takes
// the one that answers its login and refuses the rest, a line each answer.
// It logs in once (one login, one data-file check, one follow-up batch),
// plays on, and ends.
void HostileInputTest::loginInEveryAnswer() {
    server.addToEveryAnswer(
        testserver::GameServer::kLogin,
        platform::Value::Dictionary{{"token", "T1"}, {"u_id", "42"}, {"PHPSESSID", "S1"}});
    LogCapture log;
    writeTowerSave();
    start();
    const bool settled = settle();
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(loginFollowUps().checks, 1u);
    EXPECT_EQ(loginFollowUps().batches, 1u);
    EXPECT_EQ(NetManager::getInstance().token(), "T1");
    EXPECT_EQ(std::ranges::count(
                  log.errors.snapshot(),
                  "game server: the answer to 1043 holds a login result, though it answers no login; "
                  "refused"),
              1);
    ASSERT_TRUE(settled) << "the game is still logging in";
    host->advance(1);
    EXPECT_TRUE(exits.empty());
    endGame();
}

// The game played for two minutes of its clock against a server that says
// the login is gone (error_code -1) after each login: the game logs in
// again after a pause that grows, not at once, so it makes a handful of
// logins, plays on, and keeps no more of its requests than its bound.
// Said in the login's own answer (`inItsAnswer`), behind the login's
// result, the login is not taken: nothing goes out with its pair, and the
// game plays on logged out.
void HostileInputTest::playWithTheLoginLost(bool inItsAnswer) {
    writeTowerSave();
    start();
    for (int second = 0; second < 120; ++second) {
        ASSERT_TRUE(settle()) << "the game is still logging in at second " << second;
        host->advance(1);
    }
    EXPECT_GE(server.loginCount(), inItsAnswer ? 1 : 2);
    EXPECT_LE(server.loginCount(), 8);
    if (inItsAnswer) {
        for (const testserver::GameRequest& request : server.requests())
            EXPECT_EQ(request.actions, std::vector<std::string>{testserver::GameServer::kLogin});
    }
    EXPECT_LE(NetManager::getInstance().sentRequests().size(), NetManager::kKeptSentRequests);
    EXPECT_TRUE(exits.empty());
    endGame();
}

void HostileInputTest::loginLostInEveryAnswer() {
    server.loseEveryLogin(true);
    playWithTheLoginLost(false);
}

// The same -1 on a gems result (1009) the server adds to every answer, the
// login's own included.
void HostileInputTest::loginLostInAResultUnasked() {
    server.addFailureToEveryAnswer("1009", "-1");
    playWithTheLoginLost(true);
}

// A text of about `bytes` bytes, as the game server's Chinese texts read.
std::string longText(std::size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "第" + std::to_string(i) + "条：新楼层开放，欢迎入住云塔。";
    return text;
}

// A label that shows one of the long texts holds its ends and lays out no
// more of it than its bounds can show: the text's start, cut with the mark.
void expectLaidOutWithinItsBounds(const ui::Label& label, const std::string& start, const std::string& what) {
    EXPECT_LE(label.text().size(), 2 * ui::TextLayout::kMaxBytes + ui::TextLayout::kCutMark.size()) << what;
    const std::string_view laidOut = label.laidOutText();
    const std::size_t bound = ui::TextLayout::maxBytesShown(
        ui::TextLayout::Options::box(label.bounds().size, label.numberOfLines(), label.textAlignment(),
                                     label.lineBreakMode()),
        label.font().size);
    EXPECT_LE(laidOut.size(), bound) << what;
    EXPECT_TRUE(laidOut.ends_with(ui::TextLayout::kCutMark)) << what;
    EXPECT_EQ(laidOut.substr(0, start.size()), start) << what;
}

// The game server's texts past what the game lays out, each as the player
// meets it: a reward's message and an update prompt of three times the most
// a box lays out (past the twice a label keeps) at login, each in an
// alert; a failed action's message as long (the notices asked for from the
// settings), in the notification at the top; the notice board's titles as
// long, and a notice of 12 paragraphs, each past the most a box lays out,
// fetched at its title's tap. Every label lays out only what its bounds
// show, ending with the cut mark; the notice shows what its room for text
// holds, whole, then a line saying the rest is left out; no text the game
// lays out anywhere (its measures included) goes past the most any box lays
// out. (The texts at the largest an answer may hold are the benchmark's.)
void HostileInputTest::texts() {
    using platform::Value;
    const std::size_t past = 3 * ui::TextLayout::kMaxBytes;
    const std::string reward = longText(past), prompt = longText(past), message = longText(past);
    const std::string title = longText(past), paragraph = longText(ui::TextLayout::kMaxBytes + 4096);
    constexpr int kTitles = 6, kParagraphs = 12;
    const std::string start = longText(1).substr(0, 8); // "第0条："
    auto shoot = [this](const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
        }
    };
    server.setData(
        "1053",
        Value::Dictionary{{"list", Value::Array{Value::Dictionary{
                                       {"id", "R1"}, {"type", "3"}, {"count", "5"}, {"message", reward}}}}});
    server.setData("1049", Value::Dictionary{{"need_update", "1"},
                                             {"url", server.gameHost() + "/update"},
                                             {"update_msg", prompt}});
    server.setData("1048", Value::Dictionary{{"show", "1"}});
    server.setData(
        "1060", Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "公告"}}}},
                                  {"new", Value::Array{}}});
    startPastTheGuide();

    // The reward's message and the update prompt, each in an alert: their
    // answers come in either order, so the top one is told by its text.
    struct Shown {
        std::string start;
        std::string what;
        int button;
    };
    std::vector<Shown> alerts{{start, "the reward's message", 6},
                              {"更新提示\n" + start, "the update prompt", AlertView::kCancelTag}};
    while (!alerts.empty()) {
        AlertView* alert = topAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->messageLabel(), nullptr);
        const std::string& text = alert->messageLabel()->text();
        auto shown = std::find_if(alerts.begin(), alerts.end(),
                                  [&text](const Shown& a) { return text.starts_with(a.start); });
        ASSERT_NE(shown, alerts.end()) << text.substr(0, 64);
        expectLaidOutWithinItsBounds(*alert->messageLabel(), shown->start, shown->what);
        if (shown->button == 6) shoot("hostile-texts-reward");
        tapAlertButton(shown->button);
        alerts.erase(shown);
    }
    ASSERT_EQ(topAlert(), nullptr);
    ASSERT_TRUE(settle());
    closeTaskBanners();

    // The settings' notice row: its request (1060) fails with the message.
    tapMenu("setting");
    auto* settings = panel<SettingView>(3003);
    ASSERT_NE(settings, nullptr);
    CunstomButton* noticeRow = findButton(*settings, 85);
    ASSERT_NE(noticeRow, nullptr);
    scrollTo(*settings->scrollView(), *noticeRow);
    ASSERT_TRUE(settle());
    server.enqueueFault(testserver::GameFault::statusFalse(message));
    tapView(noticeRow, 0);
    ASSERT_TRUE(waitUntil([] { return NotifyView::current() != nullptr; }));
    ASSERT_EQ(server.requests().back().actions, std::vector<std::string>{"1060"});
    const ui::Label* shown = nullptr;
    for (const ui::ViewPtr& view : NotifyView::current()->subviews())
        if (const auto* label = dynamic_cast<const ui::Label*>(view.get())) shown = label;
    ASSERT_NE(shown, nullptr);
    expectLaidOutWithinItsBounds(*shown, start, "the failed action's message");
    host->advance(0.5);
    shoot("hostile-texts-message");
    ASSERT_TRUE(settle());
    tapView(settings->closeButton().get());

    // The notice board: its titles, then the second notice's paragraphs.
    Value notices = Value::Array{};
    for (int i = 1; i <= kTitles; ++i)
        notices.append(Value::Dictionary{{"id", std::to_string(i)}, {"title", title}});
    server.setData("1060", Value::Dictionary{{"list", notices}, {"new", Value::Array{}}});
    Value paragraphs = Value::Array{};
    for (int i = 0; i < kParagraphs; ++i)
        paragraphs.append(Value::Dictionary{{"type", 1}, {"content", paragraph}});
    server.setData("1061", Value::Dictionary{{"id", "2"}, {"new", paragraphs}});
    tapNoticeButton();
    auto* board = panel<NoticeView>(NoticeView::kTag);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->noticeList().count(), static_cast<std::size_t>(kTitles));
    for (int index : {0, 1, 5}) {
        ui::TableViewCellPtr cell = board->titleCell(index);
        ASSERT_NE(cell, nullptr) << index;
        const auto* label = dynamic_cast<const ui::Label*>(cell->contentView()->subviews().at(0).get());
        ASSERT_NE(label, nullptr) << index;
        expectLaidOutWithinItsBounds(*label, start, "title " + std::to_string(index));
    }
    board->headerOnClick(1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(board->currentIndex(), 1);
    ASSERT_TRUE(waitUntil([board] { return !board->isMeasuring(); })); // measured off the main thread
    ASSERT_LE(board->newList().count(), static_cast<std::size_t>(kParagraphs) + 1);
    ui::TableViewCellPtr content = board->contentCell();
    ASSERT_NE(content, nullptr);
    // What the notice's room for text holds of the first paragraph, whole,
    // in labels one below the other, then the line that says the rest is
    // left out.
    std::vector<const ui::BlockLabel*> labels;
    for (const ui::ViewPtr& view : content->contentView()->subviews())
        if (const auto* label = dynamic_cast<const ui::BlockLabel*>(view.get())) labels.push_back(label);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels.back()->text(), NoticeView::kCutLine);
    labels.pop_back();
    std::string held;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Its lines, drawn as measured, reach its text's end.
        ASSERT_FALSE(labels[i]->block().lines.empty()) << "label " << i + 1;
        EXPECT_EQ(labels[i]->block().lines.back().end, labels[i]->text().size()) << "label " << i + 1;
        EXPECT_LE(labels[i]->frame().size.height, NoticeView::kMaxLabelHeight) << "label " << i + 1;
        held += labels[i]->text();
    }
    EXPECT_TRUE(held == ui::TextLayout::startWithin(paragraph, NoticeView::kMaxTextBytes));
    host->advance(0.5);
    shoot("hostile-texts-notice");

    EXPECT_LE(ui::TextLayout::mostBytesLaidOut(), ui::TextLayout::kMaxBytes);
    endGame();
}

// No line of the log holds more than a few KiB: none quotes what the server sent at length.
void expectShortLines(const LogCapture& log) {
    for (const auto* lines : {&log.errors, &log.warnings, &log.infos})
        for (const std::string& line : lines->snapshot())
            EXPECT_LE(line.size(), 4096u) << line.substr(0, 200);
}

// The update prompt at login with an address a byte past what the game
// takes of one, and the player taps 立即去更新: the address is refused where
// the answer is read (one line), the prompt still shows its text, and the
// tap opens nothing and writes no long line.
void HostileInputTest::updateAddress() {
    using platform::Value;
    std::string address = server.gameHost() + "/update?";
    address.resize(AnswerFields::kAddressBytes + 1, 'a');
    server.setData("1049",
                   Value::Dictionary{{"need_update", "1"}, {"url", address}, {"update_msg", "新版本上线"}});
    LogCapture log;
    startPastTheGuide();
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_NE(alertText().find("新版本上线"), std::string::npos) << alertText().substr(0, 64);
    tapAlertButton(AlertView::kApplyTag); // 立即去更新
    ASSERT_TRUE(settle());
    EXPECT_EQ(std::ranges::count_if(log.errors.snapshot(),
                                    [](const std::string& line) {
                                        return line.starts_with("game server: the result of 1049") &&
                                               line.find("url") != std::string::npos;
                                    }),
              1)
        << log.allText().substr(0, 2000);
    EXPECT_TRUE(delegate->shell().openedURLs().empty());
    expectShortLines(log);
    endGame();
}

// The notice board's second notice has an id a byte past what the game
// takes of one: the notice is refused where the answer is read (one line
// an answer), the board shows the first, and no request carries the id
// back, nor does any line of the log.
void HostileInputTest::noticeId() {
    using platform::Value;
    const std::string id(AnswerLists::kMostIdentifierBytes + 1, '7');
    server.setData("1060", Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "公告"}},
                                                                   Value::Dictionary{{"id", id}, {"title", "更新"}}}},
                                             {"new", Value::Array{}}});
    server.setData("1061", Value::Dictionary{{"id", "1"}, {"new", Value::Array{}}});
    server.setData("1048", Value::Dictionary{{"show", "1"}}); // the board's button shows
    LogCapture log;
    startPastTheGuide();
    closeTaskBanners();
    tapNoticeButton();
    auto* board = panel<NoticeView>(NoticeView::kTag);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->noticeList().count(), 1u);
    // The second title, where there is one.
    if (board->noticeList().count() > 1) board->headerOnClick(1);
    ASSERT_TRUE(settle());
    for (const testserver::GameRequest& request : server.requests())
        for (const auto& [name, value] : request.fields)
            EXPECT_EQ(value.find(id), std::string::npos) << "a request carried the id in " << name;
    for (const auto* lines : {&log.errors, &log.warnings, &log.infos})
        for (const std::string& line : lines->snapshot())
            EXPECT_EQ(line.find(id), std::string::npos) << line.substr(0, 200);
    expectShortLines(log);
    endGame();
}

// The data files of the game's own accord (1010) in every answer, each of
// the game's thirteen tables a byte past what the game loads of it: none is
// written, none kept aside, and its version stays; the game plays on.
void HostileInputTest::dataFilesInEveryAnswer() {
    using platform::Value;
    launch(); // the bounds are the bundle's tables'
    std::vector<std::string> names = XmlData::getInstance().getXmlList();
    names.insert(names.end(), {"sys_activefloor", "sys_randomDrop"});
    Value list = Value::Array{};
    for (const std::string& name : names)
        list.append(Value::Dictionary{{"name", name},
                                      {"content", std::string(XMLInfo::maxTableBytes(name) + 1, 'x')},
                                      {"edit_time", "99"}});
    server.addToEveryAnswer("1010", Value::Dictionary{{"list", std::move(list)}});
    LogCapture log;
    startPastTheGuide();
    closeTaskBanners();
    tapMenu("self"); // one more answer
    for (const std::string& name : names) {
        EXPECT_FALSE(std::filesystem::exists(home.documents() / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(home.documents() / (name + ".bad"))) << name;
        EXPECT_TRUE(GameConvert::getUserStatusData(name).isNull()) << name;
    }
    EXPECT_NE(log.allText().find("data file " + names.front() + " version 99 not written: it is"),
              std::string::npos)
        << log.allText();
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_TRUE(exits.empty());
    endGame();
}

// An update address of 3 KB (the login's 1049, within what the game takes of an address) and an update prompt in
// every answer (1021), each answered with "立即去更新": the address opens
// each time; the log names it by its start, and the game keeps only the
// last few addresses it opened.
void HostileInputTest::updateAddressOpenedAgain() {
    using platform::Value;
    const std::string url = server.gameHost() + "/update?" + std::string(3'000, 'u');
    server.setData("1049", Value::Dictionary{{"need_update", "0"}, {"url", url}});
    server.addToEveryAnswer("1021", Value::Dictionary{{"need_update", "1"}, {"update_msg", "有新版本"}});
    LogCapture log;
    startPastTheGuide();
    std::size_t opened = 0;
    for (int round = 0; round < 12 && opened <= AppShell::kMostOpenedURLs; ++round) {
        for (int left = 10; left > 0 && topAlert() != nullptr; --left)
            tapAlertButton(AlertView::kApplyTag);
        opened = std::ranges::count_if(
            log.infos.snapshot(), [](const std::string& line) { return line.starts_with("open address: "); });
        NetManager::getInstance().downloadXMLs();
        ASSERT_TRUE(settle());
    }
    EXPECT_GT(opened, AppShell::kMostOpenedURLs);
    const std::vector<std::string>& kept = delegate->shell().openedURLs();
    EXPECT_LE(kept.size(), AppShell::kMostOpenedURLs);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), url);
    for (const auto* lines : {&log.infos, &log.warnings, &log.errors})
        for (const std::string& line : lines->snapshot())
            EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
    endGame();
}

// Gifts (1027) in every answer, three rewards each: the rewards waiting to
// be shown are at most NetManager::kMostRewards; the gift on top shows.
void HostileInputTest::giftsInEveryAnswer() {
    using platform::Value;
    server.addToEveryAnswer("1027",
                            Value::Dictionary{{"add_gems", "1"},
                                              {"add_coins", "1"},
                                              {"add_goods", "1"},
                                              {"message", Value::Dictionary{{"add_gems", "送你1个楼币"},
                                                                            {"add_coins", "送你1个金币"},
                                                                            {"add_goods", "送你1件物品"}}}});
    startPastTheGuide();
    NetManager& net = NetManager::getInstance();
    for (int round = 0; round < 40 && net.serverReward().count() < NetManager::kMostRewards; ++round) {
        net.downloadXMLs();
        ASSERT_TRUE(settle());
    }
    net.downloadXMLs();
    ASSERT_TRUE(settle());
    EXPECT_EQ(net.serverReward().count(), NetManager::kMostRewards);
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_TRUE(alertText().starts_with("送你")) << alertText();
    EXPECT_TRUE(exits.empty());
    endGame();
}

// Four answers of the data-file check, each with a field of 4 MB that the
// game does not read, held by the server: three are let go together, and
// the game ends as soon as the first has reached it, while the server still
// holds the fourth. None of the others is read to its end after the stop:
// the reading under way gives up, and an answer fetched behind it is not
// read, so the end waits for no reading.
void HostileInputTest::answersAtTheEnd() {
    using platform::HttpClient;
    using platform::Value;
    constexpr std::size_t kAnswers = 4;
    startPastTheGuide();
    server.setData("1043", Value::Dictionary{{"list", Value::Dictionary{}},
                                             {"note", std::string(4'000'000, 'x')}});
    server.holdAnswers();
    NetManager& net = NetManager::getInstance();
    for (std::size_t i = 0; i < kAnswers; ++i)
        net.downloadXMLs();
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == kAnswers; }));
    const std::size_t readBefore = HttpClient::answersReadAfterAStop();
    for (std::size_t i = 0; i + 1 < kAnswers; ++i)
        server.releaseOneAnswer();
    ASSERT_TRUE(waitUntil([&net] { return net.outstandingCount() < kAnswers; }));
    ASSERT_GT(net.outstandingCount(), 0u) << "the answer the server holds was taken";
    endGame();
    EXPECT_EQ(HttpClient::answersReadAfterAStop(), readBefore) << "answers read after the end's stop";
}

// A server that refuses every login ("status" "false", error_code 1, with a
// message) while the player sends the game to the background and back every
// 3 s for a minute: each return asks the server what changed, which needs a
// login, but each login waits the pause after the one refused before it, 1 s
// doubling, as after a lost login. A handful of logins, not one a return;
// nothing else reaches the server.
void HostileInputTest::loginRefused() {
    for (int i = 0; i < 100; ++i)
        server.enqueueFault(testserver::GameFault::statusFalse("服务器维护中，请稍后再试"));
    writeTowerSave();
    start();
    std::vector<double> logins; // seconds from the start (the requests the server saw are the logins)
    for (int step = 0; step <= 600; ++step) {
        const double now = step * 0.1;
        ASSERT_TRUE(settle()) << "the game is still logging in at " << now << " s";
        logins.resize(server.requests().size(), now);
        if (step > 0 && step % 30 == 0) {
            ui::Application::getInstance().enterBackground();
            ui::Application::getInstance().enterForeground();
        }
        host->advance(0.1);
    }
    for (const testserver::GameRequest& request : server.requests())
        EXPECT_EQ(request.actions, std::vector<std::string>{testserver::GameServer::kLogin});
    EXPECT_EQ(server.loginCount(), 0);
    // 0 s, then at most one after each pause: 1, 2, 4, 8 and 16 s.
    EXPECT_LE(server.requests().size(), 6u);
    // The logins that came before the pause after the one before them (the steps are a tenth of a second).
    std::vector<std::size_t> early;
    double pause = 1;
    for (std::size_t i = 1; i < logins.size(); ++i, pause = std::min(pause * 2, 64.0))
        if (logins[i] - logins[i - 1] < pause - 0.15) early.push_back(i + 1);
    EXPECT_TRUE(early.empty()) << early.size() << " logins came before their pause, the first the "
                               << (early.empty() ? 0 : early.front()) << "th";
    EXPECT_TRUE(exits.empty());
    endGame();
}

const HostileInput kInputs[] = {
    {"Page", &HostileInputTest::page},
    {"ListenerClients", &HostileInputTest::listenerClients},
    {"HomeFile", &HostileInputTest::homeFile},
    {"ArtSet", &HostileInputTest::artSet},
    {"Picture", &HostileInputTest::picture},
    {"Answer", &HostileInputTest::answerWithManyNames},
    {"NoticeImages", &HostileInputTest::noticeImages},
    {"Looks", &HostileInputTest::looks},
    {"Save", &HostileInputTest::save},
    {"Reachability", &HostileInputTest::busyGameHost},
    {"Login", &HostileInputTest::loginInEveryAnswer},
    {"LoginLost", &HostileInputTest::loginLostInEveryAnswer},
    {"LoginLostUnasked", &HostileInputTest::loginLostInAResultUnasked},
    {"Text", &HostileInputTest::texts},
    {"UpdateAddress", &HostileInputTest::updateAddress},
    {"NoticeId", &HostileInputTest::noticeId},
    {"DataFiles", &HostileInputTest::dataFilesInEveryAnswer},
    {"OpenedAddresses", &HostileInputTest::updateAddressOpenedAgain},
    {"Gifts", &HostileInputTest::giftsInEveryAnswer},
    {"End", &HostileInputTest::answersAtTheEnd},
    {"LoginRefused", &HostileInputTest::loginRefused},
};

TEST_P(HostileInputTest, TheGameKeepsItsBounds) {
    (this->*GetParam().play)();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileInputTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) { return info.param.name; });

} // namespace
