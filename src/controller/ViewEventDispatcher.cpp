/*
 * Routes each view event to one of four handlers by id: the floor id, boxes 2001–2032, menus
 * 3001–3012 and named events 4001–4003. A close command first closes that id's panel in the
 * GameConvert singleton and then still reaches the handler. Each handler wraps the raw key and
 * data pointers in an Event. It checks the pointers a row needs with missing(), casts them to the
 * types agreed with the posting code, and calls GameConvert or a panel builder. Some rows also
 * count the panel's opening through StatManage.
 */
#include "controller/ViewEventDispatcher.h"

#include "controller/GameConvert.h"
#include "controller/PanelDataBuilders.h"

#include "model/CitizenInfo.h"
#include "model/DecorationListInfo.h"
#include "model/ElevatorTaskInfo.h"
#include "model/EventHouseInfoType.h"
#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/OrderBoxInfo.h"
#include "model/RentPrice.h"
#include "model/RichText.h"
#include "model/ShopListBoxInfo.h"
#include "model/StatManage.h"
#include "model/TaskItem.h"
#include "model/WareHouseBoxInfo.h"
#include "model/XMLInfo.h"

#include "platform/Log.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Panels that count their openings.
enum : int {
    // Stat types passed to addStat. Each counted opening adds one to its type.
    STAT_ALL_RESIDENTS = 31,
    STAT_BUILDING_STATUS = 32,
    STAT_SETTINGS = 33,
    STAT_EXCHANGE = 35,
    STAT_RECHARGE_FROM_PROMPT = 36,
};
// These ids fall inside the ranges routed by dispatchViewEvent: 2015 and 2028 go to boxEvent, and
// 3001 and 3003 go to menuEvent.
constexpr int EVENT_UNLOCK_LIST = 2015;
constexpr int EVENT_TASK_LIST_BOX = 2028;
constexpr int EVENT_MENU_STORE = 3001;
constexpr int EVENT_MENU_SETTINGS = 3003;

void addStat(int type) {
    StatManage::addStat(type, "数量", 1);
}

// One view event being read; `missing` says what a row needed and did not get.
struct Event {
    int id;
    int command;
    // Untyped. Each row decides what key and data point to, most often one or more ints, and for
    // the goods row a float key.
    void* key;
    void* data;

    // Returns true and logs one error line only when the pointer is null. With && or || chains,
    // short-circuiting stops at the first missing pointer, so at most one line is written per
    // event.
    bool missing(const void* pointer, const char* what) const {
        if (pointer != nullptr) return false;
        platform::Log::error("View event " + std::to_string(id) + " command " + std::to_string(command) +
                             " came without its " + what + "; nothing shown");
        return true;
    }
    // Reads the index-th int with no length check. The posting code must pass at least index+1
    // ints.
    int keyInt(int index = 0) const { return static_cast<const int*>(key)[index]; }
    int dataInt(int index = 0) const { return static_cast<const int*>(data)[index]; }
    // Reinterprets data as T unchecked. Which T each row uses is a contract with the posting code.
    template <typename T> const T& dataAs() const { return *static_cast<const T*>(data); }
    const char* text(const void* p) const { return static_cast<const char*>(p); }
};

