/*
 * Keeps one process-wide State behind a mutex: the Setup given by setSetup, caches of stretchable
 * and status images, the store and reward tables built on first use, and the device model. Each
 * accessor locks the mutex, fills its cache on first request and returns the kept value after
 * that, so setSetup should come before the first image, path or defaults request. Path helpers
 * join names under the bundle or under the home Documents folder and refuse names that could lead
 * out of it. The text and defaults helpers hand their work to platform services.
 */
#include "shell/QYGlobal.h"

#include "ui/Application.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/Url.h"

#include <glib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::Value;

namespace {

// Everything the helpers share, read and written only while mutex is held. statusImage fills the
// five status slots, capImageNamed fills capImages, and the optionals stay empty until their first
// request.
struct State {
    std::mutex mutex;
    QYGlobal::Setup setup;
    // The transparent comparator lets lookups take any string-like key without building a
    // std::string.
    std::map<std::string, ui::ImagePtr, std::less<>> capImages;
    ui::ImagePtr goodReach;
    ui::ImagePtr money;
    ui::ImagePtr result;
    ui::ImagePtr floorClose;
    ui::ImagePtr buildState;
    std::optional<Value> storeConfig;
    std::optional<Value> rewardInfo;
    std::optional<std::string> model;
};

// A function-local static: built on the first call, with initialisation the language makes
// thread-safe, and kept until exit.
State& state() {
    static State s;
    return s;
}

// The caller must hold the mutex, since this reads setup.paths; for example, name "a.png" gives
// <bundle>/art/a.png.
fs::path artPath(const State& s, const std::string& name) {
    return s.setup.paths.bundleDir() / QYGlobal::kArtFolder / name;
}

// A cap as whole points; nonsense (negative, not a number, huge) gives 0.
int wholeCap(double cap) {
    // Finiteness is tested first because NaN compares false with everything and would pass both
    // range tests; for example, 12.7 gives 12, while -3 and 2e6 give 0.
    if (!std::isfinite(cap) || cap < 0 || cap > 1e6) return 0;
    return static_cast<int>(cap);
}

using PointSize = std::function<ui::Size(ui::Size imagePoints)>;

// Ignores the image's own size, so the status image always comes out at these points, whatever the
// file's dimensions.
PointSize fixedPoints(double width, double height) {
    return [=](ui::Size) { return ui::Size{width, height}; };
}

// Loads a bundle image and redraws it to `points` (from the image's own size
// in points) times the screen scale, in pixels, kept in `slot`. A missing
// file leaves the slot empty so that a later request tries again.
ui::ImagePtr statusImage(ui::ImagePtr State::*slot, const char* file, const PointSize& points) {
    // The mutex stays held through loading and resizing, so two callers cannot both build the same
    // slot.
    State& s = state();
    std::lock_guard lock(s.mutex);
    ui::ImagePtr& kept = s.*slot;
    if (kept) return kept;
    // For example, scale 2 with fixedPoints(22, 20) gives a bitmap 44 by 40 pixels.
    double scale = ui::Application::getInstance().screenScale();
    ui::ImagePtr image = ui::Image::fromFile(artPath(s, file).string(), scale);
    if (!image) return nullptr;
    ui::Size size = points(image->size());
    kept = QYGlobal::reSizeImage(image, {size.width * scale, size.height * scale});
    return kept;
}

// Whether `name` stays inside the folder it is joined to: relative, and
// never climbing with "..". Names of the game's files never need either.
bool staysInside(const std::string& name) {
    // Both root tests are needed because joining an absolute path onto a folder replaces the
    // folder. Components are compared whole, so "a/../../x" is refused while "a..b" passes.
    fs::path p(name);
    if (p.has_root_name() || p.has_root_directory()) return false;
    for (const fs::path& part : p) {
        if (part == "..") return false;
    }
    return true;
}

// Reads the home folder through homePath, which takes the lock itself; the result has no trailing
// slash.
std::string documentsDir() {
    return QYGlobal::homePath() + "/Documents";
}

// The defaults file is opened once, under the mutex, so concurrent first calls share one instance.
// A later setSetup that carries its own userDefaults replaces it.
std::shared_ptr<platform::UserDefaults> userDefaults() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.setup.userDefaults) {
        s.setup.userDefaults = std::make_shared<platform::UserDefaults>(s.setup.paths.homeDir() /
                                                                        platform::UserDefaults::kFileName);
    }
    return s.setup.userDefaults;
}

