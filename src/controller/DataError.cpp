/*
 * Holds the game's error lines per local hour in memory and mirrors them to a JSON file through
 * FileWriteQueue. store() reads the file only when no store is held or the Documents path has
 * changed, and counts lines and bytes as it reads. saveErrorInfo adds a line, then bound drops the
 * oldest lines past the limits, then write queues the whole store. dropped_ counts the lines let
 * go of each hour, so that a report taken with linesOf and later confirmed through deleteSent
 * removes exactly the lines it sent, even when lines were dropped or added in between.
 */
#include "controller/DataError.h"

#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/LocalTime.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using platform::Log;
using platform::Value;

namespace {

// A line's bytes as the file holds it (quoted and escaped), and its comma.
std::size_t bytesOf(const Value& line) {
    // For example "ab" is written as "\"ab\"", 4 bytes, and with its comma counts 5.
    return line.toJson().size() + 1;
}

// Moves the file that holds no store aside, with a line.
void keepAside(const fs::path& file, const std::string& what) {
    fs::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    // When the rename fails the file stays in place, and the log line leaves out where it was
    // moved.
    fs::rename(file, aside, ec);
    Log::error("error store " + file.string() + " " + what +
               (ec ? "" : "; moved aside to " + aside.string()) + "; starting empty");
}

// The store the file holds (or will, once the write on its way is done), or null.
Value readStore(const fs::path& file) {
    if (file.empty()) return Value();
    // A write still in the queue is newer than the disk, so its text is read instead of the
    // file's.
    std::optional<std::string> text = FileWriteQueue::getInstance().coming(file);
    if (!text) {
        std::error_code ec;
        if (!fs::exists(file, ec)) return Value();
        const std::uintmax_t size = fs::file_size(file, ec);
        // The size is checked before the read so an oversized file is never loaded; when file_size
        // fails the read is tried anyway.
        if (!ec && size > DataError::kMostFileBytes) {
            keepAside(file, "is " + std::to_string(size) + " bytes, more than the store ever holds");
            return Value();
        }
        std::string error;
        text = platform::AtomicFile::readFile(file, &error);
        if (!text) {
            Log::error("error store " + file.string() + " not read (" + error + "); read as empty");
            return Value();
        }
    }
    // Empty text reads as no store, and the file is not moved aside.
    if (text->empty()) return Value();
    std::optional<Value> store = Value::fromJson(*text);
    if (store && store->isDictionary()) return *store;
    // The rename keeps the bad file's bytes as ".corrupt"; the next write replaces the file at the
    // original path.
    keepAside(file, "is not a dictionary of lines");
    return Value();
}

} // namespace

DataError& DataError::getInstance() {
    static DataError store;
    return store;
}

void DataError::resetForTests() {
    getInstance().forget();
}

void DataError::forget() {
    file_.clear();
    store_ = Value();
    lines_ = bytes_ = 0;
    // Sent counts start from the store as it is read, so they are reset with it.
    dropped_.clear();
}

fs::path DataError::getFile() {
    fs::path documents = ControllerSetup::current().paths.documentsDir();
    return documents.empty() ? fs::path() : documents / kFileName;
}

Value& DataError::store() {
    const fs::path file = getFile();
    // A different Documents path drops the held store and its counts, and reads the file at the
    // new path.
    if (!file_.empty() && file_ == file) return store_;
    forget();
    file_ = file;
    store_ = readStore(file);
    for (const auto& [hour, lines] : store_.dictionary())
        for (const Value& line : lines.array()) {
            ++lines_;
            bytes_ += bytesOf(line);
        }
    // What an earlier version kept past the bounds goes at the first change.
    return store_;
}

Value DataError::getAllError() {
    return store();
}

std::string DataError::getCurrentHour() {
    return LocalTime::format("%Y%m%d%H");
}

Value DataError::getCurrentInfo() {
    Value current = store()[getCurrentHour()];
    // Anything under this hour that is not an array reads as no lines.
    return current.isArray() ? current : Value();
}

