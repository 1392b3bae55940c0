/*
 * Keeps keychain items as a JSON list of service, account and data in one file. readItems prefers
 * the text already queued on FileWriteQueue over the file on disk, so a read right after a write
 * sees the change. write rebuilds the whole list: it drops every item with the same service and
 * account, appends the new item when there is data, and queues the whole file. update and remove
 * both go through write. remove queues nothing when there is neither a file nor a queued text.
 */
#include "shell/Keychain.h"

#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Value.h"

#include <system_error>

namespace fs = std::filesystem;
using platform::Value;

namespace {

// The file holds {"items": [{"service", "account", "data"}, ...]}.
enum class Read { Missing, Good, Bad };

// Returns Missing only when nothing is queued and the path has no entry; a status error leaves the
// status unknown, and that also counts as Missing. `items` is assigned only on Good, so a caller's
// starting value survives Missing and Bad.
Read readItems(const fs::path& file, Value& items) {
    // What is on its way to the file is what the file will hold.
    std::optional<std::string> text = FileWriteQueue::getInstance().coming(file);
    std::error_code ec;
    if (!text && !fs::exists(fs::symlink_status(file, ec))) return Read::Missing;
    if (!text) text = platform::AtomicFile::readFile(file);
    if (!text) return Read::Bad;
    std::optional<Value> root = Value::fromJson(*text);
    // Bad covers text that is not JSON, a root that is not a dictionary, and an "items" that is
    // not an array.
    if (!root || !root->isDictionary() || !(*root)["items"].isArray()) return Read::Bad;
    items = (*root)["items"];
    return Read::Good;
}

// Both fields must be strings to match, so items with other kinds of values are never found and
// are always kept by write.
bool matches(const Value& item, const std::string& service, const std::string& account) {
    return item["service"].isString() && item["service"].stringValue() == service &&
           item["account"].isString() && item["account"].stringValue() == account;
}

} // namespace

std::optional<std::string> Keychain::find(const std::string& service, const std::string& account) const {
    Value items;
    if (readItems(file_, items) != Read::Good) return std::nullopt;
    // The first matching item with string data wins; a match whose data is not a string is passed
    // over and the search goes on.
    for (const Value& item : items.array()) {
        if (matches(item, service, account) && item["data"].isString()) return item["data"].stringValue();
    }
    return std::nullopt;
}

bool Keychain::update(const std::string& service, const std::string& account, const std::string& data,
                      Written written) {
    return write(service, account, data, std::move(written));
}

bool Keychain::remove(const std::string& service, const std::string& account) {
    Value items;
    // With no file and nothing queued, there is nothing to remove, so it succeeds without writing;
    // a Bad file still goes to write and is moved aside.
    if (readItems(file_, items) == Read::Missing) return true;
    return write(service, account, std::nullopt);
}

bool Keychain::write(const std::string& service, const std::string& account,
                     const std::optional<std::string>& data, Written written) {
    // Starting from an empty array means a Missing file is written with only the new item.
    Value items = Value::Array();
    if (readItems(file_, items) == Read::Bad) {
        std::string error;
        std::optional<fs::path> aside = platform::AtomicFile::moveAside(file_, &error);
        // When the unreadable file cannot be moved aside, nothing is queued, so it is not
        // overwritten.
        if (!aside) {
            platform::Log::error("keychain " + file_.string() + " unreadable and not moved aside: " + error);
            return false;
        }
        platform::Log::error("keychain " + file_.string() + " unreadable; kept as " + aside->string());
        items = Value::Array();
    }
    Value kept = Value::Array();
    // Every match is dropped, so duplicates of one service and account collapse to the single new
    // item, or to none on remove.
    for (const Value& item : items.array()) {
        if (!matches(item, service, account)) kept.append(item);
    }
    if (data) {
        Value item = Value::Dictionary();
        item.set("service", service);
        item.set("account", account);
        item.set("data", *data);
        kept.append(std::move(item));
    }
    Value root = Value::Dictionary();
    root.set("items", std::move(kept));

    // Off the main thread (the file is made 0600); the game's end waits for it.
    FileWriteQueue::getInstance().write(file_, root.toJson(), FileWriteQueue::AtTheEnd::Written,
                                        std::move(written));
    // True means only that the writer has the text; `written` reports whether it reached the file.
    return true;
}
