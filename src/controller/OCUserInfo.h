/*
 * Declares the interface's player-record copy, a plain value holder. setValue fills every field
 * except guideFlag's neighbours' order matters not, and each field then has a getter and a setter
 * that change only that field.
 */
#pragma once

#include <memory>
#include <string>

// Only declared here; setValue takes it by reference, so the model header is needed only in the
// source.
class UserInfo;

// The interface's copy of the player record's headline values, filled once
// by setValue.
class OCUserInfo {
  public:
    // Coins are truncated toward zero, goods converted to unsigned.
    void setValue(const UserInfo& info);

    const std::string& uId() const { return uId_; }
    void setUId(std::string v) { uId_ = std::move(v); }
    int coins() const { return coins_; }
    void setCoins(int v) { coins_ = v; }
    int gems() const { return gems_; }
    void setGems(int v) { gems_ = v; }
    // setValue clamps goods: a negative or NaN amount gives 0, and an amount at or past the
    // unsigned maximum gives that maximum.
    unsigned goods() const { return goods_; }
    void setGoods(unsigned v) { goods_ = v; }
    unsigned reward() const { return reward_; }
    void setReward(unsigned v) { reward_ = v; }
    // setValue casts the model's value straight to unsigned, with no clamping.
    unsigned guideFlag() const { return guideFlag_; }
    void setGuideFlag(unsigned v) { guideFlag_ = v; }
    // Switches, 0 or 1.
    char sound() const { return sound_; }
    void setSound(char v) { sound_ = v; }
    char music() const { return music_; }
    void setMusic(char v) { music_ = v; }
    char pushMessage() const { return pushMessage_; }
    void setPushMessage(char v) { pushMessage_ = v; }
    char localMessage() const { return localMessage_; }
    void setLocalMessage(char v) { localMessage_ = v; }
    char backupData() const { return backupData_; }
    void setBackupData(char v) { backupData_ = v; }

  private:
    std::string uId_;
    int coins_ = 0;
    int gems_ = 0;
    unsigned goods_ = 0;
    unsigned reward_ = 0;
    unsigned guideFlag_ = 0;
    // Small numbers, not characters; setValue writes 1 for a true model flag and 0 otherwise.
    char sound_ = 0, music_ = 0, pushMessage_ = 0, localMessage_ = 0, backupData_ = 0;
};

using OCUserInfoPtr = std::shared_ptr<OCUserInfo>;
