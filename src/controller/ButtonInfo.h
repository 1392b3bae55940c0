#pragma once

#include "platform/Value.h"

#include <memory>
#include <string>

// The interface event that every touch becomes: an event code
// (buttonIndex) with its arguments. Views fill it when they build a button
// and hand it on unchanged when it is tapped; the controller dispatches on
// buttonIndex. Everything starts zero or empty.
class ButtonInfo {
  public:
    const std::string& key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }
    int value() const { return value_; }
    void setValue(int value) { value_ = value; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    int buttonIndex() const { return buttonIndex_; }
    void setButtonIndex(int index) { buttonIndex_ = index; }
    const platform::Value& userInfo() const { return userInfo_; }
    void setUserInfo(platform::Value info) { userInfo_ = std::move(info); }
    int value2() const { return value2_; }
    void setValue2(int value) { value2_ = value; }

  private:
    std::string key_;
    int value_ = 0;
    int type_ = 0;
    int buttonIndex_ = 0;
    platform::Value userInfo_;
    int value2_ = 0;
};

using ButtonInfoPtr = std::shared_ptr<ButtonInfo>;
