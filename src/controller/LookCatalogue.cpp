#include "controller/LookCatalogue.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/PropertyList.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <optional>
#include <string>
#include <system_error>

using platform::Log;
using platform::Value;

namespace LookCatalogue {

std::filesystem::path file() {
    return ControllerSetup::current().paths.documentsDir() / "purcharse_citizens.json";
}

bool write(const Value& data) {
    std::filesystem::path path = file();
    std::error_code ignored;
    platform::AtomicFile::createFolders(path.parent_path(), ignored);
    std::string error;
    if (platform::AtomicFile::writeFileAtomically(path, PropertyList::toXml(data), &error)) return true;
    Log::error("could not write " + path.filename().string() + ": " + error);
    return false;
}

namespace {

Value bounded(Value answer) {
    AnswerLists::keepFirstOf(answer, "list", kMostLooks, "looks on sale");
    return answer;
}

} // namespace

Value keep(const Value& answer) {
    Value kept = bounded(answer);
    write(kept);
    return kept;
}

Value read() {
    std::optional<std::string> bytes = platform::AtomicFile::readFile(file());
    if (!bytes) return Value();
    if (std::optional<Value> kept = PropertyList::parse(*bytes)) return bounded(std::move(*kept));
    // Earlier versions kept the answer as JSON: read it and keep it as a property list from now on.
    std::optional<Value> old = Value::fromJson(*bytes);
    if (!old || !old->isDictionary()) return Value();
    write(*old);
    return bounded(std::move(*old));
}

} // namespace LookCatalogue