// The first switch handles commands that need only data, or nothing, and returns. The listed
// commands fall through to the second switch, which also needs the floor number in key. Unknown
// commands do nothing.
void floorEvent(const Event& e) {
    GameConvert& convert = GameConvert::getInstance();
    switch (e.command) {
    case FLOOR_ADDED:
        if (!e.missing(e.data, "floor")) showNewFloor(e.dataAs<FloorInfo>());
        return;
    case FLOOR_REMOVED:
        if (!e.missing(e.data, "floor number")) convert.deleteOneFloor(e.dataInt());
        return;
    case FLOOR_ACTIVATED:
        if (!e.missing(e.data, "floor number")) convert.activeFloor(e.dataInt());
        return;
    case FLOOR_ALL_BUILT:
        convert.floorInitEnd();
        return;
    case FLOOR_COUNTDOWN:
    case FLOOR_ICON:
    case FLOOR_OCCUPANCY:
    case FLOOR_LEVEL:
    case FLOOR_DREAM_COUNT:
    case FLOOR_SHOW_CITIZEN:
    case FLOOR_HIDE_CITIZEN:
        break;
    default:
        return;
    }
    // Key is checked before data, so a missing key is the one logged.
    if (e.missing(e.key, "floor number") || e.missing(e.data, "data")) return;
    int floorNum = e.keyInt();
    switch (e.command) {
    case FLOOR_COUNTDOWN:
        // The two data ints are passed in reverse order: data[1] first, then data[0].
        convert.updateFloorTime(floorNum, e.dataInt(1), e.dataInt(0));
        break;
    case FLOOR_ICON:
        convert.floorIconStatusShow(floorNum, e.dataInt());
        break;
    case FLOOR_OCCUPANCY:
        // Same reversed order as the countdown: data[1], then data[0].
        convert.houseFloorIconShow(floorNum, e.dataInt(1), e.dataInt(0));
        break;
    case FLOOR_LEVEL:
        convert.storageBarShow(floorNum, e.dataInt());
        break;
    case FLOOR_DREAM_COUNT:
        convert.setDreamNum(floorNum, e.dataInt());
        break;
    case FLOOR_SHOW_CITIZEN:
        showNewCitizen(floorNum, e.dataAs<CitizenInfo>());
        break;
    case FLOOR_HIDE_CITIZEN:
        convert.deleteCitizen(floorNum, e.dataInt());
        break;
    default:
        break;
    }
}

// The messages of 2001 (confirm, box type 1), 2002 (alert, 2) and 2003 (tip).
void messageEvent(const Event& e) {
    // Data is required for both the rich and the plain paths.
    if (e.missing(e.data, "text")) return;
    GameConvert& convert = GameConvert::getInstance();
    // Confirm maps to box type 1 and alert to 2. Tips ignore the value.
    int boxType = e.id == EVENT_SYS_CONFIRM_BOX ? 1 : 2;
    // For rich text, data is a RichText converted to attributed text. Otherwise it is a C string
    // copied into a std::string.
    if (e.command == VIEW_RICH) {
        AttributedText text = buildRichText(e.dataAs<RichText>());
        if (e.id == EVENT_TIP)
            convert.systemNotificationShow(text);
        else
            convert.newSystemBoxShow(text, boxType);
        return;
    }
    std::string text = e.text(e.data);
    if (e.id == EVENT_TIP)
        convert.systemNotificationShow(text);
    else
        convert.systemBoxShow(text, boxType);
}

