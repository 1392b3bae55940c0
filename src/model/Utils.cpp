/*
 * Holds the model's small shared helpers: number parsing and formatting, a pooled random source,
 * local time parts, a device identifier from the hardware address, bundle and Documents path
 * lookup, and the one-second tick. Their state lives in statics: the random pool and its refill
 * counter, a test override of the hardware address, and the two root folders set by setPaths.
 * getFilePath looks in Documents before the bundle. getRandom refills only when its pool runs dry,
 * so values put in by preloadRandomPool are drawn first.
 */
#include "model/Utils.h"

#include "model/EventManage.h"
#include "model/ModelClock.h"
#include "model/ModelPort.h"
#include "model/XMLInfo.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <sys/stat.h>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Utils {

// --- numbers and text -------------------------------------------------------

int getDigitCount(int n) { return static_cast<int>(intToString(n).size()); }

std::string intToString(int n) { return std::to_string(n); }

// Parses like atoi but clamps. Digits accumulate in a long long capped at INT_MAX+1, so
// "-2147483648" gives INT_MIN exactly, "99999999999" gives INT_MAX, and "  -12abc" gives -12.
int stringToInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' ||
                            s[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Example: 12345 has 5 digits, so x is 1000 and lead is 12 (12.845 truncated with half-up), giving
// 12000. With half-up, 12567 gives 13000. Values under 3 digits come back as they are.
int roundToTwoDigits(int n, bool roundHalfUp) {
    int digits = getDigitCount(n);
    if (digits < 3) return n;
    double x = std::pow(10.0, digits - 2);
    int lead = static_cast<int>(n / x + (roundHalfUp ? 0.5 : 0.0));
    return static_cast<int>(x * lead);
}

// Truncates to thousands below 10^6, to ten thousands below 10^8, and to millions above. 1234567
// gives 1230000 and 123456789 gives 123000000; values below 10000, negatives included, are
// unchanged.
int64_t roundLargeNumber(int64_t v) {
    if (v < 10000) return v;
    int64_t d = v < 1000000 ? 1000 : (v < 100000000 ? 10000 : 1000000);
    return v - v % d;
}

std::string addThousandsSeparator(int n) {
    std::string digits = std::to_string(n);
    size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    std::string out = digits.substr(0, start);
    size_t len = digits.size() - start;
    // A comma goes before each digit that has a multiple of three digits after it. "-1234" has len
    // 4, so one comma goes before index 1, giving "-1,234".
    for (size_t i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0) out += ',';
        out += digits[start + i];
    }
    return out;
}

std::string replacePercent(std::string_view tmpl, std::initializer_list<std::string_view> args) {
    std::string out(tmpl);
    size_t from = 0;
    for (std::string_view arg : args) {
        size_t at = out.find('%', from);
        if (at == std::string::npos) break;
        out.replace(at, 1, arg);
        // Skipping past the inserted text keeps a "%" inside an argument. For example, "% of %"
        // with "5%" and "x" gives "5% of x".
        from = at + arg.size();
    }
    return out;
}

std::string getInfoText(int id, std::initializer_list<std::string_view> args) {
    return replacePercent(XMLInfo::getInfo(id), args);
}

std::vector<std::string> splitString(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty() || text == "0") return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    // Every piece before a separator, then the rest after the last one.
    size_t from = 0;
    // A trailing separator gives an empty last piece: "a," splits into "a" and "".
    for (size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + separator.size())
        pieces.emplace_back(text.substr(from, at - from));
    pieces.emplace_back(text.substr(from));
    return pieces;
}

// --- random pool ------------------------------------------------------------

namespace {
std::deque<int>& pool() {
    static std::deque<int> values;
    return values;
}
int refillCount = 0;

// Our own generator state, the same algorithm as the C library's rand(),
// so that nothing else in the process draws from the model's sequence.
void refill() {
    ++refillCount;
    const ModelClock& clock = ModelClock::get();
    // Adding refillCount makes two refills within the same tick and second seed differently.
    unsigned seed = static_cast<unsigned>(clock.ticks()) + static_cast<unsigned>(clock.now()) +
                    static_cast<unsigned>(refillCount);
    static char state[128];
    static random_data data;
    // The struct is zeroed before initstate_r, as glibc's reentrant generator expects. Every
    // refill reuses the same 128-byte state.
    data = random_data{};
    initstate_r(seed, state, sizeof state, &data);
    // Each refill adds 100 values, all in 0 .. 2^31-1.
    for (int i = 0; i < 100; ++i) {
        int32_t value = 0;
        random_r(&data, &value);
        pool().push_back(value);
    }
}
} // namespace