// Called only by storeConfig. Every field is stored as text, Count and Price included, and "icon"
// is set only on entries that name one.
Value makeStoreConfig() {
    struct Product {
        const char* suffix;
        const char* count;
        const char* name;
        const char* type;
        const char* price;
        const char* icon;
    };
    static const Product kProducts[] = {
        {"cash002", "80", "80 cash", "Cash", "30", nullptr},
        {"cash003", "200", "200 cash", "Cash", "68", nullptr},
        {"cash004", "300", "300 cash", "Cash", "98", nullptr},
        {"cash005", "800", "800 cash", "Cash", "198", nullptr},
        {"cash006", "1500", "1500 cash", "Cash", "298", nullptr},
        {"cash007", "3000", "3000 cash", "Cash", "518", nullptr},
        {"cashoff002", "80", "80 cash", "Cash", "25", "qy_gems_charge1.png"},
        {"cashoff003", "180", "180 cash", "Cash", "50", "qy_gems_charge2.png"},
        {"cashoff004", "300", "300 cash", "Cash", "73", "qy_gems_charge3.png"},
        {"cashoff005", "800", "800 cash", "Cash", "148", "qy_gems_charge4.png"},
        {"cashoff006", "1500", "1500 cash", "Cash", "218", "qy_gems_charge5.png"},
        {"cashoff007", "3000", "3000 cash", "Cash", "388", "qy_gems_charge6.png"},
        {"flower1001", "50", "300 flower", "flower", "30", nullptr},
        {"flower1002", "200", "800 flower", "flower", "98", nullptr},
        {"flower1003", "500", "1500 flower", "flower", "198", nullptr},
        {"flower1004", "1000", "1500 flower", "flower", "298", nullptr},
        {"coin001", "80", "10 coin", "coin", "30", nullptr},
        {"coin002", "220", "80 coin", "coin", "68", nullptr},
        {"coin003", "360", "80 coin", "coin", "98", nullptr},
        {"coin004", "1050", "80 coin", "coin", "198", nullptr},
        {"coin005", "2100", "80 coin", "coin", "298", nullptr},
        {"coin006", "4500", "80 coin", "coin", "518", nullptr},
    };
    Value consumables = Value::Dictionary();
    for (const Product& p : kProducts) {
        Value record = Value::Dictionary();
        record.set("Count", p.count);
        record.set("Name", p.name);
        record.set("Type", p.type);
        record.set("Price", p.price);
        if (p.icon != nullptr) record.set("icon", p.icon);
        // The product id is the fixed prefix with the entry's suffix appended.
        consumables.set(std::string("com.Vantrel.qiyunTowerCN.") + p.suffix, std::move(record));
    }
    Value config = Value::Dictionary();
    config.set("Consumables", std::move(consumables));
    return config;
}

// Type 5 pays coins, 4 gems; 1, 2 and 3 are free uses (renovation,
// warehouse upgrade, VIP visitor).
Value makeRewardInfo() {
    // {count, type} for days 1-5, 6-10, ..., 26-30.
    // clang-format off
    static const int kRewards[30][2] = {
        {1000, 5},   {3000, 5},   {8000, 5},   {10000, 5},  {3, 3},
        {5, 4},      {5, 4},      {5, 4},      {5, 4},      {1, 2},
        {200000, 5}, {400000, 5}, {600000, 5}, {800000, 5}, {5, 3},
        {10, 4},     {10, 4},     {10, 4},     {10, 4},     {1, 2},
        {15, 4},     {15, 4},     {15, 4},     {15, 4},     {100, 4},
        {20, 4},     {20, 4},     {20, 4},     {20, 4},     {1, 1},
    };
    // clang-format on
    Value table = Value::Dictionary();
    // Keys are the day numbers as text, "1" to "30", while count and type are stored as integers;
    // row day - 1 holds that day, so day 11 reads {200000, 5}.
    for (int day = 1; day <= 30; ++day) {
        Value record = Value::Dictionary();
        record.set("count", kRewards[day - 1][0]);
        record.set("type", kRewards[day - 1][1]);
        table.set(std::to_string(day), std::move(record));
    }
    return table;
}

} // namespace

