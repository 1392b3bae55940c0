/*
 * Turns statistics types into analytics event names and sends them through ModelPort.
 * sendTowerStats sends nine tower counts, each as its own event, at most once per day. The day is
 * keyed on the user's lasttime. towerRecord formats floor, staff and wealth counts into one
 * pipe-separated behaviour line.
 */
#include "model/StatManage.h"

#include "model/BuildingStatusBox.h"
#include "model/General.h"
#include "model/ModelPort.h"
#include "model/Utils.h"

#include <cstdio>
#include <map>

namespace StatManage {

namespace {
const std::map<int, const char*>& statNames() {
    static const std::map<int, const char*> names = {
        {1, "使用送信任务次数"},
        {2, "使用送货任务次数"},
        {3, "使用VIP次数"},
        {4, "快速装修花费"},
        {5, "快速出售花费"},
        {6, "解锁装修楼层花费"},
        {7, "装修楼层gems花费"},
        {8, "兑换金币花费"},
        {9, "兑换Goods"},
        {10, "招租类型"},
        {11, "清除招租结果"},
        {12, "驱逐次数"},
        {13, "补货次数"},
        {15, "升级仓库"},
        {16, "gems提示弹窗新建"},
        {17, "gems提示弹窗装修"},
        {18, "gems提示弹窗供货"},
        {19, "Facebook连接"},
        {31, "打开全部居民界面次数"},
        {32, "打开统计信息界面次数"},
        {33, "打开设置界面次数"},
        {34, "打开充值界面次数"},
        {35, "打开兑换界面次数"},
        {36, "通过兑换提醒打开兑换界面次数"},
        {37, "通过充值提醒打开充值界面次数"},
        {38, "评分弹窗"},
        {100, "楼层数统计"},
        {101, "店铺数统计"},
        {102, "仓库数统计"},
        {103, "金币存量"},
        {104, "楼币存量"},
        {105, "住宅数"},
        {106, "仓库容量上限"},
        {107, "理想工作人数"},
        {108, "居民总数"},
        {109, "所有gems花费"},
    };
    return names;
}
} // namespace

std::string getStatName(int type, int count) {
    // Type 14 has no table entry; its name carries the count, so each count is its own event
    // (count 5 ends the name in _5).
    if (type == 14) return "新手引导_" + std::to_string(count);
    auto it = statNames().find(type);
    // An unknown type gives an empty name, and addStat still sends an event under it.
    return it == statNames().end() ? std::string() : it->second;
}

void addStat(int type, const std::string& label, int count) {
    ModelPort::get().addAnalyticsEvent(getStatName(type, count), {{label, std::to_string(count)}});
}

void sendTowerStats() {
    // Nothing is sent when lasttime falls on today.
    if (Utils::isToday(General::userInfo[0].lasttime)) return;
    int shops, houses, warehouses;
    BuildingStatusBox::countFloors(shops, houses, warehouses);
    const UserInfo& user = General::userInfo[0];
    const char* label = "数量";
    addStat(100, label, static_cast<int>(General::floorInfoMap.size()));
    addStat(101, label, shops);
    addStat(102, label, warehouses);
    addStat(105, label, houses);
    // Coins are truncated to int for the event value.
    addStat(103, label, static_cast<int>(user.coins));
    addStat(104, label, user.gems);
    addStat(106, label, BuildingStatusBox::getGoodsCapacity());
    addStat(107, label, BuildingStatusBox::countDreamJob());
    addStat(108, label, BuildingStatusBox::getCitizenCount());
}

std::string towerRecord(int code) {
    int shops, houses, warehouses;
    BuildingStatusBox::countFloors(shops, houses, warehouses);
    const UserInfo& user = General::userInfo[0];
    char line[256];
    // snprintf cuts the line at 255 characters. The floor count is cast to long to match %ld, and
    // coins print with %f.
    std::snprintf(line, sizeof line, "%d|%ld|%d|%d|%d|%d|%f|%d|%d|%d", code,
                  static_cast<long>(General::floorInfoMap.size()), houses, shops, warehouses, user.gems, user.coins,
                  BuildingStatusBox::getCitizenCount(), BuildingStatusBox::countJobless(),
                  BuildingStatusBox::countDreamJob());
    return line;
}

} // namespace StatManage
