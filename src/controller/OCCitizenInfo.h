#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CitizenInfo;

// The interface's copy of one resident: names resolved to display texts,
// skills doubled in the dream job, the eight appearance part ids. Filled once
// by setValue and never linked to the model again.
class OCCitizenInfo {
  public:
    // The appearance parts of a resident who has none of his own.
    static constexpr int kDefaultParts[8] = {101, 201, 301, 401, 501, 601, 701, 803};

    void setValue(const CitizenInfo& info);
    // The appearance from a model list (hat, head, eyes, mouth, body, arm,
    // leg, decoration); parts the list does not give take the defaults.
    void setParts(const std::vector<int>& parts);

    // Orderings, as -1 (in order) or 1: by shop floor id ascending (equal ids
    // in order); by one skill descending (equal values out of order).
    int sortByJob(const OCCitizenInfo& other) const { return shopId_ <= other.shopId_ ? -1 : 1; }
    int sortByValue0(const OCCitizenInfo& other) const { return value0_ > other.value0_ ? -1 : 1; }
    int sortByValue1(const OCCitizenInfo& other) const { return value1_ > other.value1_ ? -1 : 1; }
    int sortByValue2(const OCCitizenInfo& other) const { return value2_ > other.value2_ ? -1 : 1; }
    // The same orderings as strict "goes before" tests, for sorting (use a
    // stable sort to keep equal residents in their order).
    static bool jobBefore(const OCCitizenInfo& a, const OCCitizenInfo& b) { return a.shopId_ < b.shopId_; }
    static bool value0Before(const OCCitizenInfo& a, const OCCitizenInfo& b) { return a.value0_ > b.value0_; }
    static bool value1Before(const OCCitizenInfo& a, const OCCitizenInfo& b) { return a.value1_ > b.value1_; }
    static bool value2Before(const OCCitizenInfo& a, const OCCitizenInfo& b) { return a.value2_ > b.value2_; }

    int citizenId() const { return citizenId_; }
    void setCitizenId(int v) { citizenId_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    // The category: resident id / 10000.
    int level() const { return level_; }
    void setLevel(int v) { level_ = v; }
    bool isDreamJob() const { return isDreamJob_; }
    void setIsDreamJob(bool v) { isDreamJob_ = v; }
    int homeId() const { return homeId_; }
    void setHomeId(int v) { homeId_ = v; }
    const std::string& shopName() const { return shopName_; }
    void setShopName(std::string v) { shopName_ = std::move(v); }
    int shopId() const { return shopId_; }
    void setShopId(int v) { shopId_ = v; }
    // 0 manager, 1 buyer, 2 seller, 3 none.
    int position() const { return position_; }
    void setPosition(int v) { position_ = v; }
    unsigned homeNum() const { return homeNum_; }
    void setHomeNum(unsigned v) { homeNum_ = v; }
    bool reward() const { return reward_; }
    void setReward(bool v) { reward_ = v; }
    int dreamId() const { return dreamId_; }
    void setDreamId(int v) { dreamId_ = v; }
    const std::string& dreamName() const { return dreamName_; }
    void setDreamName(std::string v) { dreamName_ = std::move(v); }
    int value0() const { return value0_; }
    void setValue0(int v) { value0_ = v; }
    int value1() const { return value1_; }
    void setValue1(int v) { value1_ = v; }
    int value2() const { return value2_; }
    void setValue2(int v) { value2_ = v; }
    double addition0() const { return addition0_; }
    void setAddition0(double v) { addition0_ = v; }
    double addition1() const { return addition1_; }
    void setAddition1(double v) { addition1_ = v; }
    double addition2() const { return addition2_; }
    void setAddition2(double v) { addition2_ = v; }
    // Appearance part ids; 0 is no such part.
    int hat() const { return hat_; }
    void setHat(int v) { hat_ = v; }
    int head() const { return head_; }
    void setHead(int v) { head_ = v; }
    int body() const { return body_; }
    void setBody(int v) { body_ = v; }
    int leg() const { return leg_; }
    void setLeg(int v) { leg_ = v; }
    int arm() const { return arm_; }
    void setArm(int v) { arm_ = v; }
    int decorate() const { return decorate_; }
    void setDecorate(int v) { decorate_ = v; }
    int eyes() const { return eyes_; }
    void setEyes(int v) { eyes_ = v; }
    int mouth() const { return mouth_; }
    void setMouth(int v) { mouth_ = v; }
    // None for a resident who is not a friend.
    const std::optional<std::string>& friendId() const { return friendId_; }
    void setFriendId(std::optional<std::string> v) { friendId_ = std::move(v); }
    const std::string& homeName() const { return homeName_; }
    void setHomeName(std::string v) { homeName_ = std::move(v); }
    int dreamType() const { return dreamType_; }
    void setDreamType(int v) { dreamType_ = v; }
    const std::optional<std::string>& friendName() const { return friendName_; }
    void setFriendName(std::optional<std::string> v) { friendName_ = std::move(v); }
    const std::optional<std::string>& weiboName() const { return weiboName_; }
    void setWeiboName(std::optional<std::string> v) { weiboName_ = std::move(v); }
    // The social network a friend resident came from.
    int fromType() const { return fromType_; }
    void setFromType(int v) { fromType_ = v; }

  private:
    int citizenId_ = 0;
    std::string name_;
    int level_ = 0;
    bool isDreamJob_ = false;
    int homeId_ = 0;
    std::string shopName_;
    int shopId_ = 0;
    int position_ = 0;
    unsigned homeNum_ = 0;
    bool reward_ = false;
    int dreamId_ = 0;
    std::string dreamName_;
    int value0_ = 0, value1_ = 0, value2_ = 0;
    double addition0_ = 0, addition1_ = 0, addition2_ = 0;
    int hat_ = 0, head_ = 0, body_ = 0, leg_ = 0, arm_ = 0, decorate_ = 0, eyes_ = 0, mouth_ = 0;
    std::optional<std::string> friendId_;
    std::string homeName_;
    int dreamType_ = 0;
    std::optional<std::string> friendName_;
    std::optional<std::string> weiboName_;
    int fromType_ = 0;
};

using OCCitizenInfoPtr = std::shared_ptr<OCCitizenInfo>;
