#include "GameStart.h"

#include "panels/FloorNotifyView.h"
#include "panels/Panels.h"
#include "panels/RenovationView.h"

#include "progress/GameProgressServices.h"
#include "progress/NoticeView.h"
#include "progress/ProgressViews.h"

#include "money/TapjoyClass.h"

#include "shell/FloorView.h"
#include "shell/IconList.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MenuBar.h"
#include "shell/QYGlobal.h"
#include "shell/QYUUIDManager.h"

#include "controller/DataHttpEngine.h"
#include "controller/GameConvert.h"
#include "controller/NetManager.h"

#include "services/LoopbackAuthorizationPage.h"
#include "services/ScriptedGameNetwork.h"
#include "services/SocialApiClient.h"
#include "shell/Keychain.h"
#include "social/AddressBookManager.h"
#include "social/FollowDetailView.h"
#include "social/FollowViews.h"
#include "social/GameCenterHelper.h"
#include "social/GameSocialHost.h"
#include "social/GameSocialServices.h"
#include "social/SocialAccounts.h"
#include "social/VisitOtherHouseManager.h"

#include "platform/AtomicFile.h"
#include "platform/HttpClient.h"
#include "platform/Reachability.h"
#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"

#include "model/XMLInfo.h"

#include "ui/Application.h"
#include "ui/TextLayout.h"
#include "ui/WebView.h"

#include <filesystem>
#include <ostream>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

GameStart::GameStart(const RunOptions& options, std::ostream& out) : options_(options), out_(out) {
    if (!options_.bundleDir.empty()) paths_.setBundleDir(options_.bundleDir);
    if (!options_.homeDir.empty()) paths_.setHomeDir(options_.homeDir);
}

GameStart::~GameStart() {
    end();
    ui::Application::getInstance().setDelegate(nullptr);
    AddressBookManager::setSetup({});
    GameCenterHelper::setSetup({});
    // The fonts' thread ends before the program's exit handlers run.
    ui::TextLayout::finishPreparing();
}

bool GameStart::prepare() {
    // The home must take the player's save: made when missing, then tried with a small file.
    // What the game makes is the player's alone; so becomes a Documents folder
    // an earlier version left open (a home the player already had keeps its mode).
    std::error_code ec;
    fs::path documents = paths_.homeDir() / "Documents";
    platform::AtomicFile::createFolders(documents, ec);
    if (!ec) platform::AtomicFile::makePrivate(documents);
    auto cannotWrite = [this] {
        out_ << "tower: the home folder " << paths_.homeDir().string() << " cannot be written" << std::endl;
        return false;
    };
    if (ec) return cannotWrite();
    // One game at a time on a home: two would each write over what the other
    // saved. The lock comes first, so that a second game says only that.
    std::string lockError;
    platform::FileLock::Result lock = homeLock_.tryLock(paths_.homeDir() / kHomeLockFile, &lockError);
    if (lock == platform::FileLock::Result::Held) {
        out_ << "tower: another game is running on the home folder " << paths_.homeDir().string()
             << std::endl;
        return false;
    }
    if (!homeIsWritable()) return cannotWrite();
    if (lock == platform::FileLock::Result::Failed)
        out_ << "tower: " << lockError << "; a second game on this home would not be noticed" << std::endl;
    else
        removeUnfinishedWrites();
    // The fonts load on a thread of their own while the game starts; a game
    // refused above loads none.
    ui::TextLayout::prepareInBackground();

    std::string settingsError;
    settings_ = platform::Settings::load(options_.settings.empty()
                                             ? paths_.bundleDir() / platform::Settings::kFileName
                                             : fs::path(options_.settings),
                                         &settingsError);
    if (!settingsError.empty()) out_ << "settings: " << settingsError << "\n";
    out_ << "settings: " << settings_.describe() << "\n";
    return true;
}

bool GameStart::homeIsWritable() const {
    // A file of that name that is there (a probe a killed game left, or a
    // link someone planted) goes first, and the probe is made new, never
    // through a link: writing through one would truncate whatever it names.
    fs::path probe = paths_.homeDir() / ".tower-write-check";
    ::unlink(probe.c_str());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = ::write(fd, "ok", 2) == 2;
    written = ::close(fd) == 0 && written;
    ::unlink(probe.c_str());
    return written;
}

void GameStart::removeUnfinishedWrites() const {
    // Writes that a kill or a crash stopped before their rename leave their
    // temporary files in the folders the game writes: the home itself and
    // Documents with everything below it. Only this game writes there now,
    // and it has written nothing yet: the files that carry its own process
    // id (in a sandbox the game has the same one at every start) go too.
    using platform::AtomicFile;
    AtomicFile::removeLeftovers(paths_.homeDir(), false, AtomicFile::Leftovers::All);
    AtomicFile::removeLeftovers(paths_.homeDir() / "Documents", true, AtomicFile::Leftovers::All);
}

