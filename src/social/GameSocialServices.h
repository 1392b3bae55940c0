#pragma once

#include "controller/NullServices.h"

// The social features as the controller reaches them in the game: visits
// (VisitOtherHouseManager), the game network (GameCenterHelper), the
// friends' ranking (FloorRankView) and the phone's contacts
// (AddressBookManager) are answered here; the accounts, their stored friend
// lists, follows and shares go on to `accounts`.
class GameSocialServices : public SocialServices {
  public:
    // `accounts` is not owned; none: no account, no friends.
    explicit GameSocialServices(SocialServices* accounts = nullptr)
        : accounts_(accounts ? accounts : &none_) {}

    bool isOtherScenseCreating() override;
    MainViewInterface* otherScence() override;
    const std::map<int, std::unique_ptr<FloorInfo>>* otherFloorMap() override;
    const std::map<int, std::unique_ptr<CitizenInfo>>* otherCitizenMap() override;
    void setVisitData(const platform::Value& answer) override;
    void visit(const platform::Value& save) override;

    void reportAchievement(const std::string& id, double percent) override;
    void reportScore(const std::string& category, std::int64_t value) override;
    void saveGameCenter() override;
    void showFloorRankView() override;

    platform::Value sinaFriends() override { return accounts_->sinaFriends(); }
    platform::Value sinaBilateralFriends() override { return accounts_->sinaBilateralFriends(); }
    platform::Value tcWeiboFriends() override { return accounts_->tcWeiboFriends(); }
    platform::Value renrenFriends() override { return accounts_->renrenFriends(); }
    bool isLogIn(int network) override { return accounts_->isLogIn(network); }
    platform::Value userInfo(int network) override { return accounts_->userInfo(network); }
    void loadUserInfo(int network, LoadAnswer loaded) override {
        accounts_->loadUserInfo(network, std::move(loaded));
    }
    void logOut(int network) override { accounts_->logOut(network); }
    void logIn(int network, bool showWait, LoginAnswer done) override {
        accounts_->logIn(network, showWait, std::move(done));
    }
    void loadOtherUserInfoFriendShip(const std::string& weiboId, RelationAnswer answer) override {
        accounts_->loadOtherUserInfoFriendShip(weiboId, std::move(answer));
    }
    void follow(const std::string& weiboId, RelationAnswer answer) override {
        accounts_->follow(weiboId, std::move(answer));
    }
    // `image`: a PNG in Documents, or a picture of the game's art by name
    // (the friend share's), which goes up as a Documents file.
    void upload(int network, const std::string& image, const std::string& text) override;
    // The phone's contacts (AddressBookManager).
    platform::Value allPerson() override;

  private:
    NullSocialServices none_;
    SocialServices* accounts_;
};
