/*
 * Keeps the game's daily counters as one dictionary from event type text to entry lists, held by
 * the single instance. The first getInstance loads that dictionary from the Base64-of-JSON store,
 * preferring a write still queued for it. event merges or appends entries, and save hands the
 * whole dictionary to the file write queue. upload sends it, and only an answer that is not a
 * dictionary clears it and saves the empty store.
 */
#include "controller/QYGameAnalytics.h"

#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/LocalTime.h"
#include "controller/NetManager.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/Log.h"

#include <cstdint>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;
using platform::Log;
using platform::Value;

namespace {

// The index of today's entry of `list` (of that drop kind when `type` is given), or -1.
int findEntry(const Value& list, const std::string& today, const Value* type) {
    // Linear search from the front, comparing dates and drop types as text; the first match wins,
    // so a duplicate day entry read from the store is never updated.
    for (std::size_t i = 0; i < list.count(); ++i) {
        const Value& entry = list.at(i);
        if (entry["date"].stringValue() != today) continue;
        if (type != nullptr && entry["type"].stringValue() != type->stringValue()) continue;
        return static_cast<int>(i);
    }
    return -1;
}

// A sum kept in the counters' file, which may hold any number: it stops at
// the ends of the 64-bit range.
void addUp(Value& entry, const Value& params, const char* key) {
    // Saturating sum: e.g. kept = INT64_MAX - 1 and added = 5 overflow, so the sum stops at
    // INT64_MAX; an overflowing negative addition stops at INT64_MIN.
    const std::int64_t kept = entry[key].longLongValue(), added = params[key].longLongValue();
    std::int64_t sum = 0;
    if (__builtin_add_overflow(kept, added, &sum))
        sum = added > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    entry.set(key, Value(sum));
}

} // namespace

QYGameAnalytics& QYGameAnalytics::instance() {
    static QYGameAnalytics analytics;
    return analytics;
}

QYGameAnalytics& QYGameAnalytics::getInstance() {
    QYGameAnalytics& analytics = instance();
    // Set before reading, so an unreadable store is tried only once and the instance then keeps
    // the empty dictionary.
    if (!analytics.loaded_) {
        analytics.loaded_ = true;
        analytics.CreateAnalyticsDictionary();
    }
    return analytics;
}

void QYGameAnalytics::resetForTests() {
    // The next getInstance reads the store of the setup installed then.
    QYGameAnalytics& analytics = instance();
    analytics.loaded_ = false;
    analytics.analytics_ = Value(Value::Dictionary{});
}

fs::path QYGameAnalytics::storeFile() {
    fs::path documents = ControllerSetup::current().paths.documentsDir();
    // An empty path means there is no store, which CreateAnalyticsDictionary and save both check.
    return documents.empty() ? fs::path() : documents / kFolder / kFileName;
}

void QYGameAnalytics::CreateAnalyticsDictionary() {
    analytics_ = Value(Value::Dictionary{});
    fs::path file = storeFile();
    std::error_code ec;
    // A write still waiting in the queue counts as the file existing, and its text is read instead
    // of the disk, so the latest saved counters are loaded.
    if (file.empty() || (!fs::exists(file, ec) && !FileWriteQueue::getInstance().coming(file))) return;
    std::string error;
    std::optional<std::string> text = FileWriteQueue::getInstance().coming(file);
    if (!text) text = platform::AtomicFile::readFile(file, &error);
    std::optional<std::string> json = text ? platform::Crypto::base64Decode(*text) : std::nullopt;
    std::optional<Value> stored = json ? Value::fromJson(*json) : std::nullopt;
    // On failure analytics_ keeps the empty dictionary set above.
    if (!stored || !stored->isDictionary()) {
        Log::error("own counters " + file.string() + " unreadable (" +
                   (text ? "not Base64 of a JSON object" : error) + "); starting empty");
        return;
    }
    analytics_ = *stored;
}

Value QYGameAnalytics::listInAnalytics(int type) {
    std::string key = std::to_string(type);
    // Any non-array value under that key is replaced by an empty array.
    if (!analytics_[key].isArray()) analytics_.set(key, Value(Value::Array{}));
    return analytics_[key];
}

void QYGameAnalytics::event(int type, const Value& params) {
    if (type < 1 || type > 5) return;
    std::string today = LocalTime::format("%Y-%m-%d");
    Value list = listInAnalytics(type);
    // Only types 1 and 4 merge into today's entry. Two type-4 events on one day with count 1 give
    // one entry with count 2; types 2, 3 and 5 always append.
    int found = type == 1 || type == 4 ? findEntry(list, today, type == 1 ? &params["type"] : nullptr) : -1;
    if (found >= 0) {
        // The list comes back by value, so the edited copy is stored back under its key below.
        Value::Array entries = list.array();
        addUp(entries[found], params, "count");
        if (type == 1) addUp(entries[found], params, "value");
        list = Value(std::move(entries));
    } else {
        // Params that are not a dictionary give an entry holding only the date, and "date"
        // overwrites any date in the params.
        Value entry = params.isDictionary() ? params : Value(Value::Dictionary{});
        entry.set("date", today);
        list.append(std::move(entry));
    }
    analytics_.set(std::to_string(type), std::move(list));
}

void QYGameAnalytics::save() {
    fs::path file = storeFile();
    if (file.empty()) {
        Log::error("own counters not written: no Documents folder");
        return;
    }
    // Off the main thread, and only when the counters changed; the game's end waits for it.
    FileWriteQueue::getInstance().write(file, platform::Crypto::base64Encode(analytics_.toJson()),
                                        FileWriteQueue::AtTheEnd::Written);
}

void QYGameAnalytics::upload() {
    Value data = uploadData();
    if (data.isNull()) return;
    NetManager::getInstance().sendPostRequest(
        data, kUploadAction,
        [](const Value& result) { QYGameAnalytics::getInstance().uploadFinished(result); },
        NetManager::Options(Value(Value::Dictionary{{"failedShowTips", false}})));
}

Value QYGameAnalytics::uploadData() const {
    return analytics_.count() == 0 ? Value() : analytics_;
}

void QYGameAnalytics::uploadFinished(const Value& result) {
    // The dictionary answers are the error forms, so the counters stay for the next upload.
    if (result.isDictionary()) return;
    analytics_ = Value(Value::Dictionary{});
    save();
}