// Clearing model makes the next model() call read the new deviceModel, or uname, again. Cached
// images and tables are kept.
void QYGlobal::setSetup(Setup setup) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.setup = std::move(setup);
    s.model.reset();
}

// Puts every field back to empty, so each cache rebuilds on its next request from whatever Setup
// is current then.
void QYGlobal::resetForTests() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.setup = Setup{};
    s.capImages.clear();
    s.goodReach = s.money = s.result = s.floorClose = s.buildState = nullptr;
    s.storeConfig.reset();
    s.rewardInfo.reset();
    s.model.reset();
}

// --- screen and device -------------------------------------------------------

double QYGlobal::height() {
    return ui::Application::getInstance().screenSize().height;
}

double QYGlobal::width() {
    return ui::Application::getInstance().screenSize().width;
}

// For example, a screen 568 high gives 88 and one 480 high gives 0.
double QYGlobal::gap() {
    return height() - 480;
}

bool QYGlobal::isiPhone5() {
    return height() == 568;
}

double QYGlobal::scale() {
    return ui::Application::getInstance().screenScale();
}

int QYGlobal::maxFloorCount() {
    // The whole model string is compared, so only these two exact names give 30; any other name,
    // "unknown" included, gives 60.
    std::string m = model();
    return m == "iPod4,1" || m == "iPod3,1" ? 30 : 60;
}

std::string QYGlobal::model() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Resolved once per setup: a non-empty deviceModel wins, then uname's machine field, then
    // "unknown" when uname fails.
    if (!s.model) {
        if (!s.setup.deviceModel.empty()) {
            s.model = s.setup.deviceModel;
        } else {
            utsname name{};
            s.model = ::uname(&name) == 0 ? std::string(name.machine) : std::string("unknown");
        }
    }
    return *s.model;
}

bool QYGlobal::isJailbroken() {
    return ::geteuid() == 0;
}

// --- images ------------------------------------------------------------------

ui::ImagePtr QYGlobal::reSizeImage(const ui::ImagePtr& image, ui::Size size) {
    // Scale 1 makes size a size in pixels, which is what statusImage passes.
    if (!image) return nullptr;
    return image->resized(size, 1);
}

ui::ImagePtr QYGlobal::capImageNamed(const std::string& name, double capLeft, double capTop) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // A hit returns the caps chosen the first time, whatever is passed now; call
    // removeCapImageNamed first to get different caps.
    if (auto it = s.capImages.find(name); it != s.capImages.end()) return it->second;
    double screenScale = ui::Application::getInstance().screenScale();
    ui::ImagePtr image = ui::Image::fromFile(artPath(s, name).string(), screenScale);
    // Nothing is cached for a missing file, so every later call reads the disk again.
    if (!image) return nullptr;
    ui::ImagePtr capped = image->stretchable(wholeCap(capLeft), wholeCap(capTop));
    // emplace cannot meet an existing key, because the lookup above ran under the same lock.
    s.capImages.emplace(name, capped);
    return capped;
}

void QYGlobal::removeCapImageNamed(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.capImages.erase(name);
}

ui::ImagePtr QYGlobal::goodReachImage() {
    return statusImage(&State::goodReach, "goodReach.png", fixedPoints(22, 20));
}

ui::ImagePtr QYGlobal::getMoneyImage() {
    return statusImage(&State::money, "qy_icon_money.png", fixedPoints(22, 22));
}

ui::ImagePtr QYGlobal::getResultImage() {
    // Scales the file's own size rather than using fixed points: an image 100 by 50 points becomes
    // 60 by 30 points, then is multiplied by the screen scale.
    return statusImage(&State::result, "qy_hire_page.png", [](ui::Size points) {
        return ui::Size{0.6 * points.width, 0.6 * points.height};
    });
}

