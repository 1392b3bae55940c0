#include "GameSession.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/TimerEventManage.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"
#include "platform/Settings.h"

#include <ostream>

namespace {

// Prints what leaves the model, one line each, stamped with the game second.
// The goods bar (every second) and the countdowns are left out.
class PrintingPort : public ModelPort {
  public:
    PrintingPort(std::ostream& out, const int& second) : out_(out), second_(second) {}
    void addDataErrorLine(const std::string& line) override { line_() << "error: " << line << "\n"; }
    void dispatchViewEvent(int id, int command, void* key, void* data) override;
    void writeBehaviourLog(const std::string& record) override { line_() << "record " << record << "\n"; }
    void saveGameDataIfGuideDone() override { line_() << "save requested\n"; }
    void requestRestoreGameData() override { line_() << "restore of the backup requested\n"; }
    void requestPlayerCreateView() override { line_() << "character creation requested\n"; }
    void requestAddPlayerCitizen() override { line_() << "player's resident requested\n"; }
    void reportScore(const std::string& id, int value) override {
        line_() << "score " << id << " = " << value << "\n";
    }

  private:
    std::ostream& line_() { return out_ << "  [" << second_ << "s] "; }
    static int at(void* p, int i = 0) { return p ? static_cast<const int*>(p)[i] : 0; }
    static const char* text(void* p) { return p ? static_cast<const char*>(p) : ""; }

    std::ostream& out_;
    const int& second_;
};

void PrintingPort::dispatchViewEvent(int id, int command, void* key, void* data) {
    if (id == 3005 || (id == 1001 && command == 8)) return;
    std::ostream& out = line_();
    out << "view " << id << "/" << command << ": ";
    if (command == 2) {
        out << "close";
    } else if (id == 1001 && command == 11) {
        out << "all floors built";
    } else if (id == 1001) {
        // Commands 4, 5 and 6 carry no key.
        int floor = command == 4 ? static_cast<FloorInfo*>(data)->floorNum : key ? at(key) : at(data);
        out << "floor " << floor;
        switch (command) {
        case 4:
            out << " added (" << static_cast<FloorInfo*>(data)->name << ")";
            break;
        case 5:
            out << " removed";
            break;
        case 6:
            out << " opened";
            break;
        case 9:
            out << " icon " << at(data);
            break;
        case 10:
            out << " beds " << at(data) << "/" << at(data, 1);
            break;
        case 12:
            out << " level " << at(data);
            break;
        case 13:
            out << " dream jobs " << at(data);
            break;
        case 100:
            out << " shows resident " << static_cast<CitizenInfo*>(data)->citizenId;
            break;
        case 101:
            out << " hides resident " << at(data);
            break;
        }
    } else if (id == 2001 || id == 2002 || id == 2003 || id == 2016) {
        if (command == 3) out << text(data);
        if (id == 2016) out << " (" << at(key) << " gems)";
    } else if (id == 2008 || id == 3012) {
        out << "key " << at(key) << ", data " << at(data)
            << (id == 3012 ? " " + std::to_string(at(data, 1)) : "");
    } else if (id == 4003) {
        out << "loaded " << *static_cast<double*>(data);
    } else if (id == 3002) {
        out << "tab " << at(key);
    } else if (id == 4001) {
        if (command == 7)
            out << "next floor costs " << at(data);
        else
            out << text(key)
                << (std::string(text(key)) == "triggerGuide" ? " " + std::to_string(at(data)) : "");
    } else if (id == 4002) {
        out << "sound " << text(data);
    } else if (id >= 3006 && id <= 3010) {
        out << at(data);
    }
    out << "\n";
}

// A small tower: hall, warehouse, a house of two residents, a shop whose
// sale ends after 20 s (its manager works in her dream job) and a shop
// under construction that opens after 45 s.
void buildTower() {
    int64_t now = Utils::now();
    auto add = [](int id, int sysId) {
        FloorInfo* info = FloorInfo::getFinishFloorInfo(id, sysId, id);
        General::floorInfoMap[id].reset(info);
        return info;
    };
    add(1, 1001);
    add(2, 4001);
    FloorInfo* house = add(3, 5001);
    FloorInfo* shop = add(4, 6001);
    FloorInfo* build = FloorInfo::getBuildFloorInfo(5, 6002);
    build->endTime = static_cast<int>(now + 45);
    General::floorInfoMap[5].reset(build);
    BedInfo& beds = *house->bedInfo;
    size_t bed = 0;
    for (int id : {10001, 10003}) {
        if (bed >= beds.citizenIds.size()) break; // tables without the house's beds
        auto* resident = new CitizenInfo(id);
        resident->homeId = 3;
        General::CitizenInfoMap[id].reset(resident);
        beds.citizenIds[bed] = id;
        beds.bedStates[bed++] = BED_OCCUPIED;
    }
    if (auto manager = General::CitizenInfoMap.find(10001); manager != General::CitizenInfoMap.end()) {
        manager->second->shopId = 4;
        manager->second->citizenPosition = 0;
    }
    shop->isActive = true;
    shop->setOrderInfo(10001, 0, 0, static_cast<int>(now + 20), 60, 75, 2);

    UserInfo& user = General::userInfo[0];
    user.uId = Utils::getMacAddressId();
    user.guideFlag = 100;
    user.isCreatePlayer = true;
    user.coins = 5000;
    user.gems = 20;
    user.goods = 300;
    user.lasttime = static_cast<int>(now);
}

} // namespace

