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
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

// The table key built into the game; the settings normally supply the same.
constexpr const char* kDefaultTableKey = "tWr9#Lk2Qm7";

std::string tableKey = kDefaultTableKey;
std::string languageCode = "zh-Hans";

// The tables in use. Main thread only.
XMLInfo::Tables tables;

// Keys already reported missing; no second report until the next load.
XMLInfo::Misses misses;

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
    // Whether a parsed document is a table of the file opened; else `why` says why not.
    using KindCheck = std::function<bool(const tinyxml2::XMLDocument& document, std::string& why)>;

    TableReader(const XMLInfo::Sources& sources, XMLInfo::BadCopies badCopies)
        : sources_(sources), badCopies_(badCopies) {}

    // Finds, deciphers and parses one table file; the first row element, or
    // nullptr (with one error line when the file is missing or bad). A copy
    // in Documents that does not load or is no table of its file
    // (`ofItsKind`) gives way to the bundle's file. The document lives until
    // the next openXml.
    const tinyxml2::XMLElement* openXml(const std::string& fileName, const KindCheck& ofItsKind);
    // Lets go of the open document.
    void close() { document_.reset(); }

    // One error line, with the place in the code that made it.
    void report(const char* file, const char* func, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    std::vector<XMLInfo::ReadLine> takeLines() { return std::move(lines_); }
    // The tables whose copy in Documents gave way to the bundle's, in the order read.
    std::vector<std::string> takeStrays() { return std::move(strays_); }
    const std::string& language() const { return sources_.language; }

  private:
    void keepAside(const std::string& path, const std::string& fileName, const std::string& reason);

    const XMLInfo::Sources& sources_;
    const XMLInfo::BadCopies badCopies_;
    std::vector<std::string> strays_;
    std::unique_ptr<tinyxml2::XMLDocument> document_;
    std::vector<XMLInfo::ReadLine> lines_;
    std::string reading_; // the table file opened last
};

// An error line of a read, kept to be said on the main thread as MODEL_REPORT says it.
#define READ_REPORT(reader, ...) (reader).report(__FILE__, __func__, __LINE__, __VA_ARGS__)

int toInt(const char* value) {
    return Utils::stringToInt(value);
}

// One attribute the game reads of a table's rows, and what it sets in a row.
template <typename Row> struct Column {
    const char* name;
    void (*read)(Row& row, const char* value);
};

// One of the thirteen tables: its file (a per-language one's name ends in
// the language's code), the attribute its rows are keyed by (none: a list in
// file order), the attributes the game reads of a row, and whether a table
// of it may hold no row at all.
template <typename Row> struct TableForm {
    const char* file;
    bool perLanguage;
    const char* key;
    std::span<const Column<Row>> columns;
    bool mayBeEmpty;
};

template <typename Row> std::string fileOf(const TableForm<Row>& form, const std::string& language) {
    return form.perLanguage ? form.file + language : std::string(form.file);
}

template <typename Member> struct RowOf;
template <typename Row, typename Field> struct RowOf<Field Row::*> { using Type = Row; };
template <auto Field> void asInt(typename RowOf<decltype(Field)>::Type& row, const char* value) {
    row.*Field = toInt(value);
}
template <auto Field> void asText(typename RowOf<decltype(Field)>::Type& row, const char* value) {
    row.*Field = value;
}
template <auto Field> void asInts(typename RowOf<decltype(Field)>::Type& row, const char* value) {
    row.*Field = intList(value);
}