void boxEvent(const Event& e) {
    GameConvert& convert = GameConvert::getInstance();
    // With no key the panel opens. With any key the rows that pass `opens` refresh the panel
    // already shown.
    bool opens = e.key == nullptr; // 2004, 2006, 2007, 2009: any key refreshes
    switch (e.id) {
    case EVENT_SYS_CONFIRM_BOX:
    case EVENT_SYS_ALERT_BOX:
    case EVENT_TIP:
        // Message ids react only to show and rich. A close for them was already handled by
        // closeBox in dispatchViewEvent.
        if (e.command == VIEW_SHOW || e.command == VIEW_RICH) messageEvent(e);
        return;
    default:
        break;
    }
    // Every remaining box reacts only to show.
    if (e.command != VIEW_SHOW) return;
    switch (e.id) {
    case EVENT_HOUSE_INFO_BOX:
        if (!e.missing(e.data, "beds"))
            showHouseInfoBox(e.id, e.dataAs<std::vector<EventHouseInfoType>>(), opens);
        break;
    case EVENT_DECORATION_FLOOR_BOX:
        if (!e.missing(e.key, "key") && !e.missing(e.data, "lists"))
            showDecorationFloorBox(e.id, e.dataAs<DecorationListInfo>(), e.keyInt(1), e.keyInt(0) == 0);
        break;
    case EVENT_ORDER_BOX:
        if (!e.missing(e.data, "shop")) showOrderBox(e.id, e.dataAs<OrderBoxInfo>(), opens);
        break;
    case EVENT_WAREHOUSE_BOX:
        if (!e.missing(e.data, "warehouse")) showWareHouseBox(e.id, e.dataAs<WareHouseBoxInfo>(), opens);
        break;
    case EVENT_FAST_BUILD_BOX:
        if (!e.missing(e.key, "floor number") && !e.missing(e.data, "gems"))
            convert.fastBuildBoxShow(e.keyInt(), e.dataInt());
        break;
    case EVENT_EMPLOY_BOX:
        if (!e.missing(e.data, "rent list")) showEmployBox(e.id, e.dataAs<std::vector<RentPrice>>(), opens);
        break;
    case EVENT_EMPLOY_RESULT_BOX:
        if (!e.missing(e.data, "applicants"))
            showEmployResultBox(e.id, e.dataAs<std::vector<CitizenInfo*>>());
        break;
    case EVENT_CITIZEN_INFO_BOX:
        if (!e.missing(e.data, "resident")) showCitizenInfoBox(e.id, e.dataAs<CitizenInfo>());
        break;
    case EVENT_CITIZEN_LIST_BOX:
        if (e.missing(e.key, "key") || e.missing(e.data, "residents")) break;
        showCitizenListBox(e.id, e.dataAs<CitizenInfoMapType>(), e.keyInt(0), e.keyInt(1));
        // Counted only when key[0] is below 1. Key {0, x} counts; key {2, x} does not.
        if (e.keyInt(0) < 1) addStat(STAT_ALL_RESIDENTS);
        break;
    case EVENT_SHOP_LIST_BOX:
        if (!e.missing(e.data, "shop lists")) showShopListBox(e.id, e.dataAs<ShopListBoxInfo>());
        break;
    case EVENT_UNLOCK_LIST:
        if (!e.missing(e.data, "floor kinds")) showUnlockList(e.dataAs<std::vector<int>>());
        break;
    case EVENT_AKEY_COMPLETE_BOX:
        if (!e.missing(e.key, "gems") && !e.missing(e.data, "text"))
            convert.systemGemsAlertBoxShow(e.text(e.data), e.keyInt());
        break;
    case EVENT_COMMENT_PROMPT:
        convert.commentAlert();
        break;
    case EVENT_HOUSE_LIST_BOX:
        if (!e.missing(e.data, "houses")) showHouseListBox(e.id, e.dataAs<std::vector<FloorInfo*>>());
        break;
    case EVENT_TASK_LIST_BOX: {
        if (e.missing(e.key, "mode")) break;
        // Mode 2 plays the reward animation with the int in data. Mode 3 runs the animation and
        // needs no data. Any other mode shows the task list from a map of tasks in data.
        int mode = e.keyInt();
        if (mode == 2) {
            if (!e.missing(e.data, "reward")) convert.showRewardAnimation(e.dataInt(), 3);
        } else if (mode == 3) {
            convert.runRewardAnimation();
        } else if (!e.missing(e.data, "tasks")) {
            showTaskListBox(e.id, e.dataAs<std::map<int, TaskItem*>>(), mode);
        }
        break;
    }
    case EVENT_DECORATION_TYPE_BOX:
        if (!e.missing(e.data, "kinds")) showDecorationTypeBox(e.id, e.dataAs<std::vector<int>>());
        break;
    case EVENT_FAMOUS_LIST_BOX:
        if (!e.missing(e.data, "famous residents")) showFamousListBox(e.id, e.dataAs<std::vector<int>>());
        break;
    case EVENT_BUILDING_STATUS_BOX:
        if (e.missing(e.data, "numbers")) break;
        showBuildingStatusBox(e.id, e.dataAs<std::vector<int>>());
        addStat(STAT_BUILDING_STATUS);
        break;
    default:
        break;
    }
}

