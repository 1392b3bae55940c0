#include "model/XMLInfo.h"

#include "model/Des.h"
#include "model/General.h"
#include "model/Utils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>

namespace {

// The table key built into the game; the settings normally supply the same.
constexpr const char* kDefaultTableKey = "tWr9#Lk2Qm7";

std::string tableKey = kDefaultTableKey;
std::string languageCode = "zh-Hans";

// The tables in use. Main thread only.
XMLInfo::Tables tables;

// Keys already reported missing; no second report until the next load.
struct Misses {
    std::set<int> infos, recruits, newFloors, floors, citizens, warehouses, dayMarks, weibos;
    std::set<std::string> configs;
};
Misses misses;

// True the first time a key is missed since the last load.
template <typename Key> bool firstMiss(std::set<Key>& missed, const Key& key) {
    return missed.insert(key).second;
}

template <typename Row, typename Key> const Row* find(const std::map<Key, Row>& table, const Key& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

std::vector<int> intList(std::string_view text) {
    std::vector<int> numbers;
    for (const std::string& piece : Utils::splitString(text, ",")) {
        numbers.push_back(Utils::stringToInt(piece));
    }
    return numbers;
}

// Whether the text begins with a decimal number (blanks and a sign allowed).
bool startsWithNumber(std::string_view s) {
    size_t i = s.find_first_not_of(" \t\n\r\f\v");
    if (i == std::string_view::npos) return false;
    if (s[i] == '+' || s[i] == '-') ++i;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

// "k,v|k,v": each piece with two numbers adds k -> v unless k is already there.
std::map<int, int> positionMap(std::string_view text) {
    std::map<int, int> marks;
    for (const std::string& piece : Utils::splitString(text, "|")) {
        std::vector<std::string> pair = Utils::splitString(piece, ",");
        if (pair.size() < 2 || !startsWithNumber(pair[0]) || !startsWithNumber(pair[1])) continue;
        marks.emplace(Utils::stringToInt(pair[0]), Utils::stringToInt(pair[1]));
    }
    return marks;
}

int minutesToSeconds(int minutes) {
    int64_t seconds = static_cast<int64_t>(minutes) * 60;
    if (seconds > INT_MAX) return INT_MAX;
    if (seconds < INT_MIN) return INT_MIN;
    return static_cast<int>(seconds);
}

template <typename Key> Key keyOf(const char* value);
template <> int keyOf<int>(const char* value) {
    return Utils::stringToInt(value);
}
template <> std::string keyOf<std::string>(const char* value) {
    return value;
}

// One read of the table files: where it looks, the document of the file it
// has open, and the error lines it made (said on the main thread later).
class TableReader {
  public:
    explicit TableReader(const XMLInfo::Sources& sources) : sources_(sources) {}

    // Finds, deciphers and parses one table file; the first row element, or
    // nullptr (with one error line when the file is missing or bad). The
    // document lives until the next openXml.
    const tinyxml2::XMLElement* openXml(const std::string& fileName);
    // Lets go of the open document.
    void close() { document_.reset(); }

    // One error line, with the place in the code that made it.
    void report(const char* file, const char* func, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    std::vector<XMLInfo::ReadLine> takeLines() { return std::move(lines_); }

  private:
    void keepAside(const std::string& path, const std::string& fileName, const std::string& reason);

    const XMLInfo::Sources& sources_;
    std::unique_ptr<tinyxml2::XMLDocument> document_;
    std::vector<XMLInfo::ReadLine> lines_;
};

// An error line of a read, kept to be said on the main thread as MODEL_REPORT says it.
#define READ_REPORT(reader, ...) (reader).report(__FILE__, __func__, __LINE__, __VA_ARGS__)

// Reads one file into a map: every row element gives a row with defaults,
// each attribute goes to `read` by name, and the first row of a key stays.
template <typename Key, typename Row, typename Read>
void readMap(TableReader& reader, const std::string& fileName, const char* keyName, std::map<Key, Row>& table,
             Read read) {
    for (const tinyxml2::XMLElement* element = reader.openXml(fileName); element;
         element = element->NextSiblingElement()) {
        Row row{};
        Key key{};
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            std::string_view name = attribute->Name();
            if (name == keyName) key = keyOf<Key>(attribute->Value());
            read(row, name, attribute->Value());
        }
        table.emplace(std::move(key), std::move(row));
    }
}

template <typename Row, typename Read>
void readList(TableReader& reader, const std::string& fileName, std::vector<Row>& table, Read read) {
    for (const tinyxml2::XMLElement* element = reader.openXml(fileName); element;
         element = element->NextSiblingElement()) {
        Row row{};
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            read(row, std::string_view(attribute->Name()), attribute->Value());
        }
        table.push_back(std::move(row));
    }
}

int toInt(const char* value) {
    return Utils::stringToInt(value);
}

// A count of a row kept within 0 .. most; one error line when it was not.
void limitCount(TableReader& reader, int& count, int most, const char* table, int key, const char* name) {
    if (count >= 0 && count <= most) return;
    int kept = count < 0 ? 0 : most;
    READ_REPORT(reader, "%s row %d: %s %d is not within 0..%d, %d is used", table, key, name, count, most,
                kept);
    count = kept;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

void XMLInfo::setKey(const std::string& keyText) {
    tableKey = keyText.empty() ? kDefaultTableKey : keyText;
}

void XMLInfo::setLanguage(const std::string& code) {
    languageCode = code;
}

void XMLInfo::clearAllXml() {
    tables = Tables{};
    misses = Misses{};
}

namespace {

// The document of a table file's bytes, or none with the error line (naming the file) in `reason`.
std::unique_ptr<tinyxml2::XMLDocument> parseTable(const std::string& bytes, const std::string& key,
                                                  const std::string& fileName, std::string* reason) {
    char text[256];
    if (bytes.empty()) {
        *reason = "table file is empty:" + fileName;
        return nullptr;
    }
    if (bytes.size() % 8 != 0) {
        std::snprintf(text, sizeof text,
                      "table file is cut short (%zu bytes, not whole 8-byte blocks):", bytes.size());
        *reason = text + fileName;
        return nullptr;
    }
    std::string plain = Des(Des::keyFromText(key)).decipherToText(bytes);
    auto parsed = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    if (parsed->Parse(plain.data(), plain.size()) != tinyxml2::XML_SUCCESS) {
        std::snprintf(text, sizeof text, " (%s at line %d)", parsed->ErrorName(), parsed->ErrorLineNum());
        *reason = "cannot parse table file:" + fileName + text;
        return nullptr;
    }
    if (!parsed->RootElement()) {
        *reason = "table file has no root element:" + fileName;
        return nullptr;
    }
    return parsed;
}

// The bundle's file of that name, in bytes; 0 when there is none.
std::size_t shippedBytes(const std::string& bundleDir, const std::string& fileName) {
    std::error_code error;
    std::uintmax_t shipped = std::filesystem::file_size(bundleDir + "/" + fileName, error);
    if (error || shipped > SIZE_MAX / XMLInfo::kTableGrowth) return 0;
    return static_cast<std::size_t>(shipped);
}

std::size_t maxBytesIn(const std::string& bundleDir, const std::string& fileName) {
    return std::max(XMLInfo::kMinTableBytes, shippedBytes(bundleDir, fileName) * XMLInfo::kTableGrowth);
}

} // namespace

bool XMLInfo::isReadableTable(const std::string& bytes, std::string* reason) {
    std::string ignored;
    return parseTable(bytes, tableKey, "downloaded", reason != nullptr ? reason : &ignored) != nullptr;
}

std::size_t XMLInfo::maxTableBytes(const std::string& fileName) {
    return maxBytesIn(Utils::bundleDir(), fileName);
}

std::size_t XMLInfo::maxTablesBytes(const std::vector<std::string>& fileNames) {
    std::size_t largest = 0;
    std::size_t shipped = 0;
    for (const std::string& name : fileNames) {
        largest = std::max(largest, maxTableBytes(name));
        shipped += shippedBytes(Utils::bundleDir(), name);
    }
    return largest + shipped;
}

namespace {

// The parsed table at `path`, or none with the reason.
std::unique_ptr<tinyxml2::XMLDocument> readTable(const XMLInfo::Sources& sources, const std::string& path,
                                                 const std::string& fileName, std::string* reason) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::size_t most = maxBytesIn(sources.bundleDir, fileName);
    if (!error && size > most) {
        *reason = "table file is larger than " + std::to_string(most) + " bytes:" + fileName;
        return nullptr;
    }
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        *reason = "cannot read table file:" + fileName;
        return nullptr;
    }
    return parseTable(bytes, sources.key, fileName, reason);
}

void TableReader::report(const char* file, const char* func, int line, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines_.push_back({file, func, line, text});
}

// Moves the copy at `path` that does not load to "<path>.bad", in place of
// any other table's copy kept aside there.
void TableReader::keepAside(const std::string& path, const std::string& fileName, const std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path aside = path + ".bad";
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path(), ignored))
        if (entry.path().extension() == ".bad" && entry.path() != aside) fs::remove(entry.path(), ignored);
    fs::rename(path, aside, ignored);
    READ_REPORT(*this, "%s; the copy in Documents is kept as %s.bad and the bundle's copy is read",
                reason.c_str(), fileName.c_str());
}

