/*
 * Logs in to the microblog service through the authorisation page and sends its API calls through
 * SocialApiClient. logIn shows the page, exchanges the granted code for a session and stores it
 * with setSession. sign adds the token, app key, open id and version fields to each call that asks
 * for a token. The public calls build a Call from a path and fields, and hand send's result to the
 * Answer.
 */
#include "services/TencentWeiboClient.h"

using platform::HttpClient;
using platform::Value;

TencentWeiboClient::TencentWeiboClient(platform::RunLoop& loop, HttpClient::Config config, Credentials credentials,
                                       AuthorizationPage& page)
    : SocialApiClient(loop, std::move(config), credentials.apiBase, "TencentWeibo"),
      credentials_(std::move(credentials)), page_(page) {}

// Calls built with withToken false go unsigned. A field is appended only when the call has none of
// that name, so a caller that sets openid itself keeps its value.
void TencentWeiboClient::sign(Call& call) const {
    if (!call.withToken) return;
    auto add = [&call](const std::string& name, const std::string& value) {
        for (const auto& field : call.params)
            if (field.first == name) return; // the caller's own value stands
        call.params.emplace_back(name, value);
    };
    add("access_token", session().accessToken);
    add("oauth_consumer_key", credentials_.appKey);
    add("openid", session().userId);
    add("oauth_version", "2.a");
}

void TencentWeiboClient::logIn(std::function<void()> success, std::function<void(ServiceError)> failure) {
    // Each logIn bumps the generation. An answer from an earlier page then fails the check below
    // and is dropped, so only the latest login reports.
    int generation = ++loginGeneration_;
    AuthorizationPage::Prompt prompt;
    prompt.network = "tencent";
    // The page gets the authorize URL under the API base, with the client id and the code response
    // type; the redirect URI is passed separately.
    prompt.authorizeEndpoint = urlFor("oauth2/authorize");
    prompt.params = {{"client_id", credentials_.appKey}, {"response_type", "code"}};
    prompt.redirectUri = credentials_.redirectUri;
    page_.present(std::move(prompt), [this, generation, success = std::move(success),
                                      failure = std::move(failure)](AuthorizationPage::Outcome outcome) {
        if (generation != loginGeneration_) return;
        // A cancel fails with code 1 and a page failure with -4 and the page's text; neither goes
        // on to an exchange.
        if (outcome.kind == AuthorizationPage::Outcome::Kind::Cancelled) {
            failure(error(1, "login cancelled"));
            return;
        }
        if (outcome.kind == AuthorizationPage::Outcome::Kind::Failed) {
            failure(error(-4, "login page: " + outcome.text));
            return;
        }
        // The redirect the page reports wins; an empty one falls back to the configured URI.
        const std::string& redirect = outcome.redirectUri.empty() ? credentials_.redirectUri : outcome.redirectUri;
        // exchangeCode's failure is passed on unchanged. Only on success is the session stored,
        // and it is stored before success runs, so name() and openId() already read it.
        exchangeCode(outcome.code, credentials_.appKey, credentials_.appSecret, redirect, "openid",
                     "name", [this, success, failure](std::optional<ServiceError> failed, AuthSession session) {
                         if (failed) {
                             failure(*failed);
                             return;
                         }
                         setSession(std::move(session));
                         success();
                     });
    });
}

void TencentWeiboClient::userInfo(Answer answer) {
    // format=json asks for a JSON answer; there are no parts, so the GET carries only fields.
    request("user/info", HttpClient::Method::Get, {{"format", "json"}}, {}, std::move(answer));
}

void TencentWeiboClient::mutualList(const std::string& name, const std::string& openId, int reqnum, int startIndex,
                                    int install, Answer answer) {
    request("friends/mutual_list", HttpClient::Method::Get,
            {{"format", "json"},
             {"name", name},
             {"fopenid", openId},
             {"reqnum", std::to_string(reqnum)},
             {"startindex", std::to_string(startIndex)},
             {"install", std::to_string(install)}},
            {}, std::move(answer));
}

void TencentWeiboClient::userInfos(const std::string& names, Answer answer) {
    request("user/infos", HttpClient::Method::Get, {{"format", "json"}, {"names", names}}, {}, std::move(answer));
}

// `method` is the API path under the base, not the HTTP verb. send reports the Call with the
// result; this wrapper drops the Call and passes the failure and value to the answer.
void TencentWeiboClient::request(const std::string& method, HttpClient::Method httpMethod,
                                 platform::Url::Fields params, std::vector<HttpClient::Part> parts, Answer answer) {
    Call call;
    call.method = httpMethod;
    call.path = method;
    call.params = std::move(params);
    call.parts = std::move(parts);
    send(std::move(call), [answer = std::move(answer)](const Call&, std::optional<ServiceError> failed,
                                                       Value result) { answer(std::move(failed), std::move(result)); });
}
