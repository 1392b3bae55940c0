/*
 * Builds the data that panels and scene views receive from model records. Each show function
 * copies model values into platform::Value arrays and dictionaries, or into fresh view objects
 * such as OCCitizenInfo and OCFloorInfo, so that later model changes do not reach what is shown.
 * The result goes to the GameConvert singleton, which either opens the box with the given tag or
 * refreshes one already open. Famous-resident data comes from the list in NetManager's 1033 reply,
 * and the offer-wall switch comes from its 1040 reply.
 */
#include "controller/PanelDataBuilders.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/HouseBoxStruct.h"
#include "controller/HouseStruct.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/NetManager.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"
#include "controller/ShopBoxStruct.h"
#include "controller/ShopStruct.h"
#include "controller/WarehouseStruct.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/DecorationListInfo.h"
#include "model/ElevatorTaskInfo.h"
#include "model/EventHouseInfoType.h"
#include "model/FloorInfo.h"
#include "model/OrderBoxInfo.h"
#include "model/RentPrice.h"
#include "model/RichText.h"
#include "model/ShopListBoxInfo.h"
#include "model/StatManage.h"
#include "model/TaskItem.h"
#include "model/WareHouseBoxInfo.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

using platform::Value;

namespace {

// The text of "no shop" in the shop lists.
constexpr int kNoShopEntryText = 1023;
// Shown instead of the famous residents when none is left to offer.
constexpr const char* kNoFamousLeft = "超级明星都已经入住了您的大楼，敬请期待新的明星加入!";

// Formatting is left to the shell held by ControllerSetup; the panel gets whatever Value it
// returns.
Value shortNumber(std::int64_t n) {
    return ControllerSetup::shell().formatNumber(n);
}

// With open true the box with this tag is shown; otherwise the open box is refreshed with the new
// data.
void showOrRefresh(const Value& info, int tag, bool open) {
    GameConvert& convert = GameConvert::getInstance();
    if (open)
        convert.oneBoxShow(info, tag);
    else
        convert.oneBoxUpdate(info, tag);
}

// Builds one fresh Row per item, filled by Row::setValue(item), and keeps the item order. No items
// give an empty array.
template <typename Row, typename Item> Value rowsOf(const std::vector<Item>& items) {
    Value list = Value::Array{};
    for (const Item& item : items) {
        auto row = std::make_shared<Row>();
        row->setValue(item);
        list.append(Value::object(row));
    }
    return list;
}

// A new copy on each call, so the box never shares the model's record.
Value copyOf(const CitizenInfo& citizen) {
    auto copy = std::make_shared<OCCitizenInfo>();
    copy->setValue(citizen);
    return Value::object(copy);
}

std::string floorName(const FloorInfo* floor) {
    return floor != nullptr ? floor->name : std::string();
}

// Rows {"shopId", "shopName"}: the choice of no shop, then the listed shops.
Value shopChoices(const std::vector<FloorInfo*>& shops) {
    // The no-shop entry with id 0 always comes first, so the list is never empty. Null shops are
    // skipped.
    Value list = Value::Array{};
    list.append(Value::Dictionary{{"shopId", 0}, {"shopName", XMLInfo::getInfo(kNoShopEntryText)}});
    for (const FloorInfo* shop : shops)
        if (shop != nullptr)
            list.append(Value::Dictionary{{"shopId", shop->floorId}, {"shopName", shop->name}});
    return list;
}

// Empty beds, counted over as many beds as the house has.
int freeBeds(const FloorInfo& house) {
    // A house without bed info counts as having no free beds.
    if (!house.bedInfo) return 0;
    const std::vector<int>& states = house.bedInfo->bedStates;
    std::size_t beds = states.size();
    // The template's citizen count caps how many bed states are checked. With 6 states and a
    // citizen count of 4, only the first 4 are checked. A missing row or a count of 0 leaves all
    // states counted.
    if (const auto it = XMLInfo::floors().find(house.sysId);
        it != XMLInfo::floors().end() && it->second.citizen > 0)
        beds = std::min(beds, static_cast<std::size_t>(it->second.citizen));
    return static_cast<int>(
        std::count(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(beds), BED_EMPTY));
}

// The rank of a task state in the list: done first, then running, then claimed.
int stateRank(const std::string& state) {
    // Any state other than "1" or "0" ranks last. For example, states "2", "1", "0" sort as "1",
    // "0", "2".
    if (state == "1") return 0;
    if (state == "0") return 1;
    return 2;
}

// Whether the offer walls are shown in the task list.
bool showsOfferWalls() {
    // The reply must be a dictionary whose show_wall is 1; anything else hides the walls.
    const Value& config = NetManager::getInstance().info1040();
    return config.isDictionary() && config["show_wall"].intValue() == 1;
}

const Value& catalogue() {
    return NetManager::getInstance().info1033()["list"];
}

} // namespace