const Column<SysCitizenRow> kCitizenColumns[] = {
    {"name", asText<&SysCitizenRow::name>},
    {"dreamId", asInt<&SysCitizenRow::dreamId>},
    {"value", asText<&SysCitizenRow::value>},
    {"level", asInt<&SysCitizenRow::level>},
    {"decoration", asText<&SysCitizenRow::decoration>},
};
const Column<SysFloorRow> kFloorColumns[] = {
    {"name", asText<&SysFloorRow::name>},
    {"goods", asInt<&SysFloorRow::goods>},
    {"time", [](SysFloorRow& row, const char* value) { row.time = minutesToSeconds(toInt(value)); }},
    {"income", asInt<&SysFloorRow::income>},
    {"coins", asInt<&SysFloorRow::coins>},
    {"gems", asInt<&SysFloorRow::gems>},
    {"unlockFloorNum", asInt<&SysFloorRow::unlockFloorNum>},
    {"unlockGems", asInt<&SysFloorRow::unlockGems>},
    {"unlockDream", asInt<&SysFloorRow::unlockDream>},
    {"unlockStorage", asInt<&SysFloorRow::unlockStorage>},
    {"citizen", asInt<&SysFloorRow::citizen>},
    {"hurryGems", asInt<&SysFloorRow::hurryGems>},
};
const Column<SysWarehouseRow> kWarehouseColumns[] = {
    {"income", asInt<&SysWarehouseRow::income>},
    {"storage", asInt<&SysWarehouseRow::storage>},
    {"upgradeCoins", asInt<&SysWarehouseRow::upgradeCoins>},
    {"upgradeGems", asInt<&SysWarehouseRow::upgradeGems>},
};
const Column<SysTaskRow> kTaskColumns[] = {
    {"id", asInt<&SysTaskRow::id>},
    {"name", asText<&SysTaskRow::name>},
    {"description", asText<&SysTaskRow::description>},
    {"num", asInts<&SysTaskRow::num>},
    {"reward", asInt<&SysTaskRow::reward>},
    {"unlock", asInt<&SysTaskRow::unlock>},
    {"pretask", asInt<&SysTaskRow::pretask>},
};
const Column<SysRegistrationRow> kRegistrationColumns[] = {
    {"day", asInt<&SysRegistrationRow::day>},
    {"reward", asInt<&SysRegistrationRow::reward>},
    {"type", asInt<&SysRegistrationRow::type>},
};
const Column<SysNewFloorRow> kNewFloorColumns[] = {
    {"time", asInt<&SysNewFloorRow::time>},
    {"coins", asInt<&SysNewFloorRow::coins>},
    {"gems", asInt<&SysNewFloorRow::gems>},
};
const Column<int> kConfigColumns[] = {
    {"value", [](int& row, const char* value) { row = toInt(value); }},
};
const Column<SysShopRow> kShopColumns[] = {
    {"gems", asInt<&SysShopRow::gems>},
    {"goods", asInt<&SysShopRow::goods>},
    {"coins", asInt<&SysShopRow::coins>},
};
const Column<SysRecruitRow> kRecruitColumns[] = {
    {"gems", asInt<&SysRecruitRow::gems>},
    {"coins", asInt<&SysRecruitRow::coins>},
    {"probability", asText<&SysRecruitRow::probability>},
    {"citizenNum", asInt<&SysRecruitRow::citizenNum>},
    {"time", asInt<&SysRecruitRow::time>},
    {"price", [](SysRecruitRow& row, const char* value) { row.price = Utils::splitString(value, ","); }},
};
// The player texts and the share texts alike.
const Column<std::string> kTextColumns[] = {
    {"info", [](std::string& row, const char* value) { row = value; }},
};
const Column<SysRandomDropRow> kRandomDropColumns[] = {
    {"id", asInt<&SysRandomDropRow::id>},      {"random", asInts<&SysRandomDropRow::random>},
    {"time", asInts<&SysRandomDropRow::time>}, {"coins", asInts<&SysRandomDropRow::coins>},
    {"gems", asInts<&SysRandomDropRow::gems>}, {"goods", asInts<&SysRandomDropRow::goods>},
};
const Column<SysActiveFloorRow> kActiveFloorColumns[] = {
    {"sysId", asInt<&SysActiveFloorRow::sysId>},
    {"endTime", asInt<&SysActiveFloorRow::endTime>},
    {"sale", asInt<&SysActiveFloorRow::sale>},
    {"position", [](SysActiveFloorRow& row, const char* value) { row.position = positionMap(value); }},
};

const TableForm<SysCitizenRow> kCitizens{"sys_citizen_", true, "citizenId", kCitizenColumns, false};
const TableForm<SysFloorRow> kFloors{"sys_floor_", true, "sysId", kFloorColumns, false};
const TableForm<SysWarehouseRow> kWarehouses{"sys_warehouse", false, "level", kWarehouseColumns, false};
const TableForm<SysTaskRow> kTasks{"sys_task", false, "id", kTaskColumns, false};
const TableForm<SysRegistrationRow> kRegistrations{"sys_registration", false, "day", kRegistrationColumns,
                                                   false};
const TableForm<SysNewFloorRow> kNewFloors{"sys_newFloor", false, "num", kNewFloorColumns, false};
const TableForm<int> kConfigs{"sys_config", false, "type", kConfigColumns, false};
const TableForm<SysShopRow> kShops{"sys_shop", false, nullptr, kShopColumns, false};
const TableForm<SysRecruitRow> kRecruits{"sys_recruit", false, "buttonId", kRecruitColumns, false};
const TableForm<std::string> kInfos{"sys_info_", true, "id", kTextColumns, false};
const TableForm<SysRandomDropRow> kRandomDrops{"sys_randomDrop", false, "id", kRandomDropColumns, false};
// No limited-time offer may be running.
const TableForm<SysActiveFloorRow> kActiveFloors{"sys_activefloor", false, nullptr, kActiveFloorColumns,
                                                 true};