const tinyxml2::XMLElement* TableReader::openXml(const std::string& fileName) {
    document_.reset();
    std::string path = Utils::getFilePathIn(sources_.bundleDir, sources_.homeDir, fileName);
    std::string inBundle = Utils::getBundlePathIn(sources_.bundleDir, fileName);
    std::string reason;
    document_ = readTable(sources_, path, fileName, &reason);
    if (!document_ && path != inBundle) {
        // A downloaded copy that does not load gives way to the bundle's own;
        // it is kept aside for a look, not deleted. One copy is kept aside at
        // a time, the newest: what a server sends again and again never fills
        // the disk.
        keepAside(path, fileName, reason);
        document_ = readTable(sources_, inBundle, fileName, &reason);
    }
    if (!document_) {
        READ_REPORT(*this, "%s", reason.c_str());
        return nullptr;
    }
    return document_->RootElement()->FirstChildElement();
}

} // namespace

XMLInfo::Sources XMLInfo::sources() {
    return {tableKey, languageCode, Utils::bundleDir(), Utils::homeDir()};
}

void XMLInfo::loadAllXml() {
    clearAllXml();
    installXml(*readAllXml(sources()));
}

XMLInfo::Tables XMLInfo::installXml(Read read) {
    std::swap(tables, read.tables);
    misses = Misses{};
    for (const ReadLine& line : read.lines)
        General::reportError(line.file, line.func, line.line, line.text.c_str());
    return std::move(read.tables);
}

