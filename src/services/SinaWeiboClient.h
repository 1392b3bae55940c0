#pragma once

#include "services/SocialApiClient.h"

#include <string>

// One request of the Sina Weibo client as its delegate sees it again.
struct SinaWeiboRequest {
    std::string url; // the API base and the path, without the query
    std::string path;
    platform::Value userData;
};

// What the Sina Weibo client tells its owner, on the main thread.
class SinaWeiboDelegate {
  public:
    virtual ~SinaWeiboDelegate() = default;
    virtual void sinaweiboDidLogIn() = 0;
    virtual void sinaweiboDidLogOut() = 0;
    virtual void sinaweiboLogInDidCancel() = 0;
    virtual void sinaweiboLogInDidFail(const ServiceError& error) = 0;
    virtual void sinaweiboAccessTokenInvalidOrExpired(const ServiceError& error) = 0;
    virtual void requestDidFinish(const SinaWeiboRequest& request, const platform::Value& result) = 0;
    virtual void requestDidFail(const SinaWeiboRequest& request, const ServiceError& error) = 0;
};

// The Sina Weibo client: OAuth 2 login through the authorisation page, then
// REST calls under the API base with "access_token" on each.
//
// Login: the page is shown with "<base>oauth2/authorize?client_id=&
// redirect_uri=&response_type=code"; a granted code (from the page, or from
// the incoming address "<redirect>?code=...", see handleOpenURL) is
// exchanged by POST "oauth2/access_token" for {"access_token", "expires_in",
// "uid", "refresh_token"}. An incoming "<redirect>?error=..." cancels.
// Failures have the domain "SinaWeibo".
//
// Every JSON answer finishes its request (an {"error": ...} answer too);
// one whose "error_code" says the token is invalid or expired (21314 to
// 21317, 21327, 21332) is also reported as such. Failed requests: see
// SocialApiClient.
class SinaWeiboClient : public SocialApiClient {
  public:
    struct Credentials {
        std::string apiBase;
        std::string appKey;
        std::string appSecret;
        std::string redirectUri;
    };

    SinaWeiboClient(platform::RunLoop& loop, platform::HttpClient::Config config, Credentials credentials,
                    AuthorizationPage& page, SinaWeiboDelegate& delegate);

    bool isLoggedIn() const { return hasValidSession(); }
    // The session's parts (the client's access token, expiry, uid, refresh token).
    const std::string& accessToken() const { return session().accessToken; }
    const std::string& userId() const { return session().userId; }

    // Shows the authorisation page; the delegate hears how it ends.
    void logIn();
    // Forgets the session; the delegate hears sinaweiboDidLogOut.
    void logOut();
    // The login page's return address; true when it was ours and ended a login.
    bool handleOpenURL(const std::string& url);

    // GET (or POST form, or POST multipart when `parts` are given).
    void request(const std::string& path, platform::Url::Fields params,
                 platform::HttpClient::Method method = platform::HttpClient::Method::Get,
                 std::vector<platform::HttpClient::Part> parts = {}, platform::Value userData = {});

  private:
    void finishLogin(AuthorizationPage::Outcome outcome);

    Credentials credentials_;
    AuthorizationPage& page_;
    SinaWeiboDelegate& delegate_;
    int loginGeneration_ = 0;
    bool loginPending_ = false;
};
