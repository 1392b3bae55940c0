#pragma once

#include "services/SinaWeiboClient.h"
#include "social/FriendFile.h"
#include "social/SessionVault.h"
#include "social/SocialContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The player's Sina Weibo account (network 1): the login kept across
// launches, the own profile, the one-way and mutual friend lists merged into
// "sina_friends.data" and "sina_friends_bilateral.data" (a mutual friend is
// never also a one-way friend; a stored record beats a downloaded one), the
// share, follows and relations. Main thread.
class SinaWeiboHelper : public SinaWeiboDelegate {
  public:
    static constexpr int kNetwork = 1;
    static constexpr const char* kAuthDataKey = "SinaWeiboAuthData";
    static constexpr const char* kUserInfoKey = "weibo_user_info";
    static constexpr const char* kFriendsFile = "sina_friends.data";
    static constexpr const char* kBilateralFile = "sina_friends_bilateral.data";
    static constexpr const char* kKeychainService = "tower.sinaweibo";

    using LoginBlock = std::function<void(const std::optional<ServiceError>& error)>;
    // (error, the answer's JSON): one of them, or neither for an {"error": ...} answer.
    using Block = std::function<void(const std::optional<ServiceError>& error, const platform::Value& result)>;

    explicit SinaWeiboHelper(SocialContext context);
    ~SinaWeiboHelper() override;

    // The one helper of the process; null until the application installs it.
    static SinaWeiboHelper* getInstance();
    static void setInstance(SinaWeiboHelper* helper);

    bool isLogIn() const;
    std::optional<std::string> sinaweiboUid() const;
    const platform::Value& sinaUserInfo() const { return sinaUserInfo_; }
    SinaWeiboClient& sinaweibo() { return *sinaweibo_; }

    void logIn(LoginBlock block, bool showWait);
    void logOut();
    void requestOtherInfo(bool showWait);
    void loadUserInfo(Block block);
    void loadOtherUserInfo(const std::string& uid, Block block);
    void loadOtherUserInfoFriendShip(const std::string& targetUid, Block block);
    void follow(const std::string& uid, Block block);
    // Posts the PNG with the text; success shows only as the share refund.
    void upload(const std::string& png, const std::string& status);
    platform::Value getFriends() const;
    platform::Value getBilateralFriends() const;
    void sendRequest(const std::string& path, platform::Url::Fields params, Block block);
    // The system's own Sina Weibo composer does not exist here.
    bool isLocalSinaVilable() const { return false; }
    bool uploadImageWithLocalSinaWeibo(const std::string& png, const std::string& text);
    void loadUsersInfoWithUIds(const std::vector<std::string>& ids, Block block);

    // SinaWeiboDelegate
    void sinaweiboDidLogIn() override;
    void sinaweiboDidLogOut() override;
    void sinaweiboLogInDidCancel() override;
    void sinaweiboLogInDidFail(const ServiceError& error) override;
    void sinaweiboAccessTokenInvalidOrExpired(const ServiceError& error) override;
    void requestDidFinish(const SinaWeiboRequest& request, const platform::Value& result) override;
    void requestDidFail(const SinaWeiboRequest& request, const ServiceError& error) override;

  private:
    void storeAuthData();
    void removeAuthData();
    void filter();
    static platform::Value originalArray(const platform::Value& list, const std::vector<std::string>& ids);
    void storeFriends();
    void alert(int index);
    void finishLogin(std::optional<ServiceError> error);
    void post(const std::string& path, platform::Url::Fields params, Block block,
              std::vector<platform::HttpClient::Part> parts = {});
    // The friend records of a list answer; none when "users" is not a list.
    static std::optional<platform::Value> friendRecords(const platform::Value& result);

    SocialContext context_;
    std::unique_ptr<SinaWeiboClient> sinaweibo_;
    SessionVault vault_;
    FriendFile friendsFile_;
    FriendFile bilateralFile_;
    bool showWaiting_ = false;
    int friendsLoadMark_ = 0;
    platform::Value friendsList_;          // null until downloaded
    platform::Value friendsBilateralList_; // null until downloaded
    LoginBlock logInBlock_;
    platform::Value sinaUserInfo_;
};
