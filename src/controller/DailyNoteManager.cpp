/*
 * Keeps the behaviour log as numbered files in a Documents folder, sends them to the server and
 * removes them once the upload is answered. writeNote appends each line to the highest-numbered
 * file, or to the next number when that file is over the size limit or is part of an upload not
 * yet answered. takeUpload reads every file into one text and records each file's name and size in
 * sent_. removeAllFiles must follow it, and deletes only the recorded files whose size has not
 * changed. sent_ is the one state these calls share.
 */
#include "controller/DailyNoteManager.h"

#include "controller/ControllerSetup.h"
#include "controller/LocalTime.h"
#include "controller/ModelGlue.h"
#include "controller/NetManager.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::Log;
using platform::Utf8Text;
using platform::Value;

namespace {

// Records and lines keep at most 1023 bytes with the terminating zero.
constexpr std::size_t kTextLimit = 1022;

// The number a log file is named with, or none for other names.
std::optional<unsigned> fileNumber(const std::string& name) {
    // Empty names, names over 9 digits (which fit an unsigned) and leading zeros are refused, so
    // "01" is never taken for file 1 and each number has the one spelling std::to_string gives it.
    if (name.empty() || name.size() > 9 || name.front() == '0') return std::nullopt;
    unsigned number = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    // from_chars stops at the first non-digit, so the end check refuses names such as "12a".
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

std::vector<unsigned> fileNumbers(const fs::path& folder) {
    std::vector<unsigned> numbers;
    std::error_code ec;
    // A missing or unlistable folder ends the loop through ec instead of throwing; an error
    // partway through keeps the numbers already found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (auto number = fileNumber(it->path().filename().string())) numbers.push_back(*number);
    }
    // Sorted highest first: {1, 3, 2} becomes {3, 2, 1}, so front() is the current file.
    std::sort(numbers.rbegin(), numbers.rend());
    return numbers;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    // A missing or unreadable file counts as 0 bytes, so writeNote keeps appending to it.
    return ec ? 0 : size;
}

bool appendWhole(const fs::path& file, const std::string& bytes) {
    // O_APPEND puts each write at the end; a new number's file is created readable only by its
    // owner.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // A short write counts as a failure, though part of the line may already be in the file.
    bool ok = written == static_cast<ssize_t>(bytes.size());
    // close runs whatever the write gave, so the descriptor is always released.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

} // namespace

DailyNoteManager& DailyNoteManager::getInstance() {
    static DailyNoteManager manager;
    return manager;
}

void DailyNoteManager::resetForTests() {
    getInstance().sent_.clear();
}

fs::path DailyNoteManager::folder() {
    fs::path documents = ControllerSetup::current().paths.documentsDir();
    if (documents.empty()) return {};
    fs::path dir = documents / kFolder;
    std::error_code ec;
    platform::AtomicFile::createFolders(dir, ec);
    if (ec) {
        Log::error("cannot create the behaviour log folder " + dir.string() + ": " + ec.message() +
                   "; the line is not kept");
        return {};
    }
    return dir;
}

void DailyNoteManager::writeNote(const std::string& line) {
    fs::path dir = folder();
    if (dir.empty()) return;
    std::vector<unsigned> numbers = fileNumbers(dir);
    // With no files yet the log starts at "1".
    unsigned current = numbers.empty() ? 1 : numbers.front();
    // The lines after an upload began start a file of their own: the
    // answer removes what was sent whole, and no file is ever rewritten.
    const bool sending = std::any_of(sent_.begin(), sent_.end(), [current](const SentFile& file) {
        return file.name == std::to_string(current);
    });
    // The limit is strict: a file of exactly 102,400 bytes still takes a line, while file 3 at
    // 102,401 bytes sends the line to "4".
    if (sending || sizeOf(dir / std::to_string(current)) > kFileLimit) ++current;
    fs::path file = dir / std::to_string(current);
    if (!appendWhole(file, line + " \n"))
        Log::error("cannot add a line to the behaviour log " + file.string());
}

std::vector<std::string> DailyNoteManager::allFiles() {
    std::vector<std::string> names;
    fs::path dir = folder();
    if (dir.empty()) return names;
    for (unsigned number : fileNumbers(dir))
        names.push_back(std::to_string(number));
    return names;
}

std::optional<std::string> DailyNoteManager::generatedString() {
    std::vector<std::string> names = allFiles();
    if (names.empty()) return std::nullopt;
    fs::path dir = folder();
    std::string text;
    for (const std::string& name : names) {
        std::string error;
        std::optional<std::string> content = platform::AtomicFile::readFile(dir / name, &error);
        if (!content) Log::error("behaviour log " + name + " not read (" + error + "); sent empty");
        // An unreadable file still adds its " \n" separator, with no text before it.
        text += content.value_or("") + " \n";
    }
    return text;
}

Value DailyNoteManager::takeUpload(bool onWifi) {
    // The Wi-Fi gate leaves the flag set and sent_ untouched.
    if (getUploadFlag() && !onWifi) return Value();
    fs::path dir = folder();
    std::vector<std::string> names = allFiles();
    std::vector<SentFile> sent;
    std::string text;
    for (const std::string& name : names) {
        std::string error;
        std::optional<std::string> content = platform::AtomicFile::readFile(dir / name, &error);
        if (!content) {
            Log::error("behaviour log " + name + " not read (" + error + "); kept for the next upload");
            // A file that is not read is not recorded, so removeAllFiles keeps it.
            continue;
        }
        // The size recorded is the bytes read, which removeAllFiles compares with the file's size
        // later.
        sent.push_back({name, content->size()});
        text += *content + " \n";
    }
    // The flag is cleared even when no file could be read.
    saveUploadFlag(false);
    // With nothing read, sent_ keeps the record of the previous upload.
    if (sent.empty()) return Value();
    // A new upload replaces the record of one not yet answered; files sent by that one stay until
    // they are sent again.
    sent_ = std::move(sent);
    Value data;
    data.set("note", std::move(text));
    return data;
}

void DailyNoteManager::uploadNote() {
    Value data = takeUpload(ControllerSetup::reachabilityService().isWifiReachable());
    if (!data.isNull()) NetManager::getInstance().sendPostRequest(data, kUploadAction);
}

void DailyNoteManager::saveUploadFlag(bool flag) {
    ControllerSetup::defaults()->set(kUploadFlagKey, Value(flag));
}

bool DailyNoteManager::getUploadFlag() {
    return ControllerSetup::defaults()->get(kUploadFlagKey).boolValue();
}

void DailyNoteManager::removeAllFiles() {
    fs::path dir = folder();
    // sent_ is emptied first, so a second answer removes nothing and writeNote goes back to
    // appending to the current file.
    std::vector<SentFile> sent = std::move(sent_);
    sent_.clear();
    if (dir.empty()) return;
    for (const SentFile& file : sent) {
        fs::path path = dir / file.name;
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        // A file that grew after it was sent is kept whole: sent at 500 bytes and now 540, it goes
        // out again with every line.
        if (sizeOf(path) != file.size) {
            Log::error("behaviour log " + file.name + " changed since it was sent; kept whole");
            continue;
        }
        fs::remove(path, ec);
        if (ec) Log::error("cannot remove the sent behaviour log " + path.string() + ": " + ec.message());
    }
}

void writeBehaviourLog(const std::string& record) {
    // The record is cut first, then the whole line, so a long line can lose its closing brace: a
    // 2,000-byte record cut to 1022, with the 21-byte time, "{" and "}", makes 1045 bytes, cut
    // again to 1022.
    std::string line = LocalTime::format("[%Y/%m/%d %H:%M:%S]{") + Utf8Text::cut(record, kTextLimit) + "}";
    writeDailyNote(Utf8Text::cut(line, kTextLimit));
}
