#pragma once

#include "platform/HttpClient.h"
#include "platform/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class RunLoop;
}

// An error of a social network's client, as its callers see it: a domain,
// a code and a text for the log. The text never quotes a token or a secret.
struct ServiceError {
    std::string domain;
    long code = 0;
    std::string text;
};

// A login to a social network: what the client sends with every request.
// The tokens are secrets: they go to the keychain, never to a log.
struct AuthSession {
    std::string accessToken;
    std::string refreshToken;
    std::string userId;     // the network's id of the player (uid, openid)
    std::string userName;   // the account name, where the network has one
    double expiresAt = 0;   // seconds since 1970

    bool isValid(double now) const { return !accessToken.empty() && !userId.empty() && expiresAt > now; }
};

// The page on which the player grants the game access to the account. The
// phone showed the network's own web page; here it is this small interface:
// the desktop's page is the user's browser with a return address of the
// game's own (LoopbackAuthorizationPage), tests script it. Exactly one
// outcome per prompt.
class AuthorizationPage {
  public:
    struct Prompt {
        std::string network;            // "sina", "tencent", "renren"
        std::string authorizeEndpoint;  // the network's authorisation address, without query
        platform::Url::Fields params;   // client_id, response_type, scope, …
        std::string redirectUri;        // the return address of the settings
        std::vector<std::string> scope; // the permissions asked for

        // Where the player grants access: the endpoint with the params, that
        // return address and, when given, the state the return must carry.
        std::string address(const std::string& redirect, const std::string& state = {}) const;
    };
    struct Outcome {
        enum class Kind { Granted, Cancelled, Failed };
        Kind kind = Kind::Cancelled;
        std::string code;        // Granted: the code to exchange for a token
        std::string text;        // Failed: what went wrong
        std::string redirectUri; // Granted: the return address the code went to ("": the prompt's)
    };
    using Answer = std::function<void(Outcome)>;

    virtual ~AuthorizationPage() = default;
    // Shows the page; a prompt still open is cancelled first.
    virtual void present(Prompt prompt, Answer answer) = 0;
};

// The page of tests: it keeps the prompt until the test grants, cancels or fails it.
class ScriptedAuthorizationPage : public AuthorizationPage {
  public:
    void present(Prompt prompt, Answer answer) override;

    bool isShowing() const { return static_cast<bool>(answer_); }
    int timesShown() const { return shown_; }
    const Prompt& lastPrompt() const { return prompt_; }
    // The last prompt's address, with the return address of the settings.
    std::string lastAddress() const { return prompt_.address(prompt_.redirectUri); }

    void grant(const std::string& code);
    void cancel();
    void fail(const std::string& text);

  private:
    void finish(Outcome outcome);

    Prompt prompt_;
    Answer answer_;
    int shown_ = 0;
};

// The HTTP side every social client shares: requests against the network's
// API base with the access token, and the answer's JSON.
//
// Which answers fail: a transport error (no connection, a dropped or cut-off
// answer, the time-out), and a body that is not a JSON object or array
// (whatever its status). Every JSON object or array finishes, also one with a
// non-2xx status, so that a network's {"error": ...} answers reach the
// caller as answers. Failures have the domain of the client.
class SocialApiClient {
  public:
    struct Call {
        platform::HttpClient::Method method = platform::HttpClient::Method::Get;
        std::string path; // relative to the API base, e.g. "users/show.json"
        platform::Url::Fields params;
        std::vector<platform::HttpClient::Part> parts; // POST: multipart when any
        platform::Value userData;
        bool withToken = true;
    };
    // Exactly one of error and answer on every call, on the main thread.
    using Done = std::function<void(const Call& call, std::optional<ServiceError> error, platform::Value answer)>;

    SocialApiClient(platform::RunLoop& loop, platform::HttpClient::Config config, std::string apiBase,
                    std::string errorDomain);
    virtual ~SocialApiClient();
    SocialApiClient(const SocialApiClient&) = delete;
    SocialApiClient& operator=(const SocialApiClient&) = delete;

    const std::string& apiBase() const { return apiBase_; }
    // The URL of a path under the API base.
    std::string urlFor(const std::string& path) const;

    const AuthSession& session() const { return session_; }
    void setSession(AuthSession session) { session_ = std::move(session); }
    bool hasValidSession() const;
    double now() const;

    // Called with every call as it goes out (after signing), in order; for tests.
    void setSendObserver(std::function<void(const Call& call)> observer) { observer_ = std::move(observer); }

    // Sends the call; `done` runs once. Calls of a client that went away end
    // without reaching `done`.
    void send(Call call, Done done);

  protected:
    // Adds what the network wants on every call (token, signature); by
    // default "access_token" when `withToken`.
    virtual void sign(Call& call) const;

    // Exchanges a login code for a session: POST "oauth2/access_token"
    // {client_id, client_secret, grant_type "authorization_code", code,
    // redirect_uri}, answered by {"access_token", "expires_in" (seconds),
    // "refresh_token", and the id under `idField`, the name under `nameField`
    // when not empty}. An answer without token or id fails.
    using SessionDone = std::function<void(std::optional<ServiceError> error, AuthSession session)>;
    void exchangeCode(const std::string& code, const std::string& clientId, const std::string& clientSecret,
                      const std::string& redirectUri, const std::string& idField, const std::string& nameField,
                      SessionDone done);

    ServiceError error(long code, std::string text) const { return {errorDomain_, code, std::move(text)}; }

    platform::RunLoop& loop_;

  private:
    std::string apiBase_;
    std::string errorDomain_;
    AuthSession session_;
    std::unique_ptr<platform::HttpClient> http_;
    std::function<void(const Call&)> observer_;
    std::shared_ptr<bool> alive_;
};

// Decimal text of an id that came as a JSON number or text; "" for anything
// else (a fraction, a negative number, a text that is not all digits).
std::string decimalId(const platform::Value& id);