std::optional<XMLInfo::Read> XMLInfo::readAllXml(const Sources& sources,
                                                 const std::function<bool()>& stopped) {
    TableReader reader(sources);
    Tables built;
    // Asked before each file.
    auto goOn = [&stopped] { return !(stopped && stopped()); };

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_citizen_") + sources.language, "citizenId", built.citizens,
            [](SysCitizenRow& row, std::string_view name, const char* value) {
                if (name == "name")
                    row.name = value;
                else if (name == "dreamId")
                    row.dreamId = toInt(value);
                else if (name == "value")
                    row.value = value;
                else if (name == "level")
                    row.level = toInt(value);
                else if (name == "decoration")
                    row.decoration = value;
            });

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_floor_") + sources.language, "sysId", built.floors,
            [](SysFloorRow& row, std::string_view name, const char* value) {
                if (name == "name")
                    row.name = value;
                else if (name == "goods")
                    row.goods = toInt(value);
                else if (name == "time")
                    row.time = minutesToSeconds(toInt(value));
                else if (name == "income")
                    row.income = toInt(value);
                else if (name == "coins")
                    row.coins = toInt(value);
                else if (name == "gems")
                    row.gems = toInt(value);
                else if (name == "unlockFloorNum")
                    row.unlockFloorNum = toInt(value);
                else if (name == "unlockGems")
                    row.unlockGems = toInt(value);
                else if (name == "unlockDream")
                    row.unlockDream = toInt(value);
                else if (name == "unlockStorage")
                    row.unlockStorage = toInt(value);
                else if (name == "citizen")
                    row.citizen = toInt(value);
                else if (name == "hurryGems")
                    row.hurryGems = toInt(value);
            });

    for (auto& [sysId, row] : built.floors)
        limitCount(reader, row.citizen, kMostBeds, "sys_floor", sysId, "citizen");

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_warehouse"), "level", built.warehouses,
            [](SysWarehouseRow& row, std::string_view name, const char* value) {
                if (name == "income")
                    row.income = toInt(value);
                else if (name == "storage")
                    row.storage = toInt(value);
                else if (name == "upgradeCoins")
                    row.upgradeCoins = toInt(value);
                else if (name == "upgradeGems")
                    row.upgradeGems = toInt(value);
            });

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_task"), "id", built.tasks,
            [](SysTaskRow& row, std::string_view name, const char* value) {
                if (name == "id")
                    row.id = toInt(value);
                else if (name == "name")
                    row.name = value;
                else if (name == "description")
                    row.description = value;
                else if (name == "num")
                    row.num = intList(value);
                else if (name == "reward")
                    row.reward = toInt(value);
                else if (name == "unlock")
                    row.unlock = toInt(value);
                else if (name == "pretask")
                    row.pretask = toInt(value);
            });

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_registration"), "day", built.registrations,
            [](SysRegistrationRow& row, std::string_view name, const char* value) {
                if (name == "day")
                    row.day = toInt(value);
                else if (name == "reward")
                    row.reward = toInt(value);
                else if (name == "type")
                    row.type = toInt(value);
            });

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_newFloor"), "num", built.newFloors,
            [](SysNewFloorRow& row, std::string_view name, const char* value) {
                if (name == "time")
                    row.time = toInt(value);
                else if (name == "coins")
                    row.coins = toInt(value);
                else if (name == "gems")
                    row.gems = toInt(value);
            });

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_config"), "type", built.configs,
            [](int& row, std::string_view name, const char* value) {
                if (name == "value") row = toInt(value);
            });

    if (!goOn()) return std::nullopt;
    readList(reader, std::string("sys_shop"), built.shops,
             [](SysShopRow& row, std::string_view name, const char* value) {
                 if (name == "gems")
                     row.gems = toInt(value);
                 else if (name == "goods")
                     row.goods = toInt(value);
                 else if (name == "coins")
                     row.coins = toInt(value);
             });

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_recruit"), "buttonId", built.recruits,
            [](SysRecruitRow& row, std::string_view name, const char* value) {
                if (name == "gems")
                    row.gems = toInt(value);
                else if (name == "coins")
                    row.coins = toInt(value);
                else if (name == "probability")
                    row.probability = value;
                else if (name == "citizenNum")
                    row.citizenNum = toInt(value);
                else if (name == "time")
                    row.time = toInt(value);
                else if (name == "price")
                    row.price = Utils::splitString(value, ",");
            });

    for (auto& [buttonId, row] : built.recruits)
        limitCount(reader, row.citizenNum, kMostApplicants, "sys_recruit", buttonId, "citizenNum");

    auto readText = [](std::string& row, std::string_view name, const char* value) {
        if (name == "info") row = value;
    };
    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_info_") + sources.language, "id", built.infos, readText);

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_randomDrop"), "id", built.randomDrops,
            [](SysRandomDropRow& row, std::string_view name, const char* value) {
                if (name == "id")
                    row.id = toInt(value);
                else if (name == "random")
                    row.random = intList(value);
                else if (name == "time")
                    row.time = intList(value);
                else if (name == "coins")
                    row.coins = intList(value);
                else if (name == "gems")
                    row.gems = intList(value);
                else if (name == "goods")
                    row.goods = intList(value);
            });

    if (!goOn()) return std::nullopt;
    readList(reader, std::string("sys_activefloor"), built.activeFloors,
             [](SysActiveFloorRow& row, std::string_view name, const char* value) {
                 if (name == "sysId")
                     row.sysId = toInt(value);
                 else if (name == "endTime")
                     row.endTime = toInt(value);
                 else if (name == "sale")
                     row.sale = toInt(value);
                 else if (name == "position")
                     row.position = positionMap(value);
             });

    if (!goOn()) return std::nullopt;
    readMap(reader, std::string("sys_weibo"), "id", built.weibos, readText);

    reader.close();
    return Read{std::move(built), reader.takeLines()};
}