void showNewFloor(const FloorInfo& floor) {
    auto copy = std::make_shared<OCFloorInfo>();
    copy->setValue(floor);
    GameConvert::getInstance().addOneFloor(std::move(copy));
}

void showNewCitizen(int floorNum, const CitizenInfo& citizen) {
    auto copy = std::make_shared<OCCitizenInfo>();
    copy->setValue(citizen);
    GameConvert::getInstance().addCitizen(floorNum, std::move(copy));
}

// Each item marks the first place its text occurs in the full text. Null items, empty texts and
// texts not found are skipped. For example, text "Earn 50 coins" with item "50" gives a run at
// offset 5, length 2. Offsets and lengths count bytes, and a run uses the message's font name with
// the item's size and colour.
AttributedText buildRichText(const RichText& message) {
    AttributedText out;
    out.text = message.getText();
    out.fontName = message.fontName;
    out.fontSize = message.fontSize;
    out.r = message.r;
    out.g = message.g;
    out.b = message.b;
    for (const auto& item : message.getItems()) {
        if (!item || item->text.empty()) continue;
        std::size_t at = out.text.find(item->text);
        if (at == std::string::npos) continue;
        out.runs.push_back(
            {at, item->text.size(), message.fontName, item->fontSize, item->r, item->g, item->b});
    }
    return out;
}

void showDecorationFloorBox(int tag, const DecorationListInfo& lists, int listType, bool open) {
    Value info = Value::Dictionary{};
    info.set("shop", rowsOf<ShopStruct>(lists.shops));
    info.set("house", rowsOf<HouseStruct>(lists.houses));
    // The single storage record is wrapped in a one-element vector, so "storage" is a one-row
    // array like the others.
    info.set("storage", rowsOf<WarehouseStruct>(std::vector{lists.storage}));
    info.set("activeShop", rowsOf<ShopStruct>(lists.activeShops));
    info.set("type", listType);
    showOrRefresh(info, tag, open);
}

void showOrderBox(int tag, const OrderBoxInfo& info, bool open) {
    auto shop = std::make_shared<ShopBoxStruct>();
    shop->setValue(info);
    showOrRefresh(Value::Dictionary{{"shopBoxInfo", Value::object(shop)}}, tag, open);
}

void showWareHouseBox(int tag, const WareHouseBoxInfo& info, bool open) {
    Value data = Value::Dictionary{};
    data.set("floorNum", info.floorNum);
    data.set("level", info.level);
    data.set("coins", info.coins);
    data.set("gems", info.gems);
    // Incomes and goods are short-formatted; floor number, level, coins and gems are passed
    // unformatted.
    data.set("currentIncome", shortNumber(info.currentIncome));
    data.set("nextIncom", shortNumber(info.nextIncome));
    data.set("currentGoods", shortNumber(info.currentGoods));
    data.set("nextGoods", shortNumber(info.nextGoods));
    showOrRefresh(data, tag, open);
}

void showHouseInfoBox(int tag, const std::vector<EventHouseInfoType>& beds, bool open) {
    showOrRefresh(Value::Dictionary{{"houseInfo", rowsOf<HouseBoxStruct>(beds)}}, tag, open);
}

void showEmployBox(int tag, const std::vector<RentPrice>& prices, bool open) {
    Value rentList = Value::Array{};
    // A price is shown in coins when it has at least one coin, otherwise in gems.
    for (const RentPrice& price : prices)
        rentList.append(price.coins >= 1 ? price.coins : price.gems);
    // A new famous resident the tower does not have yet marks the recruitment.
    bool isNew = false;
    // Only catalogue entries the tower does not yet hold are checked, and the loop stops at the
    // first one marked new.
    for (const Value& entry : catalogue().array()) {
        if (General::CitizenInfoMap.count(entry["citizenId"].intValue())) continue;
        if (entry["is_new"].intValue() == 1) {
            isNew = true;
            break;
        }
    }
    showOrRefresh(Value::Dictionary{{"rentList", rentList}, {"isNew", isNew}}, tag, open);
}