ui::ImagePtr QYGlobal::floorCloseImage() {
    return statusImage(&State::floorClose, "floorClose.png", fixedPoints(28, 26));
}

ui::ImagePtr QYGlobal::buildStateImage() {
    return statusImage(&State::buildState, "buildingState.png", fixedPoints(28, 26));
}

// Numbers outside 1 to 3 give nullptr, which callers must check before use.
const char* QYGlobal::networkIconName(int network) {
    switch (network) {
    case 1:
        return "sina_icon.png";
    case 2:
        return "qy_tc_icon.png";
    case 3:
        return "qy_renren_icon.png";
    default:
        return nullptr;
    }
}

// --- paths -------------------------------------------------------------------

std::string QYGlobal::bundlePath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.setup.paths.bundleDir().string();
}

std::string QYGlobal::homePath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.setup.paths.homeDir().string();
}

// A refused name gives "" rather than a path, and the log line leaves the name out.
std::string QYGlobal::fileApendDocuments(const std::string& name) {
    if (!staysInside(name)) {
        platform::Log::error("refused a Documents file name that leads outside Documents");
        return {};
    }
    return homePath() + "/Documents/" + name;
}

std::string QYGlobal::fileApendDocumentsCreateIfNotExist(const std::string& name) {
    std::string path = fileApendDocuments(name);
    // Only a name ending in "/" asks for a folder; file names and refused names come back
    // unchanged.
    if (path.empty() || !name.ends_with('/')) return path;
    std::error_code ec;
    // symlink_status examines the entry itself, so a dangling link also counts as present and
    // nothing is created over it.
    if (fs::exists(fs::symlink_status(path, ec))) return path;
    // Documents is always there for the game, as it was on the phone.
    platform::AtomicFile::createFolders(documentsDir(), ec);
    // One level only, the player's alone.
    if (::mkdir(path.c_str(), 0700) != 0)
        platform::Log::error("cannot create the Documents folder " + name + ": " + std::strerror(errno));
    // The path comes back even when mkdir fails; the failure shows only in the log.
    return path;
}

void QYGlobal::removeDocumentsFile(const std::string& name) {
    // Stays true only when every component is empty or ".", so "", ".", "./" and "./." are all
    // refused here.
    bool namesDocuments = true;
    for (const fs::path& part : fs::path(name)) {
        if (!part.empty() && part != ".") namesDocuments = false;
    }
    if (namesDocuments) {
        platform::Log::error("refused to remove the Documents folder itself");
        return;
    }
    std::string path = fileApendDocuments(name);
    if (path.empty()) return;
    std::error_code ec;
    // With an error_code, remove_all reports failure instead of throwing; it deletes a folder with
    // its contents, and removes a link rather than its target.
    fs::remove_all(path, ec);
}

std::vector<std::string> QYGlobal::allFileNames(const std::string& dir) {
    std::vector<std::string> list;
    std::string prefix = dir;
    // Trailing slashes are dropped but a lone "/" is kept, so "maps//" becomes "maps" and the
    // bundle's names read "maps/...".
    while (prefix.size() > 1 && prefix.ends_with('/'))
        prefix.pop_back();
    std::error_code ec;
    fs::path inBundle = fs::path(bundlePath()) / prefix;
    // The bundle wins: when it has the folder, Documents is not consulted, even if it has the same
    // folder.
    if (fs::is_directory(inBundle, ec)) {
        addList(list, inBundle.string(), prefix);
        return list;
    }
    fs::path inDocuments = fs::path(documentsDir()) / prefix;
    // With no prefix, the names are relative to the Documents folder, unlike the bundle branch.
    if (fs::is_directory(inDocuments, ec)) addList(list, inDocuments.string(), std::nullopt);
    return list;
}