std::string XMLInfo::getInfo(int id) {
    if (const std::string* text = find(tables.infos, id)) return *text;
    if (firstMiss(misses.infos, id)) MODEL_REPORT("not found xmlInfo->sysInfo:%d", id);
    return {};
}

const SysRecruitRow* XMLInfo::getRecruit(int buttonId) {
    const SysRecruitRow* row = find(tables.recruits, buttonId);
    if (!row && firstMiss(misses.recruits, buttonId)) MODEL_REPORT("not found xmlInfo->recruit:%d", buttonId);
    return row;
}

int XMLInfo::getConfig(const std::string& type) {
    if (const int* value = find(tables.configs, type)) return *value;
    if (firstMiss(misses.configs, type)) MODEL_REPORT("not found xmlInfo->config:%s", type.c_str());
    return 0;
}

const SysNewFloorRow* XMLInfo::getNewFloor(int num) {
    const SysNewFloorRow* row = find(tables.newFloors, num);
    if (!row && firstMiss(misses.newFloors, num)) MODEL_REPORT("not found xmlInfo->newFloor:%d", num);
    return row;
}

const SysFloorRow* XMLInfo::getFloor(int sysId) {
    const SysFloorRow* row = find(tables.floors, sysId);
    if (!row && firstMiss(misses.floors, sysId)) MODEL_REPORT("not found xmlInfo->floor:%d", sysId);
    return row;
}

