#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One resident template of "sys_citizen_<lang>", keyed by citizenId.
struct SysCitizenRow {
    std::string name;
    int dreamId = 0;
    std::string value; // skill values manager, buyer, seller: "a,b,c"
    int level = 0;
    std::string decoration; // appearance part ids, ","-separated
};

// The most beds a house has and the most applicants an advertisement
// draws: what the house and recruitment panels can show. Table rows beyond
// them are cut down when read, with one error line per row.
constexpr int kMostBeds = 9;
constexpr int kMostApplicants = 9;

// One floor kind of "sys_floor_<lang>", keyed by sysId.
struct SysFloorRow {
    std::string name;
    int goods = 0;
    int time = 0; // seconds (the file gives minutes)
    int income = 0;
    int coins = 0;
    int gems = 0;
    int unlockFloorNum = 0;
    int unlockGems = 0;
    int unlockDream = 0;
    int unlockStorage = 0;
    int citizen = 0; // beds of a house
    int hurryGems = 0;
};

// One warehouse level of "sys_warehouse", keyed by level.
struct SysWarehouseRow {
    int income = 0; // goods per minute
    int storage = 0;
    int upgradeCoins = 0;
    int upgradeGems = 0;
};

// One task of "sys_task", keyed by id.
struct SysTaskRow {
    int id = 0;
    std::string name;
    std::string description;
    std::vector<int> num;
    int reward = 0;
    int unlock = 0;
    int pretask = 0;
};
using TaskConfig = SysTaskRow;

// One sign-in day of "sys_registration", keyed by day.
struct SysRegistrationRow {
    int day = 0;
    int reward = 0;
    int type = 0;
};
using DayMarkReward = SysRegistrationRow;

// The price and build time of a new floor, "sys_newFloor", keyed by num.
struct SysNewFloorRow {
    int time = 0; // seconds
    int coins = 0;
    int gems = 0;
};

// One gems exchange offer of "sys_shop" (file order, no key).
struct SysShopRow {
    int gems = 0;
    int goods = 0;
    int coins = 0;
};

// One advertisement kind of "sys_recruit", keyed by buttonId.
struct SysRecruitRow {
    int gems = 0;
    int coins = 0;
    std::string probability; // cumulative thresholds out of 1000, ","-separated
    int citizenNum = 0;
    int time = 0; // seconds
    std::vector<std::string> price;
};

// The drop rule of one resident type, "sys_randomDrop", keyed by id.
struct SysRandomDropRow {
    int id = 0;
    std::vector<int> random;
    std::vector<int> time; // minutes
    std::vector<int> coins;
    std::vector<int> gems;
    std::vector<int> goods;
};
using RandomDropRule = SysRandomDropRow;

// One limited-time shop offer of "sys_activefloor" (file order).
struct SysActiveFloorRow {
    int sysId = 0;
    int endTime = 0;             // seconds since 1970
    int sale = 0;                // percent off
    std::map<int, int> position; // corner -> mark
};

// The game's static data tables, read from the enciphered files of the
// bundle (or their newer copies in Documents). The tables in use are main
// thread only; rows stay valid until the next loadAllXml, installXml or
// clearAllXml. A read of all thirteen files (readAllXml) touches nothing but
// the files, so it may run on another thread and swap in on the main thread.
class XMLInfo {
  public:
    // The table key text (from the settings). An empty text puts the
    // built-in default back.
    static void setKey(const std::string& keyText);
    // The language code of the per-language tables ("zh-Hans").
    static void setLanguage(const std::string& code);

    // The thirteen tables, as one read builds them.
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
    // What a read goes by: the key, the language and the folders as they
    // are when the read is asked for.
    struct Sources {
        std::string key;
        std::string language;
        std::string bundleDir;
        std::string homeDir; // holding Documents/; empty: the bundle's tables only
    };
    // One error line of a read, with the place in the code that made it and
    // the table file it was reading.
    struct ReadLine {
        const char* file;
        const char* func;
        int line;
        std::string text;
        std::string table;
    };
    // The tables of one read and the error lines it made, still to be said.
    struct Read {
        Tables tables;
        std::vector<ReadLine> lines;
        // The tables whose copy in Documents does not load or is no table of
        // its file (isTableOf, or larger than maxTableBytes): the bundle's
        // was read in its place. In the order a read takes them.
        std::vector<std::string> strays;
    };
    // What a read does with a copy in Documents that gives way to the
    // bundle's file: keeps it aside as "<file>.bad", with an error line, or
    // leaves it where it is, for the caller to let go of with its version.
    enum class BadCopies { KeepAside, LeaveInPlace };

