/*
 * Stores a friend list as JSON, either an array or a dictionary of records. A single helper,
 * `load`, sorts the file into missing, good or bad. When a write is still queued, its text counts
 * as the file's content. Reads turn any bad state into null. Writes move a bad file aside before
 * queuing the new JSON, and a missing file is simply created by the queue.
 */
#include "social/FriendFile.h"

#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <system_error>

namespace fs = std::filesystem;
using platform::Value;

namespace {

// Missing and Bad are kept apart: a missing file is only empty, while a bad one must be moved
// aside before writing.
enum class State { Missing, Good, Bad };

State load(const fs::path& file, Value& value) {
    // A list on its way to the file is what the file will hold.
    std::optional<std::string> text = FileWriteQueue::getInstance().coming(file);
    std::error_code ec;
    // `symlink_status` makes a dangling link count as present. If the status check fails, the file
    // counts as missing.
    if (!text && !fs::exists(fs::symlink_status(file, ec))) return State::Missing;
    if (!text) text = platform::AtomicFile::readFile(file);
    if (!text) return State::Bad;
    std::optional<Value> parsed = Value::fromJson(*text);
    // Valid JSON whose top level is neither an array nor a dictionary still counts as bad.
    if (!parsed || !(parsed->isArray() || parsed->isDictionary())) return State::Bad;
    value = std::move(*parsed);
    return State::Good;
}

} // namespace

Value FriendFile::read() const {
    Value value;
    return load(file_, value) == State::Good ? value : Value();
}

Value FriendFile::records() const {
    Value stored = read();
    if (stored.isArray()) return stored;
    Value out = Value::Array();
    // Dictionary records come out in key order, and the keys are dropped.
    for (const auto& [key, record] : stored.dictionary())
        out.append(record);
    return out;
}

bool FriendFile::write(const Value& value) const {
    Value ignored;
    std::error_code ec;
    // Only a bad file is moved aside; a missing or good file goes straight to the queue.
    if (load(file_, ignored) == State::Bad) {
        std::string error;
        std::optional<fs::path> aside = platform::AtomicFile::moveAside(file_, &error);
        if (!aside) {
            platform::Log::error("friend file " + file_.filename().string() +
                                 " unreadable and not moved aside: " + error);
            return false;
        }
        platform::Log::error("friend file " + file_.filename().string() + " unreadable; kept as " +
                             aside->filename().string());
    }
    // Off the main thread; the game's end waits for it.
    FileWriteQueue::getInstance().write(file_, value.toJson(), FileWriteQueue::AtTheEnd::Written);
    return true;
}
