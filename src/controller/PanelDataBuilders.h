#pragma once

#include "controller/AttributedText.h"

#include "model/General.h"

#include <map>
#include <vector>

class CitizenInfo;
class FloorInfo;
class RichText;
struct DecorationListInfo;
struct ElevatorTaskInfo;
struct EventHouseInfoType;
struct OrderBoxInfo;
struct RentPrice;
struct ShopListBoxInfo;
struct SysShopRow;
struct TaskItem;
struct WareHouseBoxInfo;

// The builders turn a box's panel data into the dictionary its panel renders
// and open the panel of that tag (`open`) or refresh the open one; a few call
// a controller method instead. They copy what they keep: the model's records
// live only during the call. Main thread only.

// A new floor and a resident arriving on a floor, as interface copies.
void showNewFloor(const FloorInfo& floor);
void showNewCitizen(int floorNum, const CitizenInfo& citizen);
// The message in its base font and colour, each run restyled over the first
// occurrence of its words (a run whose words do not occur is left out).
AttributedText buildRichText(const RichText& message);

void showDecorationFloorBox(int tag, const DecorationListInfo& lists, int listType, bool open);
void showOrderBox(int tag, const OrderBoxInfo& info, bool open);
void showWareHouseBox(int tag, const WareHouseBoxInfo& info, bool open);
void showHouseInfoBox(int tag, const std::vector<EventHouseInfoType>& beds, bool open);
void showEmployBox(int tag, const std::vector<RentPrice>& prices, bool open);
void showEmployResultBox(int tag, const std::vector<CitizenInfo*>& applicants);
void showCitizenInfoBox(int tag, const CitizenInfo& citizen);
// The residents of the map; shop floor id below 1: the list of all residents.
void showCitizenListBox(int tag, const CitizenInfoMapType& citizens, int shopFloorId, int dreamCount);
void showShopListBox(int tag, const ShopListBoxInfo& lists);
void showUnlockList(const std::vector<int>& floorSysIds);
void showHouseListBox(int tag, const std::vector<FloorInfo*>& houses);
// Mode 0 opens, any other refreshes.
void showTaskListBox(int tag, const std::map<int, TaskItem*>& tasks, int mode);
void showDecorationTypeBox(int tag, const std::vector<int>& kinds);
void showFamousListBox(int tag, const std::vector<int>& famousIds);
void showBuildingStatusBox(int tag, const std::vector<int>& numbers);
void showExchangeList(int tag, const std::vector<SysShopRow>& rows, int type);
void showSettingsBox(int tag);
void showElevatorTask(int floorNum, const ElevatorTaskInfo& task);
void showElevatorTaskDone(int floorNum, int rewardKind, int rewardValue);
