#pragma once

#include "services/RenrenClient.h"
#include "social/FriendFile.h"
#include "social/SessionVault.h"
#include "social/SocialContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The player's Renren account (network 3): login with the photo-upload
// permission, the own profile, the friend list kept in
// "renren_friends_info.data" (id → {"sex", "id", "name"}; a downloaded
// record replaces the stored one, friends no longer returned stay) and the
// share to the album. An answer that is not what the method gives (not a
// list, or an empty profile list) fails the request and stores nothing.
// Main thread.
class RENRENHelper {
  public:
    static constexpr int kNetwork = 3;
    static constexpr const char* kUserInfoKey = "renren_user_info";
    static constexpr const char* kAuthDataKey = "renren_auth_data";
    static constexpr const char* kFriendsFile = "renren_friends_info.data";
    static constexpr const char* kKeychainService = "tower.renren";
    static constexpr const char* kPermission = "photo_upload";

    using Block = std::function<void(const std::optional<ServiceError>& error, const platform::Value& result)>;

    explicit RENRENHelper(SocialContext context);
    ~RENRENHelper();

    static RENRENHelper* getInstance();
    static void setInstance(RENRENHelper* helper);

    bool isLogined() const { return theRenren_->isSessionValid(); }
    void login(Block block);
    void logout();
    void loadUserInfo(Block block);
    void loadFriendsInfo(Block block);
    platform::Value getRenrenFriendsInfo() const { return friendsFile_.read(); }
    std::filesystem::path getWriteFile() const { return friendsFile_.file(); }
    void upload(const std::string& png, const std::string& text);
    const platform::Value& userInfo() const { return userInfo_; }
    RenrenClient& theRenren() { return *theRenren_; }

  private:
    void rrDidLogin();
    void rrDidNotLogin(const ServiceError& error);
    void rrDidLogout();
    void alert(int index);
    void friendsLoaded(const platform::Value& answer, const Block& block);

    SocialContext context_;
    std::unique_ptr<RenrenClient> theRenren_;
    SessionVault vault_;
    FriendFile friendsFile_;
    platform::Value userInfo_;
    Block loginBlock_;
};
