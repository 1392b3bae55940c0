#pragma once

#include "services/TencentWeiboClient.h"
#include "social/FriendFile.h"
#include "social/SessionVault.h"
#include "social/SocialContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The player's Tencent Weibo account (network 2): login, the own profile,
// the mutual listeners downloaded 30 a page (pages from start 0 while the
// next start is at most 199) into "tc_weibo_friends.data" (openid →
// details; a downloaded record replaces the stored one), and the share.
// One friend download at a time: a second one started meanwhile continues
// on the same records and takes over the completion. Main thread.
class TCWeiboHelper {
  public:
    static constexpr int kNetwork = 2;
    static constexpr const char* kUserInfoKey = "tc_weibo_user_info";
    static constexpr const char* kAuthDataKey = "tc_weibo_auth_data";
    static constexpr const char* kFriendsFile = "tc_weibo_friends.data";
    static constexpr const char* kKeychainService = "tower.tencentweibo";
    static constexpr int kPageSize = 30;
    static constexpr int kLastStart = 199;

    using Block = std::function<void(const std::optional<ServiceError>& error, const platform::Value& result)>;

    explicit TCWeiboHelper(SocialContext context);
    ~TCWeiboHelper();

    static TCWeiboHelper* getInstance();
    static void setInstance(TCWeiboHelper* helper);

    bool isLogined() const { return !wbEngine_->isAuthorizeExpired(); }
    void login(Block block);
    void logOut();
    void loadUserInfo(Block block);
    void loadFriendsInfo(Block block, int index);
    void loadOtherInfos(const std::string& names, Block block);
    platform::Value getFriendsData() const { return friendsFile_.read(); }
    void upload(const std::string& png, const std::string& text);
    const platform::Value& userInfo() const { return userInfo_; }
    TencentWeiboClient& wbEngine() { return *wbEngine_; }

  private:
    void loginSuccess();
    void loginFailed(const ServiceError& error);
    void alert(int index);
    void requestPage(int start);
    void pageAnswered(int start, const std::optional<ServiceError>& error, const platform::Value& page);
    void detailsAnswered(const platform::Value& page, const std::optional<ServiceError>& error,
                         const platform::Value& details);
    void finishDownload(const std::optional<ServiceError>& error, bool write);

    SocialContext context_;
    std::unique_ptr<TencentWeiboClient> wbEngine_;
    SessionVault vault_;
    FriendFile friendsFile_;
    platform::Value userInfo_;
    platform::Value friendsInfo_; // the download under way; null between downloads
    int downloadGeneration_ = 0;  // answers of an older page chain are dropped
    Block loginSuccessBlock_;
    Block loadInfoBlock_;
    Block loadFriendsInfoBlock_;
    Block loadOtherInfosBlock_;
};
