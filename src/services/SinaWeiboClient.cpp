/*
 * Runs the Sina Weibo OAuth 2 login and its REST requests on top of SocialApiClient. logIn shows
 * the authorisation page, and the login then ends either through the page's answer or through
 * handleOpenURL; finishLogin takes only the first of these, using loginPending_ and a generation
 * counter to drop the other. A granted code is exchanged for a session, which is stored before the
 * delegate hears of the login. request passes every answer to the delegate and also reports the
 * token error codes.
 */
#include "services/SinaWeiboClient.h"

#include <algorithm>
#include <array>

using platform::HttpClient;
using platform::Value;

namespace {

constexpr std::array<long, 6> kTokenErrors = {21314, 21315, 21316, 21317, 21327, 21332};

// The value of a field in an address's query, unescaped; none when absent.
std::optional<std::string> queryField(const std::string& url, const std::string& name) {
    size_t start = url.find('?');
    if (start == std::string::npos) return std::nullopt;
    std::string query = url.substr(start + 1);
    query = query.substr(0, query.find('#'));
    size_t at = 0;
    // The "<=" also runs the loop once for an empty query and for the empty piece after a trailing
    // '&'; setting at to end + 1 past the last piece ends it.
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(at, end - at);
        size_t equals = pair.find('=');
        // A piece without '=' matches by its whole text and yields an empty value; for
        // "cb?code=ab%20c&x=1#f" and "code", the fragment is cut and the unescaped "ab c" comes
        // back.
        if (pair.substr(0, equals) == name)
            return platform::Url::unescape(equals == std::string::npos ? "" : pair.substr(equals + 1), true);
        at = end + 1;
    }
    return std::nullopt;
}

} // namespace

SinaWeiboClient::SinaWeiboClient(platform::RunLoop& loop, HttpClient::Config config, Credentials credentials,
                                 AuthorizationPage& page, SinaWeiboDelegate& delegate)
    : SocialApiClient(loop, std::move(config), credentials.apiBase, "SinaWeibo"),
      credentials_(std::move(credentials)), page_(page), delegate_(delegate) {}

void SinaWeiboClient::logIn() {
    // Each logIn takes a new generation, and the page's answer is used only while nothing has
    // bumped it since, so an answer from an older page, or one arriving after handleOpenURL ended
    // the login, is ignored.
    int generation = ++loginGeneration_;
    loginPending_ = true;
    AuthorizationPage::Prompt prompt;
    prompt.network = "sina";
    prompt.authorizeEndpoint = urlFor("oauth2/authorize");
    prompt.params = {{"client_id", credentials_.appKey}, {"response_type", "code"}};
    prompt.redirectUri = credentials_.redirectUri;
    page_.present(std::move(prompt), [this, generation](AuthorizationPage::Outcome outcome) {
        if (generation == loginGeneration_) finishLogin(std::move(outcome));
    });
}

bool SinaWeiboClient::handleOpenURL(const std::string& url) {
    const std::string& redirect = credentials_.redirectUri;
    // The URL is claimed only while a login is pending and only if it starts with a non-empty
    // redirect address.
    if (!loginPending_ || redirect.empty() || url.compare(0, redirect.size(), redirect) != 0) return false;
    std::string rest = url.substr(redirect.size());
    if (!rest.empty() && rest[0] != '?' && rest[0] != '#') return false;
    // Any matching URL without a non-empty code, such as one carrying error=..., ends the login as
    // cancelled.
    if (std::optional<std::string> code = queryField(url, "code"); code && !code->empty()) {
        finishLogin({AuthorizationPage::Outcome::Kind::Granted, *code, "", redirect});
    } else {
        finishLogin({AuthorizationPage::Outcome::Kind::Cancelled, "", "", ""});
    }
    return true;
}

void SinaWeiboClient::finishLogin(AuthorizationPage::Outcome outcome) {
    // The login can end twice, from the page and from an incoming URL; only the first ending is
    // acted on.
    if (!loginPending_) return;
    loginPending_ = false;
    ++loginGeneration_; // a later answer of the page counts no more
    switch (outcome.kind) {
    case AuthorizationPage::Outcome::Kind::Cancelled:
        delegate_.sinaweiboLogInDidCancel();
        return;
    case AuthorizationPage::Outcome::Kind::Failed:
        delegate_.sinaweiboLogInDidFail(error(-4, "login page: " + outcome.text));
        return;
    case AuthorizationPage::Outcome::Kind::Granted:
        break;
    }
    // The exchange must name the return address the code was sent to: the one the outcome reports,
    // or the configured one when it reports none.
    const std::string& redirect = outcome.redirectUri.empty() ? credentials_.redirectUri : outcome.redirectUri;
    exchangeCode(outcome.code, credentials_.appKey, credentials_.appSecret, redirect, "uid", "",
                 [this](std::optional<ServiceError> failed, AuthSession session) {
                     if (failed) {
                         delegate_.sinaweiboLogInDidFail(*failed);
                         return;
                     }
                     setSession(std::move(session));
                     delegate_.sinaweiboDidLogIn();
                 });
}

void SinaWeiboClient::logOut() {
    setSession({});
    delegate_.sinaweiboDidLogOut();
}

void SinaWeiboClient::request(const std::string& path, platform::Url::Fields params, HttpClient::Method method,
                              std::vector<HttpClient::Part> parts, Value userData) {
    Call call;
    call.method = method;
    call.path = path;
    call.params = std::move(params);
    call.parts = std::move(parts);
    call.userData = std::move(userData);
    send(std::move(call), [this](const Call& done, std::optional<ServiceError> failed, Value answer) {
        // The delegate's request is rebuilt from the kept call, so it carries the path and user
        // data the caller passed.
        SinaWeiboRequest request{urlFor(done.path), done.path, done.userData};
        if (failed) {
            delegate_.requestDidFail(request, *failed);
            return;
        }
        // Error answers also arrive here as finished requests, before the token check.
        delegate_.requestDidFinish(request, answer);
        const Value& code = answer["error_code"];
        // "error_code" may come as text or as a number; anything else counts as 0, which is not a
        // token error.
        long number = code.isString() ? std::atol(code.stringValue().c_str())
                      : code.isNumber() ? static_cast<long>(code.longLongValue())
                                        : 0;
        if (std::find(kTokenErrors.begin(), kTokenErrors.end(), number) != kTokenErrors.end())
            delegate_.sinaweiboAccessTokenInvalidOrExpired(error(number, "the access token is invalid or expired"));
    });
}