const SysCitizenRow* XMLInfo::getCitizen(int citizenId) {
    const SysCitizenRow* row = find(tables.citizens, citizenId);
    if (!row && firstMiss(misses.citizens, citizenId))
        MODEL_REPORT("not found xmlInfo->citizen:%d", citizenId);
    return row;
}

const SysWarehouseRow* XMLInfo::getWareHouse(int level) {
    const SysWarehouseRow* row = find(tables.warehouses, level);
    if (!row && firstMiss(misses.warehouses, level)) MODEL_REPORT("not found xmlInfo->wareHouse:%d", level);
    return row;
}

const SysRegistrationRow* XMLInfo::getDayMark(int day) {
    const SysRegistrationRow* row = find(tables.registrations, day);
    if (!row && firstMiss(misses.dayMarks, day)) MODEL_REPORT("not found xmlInfo->dayMark:%d", day);
    return row;
}

std::string XMLInfo::getContent(int id) {
    if (const std::string* text = find(tables.weibos, id)) return *text;
    if (firstMiss(misses.weibos, id)) MODEL_REPORT("not found xmlInfo->weiboType:%d", id);
    return {};
}

const SysTaskRow* XMLInfo::getTask(int id) {
    return find(tables.tasks, id);
}

const SysRandomDropRow* XMLInfo::getRandomDrop(int id) {
    return find(tables.randomDrops, id);
}

const SysActiveFloorRow* XMLInfo::getActiveFloor(int sysId) {
    for (const SysActiveFloorRow& row : tables.activeFloors) {
        if (row.sysId == sysId) return &row;
    }
    return nullptr;
}

const std::map<int, SysCitizenRow>& XMLInfo::citizens() {
    return tables.citizens;
}
const std::map<int, SysFloorRow>& XMLInfo::floors() {
    return tables.floors;
}
const std::map<int, SysWarehouseRow>& XMLInfo::warehouses() {
    return tables.warehouses;
}
const std::map<int, SysTaskRow>& XMLInfo::tasks() {
    return tables.tasks;
}
const std::map<int, SysRegistrationRow>& XMLInfo::registrations() {
    return tables.registrations;
}
const std::map<int, SysNewFloorRow>& XMLInfo::newFloors() {
    return tables.newFloors;
}
const std::map<std::string, int>& XMLInfo::configs() {
    return tables.configs;
}
const std::vector<SysShopRow>& XMLInfo::shops() {
    return tables.shops;
}
const std::map<int, SysRecruitRow>& XMLInfo::recruits() {
    return tables.recruits;
}
const std::map<int, std::string>& XMLInfo::infos() {
    return tables.infos;
}
const std::map<int, SysRandomDropRow>& XMLInfo::randomDrops() {
    return tables.randomDrops;
}
const std::vector<SysActiveFloorRow>& XMLInfo::activeFloors() {
    return tables.activeFloors;
}
const std::map<int, std::string>& XMLInfo::weibos() {
    return tables.weibos;
}
