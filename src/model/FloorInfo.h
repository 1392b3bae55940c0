#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BedInfo;
class GoodsInfo;
class OrderInfo;

// Floor kinds. A finished floor's kind is its template id / 1000.
enum FloorType : int {
    FLOOR_TYPE_HALL = 1,
    FLOOR_TYPE_ROUGH = 2,
    FLOOR_TYPE_BUILD = 3,
    FLOOR_TYPE_WAREHOUSE = 4,
    FLOOR_TYPE_HOUSE = 5,
    FLOOR_TYPE_SHOP = 6,
};

// One floor of the tower. Floor id and floor number are the same value.
class FloorInfo {
public:
    explicit FloorInfo(int sysId);
    ~FloorInfo();
    FloorInfo(const FloorInfo&) = delete;
    FloorInfo& operator=(const FloorInfo&) = delete;

    // A new rough floor (template 2001).
    static FloorInfo* getNewFloorInfo(int floorId, int floorNum);
    // A floor under construction that will become sysId; its build time
    // depends on the current floor count.
    static FloorInfo* getBuildFloorInfo(int floorId, int sysId);
    // A finished floor of template sysId with its sub-record.
    static FloorInfo* getFinishFloorInfo(int floorId, int sysId, int floorNum);
    // Whether a rough floor can be built as that template: a warehouse,
    // house or shop kind (4001-6999).
    static bool isBuildKind(int sysId) { return sysId >= 4001 && sysId <= 6999; }

    void setOrderInfo(int managerId, int buyerId, int sellerId, int sellOutTime, int sellOutTotalTime,
                      double totalEarn, int status);
    void setGoodsInfo(int level);
    void setBedInfo(int sysId, int floorId);

    // 1 (with an error line) on the first inconsistency, else 0.
    int check() const;
    // The type is one of the six kinds and fits the template id: the hall
    // and the rough floor their own, a build what it becomes (a warehouse,
    // house or shop), a finished floor its template's thousand and the
    // sub-record of its kind.
    bool typeFitsKind() const;
    // Gems hours of a fast build: whole hours left, rounded up; 0 when not building.
    int getLeftBuildHours(int64_t now) const;
    // Seconds left of a build, 0 when none is left.
    int getLeftBuildTime(int64_t now) const;
    int getTotalTime() const { return totalTime; }

    int getFloorId() const { return floorId; }
    int getSysId() const { return sysId; }
    int getFloorNum() const { return floorNum; }
    int getType() const { return type; }
    int getLevel() const { return level; }

    int floorId = 0;
    int sysId = 0;
    std::string name;
    int floorNum = 0;
    int level = 0;
    int type = 0;
    int endTime = 0;
    bool isActive = false;
    int totalTime = 0;
    std::vector<int> reserved; // three zeros for shop templates; unused
    std::unique_ptr<BedInfo> bedInfo;
    std::unique_ptr<OrderInfo> orderInfo;
    std::unique_ptr<GoodsInfo> goodsInfo;
};