void showEmployResultBox(int tag, const std::vector<CitizenInfo*>& applicants) {
    Value list = Value::Array{};
    // Null applicants are skipped. This box is always opened, never refreshed.
    for (const CitizenInfo* applicant : applicants)
        if (applicant != nullptr) list.append(copyOf(*applicant));
    GameConvert::getInstance().oneBoxShow(Value::Dictionary{{"resultList", list}}, tag);
}

void showCitizenInfoBox(int tag, const CitizenInfo& citizen) {
    GameConvert::getInstance().oneBoxShow(Value::Dictionary{{"citizenInfo", copyOf(citizen)}}, tag);
}

void showCitizenListBox(int tag, const CitizenInfoMapType& citizens, int shopFloorId, int dreamCount) {
    Value list = Value::Array{};
    for (const auto& [id, citizen] : citizens)
        if (citizen) list.append(copyOf(*citizen));
    Value info = Value::Dictionary{{"citizenList", list}};
    // A shop floor id below 1 gives a null shopName plus dreamCount. Otherwise the box gets the
    // shop floor's name, which is "" when the id is not in the map, and no dreamCount.
    if (shopFloorId < 1) {
        info.set("shopName", Value());
        info.set("dreamCount", dreamCount);
    } else {
        info.set("shopName", floorName(General::getFloorInfoMapValue(shopFloorId)));
    }
    GameConvert::getInstance().oneBoxShow(info, tag);
}

void showShopListBox(int tag, const ShopListBoxInfo& lists) {
    Value info = Value::Dictionary{};
    info.set("manager", shopChoices(lists.noManager));
    info.set("buyer", shopChoices(lists.noBuyer));
    info.set("seller", shopChoices(lists.noSeller));
    GameConvert::getInstance().oneBoxShow(info, tag);
}

// Unknown template ids still get a row, with an empty name.
void showUnlockList(const std::vector<int>& floorSysIds) {
    Value list = Value::Array{};
    for (int sysId : floorSysIds) {
        const SysFloorRow* row = XMLInfo::getFloor(sysId);
        list.append(
            Value::Dictionary{{"sysId", sysId}, {"name", row != nullptr ? row->name : std::string()}});
    }
    GameConvert::getInstance().unlockListShow(list);
}

void showHouseListBox(int tag, const std::vector<FloorInfo*>& houses) {
    Value list = Value::Array{};
    for (const FloorInfo* house : houses)
        if (house != nullptr)
            list.append(Value::Dictionary{
                {"floorId", house->floorId}, {"size", freeBeds(*house)}, {"name", house->name}});
    GameConvert::getInstance().oneBoxShow(Value::Dictionary{{"list", list}}, tag);
}

// Rows start in ascending task id order, and every value is a string. A missing task template
// gives empty texts and zeros, and num is the template's first count.
void showTaskListBox(int tag, const std::map<int, TaskItem*>& tasks, int mode) {
    std::vector<Value> rows;
    for (const auto& [id, item] : tasks) {
        const SysTaskRow* task = XMLInfo::getTask(id);
        Value row = Value::Dictionary{};
        row.set("taskType", "1");
        row.set("name", task != nullptr ? task->name : std::string());
        row.set("description", task != nullptr ? task->description : std::string());
        row.set("taskId", std::to_string(id));
        row.set("num", std::to_string(task != nullptr && !task->num.empty() ? task->num[0] : 0));
        row.set("currentNum", std::to_string(item != nullptr ? item->currentNum : 0));
        row.set("state", std::to_string(item != nullptr ? item->state : 0));
        row.set("reward", std::to_string(task != nullptr ? task->reward : 0));
        rows.push_back(std::move(row));
    }
    // Equal states keep the task id order.
    std::stable_sort(rows.begin(), rows.end(), [](const Value& a, const Value& b) {
        return stateRank(a["state"].stringValue()) < stateRank(b["state"].stringValue());
    });
    if (showsOfferWalls()) {
        // The three offer walls at rows 4 to 6, or after the last task of a shorter list.
        GameConvert& convert = GameConvert::getInstance();
        // Walls 2, 1 and 0 go in at indices 4, 5 and 6, each clamped to the current size. With 10
        // tasks they take rows 4 to 6. With 2 tasks they are inserted at 2, 3 and 4, so they end
        // the list in the order 2, 1, 0.
        std::size_t position = 4;
        for (int wall : {2, 1, 0}) {
            Value offer = Value::Dictionary{};
            offer.set("taskType", "2");
            offer.set("add_type", std::to_string(wall));
            offer.set("cost", std::to_string(convert.getAdCost(wall)));
            offer.set("name", convert.getAdNameWithType(wall).value_or(std::string()));
            offer.set("des", "获取免费楼币");
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(position, rows.size())),
                        std::move(offer));
            ++position;
        }
    }
    // Mode 0 opens the box; any other mode refreshes it.
    showOrRefresh(Value::Dictionary{{"list", Value(std::move(rows))}}, tag, mode == 0);
}