    // The key, language and folders set now. Main thread.
    static Sources sources();
    // Reads all thirteen files, each deciphered and parsed once: a missing or
    // bad one gives an empty table (and a line); a copy in Documents that
    // does not load or is no table of its file gives way to the bundle's
    // (`badCopies`). `stopped`, when given, is asked before each file: true
    // gives up the read (nullopt). Any thread; it touches only the files.
    static std::optional<Read> readAllXml(const Sources& sources, const std::function<bool()>& stopped = {},
                                          BadCopies badCopies = BadCopies::KeepAside);
    // Puts the read's tables in use in one step and says its lines (as
    // MODEL_REPORT does); the remembered misses are forgotten. Returns the
    // tables it replaced, for the caller to let go of where it likes. Main
    // thread.
    static Tables installXml(Read read);
    // The tables in use, whole. Main thread.
    static const Tables& tablesInUse();
    // Copies into `into` the table of that file name (in the language set
    // now) from `from`; a name of no table copies nothing.
    static void takeTable(Tables& into, const Tables& from, const std::string& fileName);
    // Empties every table and reads all thirteen files again, here and now.
    static void loadAllXml();
    // Empties every table and forgets remembered misses.
    static void clearAllXml();
    // Whether the bytes are a table of the file of that name: they decipher
    // with the sources' key, parse as an XML document with a root element,
    // and a row of it is one of the table's: it carries the table's key (a
    // table without a key: an attribute the game reads of it), and no other
    // table reads more of its attributes. A row may leave out any other
    // attribute: its field keeps its default. The limited-time offers may
    // have no row at all. A table of another kind (a task table named as the
    // floor kinds, an empty one) is none; else `reason` says why. Any thread.
    static bool isTableOf(const Sources& sources, const std::string& fileName, const std::string& bytes,
                          std::string* reason = nullptr);
    // The most bytes a table file of that name may hold: kTableGrowth times
    // the bundle's file of the name, and never less than kMinTableBytes. A
    // larger copy in Documents is not read (the bundle's is) and a larger
    // download is refused: a table of megabytes would take the game's
    // tables queue seconds to read, again at every update. Any thread (it
    // reads only the bundle folder, set once at start).
    static std::size_t maxTableBytes(const std::string& fileName);
    static constexpr std::size_t kTableGrowth = 16;
    static constexpr std::size_t kMinTableBytes = 64 * 1024;
    // The most bytes the tables the game server sends in one answer may
    // hold together: the largest of the named tables at its own bound, and
    // the bundle's files of all of them once more as shipped. So one table
    // grown to its bound comes with all the others as they are, while every
    // table at its own bound at once (what a load need never take) does not.
    // Any thread, as maxTableBytes.
    static std::size_t maxTablesBytes(const std::vector<std::string>& fileNames);

    // The keys the lookups below reported missing since the tables were put
    // in use: each is reported once.
    struct Misses {
        std::set<int> infos, recruits, newFloors, floors, citizens, warehouses, dayMarks, weibos;
        std::set<std::string> configs;
    };
    // The misses reported so far, handed over and forgotten; restoreMisses
    // puts them back (a trial's misses are not the game's: ModelTrial).
    static Misses takeMisses();
    static void restoreMisses(Misses misses);

    // Lookups by key. A missing key writes one error line and is then
    // remembered (no further lines) until the next loadAllXml.
    static std::string getInfo(int id);
    static const SysRecruitRow* getRecruit(int buttonId);
    static int getConfig(const std::string& type);
    static const SysNewFloorRow* getNewFloor(int num);
    static const SysFloorRow* getFloor(int sysId);
    static const SysCitizenRow* getCitizen(int citizenId);
    static const SysWarehouseRow* getWareHouse(int level);
    static const SysRegistrationRow* getDayMark(int day);
    static std::string getContent(int id);
    // Lookups without a report: nullptr when missing.
    static const SysTaskRow* getTask(int id);
    static const SysRandomDropRow* getRandomDrop(int id);
    // The first row in file order with that sysId, or nullptr.
    static const SysActiveFloorRow* getActiveFloor(int sysId);

    // Whole tables, for walks and counts (maps in key order, lists in file order).
    static const std::map<int, SysCitizenRow>& citizens();
    static const std::map<int, SysFloorRow>& floors();
    static const std::map<int, SysWarehouseRow>& warehouses();
    static const std::map<int, SysTaskRow>& tasks();
    static const std::map<int, SysRegistrationRow>& registrations();
    static const std::map<int, SysNewFloorRow>& newFloors();
    static const std::map<std::string, int>& configs();
    static const std::vector<SysShopRow>& shops();
    static const std::map<int, SysRecruitRow>& recruits();
    static const std::map<int, std::string>& infos();
    static const std::map<int, SysRandomDropRow>& randomDrops();
    static const std::vector<SysActiveFloorRow>& activeFloors();
    static const std::map<int, std::string>& weibos();
};
