#pragma once

#include "platform/Value.h"

// The game-server client. For now it keeps the answers that panels read
// later: each is null until set.
class NetManager {
  public:
    static NetManager& getInstance();

    // Players who newly followed the player's Sina Weibo account (1026).
    const platform::Value& info1026() const { return info1026_; }
    void setInfo1026(platform::Value value) { info1026_ = std::move(value); }
    // The famous-resident catalogue {"list": [{"citizenId", "gems", "is_new", ...}]} (1033).
    const platform::Value& info1033() const { return info1033_; }
    void setInfo1033(platform::Value value) { info1033_ = std::move(value); }
    // The offer-wall configuration, {"show_wall", ...} (1040).
    const platform::Value& info1040() const { return info1040_; }
    void setInfo1040(platform::Value value) { info1040_ = std::move(value); }
    // The first-charge flag {"flag"} (1051).
    const platform::Value& info1051() const { return info1051_; }
    void setInfo1051(platform::Value value) { info1051_ = std::move(value); }
    // The notice board {"list": [{"id", "title", ...}], "new"} (1060).
    const platform::Value& info1060() const { return info1060_; }
    void setInfo1060(platform::Value value) { info1060_ = std::move(value); }

    // Forgets every kept answer. For tests only.
    static void resetForTests();

  private:
    NetManager() = default;

    platform::Value info1026_;
    platform::Value info1033_;
    platform::Value info1040_;
    platform::Value info1051_;
    platform::Value info1060_;
};
