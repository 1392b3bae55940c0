/*
 * Holds the eleven table names, three of them suffixed with the default language, and keeps each
 * table's version as a user default keyed by its name. After a game version change it deletes the
 * Documents ".xml" copies, queues new copies from the bundle, and records the version.
 * formatXmlRequest turns the stored versions into numbers for a request. refuseOversizedTables
 * walks every data-files entry of a server answer twice. The first pass empties each content over
 * its own bound and sums the rest. The second pass empties all contents when that sum passes the
 * joint bound.
 */
#include "controller/XmlData.h"

#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/ModelGlue.h"
#include "controller/ServerActions.h"

#include "model/XMLInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;
using platform::AtomicFile;
using platform::Log;
using platform::Value;

XmlData& XmlData::getInstance() {
    static XmlData data;
    return data;
}

XmlData::XmlData() {
    const std::string language = getDefaultLanguageString();
    // Order matters: getXmlList, copying and formatXmlRequest all follow it.
    xmlArray_ = {"sys_citizen_" + language,
                 "sys_floor_" + language,
                 "sys_info_" + language,
                 "sys_config",
                 "sys_newFloor",
                 "sys_recruit",
                 "sys_registration",
                 "sys_shop",
                 "sys_task",
                 "sys_warehouse",
                 "sys_weibo"};
}

bool XmlData::isTableName(const std::string& name) {
    const XmlData& data = getInstance();
    for (const std::string& listed : data.xmlArray_)
        if (listed == name) return true;
    // These two names are not in xmlArray_. They count as tables but are never copied to Documents
    // or sent in formatXmlRequest.
    return name == "sys_activefloor" || name == "sys_randomDrop";
}

fs::path XmlData::documentsFile(const std::string& fileName) {
    fs::path documents = ControllerSetup::current().paths.documentsDir();
    // Returns an empty path when there is no Documents directory. Callers skip empty paths.
    return documents.empty() ? fs::path() : documents / fileName;
}

void XmlData::copyXmlFileToDocuments(const std::string& gameVersion) {
    auto defaults = ControllerSetup::defaults();
    // An equal stored version means nothing is deleted, copied or stored.
    if (defaults->get(kVersionKey).stringValue() == gameVersion) return;
    deleteXmlOfDocuments();
    const fs::path bundle = ControllerSetup::current().paths.bundleDir();
    for (const std::string& name : xmlArray_) {
        fs::path copy = documentsFile(name + ".xml");
        std::error_code ec;
        // Filesystem errors go into ec. A copy that still exists after the delete is left
        // unchanged.
        if (copy.empty() || fs::exists(copy, ec)) continue;
        // The bundle file has no ".xml" suffix, while its Documents copy has one.
        std::optional<std::string> bytes = AtomicFile::readFile(bundle / name);
        if (!bytes) continue; // not in the bundle
        // Off the main thread; the game's end waits for them.
        FileWriteQueue::getInstance().write(copy, std::move(*bytes), FileWriteQueue::AtTheEnd::Written);
    }
    // Stored even when some tables were skipped or their writes are still queued.
    defaults->set(kVersionKey, gameVersion);
}

void XmlData::copyXmlFileToDocuments() {
    copyXmlFileToDocuments(GameConvert::getGameVersion());
}

void XmlData::deleteXmlOfDocuments() {
    for (const std::string& name : xmlArray_) {
        fs::path copy = documentsFile(name + ".xml");
        std::error_code ec;
        if (!copy.empty()) fs::remove(copy, ec);
    }
}

void XmlData::setXmlVersion(const std::string& name, const std::string& version) {
    ControllerSetup::defaults()->set(name, version);
}

std::string XmlData::xmlVersion(const std::string& name) {
    Value stored = ControllerSetup::defaults()->get(name);
    // A name with no stored value reads as "0".
    return stored.isNull() ? "0" : stored.stringValue();
}