int getRandom(int n) {
    if (pool().empty()) refill();
    int value = pool().front();
    pool().pop_front();
    // The value is taken even when n < 1, so the sequence advances the same way whatever n is.
    if (n < 1) return 0;
    return static_cast<int>(static_cast<unsigned>(value) % static_cast<unsigned>(n));
}

// Values go ahead of what is left, in the given order: {3, 7} makes the next two draws use 3 and
// then 7.
void preloadRandomPool(const std::vector<int>& values) { pool().insert(pool().begin(), values.begin(), values.end()); }

void resetRandomPool() {
    pool().clear();
    refillCount = 0;
}

int randomRefillCount() { return refillCount; }

// --- time -------------------------------------------------------------------

int64_t now() { return ModelClock::get().now(); }

void getLocalTime(int64_t t, LocalTimeParts& out) {
    std::tm tm = ModelClock::get().localTime(t == 0 ? now() : t);
    out.dayOfYear = tm.tm_yday;
    out.minute = tm.tm_min;
    out.hour = tm.tm_hour;
    out.year = tm.tm_year;
}

bool isToday(int64_t t) {
    LocalTimeParts then, today;
    getLocalTime(t, then);
    getLocalTime(0, today);
    return then.dayOfYear == today.dayOfYear;
}

// --- device -----------------------------------------------------------------

namespace {
std::optional<std::array<unsigned char, 6>>& macOverride() {
    static std::optional<std::array<unsigned char, 6>> address;
    return address;
}

std::optional<std::array<unsigned char, 6>> readHardwareAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0 || !list) return std::nullopt;
    std::optional<std::array<unsigned char, 6>> found;
    // The walk stops at the first usable address: a link-layer (AF_PACKET) entry that is not
    // loopback, is six bytes long and is not all zero. The list is freed once the walk ends.
    for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        if (link->sll_halen != 6) continue;
        std::array<unsigned char, 6> bytes{};
        bool allZero = true;
        for (int i = 0; i < 6; ++i) {
            bytes[i] = link->sll_addr[i];
            allZero = allZero && bytes[i] == 0;
        }
        if (!allZero) found = bytes;
    }
    freeifaddrs(list);
    return found;
}
} // namespace

std::string macLetters(const std::array<unsigned char, 6>& address) {
    std::string out;
    for (unsigned char byte : address) {
        std::string letters;
        // Zero bytes add nothing. 255 gives "JV" (9*26+21) and 26 gives "BA".
        for (unsigned v = byte; v > 0; v /= 26) letters.insert(letters.begin(), static_cast<char>('A' + v % 26));
        out += letters;
    }
    return out;
}

std::string getMacAddressId() {
    auto address = macOverride() ? macOverride() : readHardwareAddress();
    return address ? macLetters(*address) : std::string();
}

void setMacAddressForTests(std::optional<std::array<unsigned char, 6>> address) { macOverride() = address; }

std::string getSharedDeviceId() { return ModelPort::get().sharedDeviceId(); }

// --- files ------------------------------------------------------------------

namespace {
std::string& bundleRoot() {
    static std::string path = ".";
    return path;
}
std::string& homeRoot() {
    static std::string path = ".";
    return path;
}
bool fileExists(const std::string& path) {
    struct stat st {};
    // Only regular files count, so a folder with the wanted name is not taken.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

void setPaths(const std::string& bundle, const std::string& home) {
    bundleRoot() = bundle;
    homeRoot() = home;
}

const std::string& bundleDir() { return bundleRoot(); }
const std::string& homeDir() { return homeRoot(); }
std::string documentsDir() { return homeRoot() + "/Documents"; }

std::string getBundlePath(const std::string& relativePath) {
    return getBundlePathIn(bundleRoot(), relativePath);
}

std::string getFilePath(const std::string& name) {
    return getFilePathIn(bundleRoot(), homeRoot(), name);
}

std::string getBundlePathIn(const std::string& bundle, const std::string& relativePath) {
    if (relativePath.empty() || relativePath[0] == '/') return relativePath;
    std::string inBundle = bundle + "/" + relativePath;
    return fileExists(inBundle) ? inBundle : relativePath;
}

std::string getFilePathIn(const std::string& bundle, const std::string& home, const std::string& name) {
    std::string inDocuments = home + "/Documents/" + name;
    return fileExists(inDocuments) ? inDocuments : getBundlePathIn(bundle, name);
}

// --- the clock ----------------------------------------------------------------

int secondTick() {
    // The id 5001 lies in the timer listeners' range 5000-5999.
    EventManage::receiverEvent(5001, 88888, nullptr, nullptr);
    return 1;
}

} // namespace Utils