bool GameStart::launch(platform::RunLoop& loop, std::shared_ptr<ui::SoundEngine> sound, UrlOpener* browser) {
    // Downloads run from the launch until the end (which stops them).
    platform::HttpClient::resumeFetches();
    defaults_ = std::make_shared<platform::UserDefaults>(paths_.homeDir() / platform::UserDefaults::kFileName);
    SocialContext social;
    social.loop = &loop;
    social.http = platform::HttpClient::Config::fromSettings(settings_);
    social.settings = settings_;
    social.defaults = defaults_;
    social.keychain = std::make_shared<Keychain>(paths_.homeDir() / Keychain::kFileName);
    social.documents = paths_.documentsDir();
    loginPage_ = std::make_unique<LoopbackAuthorizationPage>(loop, browser ? *browser : noBrowser_);
    socialHost_ = std::make_unique<GameSocialHost>();
    social.page = loginPage_.get();
    social.host = socialHost_.get();
    social_ = std::make_unique<SocialAccounts>(std::move(social));
    gameSocial_ = std::make_unique<GameSocialServices>(social_.get());

    // Whether the game server can be reached: its first check starts now,
    // on a thread of its own, so that it is known by the first request. Its
    // answers are kept for a time of the game's clock.
    reachability_ = std::make_unique<platform::SystemReachability>(
        settings_.gameHost(), 5, platform::SystemReachability::kKeepSeconds, &loop.clock());

    AppDelegate::Setup setup;
    setup.controller.paths = paths_;
    setup.controller.settings = settings_;
    setup.controller.runLoop = &loop;
    setup.controller.reachability = reachability_.get();
    setup.controller.device = deviceFacts();
    setup.controller.progress = &GameProgressServices::getInstance();
    setup.controller.userDefaults = defaults_;
    setup.controller.social = gameSocial_.get();
    // Incoming addresses: the Alipay client's returns first, then Sina Weibo's.
    setup.hooks.handleWeiboURL = [this](const std::string& url) {
        return handleRechargeURL(url) || social_->handleOpenURL(url);
    };
    setup.hooks.reloadSocialFriends = [this] { social_->downloadFriendsAtFirstAppearance(); };
    setup.sound = std::move(sound);
    setup.controller.money = &money_;
    registerMoney();
    connectPurchaseLayer(purchases_);
    // The desktop reaches no store: the store's packs say so.
    purchases_.setCanMakePayments(false);
    brask_.available = false; // the desktop has no Brask platform: the store's recharge says so
    connectRecharge(settings_, &rechargeOpener_, &brask_, &unionPay_);
    setup.hooks.setConsumablePurchaseCompletion =
        [this](std::function<void(const std::string&)> completion) {
            purchases_.setConsumablePurchaseCompletion(std::move(completion));
        };
    setup.hooks.observeProductsFetched = [this](std::function<void(bool)> notice) {
        purchases_.observeProductsFetched(std::move(notice));
    };
    // The panels open by class name; the guide fills the scene's guide seam.
    registerPanels();
    registerProgressViews();
    registerFollowViews();
    FollowDetailView::setAvatarService(settings_.gameHost() + "/tp{n}");
    // Missing floor and resident art comes from the art server into Documents.
    ImageCache::Setup art;
    art.bundleDir = paths_.bundleDir() / QYGlobal::kArtFolder;
    art.documentsDir = paths_.documentsDir();
    art.artBase = settings_.artBase();
    art.caFile = settings_.caFile();
    if (options_.artDownloadBudget > 0) art.downloadBudget = options_.artDownloadBudget;
    ImageCache::setSetup(std::move(art));
    // The game network keeps the achievements it could not report in Documents.
    gameNetwork_ = std::make_unique<ScriptedGameNetwork>(loop);
    GameCenterHelper::setSetup(
        {gameNetwork_.get(), paths_.documentsDir(),
         [] {
             MainView* scene = MainView::instanceIfMade();
             return scene != nullptr ? scene->floorCount() : 0;
         },
         [](const std::string& text) { GameConvert::getInstance().systemNotificationShow(text); }});
    installProgress();
    webClient_ = std::make_unique<platform::HttpClient>(loop, platform::HttpClient::Config::fromSettings(settings_));
    ui::WebView::setHttpClient(webClient_.get());
    // Contacts: a relative file name is taken from the home folder.
    fs::path contactsFile = settings_.contactsFile();
    if (!contactsFile.empty() && contactsFile.is_relative()) contactsFile = paths_.homeDir() / contactsFile;
    contacts_ = std::make_unique<ScriptedAddressBook>(contactsFile.string(), settings_.contactsAccessGranted());
    AddressBookManager::setSetup({contacts_.get()});
    composer_ = std::make_unique<ScriptedMessageComposer>(loop);
    delegate_ = std::make_shared<AppDelegate>(std::move(setup));
    delegate_->shell().setMessageComposer(composer_.get());
    delegate_->shell().setBrowser(browser);
    ui::Application& app = ui::Application::getInstance();
    app.setDelegate(delegate_);
    bool started = delegate_->didFinishLaunching();
    out_ << "bundle: " << paths_.bundleDir().string() << "\n";
    out_ << "home: " << paths_.homeDir().string() << "\n";
    out_ << "tables: " << XMLInfo::floors().size() << " floor kinds, " << XMLInfo::citizens().size()
         << " resident templates, " << XMLInfo::warehouses().size() << " warehouse levels, "
         << XMLInfo::infos().size() << " texts, " << XMLInfo::configs().size() << " settings" << std::endl;
    if (!started) {
        out_ << "tower: the game's tables in " << paths_.bundleDir().string() << " cannot be loaded"
             << std::endl;
        ended_ = true;
        loginPage_->shutdown();
        ui::WebView::setHttpClient(nullptr);
        webClient_.reset();
        return false;
    }
    // The analytics know the player by the device id from now on.
    GameConvert::getInstance().init();
    app.becomeActive();
    purchases_.requestProducts();
    // The offer walls' partner connection, once the controller gives them the loop and the keys.
    TapjoyClass::connect();
    return true;
}