Value XmlData::formatXmlRequest() {
    Value request(Value::Dictionary{});
    for (const std::string& name : xmlArray_)
        request.set(name, Value(Value(xmlVersion(name)).intValue()));
    return request;
}

std::vector<std::string> XmlData::tableNames() const {
    std::vector<std::string> names = xmlArray_;
    // Thirteen names in all: the eleven listed, then these two.
    names.insert(names.end(), {"sys_activefloor", "sys_randomDrop"});
    return names;
}

XmlData::TableBounds XmlData::tableBounds() const {
    const std::vector<std::string> names = tableNames();
    TableBounds bounds;
    for (const std::string& name : names)
        bounds.each.emplace_back(name, XMLInfo::maxTableBytes(name));
    bounds.together = XMLInfo::maxTablesBytes(names);
    return bounds;
}

namespace {

// Each entry of the 1010 results' lists, with the name of its table.
template <typename Visit> void forEachDataFile(Value& answer, Visit visit) {
    Value::Array* elements = answer.mutableArray();
    if (elements == nullptr) return;
    for (Value& element : *elements) {
        // Only elements whose action is the data-files action are read. Their list may be an
        // array, named by each entry's "name", or a dictionary, named by "name" or else by the
        // key.
        if (element["action"].intValue() != ActionGetDataFiles) continue;
        Value* data = element.find("data");
        Value* list = data != nullptr ? data->find("list") : nullptr;
        if (list == nullptr) continue;
        if (Value::Array* entries = list->mutableArray()) {
            for (Value& entry : *entries)
                visit(entry["name"].stringValue(), entry);
        } else if (list->isDictionary()) {
            // The keys are copied first, and each entry is found again by key, so no dictionary
            // iterator is held while visit changes entries.
            std::vector<std::string> keys;
            for (const auto& [key, entry] : list->dictionary())
                keys.push_back(key);
            for (const std::string& key : keys) {
                Value* entry = list->find(key);
                visit(entry->contains("name") ? (*entry)["name"].stringValue() : key, *entry);
            }
        }
    }
}

// The content of an entry of a table of the game, with the table's bound;
// no content when the entry has none or names no table of the game.
std::pair<std::string*, std::size_t> tableContent(const std::string& name, Value& entry,
                                                  const XmlData::TableBounds& bounds) {
    auto table = std::find_if(bounds.each.begin(), bounds.each.end(),
                              [&name](const auto& bound) { return bound.first == name; });
    // Entries naming no table of the game, and entries without "content", yield nothing.
    Value* content = table != bounds.each.end() ? entry.find("content") : nullptr;
    if (content == nullptr) return {nullptr, 0};
    return {content->mutableString(), table->second};
}

} // namespace

void XmlData::refuseOversizedTables(Value& answer, const TableBounds& bounds) {
    std::size_t together = 0;
    forEachDataFile(answer, [&](const std::string& name, Value& entry) {
        auto [content, bound] = tableContent(name, entry, bounds);
        if (content == nullptr) return;
        const std::size_t size = content->size();
        // With a bound of 1000, a 1000-byte content is kept and counted. A 1001-byte content is
        // emptied and marked with its size.
        if (size <= bound) {
            together += size;
            return;
        }
        *content = std::string();
        entry.set(kOversizedKey, Value(static_cast<std::int64_t>(size)));
    });
    // The total includes only the contents kept in the first pass.
    if (together <= bounds.together) return;
    // Tables past what one answer may bring together are refused all: none
    // of them is written, and the ones held stay with their versions.
    forEachDataFile(answer, [&](const std::string& name, Value& entry) {
        // Empties every remaining table content, including ones already emptied.
        if (std::string* content = tableContent(name, entry, bounds).first) *content = std::string();
    });
    Log::error("game server: the data files of an answer are " + std::to_string(together) +
               " bytes together, more than the " + std::to_string(bounds.together) +
               " the game loads of one answer; all refused, none written");
}