void DataError::saveErrorInfo(const std::string& line) {
    Value& kept = store();
    // With no file, the store becomes a dictionary at the first line.
    if (!kept.isDictionary()) kept = Value(Value::Dictionary{});
    const std::string hour = getCurrentHour();
    Value* lines = kept.find(hour);
    if (lines == nullptr || !lines->isArray()) {
        kept.set(hour, Value(Value::Array{}));
        lines = kept.find(hour);
    }
    // A line over 1024 bytes is cut on a character boundary before its bytes are counted.
    Value added(line.size() > kMostLineBytes ? platform::Utf8Text::cut(line, kMostLineBytes) : line);
    ++lines_;
    bytes_ += bytesOf(added);
    lines->append(std::move(added));
    // Bounding happens before writing, so the queued text never holds more than the limits allow.
    bound();
    write();
}

void DataError::bound() {
    while (lines_ > kMostLines || bytes_ > kMostBytes) {
        Value::Array* lines = nullptr;
        std::string hour;
        // The first key the dictionary yields is taken as the oldest hour.
        for (const auto& [key, value] : store_.dictionary()) {
            hour = key;
            break;
        }
        if (Value* oldest = store_.find(hour)) lines = oldest->mutableArray();
        if (lines == nullptr || lines->empty()) {
            store_.remove(hour);
            // This return ends the loop when the counts exceed the limits but no line is left to
            // drop.
            if (store_.dictionary().empty()) return;
            continue;
        }
        --lines_;
        bytes_ -= bytesOf(lines->front());
        lines->erase(lines->begin());
        // Each line bounded out is counted so the ends in a Sent map still point at the same
        // lines.
        ++dropped_[hour];
        if (lines->empty()) store_.remove(hour);
    }
}

void DataError::deleteAllError() {
    Value& kept = store();
    for (const auto& [hour, lines] : kept.dictionary())
        dropped_[hour] += lines.count();
    kept = Value(Value::Dictionary{});
    lines_ = bytes_ = 0;
    write();
}

DataError::Sent DataError::linesOf(const Value& store) const {
    Sent sent;
    for (const auto& [hour, lines] : store.dictionary()) {
        auto before = dropped_.find(hour);
        // The end is the lines dropped so far plus the lines held: with 3 dropped and 5 held, the
        // report reaches 8.
        sent[hour] = (before == dropped_.end() ? 0 : before->second) + lines.count();
    }
    return sent;
}

void DataError::deleteSent(const Sent& sent) {
    Value& kept = store();
    if (!kept.isDictionary()) return;
    Value rest(Value::Dictionary{});
    for (const auto& [hour, lines] : kept.dictionary()) {
        auto end = sent.find(hour);
        std::size_t& first = dropped_[hour];
        // Sent end 8 at 3 dropped; if 1 more is bounded out (dropped 4) and 2 lines are added, 6
        // are held: drop = 8 − 4 = 4, dropped becomes 8, and the 2 new lines stay.
        std::size_t drop = end == sent.end() || end->second <= first ? 0 : end->second - first;
        // The min keeps drop within the lines actually held.
        drop = std::min(drop, lines.count());
        first += drop;
        for (std::size_t i = 0; i < drop; ++i) {
            --lines_;
            bytes_ -= bytesOf(lines.at(i));
        }
        // An hour fully sent is left out of the new store; hours the report did not send are kept
        // whole.
        if (drop == lines.count()) continue;
        Value left(Value::Array{});
        for (std::size_t i = drop; i < lines.count(); ++i)
            left.append(lines.at(i));
        rest.set(hour, std::move(left));
    }
    kept = std::move(rest);
    write();
}

void DataError::write() {
    if (file_.empty()) {
        Log::error("error store not written (no Documents folder); kept in memory");
        return;
    }
    // The whole store is queued as one JSON text on every change.
    FileWriteQueue::getInstance().write(file_, store_.toJson(), FileWriteQueue::AtTheEnd::Written);
}
