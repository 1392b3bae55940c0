/*
 * Holds the HTTP path that the social clients share, together with the scripted authorisation page
 * used by tests. send signs a Call, builds a GET, form POST or multipart request, and turns the
 * result into either a JSON answer or a ServiceError in the client's domain. exchangeCode uses
 * send to turn a login code into an AuthSession. Completions hold the alive flag weakly, so
 * answers that arrive after the client is destroyed are dropped.
 */
#include "services/SocialApiClient.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"

#include <cmath>
#include <utility>

using platform::HttpClient;
using platform::Value;

void ScriptedAuthorizationPage::present(Prompt prompt, Answer answer) {
    // A prompt that is still open is answered as cancelled before the new one replaces it, which
    // keeps one outcome per prompt.
    if (answer_) finish({Outcome::Kind::Cancelled, "", "", ""});
    prompt_ = std::move(prompt);
    answer_ = std::move(answer);
    ++shown_;
}

void ScriptedAuthorizationPage::grant(const std::string& code) {
    finish({Outcome::Kind::Granted, code, "", ""});
}

void ScriptedAuthorizationPage::cancel() {
    finish({Outcome::Kind::Cancelled, "", "", ""});
}

void ScriptedAuthorizationPage::fail(const std::string& text) {
    finish({Outcome::Kind::Failed, "", text, ""});
}

void ScriptedAuthorizationPage::finish(Outcome outcome) {
    // The answer is taken out and cleared before it runs, so a second finish does nothing and a
    // present() called from inside the answer keeps its new answer; the explicit nullptr is needed
    // because a moved-from std::function is left unspecified.
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(std::move(outcome));
}

std::string AuthorizationPage::Prompt::address(const std::string& redirect, const std::string& state) const {
    platform::Url::Fields fields = params;
    fields.emplace_back("redirect_uri", redirect);
    if (!state.empty()) fields.emplace_back("state", state);
    return authorizeEndpoint + "?" + platform::Url::formEncode(fields);
}

SocialApiClient::SocialApiClient(platform::RunLoop& loop, HttpClient::Config config, std::string apiBase,
                                 std::string errorDomain)
    : loop_(loop), apiBase_(std::move(apiBase)), errorDomain_(std::move(errorDomain)),
      http_(std::make_unique<HttpClient>(loop, std::move(config))), alive_(std::make_shared<bool>(true)) {
    // The trailing slash lets urlFor join paths by plain concatenation: the base "api/2" and the
    // path "a.json" give "api/2/a.json".
    if (!apiBase_.empty() && apiBase_.back() != '/') apiBase_ += '/';
}

// Clearing the flag makes completions still in flight return without touching this destroyed
// object.
SocialApiClient::~SocialApiClient() {
    *alive_ = false;
}

std::string SocialApiClient::urlFor(const std::string& path) const {
    return apiBase_ + path;
}

double SocialApiClient::now() const {
    return loop_.clock().now();
}

bool SocialApiClient::hasValidSession() const {
    return session_.isValid(now());
}

void SocialApiClient::sign(Call& call) const {
    if (call.withToken) call.params.emplace_back("access_token", session_.accessToken);
}

void SocialApiClient::send(Call call, Done done) {
    sign(call);
    // The observer sees the call after signing, so tests can check the token that was added.
    if (observer_) observer_(call);
    HttpClient::Request request;
    std::string url = urlFor(call.path);
    if (call.method == HttpClient::Method::Get) {
        std::string query = platform::Url::formEncode(call.params);
        request = HttpClient::Request::get(query.empty() ? url : url + "?" + query);
    } else if (call.parts.empty()) {
        request = HttpClient::Request::post(url, call.params);
    } else {
        request = HttpClient::Request::multipart(url, call.params, call.parts);
    }
    // The call (with its image bytes) stays here, not in the request's user data.
    request.parseJson = true;
    // The call is shared so that the copyable completion keeps a single instance of it, image
    // parts included.
    auto kept = std::make_shared<Call>(std::move(call));
    std::weak_ptr<bool> alive = alive_;
    http_->send(std::move(request), [this, alive, kept, done = std::move(done)](HttpClient::Result result) {
        if (alive.expired() || !*alive.lock()) return;
        std::string where = kept->path;
        if (result.error != HttpClient::Error::None) {
            done(*kept, error(-1, where + ": " + HttpClient::errorName(result.error)), Value());
            return;
        }
        std::optional<Value>& answer = result.json;
        // Only an object or array counts as an answer, whatever the HTTP status; a scalar JSON
        // body such as 42 falls through to the failure path.
        if (answer && (answer->isDictionary() || answer->isArray())) {
            done(*kept, std::nullopt, std::move(*answer));
            return;
        }
        std::string text = result.succeeded() ? where + ": the answer is not JSON"
                                              : where + ": status " + std::to_string(result.status);
        // A 2xx answer with a JSON parse error has that error text added to the log line.
        bool refused = result.succeeded() && !result.jsonError.empty();
        platform::Log::error(errorDomain_ + " " + text + (refused ? " (" + result.jsonError + ")" : ""));
        // The code is -2 for a 2xx status with a body that is not JSON, and otherwise the HTTP
        // status, e.g. an HTML page with status 502 gives code 502 and "path: status 502".
        done(*kept, error(result.succeeded() ? -2 : result.status, text), Value());
    });
}