const TableForm<std::string> kWeibos{"sys_weibo", false, "id", kTextColumns, false};

// The thirteen tables in the order a read takes them, each with the member
// of the tables its rows go to; `visit` answers whether to go on, and so
// does this.
template <typename Visit> bool forEachTable(Visit&& visit) {
    using T = XMLInfo::Tables;
    return visit(kCitizens, &T::citizens) && visit(kFloors, &T::floors) &&
           visit(kWarehouses, &T::warehouses) && visit(kTasks, &T::tasks) &&
           visit(kRegistrations, &T::registrations) && visit(kNewFloors, &T::newFloors) &&
           visit(kConfigs, &T::configs) && visit(kShops, &T::shops) && visit(kRecruits, &T::recruits) &&
           visit(kInfos, &T::infos) && visit(kRandomDrops, &T::randomDrops) &&
           visit(kActiveFloors, &T::activeFloors) && visit(kWeibos, &T::weibos);
}

// A row with defaults, each attribute the game reads of it set by name.
template <typename Row> Row readRow(const TableForm<Row>& form, const tinyxml2::XMLElement& element) {
    Row row{};
    for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const std::string_view name = attribute->Name();
        for (const Column<Row>& column : form.columns) {
            if (name == column.name) column.read(row, attribute->Value());
        }
    }
    return row;
}

// How many of the row's attributes the table reads: its key and the
// attributes the game reads of its rows, each counted once.
template <typename Row>
std::size_t attributesRead(const TableForm<Row>& form, const tinyxml2::XMLElement& element) {
    std::size_t count = 0;
    bool keyRead = false;
    for (const Column<Row>& column : form.columns) {
        if (element.Attribute(column.name) == nullptr) continue;
        ++count;
        keyRead = keyRead || (form.key != nullptr && std::string_view(column.name) == form.key);
    }
    if (form.key != nullptr && !keyRead && element.Attribute(form.key) != nullptr) ++count;
    return count;
}

// Whether the element is a row of the table. A row may leave out any
// attribute but its key (the field keeps its default); a row of a table
// without a key carries at least one attribute of it. It is no row of the
// table when another table reads more of its attributes (a floor kind
// carries the gems, goods and coins of an exchange offer and much more, and
// is no offer). Else `why` says what it lacks or is.
template <typename Row>
bool isRowOf(const TableForm<Row>& form, const tinyxml2::XMLElement& element, const std::string& language,
             std::string& why) {
    if (form.key != nullptr && element.Attribute(form.key) == nullptr) {
        why = std::string("lacks ") + form.key;
        return false;
    }
    const std::size_t read = attributesRead(form, element);
    if (read == 0) {
        why = "carries no attribute of it";
        return false;
    }
    return forEachTable([&](const auto& other, auto) {
        if (attributesRead(other, element) <= read) return true;
        why = "is one of " + fileOf(other, language);
        return false;
    });
}

