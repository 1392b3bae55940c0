/*
 * Implements Renren login and REST calls on top of SocialApiClient. authorize shows the
 * authorisation page and exchanges the granted code for the session, and request builds a POST of
 * restserver.do for send. The sign override adds the protocol fields and the MD5 signature to
 * calls that carry the token.
 */
#include "services/RenrenClient.h"

#include "platform/Crypto.h"

#include <algorithm>

using platform::HttpClient;
using platform::Value;

RenrenClient::RenrenClient(platform::RunLoop& loop, HttpClient::Config config, Credentials credentials,
                           AuthorizationPage& page)
    : SocialApiClient(loop, std::move(config), credentials.apiBase, "Renren"), credentials_(std::move(credentials)),
      page_(page) {}

std::string RenrenClient::signature(platform::Url::Fields fields, const std::string& secret) {
    // The stable sort compares names only, so duplicate names keep their order; for example,
    // {v=1.0, api_key=k} is signed as "api_key=kv=1.0" followed by the secret.
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [name, value] : fields)
        text += name + "=" + value;
    return platform::Crypto::md5Hex(text + secret);
}

void RenrenClient::sign(Call& call) const {
    // Calls without the token get neither the protocol fields nor a signature.
    if (!call.withToken) return;
    call.params.emplace_back("api_key", credentials_.apiKey);
    call.params.emplace_back("v", "1.0");
    call.params.emplace_back("format", "JSON");
    // call_id grows by one for each signed call of this client; the counter is mutable because
    // sign is const.
    call.params.emplace_back("call_id", std::to_string(++callId_));
    call.params.emplace_back("access_token", session().accessToken);
    // sig is computed last, over every field added before it including access_token, and is not
    // part of its own text.
    call.params.emplace_back("sig", signature(call.params, credentials_.secret));
}

void RenrenClient::authorize(const std::vector<std::string>& permissions,
                             std::function<void(std::optional<ServiceError>)> done) {
    // Each authorize bumps the generation, so the outcome of an earlier page is ignored and its
    // `done` is never called.
    int generation = ++loginGeneration_;
    std::string scope;
    for (const std::string& permission : permissions)
        scope += (scope.empty() ? "" : " ") + permission;
    AuthorizationPage::Prompt prompt;
    prompt.network = "renren";
    prompt.scope = permissions;
    prompt.authorizeEndpoint = urlFor("oauth2/authorize");
    prompt.params = {{"client_id", credentials_.apiKey}, {"response_type", "code"}, {"scope", scope}};
    prompt.redirectUri = credentials_.redirectUri;
    page_.present(std::move(prompt), [this, generation, done = std::move(done)](AuthorizationPage::Outcome outcome) {
        if (generation != loginGeneration_) return;
        if (outcome.kind == AuthorizationPage::Outcome::Kind::Cancelled) {
            done(error(1, "login cancelled"));
            return;
        }
        if (outcome.kind == AuthorizationPage::Outcome::Kind::Failed) {
            done(error(-4, "login page: " + outcome.text));
            return;
        }
        // The redirect URI returned with the outcome is preferred; when it is empty, the
        // configured one is used for the exchange.
        const std::string& redirect = outcome.redirectUri.empty() ? credentials_.redirectUri : outcome.redirectUri;
        exchangeCode(outcome.code, credentials_.apiKey, credentials_.secret, redirect, "uid", "",
                     [this, done](std::optional<ServiceError> failed, AuthSession session) {
                         if (!failed) setSession(std::move(session));
                         done(std::move(failed));
                     });
    });
}

void RenrenClient::request(platform::Url::Fields params, std::vector<HttpClient::Part> parts, Value userData,
                           Answer answer) {
    Call call;
    call.method = HttpClient::Method::Post;
    call.path = "restserver.do";
    call.params = std::move(params);
    call.parts = std::move(parts);
    call.userData = std::move(userData);
    send(std::move(call), std::move(answer));
}