void SocialApiClient::exchangeCode(const std::string& code, const std::string& clientId,
                                   const std::string& clientSecret, const std::string& redirectUri,
                                   const std::string& idField, const std::string& nameField, SessionDone done) {
    Call call;
    call.method = HttpClient::Method::Post;
    call.path = "oauth2/access_token";
    call.withToken = false;
    call.params = {{"client_id", clientId},
                   {"client_secret", clientSecret},
                   {"grant_type", "authorization_code"},
                   {"code", code},
                   {"redirect_uri", redirectUri}};
    send(std::move(call), [this, idField, nameField, done = std::move(done)](
                              const Call&, std::optional<ServiceError> failed, Value answer) {
        if (failed) {
            done(std::move(failed), {});
            return;
        }
        AuthSession session;
        session.accessToken = answer["access_token"].isString() ? answer["access_token"].stringValue() : "";
        session.refreshToken = answer["refresh_token"].isString() ? answer["refresh_token"].stringValue() : "";
        // A digit id is normalised first; a non-numeric text id such as "abc" is then kept as it
        // is, while a negative or fractional number leaves the id empty and fails.
        session.userId = decimalId(answer[idField]);
        if (session.userId.empty() && answer[idField].isString()) session.userId = answer[idField].stringValue();
        if (!nameField.empty() && answer[nameField].isString()) session.userName = answer[nameField].stringValue();
        const Value& expiresIn = answer["expires_in"];
        // Bools are excluded from the numbers, and a text lifetime is parsed, so "7200" gives 7200
        // seconds.
        double seconds = expiresIn.isNumber() && !expiresIn.isBool() ? expiresIn.doubleValue()
                         : expiresIn.isString()                     ? std::atof(expiresIn.stringValue().c_str())
                                                                    : 0;
        if (!std::isfinite(seconds) || seconds <= 0) seconds = 0;
        // The lifetime is capped at ten years: expires_in 1e12 gives now + 315360000.
        session.expiresAt = now() + std::min(seconds, 10.0 * 365 * 86400);
        // A zero or unparseable lifetime fails here together with a missing token or id, as error
        // -3.
        if (session.accessToken.empty() || session.userId.empty() || seconds <= 0) {
            done(error(-3, "the login answer holds no token, account or lifetime"), {});
            return;
        }
        done(std::nullopt, std::move(session));
    });
}

std::string decimalId(const Value& id) {
    if (id.isInteger()) {
        std::int64_t n = id.longLongValue();
        return n >= 0 ? std::to_string(n) : std::string();
    }
    if (id.isDouble()) {
        double d = id.doubleValue();
        // Beyond 2^53 a double no longer holds every integer exactly.
        if (!std::isfinite(d) || d < 0 || d > 9007199254740992.0 || std::floor(d) != d) return {};
        return std::to_string(static_cast<std::int64_t>(d));
    }
    if (id.isString()) {
        const std::string& text = id.stringValue();
        // Texts of more than 20 characters are rejected; leading zeros are kept, so "007" stays
        // "007".
        if (text.empty() || text.size() > 20) return {};
        for (char c : text)
            if (c < '0' || c > '9') return {};
        return text;
    }
    return {};
}
