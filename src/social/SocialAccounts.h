#pragma once

#include "controller/NullServices.h"
#include "social/RENRENHelper.h"
#include "social/SinaWeiboHelper.h"
#include "social/TCWeiboHelper.h"

#include <memory>
#include <string>

// The controller's social services over the player's three accounts
// (1 Sina Weibo, 2 Tencent Weibo, 3 Renren): friend lists, login, profiles,
// logout, follows and shares. Makes the three helpers and installs them as
// their getInstance() for its lifetime. Visits, the game network, the
// ranking and the contacts are GameSocialServices' (over these accounts);
// here they are those of NullSocialServices. Main thread.
class SocialAccounts : public NullSocialServices {
  public:
    explicit SocialAccounts(SocialContext context);
    ~SocialAccounts() override;
    SocialAccounts(const SocialAccounts&) = delete;
    SocialAccounts& operator=(const SocialAccounts&) = delete;

    SinaWeiboHelper& sina() { return *sina_; }
    TCWeiboHelper& tencent() { return *tencent_; }
    RENRENHelper& renren() { return *renren_; }

    // The application's launch hooks: an incoming address (the Sina Weibo
    // login page's return; true when it was one), and the friend downloads
    // when the root view first appears (each logged-in network, no overlay).
    bool handleOpenURL(const std::string& url);
    void downloadFriendsAtFirstAppearance();

    platform::Value sinaFriends() override;
    platform::Value sinaBilateralFriends() override;
    platform::Value tcWeiboFriends() override;
    platform::Value renrenFriends() override;
    bool isLogIn(int network) override;
    platform::Value userInfo(int network) override;
    void loadUserInfo(int network, LoadAnswer loaded) override;
    void logOut(int network) override;
    void loadOtherUserInfoFriendShip(const std::string& weiboId, RelationAnswer answer) override;
    // Tencent Weibo and Renren always download their friends with the overlay.
    void logIn(int network, bool showWait, LoginAnswer done) override;
    void follow(const std::string& weiboId, RelationAnswer answer) override;
    // `image`: the name of a PNG file in Documents.
    void upload(int network, const std::string& image, const std::string& text) override;

  private:
    SocialContext context_;
    std::unique_ptr<SinaWeiboHelper> sina_;
    std::unique_ptr<TCWeiboHelper> tencent_;
    std::unique_ptr<RENRENHelper> renren_;
};
