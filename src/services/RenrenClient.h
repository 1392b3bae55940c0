#pragma once

#include "services/SocialApiClient.h"

#include <functional>
#include <string>
#include <vector>

// The Renren client: OAuth 2 login through the authorisation page with the
// permissions asked for, then signed calls of the REST server.
//
// Login: the page is shown with "<base>oauth2/authorize?client_id=&
// redirect_uri=&response_type=code&scope=<permissions joined by ' '>"; the
// granted code is exchanged by POST "oauth2/access_token" for
// {"access_token", "expires_in", "uid", "refresh_token"}.
//
// Calls: POST "restserver.do" with the call's fields ("method" names the
// service method) and "api_key", "v" "1.0", "format" "JSON", "call_id"
// (growing), "access_token", and "sig": the MD5 (lower-case hex) of every
// such field written "name=value", sorted by name and joined without
// separator, followed by the app secret. File parts ("upload") are not
// signed and make the body multipart. Every JSON answer is handed back;
// failed requests: see SocialApiClient (domain "Renren").
class RenrenClient : public SocialApiClient {
  public:
    struct Credentials {
        std::string apiBase;
        std::string apiKey;
        std::string secret;
        std::string redirectUri;
    };
    using Answer = std::function<void(const Call& call, std::optional<ServiceError> error, platform::Value answer)>;

    RenrenClient(platform::RunLoop& loop, platform::HttpClient::Config config, Credentials credentials,
                 AuthorizationPage& page);

    bool isSessionValid() const { return hasValidSession(); }

    // Shows the authorisation page; `done` gets no error when logged in, or
    // the error (code 1 for a cancelled page).
    void authorize(const std::vector<std::string>& permissions, std::function<void(std::optional<ServiceError>)> done);
    void logout() { setSession({}); }

    void request(platform::Url::Fields params, std::vector<platform::HttpClient::Part> parts, platform::Value userData,
                 Answer answer);

    // The signature of a call's fields under a secret.
    static std::string signature(platform::Url::Fields fields, const std::string& secret);

  protected:
    void sign(Call& call) const override;

  private:
    Credentials credentials_;
    AuthorizationPage& page_;
    int loginGeneration_ = 0;
    mutable long callId_ = 0;
};