void QYGlobal::addList(std::vector<std::string>& list, const std::string& fullFile,
                       const std::optional<std::string>& file) {
    std::error_code ec;
    fs::directory_iterator it(fullFile, ec);
    // Incrementing with an error code stops the walk at a read error instead of throwing; entries
    // already gathered stay in list.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // For example, prefix "maps" and entry "a.png" give "maps/a.png". Each entry is pushed
        // before any recursion, so a folder comes before its contents.
        std::string relative = file ? *file + "/" + name : name;
        list.push_back(relative);
        // Linked folders are listed, not entered: a link cannot make the walk go round.
        std::error_code kindError;
        // kindError only collects errors; a failure in either check makes the test false, so the
        // entry is listed but not entered.
        if (it->is_directory(kindError) && !it->is_symlink(kindError))
            addList(list, it->path().string(), relative);
    }
}

// --- user defaults -----------------------------------------------------------

Value QYGlobal::objectForKeyInUserDefaults(std::string_view key) {
    // userDefaults() holds the mutex only while finding or opening the instance; the get itself
    // runs outside the lock.
    return userDefaults()->get(key);
}

void QYGlobal::setUserDefaultsObject(const Value& value, std::string_view key) {
    userDefaults()->set(key, value);
}

void QYGlobal::removeUserDefaultsObjectForKey(std::string_view key) {
    userDefaults()->remove(key);
}

// --- text --------------------------------------------------------------------

std::string QYGlobal::MD5(std::string_view text) {
    return platform::Crypto::md5Hex(text);
}

std::string QYGlobal::urlEnconde(std::string_view text) {
    return platform::Url::escape(text);
}

std::string QYGlobal::encodeBase64String(std::string_view text) {
    return platform::Crypto::base64Encode(text);
}

std::optional<std::string> QYGlobal::decodeBase64String(std::string_view text) {
    std::optional<std::string> bytes = platform::Crypto::base64Decode(text);
    // Because an explicit length is passed, the UTF-8 check covers every decoded byte. Bad Base64
    // and non-UTF-8 bytes both give nullopt.
    if (!bytes || !g_utf8_validate(bytes->data(), static_cast<gssize>(bytes->size()), nullptr))
        return std::nullopt;
    return bytes;
}

// --- time --------------------------------------------------------------------

int QYGlobal::timeIntervalSince1970() {
    // The clock pointer is copied under the lock and then used without it. It is not owned, so a
    // clock given in Setup must outlive these calls.
    const platform::Clock* clock;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        clock = s.setup.clock;
    }
    if (clock == nullptr) clock = &ui::Application::getInstance().runLoop().clock();
    double local = clock->now() + clock->utcOffset();
    // Values that are not finite, or that lie outside the int64 range, give 0 rather than reaching
    // the conversion.
    if (!std::isfinite(local) || std::fabs(local) > 9e18) return 0;
    // Cut to 32 bits as the saved local times are.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(local)));
}

bool QYGlobal::time1(std::int64_t t1, std::int64_t t2, std::int64_t day) {
    // Compares day numbers, not elapsed seconds: t1 = 86400 and t2 = 86399 are one second apart
    // but fall on days 1 and 0, so day = 1 already counts as passed.
    return t1 / 86400 - t2 / 86400 >= day;
}

// --- tables ------------------------------------------------------------------

const Value& QYGlobal::storeConfig() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Built on the first call and kept; the returned reference stays valid until resetForTests
    // clears it.
    if (!s.storeConfig) s.storeConfig = makeStoreConfig();
    return *s.storeConfig;
}

Value QYGlobal::priceInfo() {
    Value prices = Value::Dictionary();
    // storeConfig has released its lock by the time the loop runs, so the loop reads the kept
    // table unlocked; for example, Price "30" becomes "30元".
    for (const auto& [id, record] : storeConfig()["Consumables"].dictionary())
        prices.set(id, record["Price"].stringValue() + "元");
    return prices;
}

const Value& QYGlobal::rewardInfo() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.rewardInfo) s.rewardInfo = makeRewardInfo();
    return *s.rewardInfo;
}

Value QYGlobal::rewardInfoByDay(int day) {
    // The range is checked before the lookup, so 0 or 31 give a null Value.
    if (day < 1 || day > 30) return {};
    return rewardInfo()[std::to_string(day)];
}
