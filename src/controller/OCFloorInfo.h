#pragma once

#include "platform/Value.h"

#include <memory>
#include <string>

class FloorInfo;

// The interface's copy of one floor: filled once from the model's record by
// setValue and never linked to it again. The scene keeps the floor's
// resident views in citizenList.
class OCFloorInfo {
  public:
    // Copies floor id, number, level, template, kind, build end, opening flag
    // and name; citizenList starts empty.
    void setValue(const FloorInfo& info);
    // Ordering by floor kind: -1 when this kind is lower than the other's, else 1.
    int sortByType(const OCFloorInfo& other) const { return type_ < other.type_ ? -1 : 1; }
    // The same ordering as a strict "goes before" test, for a stable sort.
    static bool typeBefore(const OCFloorInfo& a, const OCFloorInfo& b) { return a.type_ < b.type_; }

    int floorId() const { return floorId_; }
    void setFloorId(int v) { floorId_ = v; }
    int floorNum() const { return floorNum_; }
    void setFloorNum(int v) { floorNum_ = v; }
    int sysId() const { return sysId_; }
    void setSysId(int v) { sysId_ = v; }
    int level() const { return level_; }
    void setLevel(int v) { level_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    // 1 hall, 2 rough, 3 under construction, 4 warehouse, 5 house, 6 shop, 9 the top floor kind.
    int type() const { return type_; }
    void setType(int v) { type_ = v; }
    // The end of a build, in seconds since 1970.
    int endTime() const { return endTime_; }
    void setEndTime(int v) { endTime_ = v; }
    // 0 until the floor has been opened, then 1.
    int isActive() const { return isActive_; }
    void setIsActive(int v) { isActive_ = v; }
    platform::Value::Array& citizenList() { return citizenList_; }
    const platform::Value::Array& citizenList() const { return citizenList_; }

  private:
    int floorId_ = 0;
    int floorNum_ = 0;
    int sysId_ = 0;
    int level_ = 0;
    std::string name_;
    int type_ = 0;
    int endTime_ = 0;
    int isActive_ = 0;
    platform::Value::Array citizenList_;
};

using OCFloorInfoPtr = std::shared_ptr<OCFloorInfo>;
