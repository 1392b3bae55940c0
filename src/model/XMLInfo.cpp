#include "model/XMLInfo.h"

#include "model/Des.h"
#include "model/Utils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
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

// The one parsed table file, kept from openXml until the next open.
std::unique_ptr<tinyxml2::XMLDocument> document;

struct Tables {
    std::map<int, SysCitizenRow> citizens;
    std::map<int, SysFloorRow> floors;
    std::map<int, SysWarehouseRow> warehouses;
    std::map<int, SysTaskRow> tasks;
    std::map<int, SysRegistrationRow> registrations;
    std::map<int, SysNewFloorRow> newFloors;
    std::map<std::string, int> configs;
    std::vector<SysShopRow> shops;
    std::map<int, SysRecruitRow> recruits;
    std::map<int, std::string> infos;
    std::map<int, SysRandomDropRow> randomDrops;
    std::vector<SysActiveFloorRow> activeFloors;
    std::map<int, std::string> weibos;
};
Tables tables;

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

// Reads one file into a map: every row element gives a row with defaults,
// each attribute goes to `read` by name, and the first row of a key stays.
template <typename Key, typename Row, typename Read>
void readMap(const std::string& fileName, const char* keyName, std::map<Key, Row>& table, Read read) {
    for (const tinyxml2::XMLElement* element = XMLInfo::openXml(fileName); element;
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
void readList(const std::string& fileName, std::vector<Row>& table, Read read) {
    for (const tinyxml2::XMLElement* element = XMLInfo::openXml(fileName); element;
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
void limitCount(int& count, int most, const char* table, int key, const char* name) {
    if (count >= 0 && count <= most) return;
    int kept = count < 0 ? 0 : most;
    MODEL_REPORT("%s row %d: %s %d is not within 0..%d, %d is used", table, key, name, count, most, kept);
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
    document.reset();
}

namespace {

// The document of a table file's bytes, or none with the error line (naming the file) in `reason`.
std::unique_ptr<tinyxml2::XMLDocument> parseTable(const std::string& bytes, const std::string& fileName,
                                                  std::string* reason) {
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
    std::string plain = Des(Des::keyFromText(tableKey)).decipherToText(bytes);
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

} // namespace

bool XMLInfo::isReadableTable(const std::string& bytes, std::string* reason) {
    std::string ignored;
    return parseTable(bytes, "downloaded", reason != nullptr ? reason : &ignored) != nullptr;
}

std::size_t XMLInfo::maxTableBytes(const std::string& fileName) {
    std::error_code error;
    std::uintmax_t shipped = std::filesystem::file_size(Utils::bundleDir() + "/" + fileName, error);
    if (error || shipped > SIZE_MAX / kTableGrowth) shipped = 0;
    return std::max(kMinTableBytes, static_cast<std::size_t>(shipped) * kTableGrowth);
}

namespace {

// The parsed table at `path`, or none with the reason.
std::unique_ptr<tinyxml2::XMLDocument> readTable(const std::string& path, const std::string& fileName,
                                                 std::string* reason) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > XMLInfo::maxTableBytes(fileName)) {
        *reason = "table file is larger than " + std::to_string(XMLInfo::maxTableBytes(fileName)) +
                  " bytes:" + fileName;
        return nullptr;
    }
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        *reason = "cannot read table file:" + fileName;
        return nullptr;
    }
    return parseTable(bytes, fileName, reason);
}

// Moves the copy at `path` that does not load to "<path>.bad", in place of
// any other table's copy kept aside there.
void keepAside(const std::string& path, const std::string& fileName, const std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path aside = path + ".bad";
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path(), ignored))
        if (entry.path().extension() == ".bad" && entry.path() != aside) fs::remove(entry.path(), ignored);
    fs::rename(path, aside, ignored);
    MODEL_REPORT("%s; the copy in Documents is kept as %s.bad and the bundle's copy is read", reason.c_str(),
                 fileName.c_str());
}

} // namespace

const tinyxml2::XMLElement* XMLInfo::openXml(const std::string& fileName) {
    document.reset();
    std::string path = Utils::getFilePath(fileName);
    std::string inBundle = Utils::getBundlePath(fileName);
    std::string reason;
    document = readTable(path, fileName, &reason);
    if (!document && path != inBundle) {
        // A downloaded copy that does not load gives way to the bundle's own;
        // it is kept aside for a look, not deleted. One copy is kept aside at
        // a time, the newest: what a server sends again and again never fills
        // the disk.
        keepAside(path, fileName, reason);
        document = readTable(inBundle, fileName, &reason);
    }
    if (!document) {
        MODEL_REPORT("%s", reason.c_str());
        return nullptr;
    }
    return document->RootElement()->FirstChildElement();
}

void XMLInfo::loadAllXml() {
    clearAllXml();

    readMap(std::string("sys_citizen_") + languageCode, "citizenId", tables.citizens,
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

    readMap(std::string("sys_floor_") + languageCode, "sysId", tables.floors,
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

    for (auto& [sysId, row] : tables.floors)
        limitCount(row.citizen, kMostBeds, "sys_floor", sysId, "citizen");

    readMap(std::string("sys_warehouse"), "level", tables.warehouses,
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

    readMap(std::string("sys_task"), "id", tables.tasks,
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

    readMap(std::string("sys_registration"), "day", tables.registrations,
            [](SysRegistrationRow& row, std::string_view name, const char* value) {
                if (name == "day")
                    row.day = toInt(value);
                else if (name == "reward")
                    row.reward = toInt(value);
                else if (name == "type")
                    row.type = toInt(value);
            });

    readMap(std::string("sys_newFloor"), "num", tables.newFloors,
            [](SysNewFloorRow& row, std::string_view name, const char* value) {
                if (name == "time")
                    row.time = toInt(value);
                else if (name == "coins")
                    row.coins = toInt(value);
                else if (name == "gems")
                    row.gems = toInt(value);
            });

    readMap(std::string("sys_config"), "type", tables.configs,
            [](int& row, std::string_view name, const char* value) {
                if (name == "value") row = toInt(value);
            });

    readList(std::string("sys_shop"), tables.shops,
             [](SysShopRow& row, std::string_view name, const char* value) {
                 if (name == "gems")
                     row.gems = toInt(value);
                 else if (name == "goods")
                     row.goods = toInt(value);
                 else if (name == "coins")
                     row.coins = toInt(value);
             });

    readMap(std::string("sys_recruit"), "buttonId", tables.recruits,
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

    for (auto& [buttonId, row] : tables.recruits)
        limitCount(row.citizenNum, kMostApplicants, "sys_recruit", buttonId, "citizenNum");

    auto readText = [](std::string& row, std::string_view name, const char* value) {
        if (name == "info") row = value;
    };
    readMap(std::string("sys_info_") + languageCode, "id", tables.infos, readText);

    readMap(std::string("sys_randomDrop"), "id", tables.randomDrops,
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

    readList(std::string("sys_activefloor"), tables.activeFloors,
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

    readMap(std::string("sys_weibo"), "id", tables.weibos, readText);

    document.reset();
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