GameSession::GameSession(const RunOptions& options, std::ostream& out) : options_(options), out_(out) {
    if (!options_.bundleDir.empty()) paths_.setBundleDir(options_.bundleDir);
    if (!options_.homeDir.empty()) paths_.setHomeDir(options_.homeDir);
}

GameSession::~GameSession() {
    if (gameClock_) gameClock_->invalidate();
    if (port_) ModelPort::install(nullptr);
    if (modelClock_) ModelClock::install(nullptr);
}

void GameSession::start(platform::RunLoop& loop) {
    std::string settingsError;
    platform::Settings settings = platform::Settings::load(
        options_.settings.empty() ? paths_.bundleDir() / platform::Settings::kFileName
                                  : std::filesystem::path(options_.settings),
        &settingsError);
    if (!settingsError.empty()) out_ << "settings: " << settingsError << "\n";
    out_ << "settings: " << settings.describe() << "\n";

    modelClock_ = std::make_unique<PlatformModelClock>(loop.clock());
    port_ = std::make_unique<PrintingPort>(out_, ticks_);
    ModelClock::install(modelClock_.get());
    ModelPort::install(port_.get());

    paths_.documentsDir();
    Utils::setPaths(paths_.bundleDir().string(), paths_.homeDir().string());
    XMLInfo::setKey(settings.tableKey());
    XMLInfo::loadAllXml();
    out_ << "bundle: " << paths_.bundleDir().string() << "\n";
    out_ << "home: " << paths_.homeDir().string() << "\n";
    out_ << "tables: " << XMLInfo::floors().size() << " floor kinds, " << XMLInfo::citizens().size()
         << " resident templates, " << XMLInfo::warehouses().size() << " warehouse levels, "
         << XMLInfo::infos().size() << " texts, " << XMLInfo::configs().size() << " settings\n";

    buildTower();
    out_ << "tower: " << General::floorInfoMap.size() << " floors, " << General::CitizenInfoMap.size()
         << " residents" << std::endl;
    General::initScene();
    gameClock_ = loop.addTimer(
        1.0, [this](platform::Timer&) { tick(); }, platform::RunLoopMode::Common);
}

void GameSession::tick() {
    ++ticks_;
    Utils::secondTick();
    if (ticks_ == 30) {
        out_ << "tap floor 4 (the sold-out shop)\n";
        int floor = 4;
        EventManage::receiverEvent(EVENT_FLOOR, 1, &floor, nullptr);
    } else if (ticks_ == 50) {
        out_ << "tap the roof, then OK\n";
        char roof[] = "Roof";
        EventManage::receiverEvent(4001, 1, roof, nullptr);
        int ok = 1;
        EventManage::receiverEvent(2001, 1, &ok, nullptr);
    }
    out_.flush(); // a window run shows its lines as they come
}

void GameSession::finish() {
    if (gameClock_) gameClock_->invalidate();
    gameClock_.reset();
    const UserInfo& user = General::userInfo[0];
    out_ << "coins " << user.coins << ", gems " << user.gems << ", goods " << user.goods << ", "
         << General::floorInfoMap.size() << " floors, model tick " << TimerEventManage::tickCounter() << "\n";
    out_ << "ran " << ticks_ << " seconds of game time" << std::endl;
}
