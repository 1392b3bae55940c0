/*
 * Plays the game endpoint for tests over a TestServer. Each request is decoded, recorded and
 * answered under one mutex, then, outside that answer, may wait while answers are held. A fault is
 * taken first from the login fault, then from a per-code fault, then from the queue; five of its
 * kinds end the answer with no results. Otherwise the answer is a JSON array of results, one per
 * action code plus those added to every answer, and the issued token and PHPSESSID decide whether
 * each reports a lost login. Scripting and reading take the same mutex, so tests may change them
 * while requests are answered.
 */
#include "testserver/GameServer.h"

#include "platform/Url.h"

#include <algorithm>

namespace testserver {

using platform::Value;

namespace {

// "1012-1053": the first find gives dash 4 and pushes "1012"; the next find fails and substr(5,
// npos - 5) takes "1053". Empty text gives no codes, while "a--b" keeps an empty code between the
// dashes.
std::vector<std::string> splitActions(const std::string& text) {
    std::vector<std::string> codes;
    if (text.empty()) return codes;
    size_t start = 0;
    for (;;) {
        size_t dash = text.find('-', start);
        codes.push_back(text.substr(start, dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return codes;
}

// "a=1&b=2" of a form body, unescaped ("+" is a blank there). A field that
// does not unescape is kept as it came.
std::map<std::string, std::string> parseForm(const std::string& body) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        // A pair without "=" becomes a name with an empty value; a trailing "&" ends the loop
        // because start reaches the body's size.
        size_t equals = pair.find('=');
        std::string name = pair.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        // emplace keeps the first of repeated names; a field whose unescape fails keeps its raw
        // text.
        fields.emplace(platform::Url::unescape(name, true).value_or(name),
                       platform::Url::unescape(value, true).value_or(value));
        start = end + 1;
    }
    return fields;
}

std::string field(const std::map<std::string, std::string>& fields, const std::string& name) {
    auto it = fields.find(name);
    // Absent fields read as empty strings, so a request without token or PHPSESSID compares ""
    // against the issued pair.
    return it != fields.end() ? it->second : std::string();
}

Response json(const Value& value) {
    return Response::ok(value.toJson(), "application/json");
}

} // namespace

GameServer::GameServer(TestServer::Scheme scheme) : server_(scheme) {
    // The answer is built first and held afterwards: waiting happens outside answer()'s lock, so
    // held requests block neither other answers nor scripting.
    server_.handle(kPath, [this](const Request& request) {
        GameRequest decoded = decode(request);
        Response response = answer(decoded);
        waitIfHeld(decoded.actions);
        return response;
    });
}

GameRequest GameServer::decode(const Request& request) {
    GameRequest decoded;
    decoded.method = request.method;
    // POST reads only the form body and GET only the query.
    if (request.method == "POST") {
        decoded.fields = parseForm(request.body);
    } else {
        for (const auto& [name, value] : request.query)
            decoded.fields.emplace(name, value);
    }
    decoded.actions = splitActions(field(decoded.fields, "action"));
    if (decoded.has("data")) {
        // data that is absent or not JSON leaves decoded.data null and dataIsJson false; dataFor()
        // then gives null for every code.
        if (std::optional<Value> data = Value::fromJson(field(decoded.fields, "data"))) {
            decoded.data = std::move(*data);
            decoded.dataIsJson = true;
        }
    }
    decoded.token = field(decoded.fields, "token");
    decoded.phpsessid = field(decoded.fields, "PHPSESSID");
    decoded.version = field(decoded.fields, "version");
    return decoded;
}

Value GameServer::element(const std::string& code, const std::string& status, const std::string& errorCode,
                          Value data, const std::string* msg) {
    Value out = Value::Dictionary();
    out.set("action", code);
    out.set("status", status);
    // A null msg leaves the key out, which is how added failures go without msg; good results pass
    // "" and carry it.
    if (msg != nullptr) out.set("msg", *msg);
    out.set("error_code", errorCode);
    out.set("data", std::move(data));
    return out;
}

Response GameServer::answer(const GameRequest& decoded) {
    std::lock_guard lock(mutex_);
    // Recorded before any fault is chosen, so dropped and failed requests are listed too.
    requests_.push_back(decoded);

    // Only a request of exactly one code, 1034, is a login; 1034 sent with other codes needs the
    // pair like any other request.
    const bool isLogin = decoded.actions == std::vector<std::string>{kLogin};
    if (isLogin) ++loginsAsked_;
    GameFault fault;
    auto codeFault = std::find_if(decoded.actions.begin(), decoded.actions.end(),
                                  [this](const std::string& code) { return codeFaults_.count(code) != 0; });
    // A queued fault is used up only when neither the login fault nor a per-code fault applies;
    // the per-code fault is that of the first action that has one.
    if (isLogin && loginFault_) {
        fault = *loginFault_;
    } else if (codeFault != decoded.actions.end()) {
        fault = codeFaults_.at(*codeFault);
    } else if (!faults_.empty()) {
        fault = std::move(faults_.front());
        faults_.pop_front();
    }
    Response response;
    switch (fault.kind) {
    // These kinds return at once: no results, none of the added ones, and no delay.
    case GameFault::Kind::Drop:
        return Response::dropped();
    case GameFault::Kind::HttpError:
        return Response::error(500, "internal error");
    case GameFault::Kind::NotJson:
        return Response::ok("<html><body>Fatal error</body></html>", "text/html");
    case GameFault::Kind::EmptyObject:
        return Response::ok("{}", "application/json");
    case GameFault::Kind::EmptyArray:
        return Response::ok("[]", "application/json");
    case GameFault::Kind::None:
    case GameFault::Kind::StatusFalse:
    case GameFault::Kind::LoginLost:
        break;
    }

    const std::string empty;
    // Lost holds for a LoginLost fault, or for any non-login when every login is forgotten, none
    // was issued yet, or the token or PHPSESSID differs from the latest pair; it outranks
    // StatusFalse and any scripted data.
    bool lost = fault.kind == GameFault::Kind::LoginLost ||
                (!isLogin && (loseEveryLogin_ || token_.empty() || decoded.token != token_ ||
                              decoded.phpsessid != phpsessid_));
    Value elements = Value::Array();
    // Added results with first set go before the request's own results, the rest after; those with
    // an error code fail without msg.
    auto added = [&](bool first) {
        for (const Added& extra : everyAnswer_) {
            if (extra.first != first) continue;
            if (extra.errorCode.empty())
                elements.append(element(extra.code, "true", "0", extra.data, &empty));
            else
                elements.append(element(extra.code, "false", extra.errorCode, Value::Dictionary(), nullptr));
        }
    };
    added(true);
    for (const std::string& code : decoded.actions) {
        if (lost) {
            elements.append(element(code, "false", "-1", Value::Dictionary(), &empty));
        } else if (fault.kind == GameFault::Kind::StatusFalse) {
            elements.append(
                element(code, "false", "1", Value::Dictionary(), fault.withoutMsg ? nullptr : &fault.msg));
        } else if (echoed_.count(code) != 0) {
            elements.append(element(code, "true", "0", decoded.dataFor(code), &empty));
        } else if (auto it = data_.find(code); it != data_.end()) {
            elements.append(element(code, "true", "0", it->second, &empty));
        } else if (code == kLogin) {
            // The first login issues T1 and S1, the second T2 and S2.
            ++logins_;
            token_ = "T" + std::to_string(logins_);
            phpsessid_ = "S" + std::to_string(logins_);
            Value data = Value::Dictionary();
            data.set("token", token_);
            data.set("u_id", "42");
            data.set("PHPSESSID", phpsessid_);
            elements.append(element(code, "true", "0", std::move(data), &empty));
            // The 1009 failure goes right behind the login result, yet the pair just issued stays
            // valid.
            if (loseLoginsInTheirAnswers_)
                elements.append(element("1009", "false", "-1", Value::Dictionary(), &empty));
        } else {
            elements.append(element(code, "true", "0", Value::Dictionary(), &empty));
        }
    }
    added(false);
    response = json(elements);
    // Only answers that reach here wait out the fault's delay.
    response.delay = fault.delay;
    return response;
}

void GameServer::setData(const std::string& code, Value data) {
    std::lock_guard lock(mutex_);
    echoed_.erase(code);
    data_[code] = std::move(data);
}

void GameServer::echoData(const std::string& code) {
    std::lock_guard lock(mutex_);
    echoed_.insert(code);
}

void GameServer::enqueueFault(GameFault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void GameServer::addToEveryAnswer(const std::string& code, Value data) {
    std::lock_guard lock(mutex_);
    everyAnswer_.push_back({code, std::move(data), false, {}});
}

void GameServer::addToEveryAnswerFirst(const std::string& code, Value data) {
    std::lock_guard lock(mutex_);
    everyAnswer_.push_back({code, std::move(data), true, {}});
}

void GameServer::addFailureToEveryAnswer(const std::string& code, const std::string& errorCode, bool first) {
    std::lock_guard lock(mutex_);
    everyAnswer_.push_back({code, Value(), first, errorCode});
}

void GameServer::clearEveryAnswer() {
    std::lock_guard lock(mutex_);
    everyAnswer_.clear();
}

void GameServer::loseEveryLogin(bool lost) {
    std::lock_guard lock(mutex_);
    loseEveryLogin_ = lost;
}

void GameServer::loseEachLoginInItsAnswer(bool lost) {
    std::lock_guard lock(mutex_);
    loseLoginsInTheirAnswers_ = lost;
}

void GameServer::failEveryRequestFor(const std::string& code, std::optional<GameFault> fault) {
    std::lock_guard lock(mutex_);
    if (fault)
        codeFaults_[code] = std::move(*fault);
    else
        codeFaults_.erase(code);
}

void GameServer::failEveryLogin(std::optional<GameFault> fault) {
    std::lock_guard lock(mutex_);
    loginFault_ = std::move(fault);
}

void GameServer::holdAnswers(const std::string& code) {
    std::lock_guard lock(mutex_);
    holding_ = true;
    heldCode_ = code;
}

std::size_t GameServer::heldCount() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void GameServer::releaseAnswers() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        heldCode_.clear();
        letGoUpTo_ = nextHeld_; // a release not used up yet lets nothing go later
    }
    released_.notify_all();
}

void GameServer::releaseOneAnswer() {
    {
        std::lock_guard lock(mutex_);
        // A release may come before any answer waits: with none waiting, letGoUpTo_ goes from 0 to
        // 1 and the next answer to wait, taking place 0, goes at once.
        ++letGoUpTo_;
    }
    released_.notify_all();
}

void GameServer::waitIfHeld(const std::vector<std::string>& actions) {
    std::unique_lock lock(mutex_);
    if (!holding_) return;
    // With a held code, only requests that name it wait.
    if (!heldCode_.empty() && std::find(actions.begin(), actions.end(), heldCode_) == actions.end()) return;
    ++held_;
    // Places follow arrival order, and an answer goes once its place is below letGoUpTo_ or
    // holding ends, so releaseOneAnswer() frees the one that has waited longest.
    const std::uint64_t place = nextHeld_++;
    released_.wait(lock, [this, place] { return !holding_ || place < letGoUpTo_; });
    --held_;
}

std::string GameServer::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

std::string GameServer::phpsessid() const {
    std::lock_guard lock(mutex_);
    return phpsessid_;
}

int GameServer::loginCount() const {
    std::lock_guard lock(mutex_);
    return logins_;
}

int GameServer::loginsAsked() const {
    std::lock_guard lock(mutex_);
    return loginsAsked_;
}

void GameServer::issue(std::string token, std::string phpsessid) {
    // Sets the pair without counting a login, so loginCount() stays as it was.
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
    phpsessid_ = std::move(phpsessid);
}

std::vector<GameRequest> GameServer::requests() const {
    std::lock_guard lock(mutex_);
    // A copy taken under the lock; requests that come later do not change it.
    return requests_;
}

void GameServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

} // namespace testserver
