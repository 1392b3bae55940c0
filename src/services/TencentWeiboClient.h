#pragma once

#include "services/SocialApiClient.h"

#include <functional>
#include <string>

// The Tencent Weibo client: OAuth 2 login through the authorisation page,
// then API calls under the API base. Every call carries "access_token",
// "oauth_consumer_key" (the app key), "openid" and "oauth_version" "2.a".
//
// Login: the page is shown with "<base>oauth2/authorize?client_id=&
// redirect_uri=&response_type=code"; the granted code is exchanged by POST
// "oauth2/access_token" for {"access_token", "expires_in", "openid",
// "name", "refresh_token"}. A cancelled page fails with code 1, a failed
// page or exchange with its own code; the domain is "TencentWeibo".
//
// Calls: the own profile GET "user/info"; the mutual listeners GET
// "friends/mutual_list" {format, name, fopenid, reqnum, startindex,
// install}; the details of accounts GET "user/infos" {format, names}; any
// other method by name, GET or POST (multipart when it has parts). Every
// JSON answer is handed back (its "ret" says whether the service did it);
// failed requests: see SocialApiClient.
class TencentWeiboClient : public SocialApiClient {
  public:
    struct Credentials {
        std::string apiBase;
        std::string appKey;
        std::string appSecret;
        std::string redirectUri;
    };
    using Answer = std::function<void(std::optional<ServiceError> error, platform::Value answer)>;

    TencentWeiboClient(platform::RunLoop& loop, platform::HttpClient::Config config, Credentials credentials,
                       AuthorizationPage& page);

    bool isAuthorizeExpired() const { return !hasValidSession(); }
    const std::string& name() const { return session().userName; }
    const std::string& openId() const { return session().userId; }

    // Shows the authorisation page; exactly one of the two runs.
    void logIn(std::function<void()> success, std::function<void(ServiceError)> failure);
    void logOut() { setSession({}); }

    void userInfo(Answer answer);
    void mutualList(const std::string& name, const std::string& openId, int reqnum, int startIndex, int install,
                    Answer answer);
    void userInfos(const std::string& names, Answer answer);
    void request(const std::string& method, platform::HttpClient::Method httpMethod, platform::Url::Fields params,
                 std::vector<platform::HttpClient::Part> parts, Answer answer);

  protected:
    void sign(Call& call) const override;

  private:
    Credentials credentials_;
    AuthorizationPage& page_;
    int loginGeneration_ = 0;
};