DeviceFacts GameStart::deviceFacts() const {
    DeviceFacts device;
    // Made once and kept in the home's keychain: the same on every start.
    device.keychainUuid = QYUUIDManager(paths_.homeDir() / Keychain::kFileName).UUID();
    device.jailbroken = QYGlobal::isJailbroken();
    device.screenWidth = 320;
    device.screenHeight = options_.screenHeight;
    device.screenScale = options_.scale;
    device.priceInfo = QYGlobal::priceInfo();
    return device;
}

void GameStart::end() {
    if (ended_ || !delegate_) return;
    ended_ = true;
    ui::Application::getInstance().enterBackground();
    // The downloads on the game's queues end now, whatever their servers do.
    platform::HttpClient::stopFetches();
    NetManager::getInstance().shutdown();
    // The reachability checks end now, whatever the network does, and with
    // them the report the background has just queued (its data stays).
    reachability_->stop();
    DataHttpEngine::getInstance().shutdown();
    // A social login's listener and its time-out end with the run loop.
    if (loginPage_) loginPage_->shutdown();
    // The scene lives on after the run loop, and so would the panels it keeps
    // open: they close now, so that the pictures they still fetch (the
    // recommended apps' icons, the followers' avatars) end on a live loop.
    if (MainView* scene = MainView::instanceIfMade()) scene->closeAllView();
    // The pictures still being read on the game's queues hand their results
    // to the run loop: they finish while it is there (their fetches stopped).
    FloorView::floorQueue().waitIdle();
    if (MainView* scene = MainView::instanceIfMade()) scene->citizenDownloadQueue().waitIdle();
    NoticeView::imageQueue().waitIdle();
    NoticeView::stopMeasuring(); // a notice being measured stops at its next piece
    FloorNotifyView::pictureQueue().waitIdle();
    RenovationView::downloadQueue().waitIdle();
    IconList::pictureQueue().waitIdle(); // the server's pictures decoding
    ui::WebView::pageQueue().waitIdle(); // a page being read stopped when its panel closed
    // The visit manager lives on after the run loop: it lets go of the loop now.
    VisitOtherHouseManager::release();
    // The web views' client goes while the run loop it answers on is still there.
    ui::WebView::setHttpClient(nullptr);
    webClient_.reset();
    // What is still pending is written, as on every way the process ends.
    ui::Application::getInstance().willTerminate();
}

std::string GameStart::sceneLine() {
    MainView* scene = MainView::instanceIfMade();
    if (scene == nullptr) return "scene: none";
    int coins = scene->menuBar() ? scene->menuBar()->coins() : 0;
    int gems = scene->menuBar() ? scene->menuBar()->gems() : 0;
    std::string goods = scene->goodsLable() ? scene->goodsLable()->text() : "0";
    return "scene: " + std::to_string(scene->floorCount()) + " floors, coins " + std::to_string(coins) +
           ", gems " + std::to_string(gems) + ", goods " + goods;
}
