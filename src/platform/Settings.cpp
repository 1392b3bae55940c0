/*
 * Builds a Settings from a JSON settings file, starting from the built-in defaults and replacing
 * only the values the file supplies in the expected form. load rejects an oversized, unreadable,
 * malformed or non-object file as a whole. It then checks each string key, the request time-out,
 * the store id and the contacts answer one at a time, so one bad key costs only that key. Every
 * problem is logged and also gathered into the optional error text, one per line. describe builds
 * a log line that prints hosts and ids and writes "<hidden>" in place of every key and secret
 * field.
 */
#include "platform/Settings.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Value.h"

#include <utility>
#include <vector>

namespace platform {

Settings Settings::load(const std::filesystem::path& file, std::string* error) {
    Settings settings;
    std::vector<std::string> problems;
    std::string readError;
    // Settings are a few lines: a larger file is not read at all.
    std::error_code sizeError;
    // The error_code overload does not throw. A missing file sets sizeError and leaves tooLarge
    // false, so readFile below runs and reports the missing file in its own words.
    std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    bool tooLarge = !sizeError && size > kMaxFileSize;
    // An oversized file is never opened, so its size alone decides the outcome.
    std::optional<std::string> text = tooLarge ? std::nullopt : AtomicFile::readFile(file, &readError);
    std::optional<Value> root;
    if (tooLarge) {
        problems.push_back("settings file " + file.string() +
                           " is larger than 1 MiB; using the built-in defaults");
    } else if (!text) {
        problems.push_back("settings not read (" + readError + "); using the built-in defaults");
    } else {
        std::string parseError;
        root = Value::fromJson(*text, &parseError);
        if (!root) {
            problems.push_back("settings file " + file.string() + " is malformed (" + parseError +
                               "); using the built-in defaults");
        } else if (!root->isDictionary()) {
            problems.push_back("settings file " + file.string() +
                               " does not hold a JSON object; using the built-in defaults");
            // Clearing root means the per-key checks below are skipped, and every field keeps its
            // default.
            root.reset();
        }
    }
    if (root) {
        // Each entry pairs a JSON key with the member it fills. The pointers aim into the local
        // settings, which the code only returns after the loop has finished with them.
        std::pair<const char*, std::string*> fields[] = {
            {"gameHost", &settings.gameHost_},   {"staticHost", &settings.staticHost_},
            {"artBase", &settings.artBase_},     {"reachabilityHost", &settings.reachabilityHost_},
            {"tableKey", &settings.tableKey_},   {"moneyKey", &settings.moneyKey_},
            {"checkSalt", &settings.checkSalt_}, {"caFile", &settings.caFile_},
            {"flurryKey", &settings.flurryKey_}, {"talkingDataId", &settings.talkingDataId_},
            {"sinaApiBase", &settings.sinaApiBase_},
            {"sinaAppKey", &settings.sinaAppKey_},
            {"sinaAppSecret", &settings.sinaAppSecret_},
            {"sinaRedirectUri", &settings.sinaRedirectUri_},
            {"tencentApiBase", &settings.tencentApiBase_},
            {"tencentAppKey", &settings.tencentAppKey_},
            {"tencentAppSecret", &settings.tencentAppSecret_},
            {"tencentRedirectUri", &settings.tencentRedirectUri_},
            {"renrenApiBase", &settings.renrenApiBase_},
            {"renrenApiKey", &settings.renrenApiKey_},
            {"renrenSecret", &settings.renrenSecret_},
            {"renrenRedirectUri", &settings.renrenRedirectUri_},
            {"limeiAdUnitId", &settings.limeiAdUnitId_}, {"domobPublisherId", &settings.domobPublisherId_},
            {"youmiAppId", &settings.youmiAppId_}, {"youmiAppSecret", &settings.youmiAppSecret_},
            {"tapjoyAppId", &settings.tapjoyAppId_}, {"tapjoySecretKey", &settings.tapjoySecretKey_},
            {"alipayPartner", &settings.alipayPartner_}, {"alipayPrivateKey", &settings.alipayPrivateKey_},
            {"alipayPublicKey", &settings.alipayPublicKey_}, {"alipayNotifyHost", &settings.alipayNotifyHost_},
            {"alipayStorePage", &settings.alipayStorePage_},
            {"braskProjectId", &settings.braskProjectId_}, {"braskGameId", &settings.braskGameId_},
            {"braskServerId", &settings.braskServerId_}, {"deviceSystemVersion", &settings.deviceSystemVersion_},
            {"contactsFile", &settings.contactsFile_}, {"contactsAccess", &settings.contactsAccess_},
        };
        // A key that is absent reads as null and keeps its default. A string replaces the default.
        // Any other kind, such as a number or an object, is reported and left at its default.
        for (auto& [key, field] : fields) {
            const Value& value = (*root)[key];
            if (value.isString()) {
                *field = value.stringValue();
            } else if (!value.isNull()) {
                // Name the key only: its value may be a secret.
                problems.push_back("settings key " + std::string(key) + " in " + file.string() +
                                   " is not a string; using its default");
            }
        }
        const Value& timeout = (*root)["requestTimeoutSeconds"];
        // Booleans are excluded explicitly, alongside the range check. For example, 0 and -5 are
        // refused, 3600 is accepted, and 3600.5 is refused.
        if (timeout.isNumber() && !timeout.isBool() && timeout.doubleValue() > 0 &&
            timeout.doubleValue() <= kMaxRequestTimeoutSeconds) {
            settings.requestTimeoutSeconds_ = timeout.doubleValue();
        } else if (!timeout.isNull()) {
            problems.push_back("settings key requestTimeoutSeconds in " + file.string() +
                               " is not a number of seconds above 0 and at most " +
                               std::to_string(static_cast<int>(kMaxRequestTimeoutSeconds)) +
                               "; using its default");
        }
        const Value& storeId = (*root)["appStoreId"];
        // The number must equal its own whole-number reading and be at least 1, so 12 passes while
        // 12.5 and 0 are refused.
        if (storeId.isNumber() && !storeId.isBool() && storeId.doubleValue() >= 1 &&
            storeId.doubleValue() == static_cast<double>(storeId.longLongValue())) {
            settings.appStoreId_ = storeId.longLongValue();
        } else if (!storeId.isNull()) {
            problems.push_back("settings key appStoreId in " + file.string() +
                               " is not a whole number above 0; using its default");
        }
        // This check runs after the loop, so it tests whatever contactsAccess_ now holds. A value
        // read from the file such as "Granted" or "yes" fails the check and is reset to "granted".
        if (settings.contactsAccess_ != "granted" && settings.contactsAccess_ != "denied") {
            problems.push_back("settings key contactsAccess in " + file.string() +
                               " is neither \"granted\" nor \"denied\"; using its default");
            settings.contactsAccess_ = "granted";
        }
    }
    // When nothing went wrong, joined stays empty, and the caller receives an empty error.
    std::string joined;
    for (const std::string& problem : problems) {
        Log::error(problem);
        joined += (joined.empty() ? "" : "\n") + problem;
    }
    // The caller's string is overwritten even on success, which clears any earlier text it held.
    if (error != nullptr) *error = joined;
    return settings;
}

std::string Settings::describe() const {
    return "gameHost=" + gameHost_ + " staticHost=" + staticHost_ + " artBase=" + artBase_ +
           " reachabilityHost=" + reachabilityHost_ +
           " requestTimeoutSeconds=" + Value(requestTimeoutSeconds_).stringValue() +
           " caFile=" + (caFile_.empty() ? std::string("(system)") : caFile_) +
           " appStoreId=" + std::to_string(appStoreId_) +
           " sinaApiBase=" + sinaApiBase_ + " tencentApiBase=" + tencentApiBase_ + " renrenApiBase=" + renrenApiBase_ +
           " limeiAdUnitId=" + limeiAdUnitId_ + " domobPublisherId=" + domobPublisherId_ +
           " youmiAppId=" + youmiAppId_ + " tapjoyAppId=" + tapjoyAppId_ + " alipayPartner=" + alipayPartner_ +
           " alipayNotifyHost=" + alipayNotifyHost_ + " alipayStorePage=" + alipayStorePage_ + " braskProjectId=" + braskProjectId_ +
           " braskGameId=" + braskGameId_ + " braskServerId=" + braskServerId_ +
           " deviceSystemVersion=" + deviceSystemVersion_ + " contactsFile=" + contactsFile_ +
           " contactsAccess=" + contactsAccess_ + " alipayPrivateKey=<hidden> alipayPublicKey=<hidden>" +
           " tableKey=<hidden> moneyKey=<hidden> checkSalt=<hidden> flurryKey=<hidden> talkingDataId=<hidden>"
           " sinaAppKey=<hidden> sinaAppSecret=<hidden> tencentAppKey=<hidden> tencentAppSecret=<hidden>"
           " renrenApiKey=<hidden> renrenSecret=<hidden> youmiAppSecret=<hidden> tapjoySecretKey=<hidden>";
}

} // namespace platform