void menuEvent(const Event& e) {
    GameConvert& convert = GameConvert::getInstance();
    // Runs after dispatchViewEvent has already called closeBox for this id, so the close both
    // closes the box and deletes the task.
    if (e.id == EVENT_ELEVATOR_TASK && e.command == VIEW_CLOSE) {
        convert.taskDelete();
        return;
    }
    // Every other menu row needs a show command.
    if (e.command != VIEW_SHOW) return;
    switch (e.id) {
    case EVENT_MENU_STORE:
        if (e.missing(e.key, "tab") || e.missing(e.data, "exchange rows")) break;
        showExchangeList(e.id, e.dataAs<std::vector<SysShopRow>>(), e.keyInt());
        addStat(STAT_EXCHANGE);
        break;
    case EVENT_MENU_RECHARGE:
        if (e.missing(e.key, "tab")) break;
        convert.rechargeShow(e.keyInt());
        addStat(STAT_RECHARGE_FROM_PROMPT);
        break;
    case EVENT_MENU_SETTINGS:
        showSettingsBox(e.id);
        addStat(STAT_SETTINGS);
        break;
    case EVENT_GOODS_CHANGED:
        if (!e.missing(e.key, "ratio") && !e.missing(e.data, "goods"))
            convert.updateGoods(*static_cast<const float*>(e.key), e.dataInt());
        break;
    case EVENT_COINS_CHANGED:
        if (!e.missing(e.data, "coins")) convert.updateCoins(e.dataInt());
        break;
    case EVENT_GEMS_CHANGED:
        if (!e.missing(e.data, "gems")) convert.updateGems(e.dataInt());
        break;
    case EVENT_TODO_COUNT:
        if (!e.missing(e.data, "count")) convert.todoListShow(e.dataInt());
        break;
    case EVENT_ELEVATOR_TASK:
        if (e.missing(e.key, "floor number") || e.missing(e.data, "task")) break;
        // The task's visitor pointer must also be present before the task is shown.
        if (e.missing(e.dataAs<ElevatorTaskInfo>().visitor, "visitor")) break;
        showElevatorTask(e.keyInt(), e.dataAs<ElevatorTaskInfo>());
        break;
    case EVENT_SCROLL_TO_FLOOR:
        if (!e.missing(e.data, "floor number")) convert.scrollToFloor(e.dataInt());
        break;
    case EVENT_ELEVATOR_TASK_DONE:
        if (!e.missing(e.key, "floor number") && !e.missing(e.data, "reward"))
            showElevatorTaskDone(e.keyInt(), e.dataInt(0), e.dataInt(1));
        break;
    case EVENT_INCOME_COLLECTED:
        if (!e.missing(e.key, "kind") && !e.missing(e.data, "gain"))
            convert.playAnimation(e.keyInt(), e.dataInt(0), e.dataInt(1));
        break;
    default:
        break;
    }
}

void namedEvent(const Event& e) {
    GameConvert& convert = GameConvert::getInstance();
    switch (e.id) {
    case EVENT_ROOF:
        // Command 7 carries a price as an int in data.
        if (e.command == 7) {
            if (!e.missing(e.data, "price")) convert.roofUpdate(e.dataInt());
        } else if (e.command == VIEW_SHOW && !e.missing(e.key, "name")) {
            // Key is a C string name. "GameGuide" starts the guide at 0. "triggerGuide" needs two
            // ints in data. Any other name does nothing.
            if (std::strcmp(e.text(e.key), "GameGuide") == 0)
                convert.startGuide(0);
            else if (std::strcmp(e.text(e.key), "triggerGuide") == 0 && !e.missing(e.data, "hint"))
                convert.triggerGuide(e.dataInt(0), e.dataInt(1));
        }
        break;
    case EVENT_SOUND:
        if (e.command == VIEW_SHOW && !e.missing(e.data, "sound name")) convert.playSound(e.text(e.data));
        break;
    case EVENT_LOADING_PROGRESS:
        if (e.command == VIEW_SHOW && !e.missing(e.data, "progress"))
            convert.setProgress(static_cast<float>(*static_cast<const double*>(e.data)));
        break;
    default:
        break;
    }
}

} // namespace

// The close runs before routing, for every id, including ids that have no handler. The floor id is
// tested first. Any other id outside the three ranges is dropped.
void dispatchViewEvent(int id, int command, void* key, void* data) {
    if (command == VIEW_CLOSE) GameConvert::getInstance().closeBox(id);
    Event e{id, command, key, data};
    if (id == EVENT_FLOOR)
        floorEvent(e);
    else if (id >= 2001 && id <= 2032)
        boxEvent(e);
    else if (id >= 3001 && id <= 3012)
        menuEvent(e);
    else if (id >= 4001 && id <= 4003)
        namedEvent(e);
}
