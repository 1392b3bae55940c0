#include "controller/LookCatalogue.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/PropertyList.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

using platform::Log;
using platform::Value;

namespace {

constexpr const char* kAnswer = "game server: the answer to 1013";

Value bounded(Value answer) {
    AnswerLists::keepFirstOf(answer, "list", LookCatalogue::kMostLooks, "looks on sale");
    return answer;
}

// Up to a megabyte: written off the main thread, the newest list last.
void writeText(std::string text) {
    FileWriteQueue::getInstance().write(LookCatalogue::file(), std::move(text));
}

// The list kept as its text says, its list bounded; none when it is no list.
std::optional<Value> parseKept(const std::string& bytes) {
    if (std::optional<Value> kept = PropertyList::parse(bytes)) return bounded(std::move(*kept));
    return std::nullopt;
}

// An answer found within the bounds of what is kept: its list bounded, and
// kept unless its property list is past the bytes (then the answer kept before).
Value keepWithin(Value answer) {
    answer = bounded(std::move(answer));
    std::string text = PropertyList::toXml(answer);
    if (!AnswerLists::fitsKeptText(text.size(), kAnswer)) return LookCatalogue::read();
    writeText(std::move(text));
    return answer;
}

} // namespace

namespace LookCatalogue {

std::filesystem::path file() {
    return ControllerSetup::current().paths.documentsDir() / "purcharse_citizens.json";
}

bool write(const Value& data) {
    std::string text = PropertyList::toXml(data);
    if (!AnswerLists::fitsKeptText(text.size(), kAnswer)) return false;
    writeText(std::move(text));
    return true;
}

Value keep(const Value& answer) {
    if (!AnswerLists::fitsKept(answer, kAnswer)) return read();
    return keepWithin(answer);
}

Value keep(Value&& answer) {
    if (!AnswerLists::fitsKept(answer, kAnswer)) return read();
    return keepWithin(std::move(answer));
}

Value read() {
    std::filesystem::path path = file();
    // A list on its way to the file is the one kept.
    if (std::optional<std::string> coming = FileWriteQueue::getInstance().coming(path)) {
        std::optional<Value> kept = parseKept(*coming);
        return kept ? std::move(*kept) : Value();
    }
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(path, missing);
    if (missing) return Value();
    if (size > AnswerLists::kMostKeptBytes) {
        Log::error("the kept looks on sale " + path.filename().string() + " are " + std::to_string(size) +
                   " bytes, more than a list kept may be; they are not read");
        return Value();
    }
    std::optional<std::string> bytes = platform::AtomicFile::readFile(path);
    if (!bytes) return Value();
    if (std::optional<Value> kept = parseKept(*bytes)) return std::move(*kept);
    // Earlier versions kept the answer as JSON: read it and keep it as a property list from now on.
    std::optional<Value> old = Value::fromJson(*bytes, nullptr, {}, AnswerLists::kMostKeptValues);
    if (!old || !old->isDictionary()) return Value();
    write(*old);
    return bounded(std::move(*old));
}

} // namespace LookCatalogue