void showDecorationTypeBox(int tag, const std::vector<int>& kinds) {
    Value list = Value::Array{};
    for (int kind : kinds)
        list.append(std::to_string(kind));
    GameConvert::getInstance().oneBoxShow(Value::Dictionary{{"list", list}}, tag);
}

void showFamousListBox(int tag, const std::vector<int>& famousIds) {
    Value citizens = Value::Array{};
    Value infoDic = Value::Dictionary{};
    // Results follow catalogue order, not the order of famousIds, and ids missing from the
    // catalogue are dropped. infoDic keys each entry by its citizenId string.
    for (const Value& entry : catalogue().array()) {
        int id = entry["citizenId"].intValue();
        if (std::find(famousIds.begin(), famousIds.end(), id) == famousIds.end()) continue;
        citizens.append(Value::object(copyOfCitizenTemplate(id)));
        infoDic.set(entry["citizenId"].stringValue(), entry);
    }
    GameConvert& convert = GameConvert::getInstance();
    // With no match, a notification is shown in place of the box.
    if (citizens.count() == 0) {
        convert.mainView().showNotification(std::string(kNoFamousLeft));
        return;
    }
    convert.oneBoxShow(Value::Dictionary{{"citizenList", citizens}, {"infoDic", infoDic}}, tag);
}

void showBuildingStatusBox(int tag, const std::vector<int>& numbers) {
    Value list = Value::Array{};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        list.append(i < 2 ? shortNumber(numbers[i]) : Value(std::to_string(numbers[i])));
    GameConvert::getInstance().oneBoxShow(Value::Dictionary{{"statList", list}}, tag);
}

void showExchangeList(int tag, const std::vector<SysShopRow>& rows, int type) {
    Value goods = Value::Array{};
    Value coins = Value::Array{};
    for (const SysShopRow& row : rows) {
        // A row with at least one goods item goes to the goods list with that quantity; any other
        // row goes to the coins list with its coins.
        if (row.goods >= 1)
            goods.append(Value::Dictionary{{"gems", row.gems}, {"qty", row.goods}});
        else
            coins.append(Value::Dictionary{{"gems", row.gems}, {"qty", row.coins}});
    }
    // Types 1 and 2 are kept; any other type opens page "1".
    std::string page = type == 1 || type == 2 ? std::to_string(type) : "1";
    GameConvert::getInstance().oneBoxShow(
        Value::Dictionary{{"goods", goods}, {"coins", coins}, {"type", page}}, tag);
}

void showSettingsBox(int tag) {
    // Reads the first user record. The box gets music, sound, localMessage and backupData, but not
    // pushMessage.
    const UserInfo& user = General::userInfo[0];
    GameConvert::getInstance().oneBoxShow(Value::Dictionary{{"music", user.music},
                                                            {"sound", user.sound},
                                                            {"localMessage", user.localMessage},
                                                            {"backupData", user.backupData}},
                                          tag);
}

void showElevatorTask(int floorNum, const ElevatorTaskInfo& task) {
    int id = task.visitor->citizenId;
    // Visitor id 4 gives type 1 and id 5 gives type 3. Other ids up to 10000 give type 2, and
    // larger ids give type 4; for example, 10001 gives 4.
    int type = id == 4 ? 1 : id == 5 ? 3 : id <= 10000 ? 2 : 4;
    auto visitor = std::make_shared<OCCitizenInfo>();
    visitor->setValue(*task.visitor);
    GameConvert::getInstance().taskCreate(std::move(visitor), type, floorNum, task.text);
}

void showElevatorTaskDone(int floorNum, int rewardKind, int rewardValue) {
    int statType = 3, viewType = 0;
    // Kind 3 maps to stat 2 and view 3, kind 2 to stat 1 and view 2, and kind 1 to stat 1 and view
    // 1. Any other kind keeps stat 3 and view 0.
    switch (rewardKind) {
    case 3:
        statType = 2, viewType = 3;
        break;
    case 2:
        statType = 1, viewType = 2;
        break;
    case 1:
        statType = 1, viewType = 1;
        break;
    default:
        break;
    }
    // The stat is counted by one before the scene is told the task is complete.
    StatManage::addStat(statType, "数量", 1);
    GameConvert::getInstance().taskComplete(floorNum, viewType, rewardValue);
}