// Whether the document is a table of the form: a row of it is one of the
// table's rows (the limited-time offers may have no row at all). Else `why`
// says why not.
template <typename Row>
bool holdsTable(const TableForm<Row>& form, const tinyxml2::XMLDocument& document, const std::string& language,
                const std::string& fileName, std::string& why) {
    const tinyxml2::XMLElement* row = document.RootElement()->FirstChildElement();
    if (row == nullptr) {
        why = "table file has no row:" + fileName;
        return form.mayBeEmpty;
    }
    std::string first, later;
    if (isRowOf(form, *row, language, first)) return true;
    for (row = row->NextSiblingElement(); row != nullptr; row = row->NextSiblingElement())
        if (isRowOf(form, *row, language, later)) return true;
    why = "no row of the table file is one of its table (the first " + first + "):" + fileName;
    return false;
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

XMLInfo::Misses XMLInfo::takeMisses() {
    return std::exchange(misses, Misses{});
}

void XMLInfo::restoreMisses(Misses kept) {
    misses = std::move(kept);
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

bool XMLInfo::isTableOf(const Sources& sources, const std::string& fileName, const std::string& bytes,
                        std::string* reason) {
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    std::unique_ptr<tinyxml2::XMLDocument> document = parseTable(bytes, sources.key, fileName, &why);
    if (!document) return false;
    bool known = false, holds = false;
    forEachTable([&](const auto& form, auto) {
        if (fileOf(form, sources.language) != fileName) return true;
        known = true;
        holds = holdsTable(form, *document, sources.language, fileName, why);
        return false;
    });
    if (!known) why = "no table of the game is named " + fileName;
    return known && holds;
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
    lines_.push_back({file, func, line, text, reading_});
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

const tinyxml2::XMLElement* TableReader::openXml(const std::string& fileName, const KindCheck& ofItsKind) {
    document_.reset();
    reading_ = fileName;
    std::string inBundle = Utils::getBundlePathIn(sources_.bundleDir, fileName);
    std::string path = sources_.homeDir.empty()
                           ? inBundle
                           : Utils::getFilePathIn(sources_.bundleDir, sources_.homeDir, fileName);
    std::string reason;
    document_ = readTable(sources_, path, fileName, &reason);
    if (path != inBundle && (!document_ || !ofItsKind(*document_, reason))) {
        // A downloaded copy that does not load, or is a table of another
        // kind, gives way to the bundle's own. It is kept aside for a look,
        // not deleted (one copy at a time, the newest: what a server sends
        // again and again never fills the disk), or left where it is for the
        // caller to let go of with its version.
        strays_.push_back(fileName);
        if (badCopies_ == XMLInfo::BadCopies::KeepAside) keepAside(path, fileName, reason);
        document_ = readTable(sources_, inBundle, fileName, &reason);
    }
    if (!document_) {
        READ_REPORT(*this, "%s", reason.c_str());
        return nullptr;
    }
    return document_->RootElement()->FirstChildElement();
}

// Whether a document read for the form is a table of it.
template <typename Row>
TableReader::KindCheck kindCheck(const TableForm<Row>& form, const TableReader& reader,
                                 const std::string& fileName) {
    return [&form, &reader, &fileName](const tinyxml2::XMLDocument& document, std::string& why) {
        return holdsTable(form, document, reader.language(), fileName, why);
    };
}

// Reads one file into a map: every row element gives a row, and the first
// row of a key stays.
template <typename Key, typename Row>
void readRows(TableReader& reader, const std::string& fileName, const TableForm<Row>& form,
              std::map<Key, Row>& table) {
    for (const tinyxml2::XMLElement* element = reader.openXml(fileName, kindCheck(form, reader, fileName));
         element;
         element = element->NextSiblingElement()) {
        const char* key = element->Attribute(form.key);
        table.emplace(key != nullptr ? keyOf<Key>(key) : Key{}, readRow(form, *element));
    }
}

// Reads one file into a list, in file order.
template <typename Row>
void readRows(TableReader& reader, const std::string& fileName, const TableForm<Row>& form,
              std::vector<Row>& table) {
    for (const tinyxml2::XMLElement* element = reader.openXml(fileName, kindCheck(form, reader, fileName));
         element;
         element = element->NextSiblingElement())
        table.push_back(readRow(form, *element));
}

// The beds of a house and the applicants of an advertisement, kept to what
// the panels show; the other tables have no such count.
void limitCounts(TableReader& reader, std::map<int, SysFloorRow>& floors) {
    for (auto& [sysId, row] : floors)
        limitCount(reader, row.citizen, kMostBeds, "sys_floor", sysId, "citizen");
}
void limitCounts(TableReader& reader, std::map<int, SysRecruitRow>& recruits) {
    for (auto& [buttonId, row] : recruits)
        limitCount(reader, row.citizenNum, kMostApplicants, "sys_recruit", buttonId, "citizenNum");
}
template <typename Table> void limitCounts(TableReader&, Table&) {}

} // namespace

XMLInfo::Sources XMLInfo::sources() {
    return {tableKey, languageCode, Utils::bundleDir(), Utils::homeDir()};
}

void XMLInfo::loadAllXml() {
    clearAllXml();
    installXml(*readAllXml(sources()));
}

const XMLInfo::Tables& XMLInfo::tablesInUse() {
    return tables;
}

void XMLInfo::takeTable(Tables& into, const Tables& from, const std::string& fileName) {
    forEachTable([&](const auto& form, auto member) {
        if (fileOf(form, languageCode) != fileName) return true;
        into.*member = from.*member;
        return false;
    });
}

XMLInfo::Tables XMLInfo::installXml(Read read) {
    std::swap(tables, read.tables);
    misses = Misses{};
    for (const ReadLine& line : read.lines)
        General::reportError(line.file, line.func, line.line, line.text.c_str());
    return std::move(read.tables);
}

std::optional<XMLInfo::Read> XMLInfo::readAllXml(const Sources& sources, const std::function<bool()>& stopped,
                                                 BadCopies badCopies) {
    TableReader reader(sources, badCopies);
    Tables built;
    // Asked before each file.
    const bool whole = forEachTable([&](const auto& form, auto member) {
        if (stopped && stopped()) return false;
        readRows(reader, fileOf(form, sources.language), form, built.*member);
        limitCounts(reader, built.*member);
        return true;
    });
    reader.close();
    if (!whole) return std::nullopt;
    return Read{std::move(built), reader.takeLines(), reader.takeStrays()};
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
