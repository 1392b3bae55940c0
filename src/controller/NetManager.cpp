#include "controller/NetManager.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"
#include "controller/AnswerFields.h"
#include "controller/XmlData.h"

#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/Url.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <utility>

using platform::HttpClient;
using platform::Log;
using platform::Value;

// --- NetError ---------------------------------------------------------------------

Value NetError::make(std::string domain, int code) {
    return Value::object(std::make_shared<NetError>(NetError{std::move(domain), code}));
}

std::shared_ptr<NetError> NetError::of(const Value& value) {
    return value.objectAs<NetError>();
}

bool NetError::isFailure(const Value& answer) {
    return answer.isDictionary() && (answer.contains("net_error") || answer.contains("server_error"));
}

namespace {

Value netErrorAnswer(const std::string& domain, int code) {
    Value answer = Value::Dictionary{};
    answer.set("net_error", NetError::make(domain, code));
    return answer;
}

// What a request's block gets of an answer that holds no result it can take.
Value serverErrorAnswer(int action) {
    Value answer = Value::Dictionary{};
    answer.set("server_error", NetError::make("", action));
    answer.set("data", Value());
    return answer;
}

// The "网络不给力！" tip shows with no options, or with "failedShowTips" YES.
bool showsFailureTip(const NetManager::Options& options) {
    return !options || (options->contains("failedShowTips") && (*options)["failedShowTips"].boolValue());
}

// Options of the requests the client sends on its own.
NetManager::Options ownRequestOptions() {
    return Value(Value::Dictionary{{"failedShowTips", false}});
}

std::string actionText(const std::vector<int>& actions) {
    std::string text;
    for (int action : actions) {
        if (!text.empty()) text += "-";
        text += std::to_string(action);
    }
    return text;
}

// What the game takes of an answer, on the thread that read it: only the
// fields it reads, each within its bound, its saves read, and the data
// files past what the game loads let go (`tables`, taken on the main
// thread as the request went out).
void takeIn(Value& answer, const XmlData::TableBounds& tables, const std::function<bool()>& stopped = {}) {
    AnswerFields::applyTo(answer, stopped);
    if (!(stopped && stopped())) XmlData::refuseOversizedTables(answer, tables);
}

void hideWaiting() {
    GameConvert::getInstance().hideWaiting();
}

// Whether the results of a login's answer behind its own say the login is
// gone: a -1 that the reading of the answer reaches, that is a result the
// server gives of its own accord, neither refused nor one of an action read
// already (`answered`). The login's result is then not taken: nothing may go
// out with a pair the same answer takes back.
bool loginLostFurtherOn(const Value::Array& results, std::size_t from, std::unordered_set<int> answered) {
    for (std::size_t i = from; i < results.size(); ++i) {
        const Value& element = results[i];
        if (!element.isDictionary()) continue;
        const int action = element["action"].intValue();
        if (!isNeverSent(action) || !answered.insert(action).second || AnswerFields::isRefused(element))
            continue;
        if (AnswerFields::isFailed(element) && element["error_code"].stringValue() == "-1") return true;
    }
    return false;
}

} // namespace

// --- the instance -------------------------------------------------------------------

NetManager::NetManager() : alive_(std::make_shared<int>(0)) {}
NetManager::~NetManager() = default;
NetManager::NetManager(NetManager&&) noexcept = default;
NetManager& NetManager::operator=(NetManager&&) noexcept = default;

NetManager& NetManager::getInstance() {
    static NetManager instance;
    return instance;
}

void NetManager::resetForTests() {
    getInstance().forgetChecks();
    getInstance() = NetManager();
}

bool NetManager::isNetReachable() {
    return ControllerSetup::reachabilityService().isInternetReachable();
}

struct NetManager::CheckWaker {
    std::mutex mutex;
    platform::RunLoop* loop = nullptr;
};

bool NetManager::checkingReachability() {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) return false; // nothing could hand the check's answer back
    if (!checkWaker_ || checkWaker_->loop != loop) {
        forgetChecks();
        checkWaker_ = std::make_shared<CheckWaker>();
        checkWaker_->loop = loop;
    }
    std::weak_ptr<int> alive = alive_;
    std::optional<bool> kept =
        ControllerSetup::reachabilityService().internetReachableOrCheck([waker = checkWaker_, alive] {
            std::lock_guard lock(waker->mutex);
            if (waker->loop == nullptr) return;
            waker->loop->post([alive] {
                if (!alive.expired()) NetManager::getInstance().retryAfterCheck();
            });
        });
    return !kept.has_value();
}

bool NetManager::awaitReachabilityCheck(std::function<void()> retry) {
    if (!checkingReachability()) return false;
    awaitingCheck_.push_back(std::move(retry));
    return true;
}

void NetManager::retryAfterCheck() {
    for (std::function<void()>& retry : std::exchange(awaitingCheck_, {}))
        retry();
}

void NetManager::forgetChecks() {
    awaitingCheck_.clear();
    if (!checkWaker_) return;
    std::lock_guard lock(checkWaker_->mutex);
    checkWaker_->loop = nullptr;
}

bool NetManager::serverReachable() {
    bool reachable = isNetReachable();
    if (!reachable && !offlineNoted_)
        Log::warning("game server: " + ControllerSetup::current().settings.gameHost() +
                     " cannot be reached; the game plays offline");
    offlineNoted_ = !reachable;
    return reachable;
}

void NetManager::tellNetworkFailure() {
    GameConvert::getInstance().mainView().showNotification(kNetworkTip);
}

HttpClient* NetManager::client() {
    if (!client_) {
        platform::RunLoop* loop = ControllerSetup::current().runLoop;
        if (loop == nullptr) return nullptr;
        client_ = std::make_unique<HttpClient>(
            *loop, HttpClient::Config::fromSettings(ControllerSetup::current().settings));
    }
    return client_.get();
}

std::string NetManager::endpoint() const {
    std::string host = ControllerSetup::current().settings.gameHost();
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host + kEndpointPath;
}

// --- the callbacks of one request -------------------------------------------------------

void NetManager::callItem(Pending& pending, const Value& value) {
    if (!pending.item || pending.itemDone) return;
    pending.itemDone = true;
    NetCallBackItemPtr item = pending.item;
    if (item->block) item->block(value);
}

void NetManager::failItem(Pending& pending, const std::string& domain) {
    if (!pending.item || pending.itemDone) return;
    pending.itemDone = true;
    NetCallBackItemPtr item = pending.item;
    Value error = NetError::make(domain, -1);
    if (item->block) item->block(error);
    if (item->failure) item->failure(error);
}

void NetManager::endWithNetError(Pending& pending, const std::string& domain) {
    if (!(pending.options && (*pending.options)["NotHideWaitingAfterLoad"].boolValue())) hideWaiting();
    if (Block block = std::exchange(pending.block, nullptr)) block(netErrorAnswer(domain, -1));
    failItem(pending, "net_error");
}

// --- sending ---------------------------------------------------------------------------------

void NetManager::sendRequest(const Value& data, int action) {
    sendRequest(Batch{{action, data}}, nullptr, nullptr, std::nullopt);
}
void NetManager::sendRequest(const Value& data, int action, const Options& options) {
    sendRequest(Batch{{action, data}}, nullptr, nullptr, options);
}
void NetManager::sendRequest(const Value& data, int action, Block block) {
    sendRequest(Batch{{action, data}}, std::move(block), nullptr, std::nullopt);
}
void NetManager::sendRequest(const Value& data, int action, Block block, const Options& options) {
    sendRequest(Batch{{action, data}}, std::move(block), nullptr, options);
}
void NetManager::sendRequest(const Value& data, int action, NetCallBackItemPtr item) {
    sendRequest(Batch{{action, data}}, nullptr, std::move(item), std::nullopt);
}
void NetManager::sendRequest(const Value& data, int action, NetCallBackItemPtr item, const Options& options) {
    sendRequest(Batch{{action, data}}, nullptr, std::move(item), options);
}
void NetManager::sendRequest(Batch batch) {
    sendRequest(std::move(batch), nullptr, nullptr, std::nullopt);
}
void NetManager::sendRequest(Batch batch, const Options& options) {
    sendRequest(std::move(batch), nullptr, nullptr, options);
}
void NetManager::sendRequest(Batch batch, Block block) {
    sendRequest(std::move(batch), std::move(block), nullptr, std::nullopt);
}
void NetManager::sendRequest(Batch batch, Block block, const Options& options) {
    sendRequest(std::move(batch), std::move(block), nullptr, options);
}
void NetManager::sendRequest(Batch batch, NetCallBackItemPtr item) {
    sendRequest(std::move(batch), nullptr, std::move(item), std::nullopt);
}
void NetManager::sendRequest(Batch batch, NetCallBackItemPtr item, const Options& options) {
    sendRequest(std::move(batch), nullptr, std::move(item), options);
}

void NetManager::sendRequest(Batch batch, Block block, NetCallBackItemPtr item, const Options& options) {
    if (checkingReachability()) {
        awaitingCheck_.push_back([this, batch = std::move(batch), block = std::move(block),
                                  item = std::move(item), options]() mutable {
            sendRequest(std::move(batch), std::move(block), std::move(item), options);
        });
        return;
    }
    Pending pending;
    for (const BatchEntry& entry : batch)
        pending.actions.push_back(entry.action);
    pending.block = std::move(block);
    pending.item = std::move(item);
    pending.options = options;

    if (!serverReachable()) {
        hideWaiting();
        failItem(pending, "没有网络");
        if (pending.block) pending.block(netErrorAnswer("没有网络", -1));
        if (showsFailureTip(options)) tellNetworkFailure();
        return;
    }
    if (batch.empty()) {
        endWithNetError(pending, "net_error");
        return;
    }
    // Logged out or logging in: the batch waits for the login answer.
    if (loginLoading_ || token_.empty()) {
        parked_.push_back(
            {std::move(batch), std::move(pending.block), std::move(pending.item), showsFailureTip(options)});
        if (!loginLoading_) login();
        return;
    }

    Value data = Value::Dictionary{};
    for (const BatchEntry& entry : batch)
        data.set(std::to_string(entry.action), entry.data.isNull() ? Value(Value::Dictionary{}) : entry.data);
    std::string url = endpoint() + "?action=" + platform::Url::escape(actionText(pending.actions)) +
                      "&data=" + platform::Url::escape(data.toJson()) +
                      "&token=" + platform::Url::escape(token_) +
                      "&PHPSESSID=" + platform::Url::escape(phpsessid_) +
                      "&version=" + platform::Url::escape(GameConvert::getGameVersion());
    HttpClient::Request request = HttpClient::Request::get(std::move(url));
    request.tag = pending.firstAction();
    pending.login = loginNumber_;
    noteSent({false, pending.actions, data, options});
    startRequest(std::move(request), std::move(pending));
}

void NetManager::sendPostRequest(const Value& data, int action) {
    sendPostRequest(data, action, nullptr, std::nullopt);
}
void NetManager::sendPostRequest(const Value& data, int action, const Options& options) {
    sendPostRequest(data, action, nullptr, options);
}
void NetManager::sendPostRequest(const Value& data, int action, Block block) {
    sendPostRequest(data, action, std::move(block), std::nullopt);
}

void NetManager::sendPostRequest(const Value& data, int action, Block block, const Options& options) {
    // The login looked already (login()).
    if (action != ActionLogin && checkingReachability()) {
        awaitingCheck_.push_back([this, data, action, block = std::move(block), options]() mutable {
            sendPostRequest(data, action, std::move(block), options);
        });
        return;
    }
    if (action == ActionLogin ? !isNetReachable() : !serverReachable()) {
        if (block) block(netErrorAnswer("没有网络", -1));
        hideWaiting();
        if (showsFailureTip(options)) tellNetworkFailure();
        // The network went since the login looked: it ends as a failed one,
        // so that the next request logs in again.
        if (action == ActionLogin) loginFailed(true);
        return;
    }
    if (token_.empty() && action != ActionLogin) {
        if (block) {
            block(netErrorAnswer("没有token", -1));
            hideWaiting();
        }
        login();
        return;
    }

    std::string code = std::to_string(action);
    Value wrapped = Value::Dictionary{};
    wrapped.set(code, data.isNull() ? Value(Value::Dictionary{}) : data);
    platform::Url::Fields form = {{"action", code}, {"data", wrapped.toJson()}};
    if (!token_.empty()) {
        form.emplace_back("token", token_);
        form.emplace_back("PHPSESSID", phpsessid_);
    }
    HttpClient::Request request = HttpClient::Request::post(endpoint(), std::move(form));
    request.tag = action;
    Pending pending;
    pending.post = true;
    pending.actions = {action};
    pending.block = std::move(block);
    pending.options = options;
    if (!token_.empty()) pending.login = loginNumber_;
    noteSent({true, pending.actions, wrapped, options});
    startRequest(std::move(request), std::move(pending));
}

void NetManager::noteSent(SentRequest sent) {
    if (sent_.size() >= kKeptSentRequests) sent_.pop_front();
    sent_.push_back(std::move(sent));
    ++sentCount_;
}

void NetManager::startRequest(HttpClient::Request request, Pending pending) {
    HttpClient* http = client();
    if (http == nullptr) {
        Log::error("game server: no run loop to send " + actionText(pending.actions) + " on");
        bool login = pending.isLogin();
        endWithNetError(pending, "net_error");
        if (login) loginFailed(false);
        return;
    }
    std::uint64_t id = nextId_++;
    request.userData = Value(static_cast<std::int64_t>(id));
    request.parseJson = true; // on the client's thread: a long answer never holds up the game
    // There too the answer is held to what the game takes of it.
    request.afterJson = [tables = XmlData::getInstance().tableBounds()](
                            Value& answer, const std::function<bool()>& stopped) { takeIn(answer, tables, stopped); };
    if (pending.isLogin()) {
        // Counted as it goes: the server may have it, whatever ends it.
        const double now = ControllerSetup::clock().monotonic();
        pending.loginSentAt = now;
        loginsSent_.push_back(now);
        while (loginsSent_.size() > kMostLoginsAnHour)
            loginsSent_.pop_front();
    }
    pending_[id] = std::make_unique<Pending>(std::move(pending));
    std::weak_ptr<int> alive = alive_;
    http->send(std::move(request), [this, alive, id](HttpClient::Result result) {
        if (alive.expired()) return; // sent by an instance that was replaced
        onResult(id, std::move(result));
    });
}

// --- answers and failures ---------------------------------------------------------------------

void NetManager::onResult(std::uint64_t id, HttpClient::Result result) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return; // already ended (the login was lost meanwhile)
    std::unique_ptr<Pending> pending = std::move(it->second);
    pending_.erase(it);
    if (pending->isLogin()) loginLoading_ = false;
    if (result.succeeded())
        requestFinished(*pending, result.json, result.jsonError);
    else
        requestFailed(*pending, result);
}

void NetManager::requestFinished(Pending& pending, std::optional<Value>& answer,
                                 const std::string& jsonError) {
    if (!(pending.options && pending.options->contains("NotHideWaitingAfterLoad"))) hideWaiting();

    if (!answer || !answer->isArray() || answer->count() == 0) {
        Log::error("game server: the answer to " + actionText(pending.actions) + " is not a list of results" +
                   (jsonError.empty() ? "" : " (" + jsonError + ")"));
        if (Block block = std::exchange(pending.block, nullptr))
            block(serverErrorAnswer(pending.firstAction()));
        failItem(pending, "server_error");
        if (pending.isLogin()) loginRefused();
        return;
    }

    const Value* firstData = nullptr;
    // One result per action: a batch names each action once, and a result
    // given again (a check of the data files that would fetch them again,
    // say) is refused.
    std::unordered_set<int> answered;
    std::size_t repeated = 0;
    bool refusedLogin = false;
    // The block has the request's own result: the request's other results
    // stay unread; what the server adds of its own accord still counts.
    bool blockAnswered = false;
    std::vector<int> unasked;
    // One line for them all, whichever way the answer ends.
    auto noteUnasked = [&unasked, &pending] {
        if (unasked.empty()) return;
        constexpr std::size_t kNamed = 8;
        const std::size_t count = unasked.size();
        unasked.resize(std::min(count, kNamed));
        Log::error("game server: the answer to " + actionText(pending.actions) + " holds " +
                   std::to_string(count) + " result(s) of actions it was not asked for (" + actionText(unasked) +
                   (count > kNamed ? "-..." : "") + "); refused");
    };
    Value absent;
    Value::Array& results = *answer->mutableArray();
    for (Value& element : results) {
        if (!element.isDictionary()) continue;
        int action = element["action"].intValue();
        // A login result is taken only as the answer to the login on its
        // way: in any other answer it would log in again.
        if (action == ActionLogin && !pending.isLogin()) {
            if (!std::exchange(refusedLogin, true))
                Log::error("game server: the answer to " + actionText(pending.actions) +
                           " holds a login result, though it answers no login; refused");
            continue;
        }
        // Any other result is taken only as the answer to a request of the
        // game's for it (a reset of the save, a visit, a data-file check...),
        // or as one the server gives of its own accord.
        const bool asked =
            std::find(pending.actions.begin(), pending.actions.end(), action) != pending.actions.end();
        if (asked && blockAnswered) continue;
        if (!asked && !isNeverSent(action)) {
            unasked.push_back(action);
            continue;
        }
        if (!answered.insert(action).second) {
            ++repeated;
            continue;
        }
        if (AnswerFields::isRefused(element)) {
            // Refused where the answer was read (its line written there): a
            // block or an item waiting for it hears of a result it cannot take.
            if (!asked) continue;
            if (pending.block) {
                noteUnasked();
                std::exchange(pending.block, nullptr)(serverErrorAnswer(action));
                failItem(pending, "server_error");
                if (pending.isLogin()) loginRefused();
                return;
            }
            if (firstData == nullptr) failItem(pending, "server_error");
            continue;
        }
        if (AnswerFields::isFailed(element)) {
            // A result the request did not ask for fails on its own, and the
            // request goes on; only a login gone (-1) ends it.
            if (!asked && element["error_code"].stringValue() != "-1") {
                unaskedFailed(element);
                continue;
            }
            noteUnasked();
            serverError(pending, element);
            return;
        }
        Value* found = element.find("data");
        Value& data = found != nullptr ? *found : (absent = Value());
        // What the server adds of its own accord goes to its handler, in
        // its place; the block and the item get the request's own result.
        if (!asked) {
            handleAnswer(action, data, pending);
            continue;
        }
        // A login the same answer says is gone further on is not taken: the
        // -1 ends it when the reading gets there.
        if (pending.isLogin() &&
            loginLostFurtherOn(results, static_cast<std::size_t>(&element - results.data()) + 1, answered))
            continue;
        if (firstData == nullptr) firstData = &data;
        if (pending.block) {
            if (action == ActionLogin && pending.isLogin() && !handleLogin(data)) {
                // A login answer the game cannot take ends as a failed login.
                noteUnasked();
                std::exchange(pending.block, nullptr)(serverErrorAnswer(action));
                failItem(pending, "server_error");
                loginRefused();
                return;
            }
            loginHeld(pending);
            std::exchange(pending.block, nullptr)(data);
            callItem(pending, data);
            blockAnswered = true;
            continue;
        }
        handleAnswer(action, data, pending);
    }
    loginHeld(pending);
    noteUnasked();
    if (repeated > 0)
        Log::error("game server: the answer to " + actionText(pending.actions) + " repeats results of " +
                   std::to_string(repeated) + " action(s) it already gave; only the first of each is taken");

    // Nothing in the answer was a result of the request's own.
    if (Block block = std::exchange(pending.block, nullptr)) block(serverErrorAnswer(pending.firstAction()));
    // The item gets the first result itself: a copy of a long answer would
    // cost the main thread as much as reading it did.
    if (firstData != nullptr)
        callItem(pending, *firstData);
    else
        callItem(pending, Value());
    if (pending.isLogin() && token_.empty() && !blockAnswered) loginRefused();
}

void NetManager::loginHeld(const Pending& pending) {
    // A request the server answered with the pair of the login the game
    // holds now, which no -1 followed: the login holds from now, unless it
    // held already. An answer to a request sent under an earlier login
    // says nothing of this one.
    if (!pending.isLogin() && !loginHeldSince_ && !token_.empty() && pending.login == loginNumber_)
        loginHeldSince_ = ControllerSetup::clock().monotonic();
}

void NetManager::unaskedFailed(const Value& element) {
    if (std::string msg = element["msg"].stringValue(); !msg.empty())
        GameConvert::getInstance().mainView().showNotification(msg);
    handleActionError(element["action"].intValue(), element);
}

void NetManager::serverError(Pending& pending, const Value& element) {
    int action = element["action"].intValue();
    std::string errorCode = element["error_code"].stringValue();
    std::string msg = element["msg"].stringValue();

    if (errorCode == "-1" && !pending.isLogin() && pending.login != loginNumber_) {
        // Sent with the pair of an earlier login, which the game has left
        // already: the request ends, and the login held now stays.
        Log::warning("game server: " + actionText(pending.actions) +
                     " was sent under an earlier login, which the server says is gone; it ends");
        endWithNetError(pending, "net_error");
        return;
    }
    if (errorCode == "-1") {
        // The login held now is no longer valid: the next login waits its pause.
        pauseNextLogin();
        endWithNetError(pending, "net_error");
        if (pending.isLogin()) {
            Log::error("game server: the login was refused");
            token_.clear(); // nothing of it was taken
            loginFailed(false);
            return;
        }
        // Every request on its way ends now; their answers are ignored. A
        // login on its way stays; otherwise a new one starts.
        auto outstanding = std::exchange(pending_, {});
        for (auto& [id, other] : outstanding) {
            if (other->isLogin())
                pending_[id] = std::move(other);
            else
                endWithNetError(*other, "net_error");
        }
        token_.clear();
        login();
        return;
    }

    if (!msg.empty()) GameConvert::getInstance().mainView().showNotification(msg);
    if (Block block = std::exchange(pending.block, nullptr)) {
        Value failed = Value::Dictionary{};
        failed.set("server_error", NetError::make(msg, action));
        failed.set("data", element["data"]);
        block(failed);
    } else if (pending.item) {
        failItem(pending, "server_error");
    } else {
        handleActionError(action, element);
    }
    if (pending.isLogin()) loginRefused();
}

void NetManager::pauseNextLogin() {
    // The pause grows with each login lost: a server that says the login is
    // gone to everything, to every other request, or once each login has
    // held a moment, is not asked again and again. A login that held a long
    // time is followed after the first pause, as when a server's sessions
    // run out; but a server that holds one login a minute now and then, and
    // loses the others at once, gets the pause it had grown to for those:
    // the growth is forgotten only once two logins in a row have held long.
    // Timed on the monotonic clock, so that a date set back holds no login.
    const double now = ControllerSetup::clock().monotonic();
    const bool heldLong = loginHeldSince_ && now - *loginHeldSince_ >= kLoginHeldLong;
    loginHeldSince_.reset();
    double pause = kFirstLoginPause;
    if (heldLong) {
        if (std::exchange(lostAfterAHold_, true) || loginPause_ == 0) loginPause_ = kFirstLoginPause;
    } else {
        lostAfterAHold_ = false;
        loginPause_ = loginPause_ > 0 ? std::min(loginPause_ * 2, kLongestLoginPause) : kFirstLoginPause;
        pause = loginPause_;
    }
    loginHeldUntil_ = now + pause;
}

double NetManager::loginBudgetWait(double now) const {
    // The login would be the last of too many in the minute or the hour
    // before it: it waits until the first of them is that far behind.
    double wait = 0;
    for (const auto& [most, span] : {std::pair{kMostLoginsAMinute, 60.0}, std::pair{kMostLoginsAnHour, 3600.0}}) {
        if (loginsSent_.size() < most) continue;
        wait = std::max(wait, loginsSent_[loginsSent_.size() - most] + span - now);
    }
    return wait;
}

void NetManager::loginRefused() {
    pauseNextLogin();
    loginFailed(false);
}

void NetManager::requestFailed(Pending& pending, const HttpClient::Result& result) {
    if (!(pending.options && (*pending.options)["NotHideWaitingAfterLoad"].boolValue())) hideWaiting();
    bool transport = result.error != HttpClient::Error::None;
    std::string what = transport ? HttpClient::errorName(result.error) : "HTTP " + std::to_string(result.status);
    // The client wrote the line of a failed transfer (a warning when the
    // server is simply not there); an error status is the server's fault.
    if (!transport) Log::error("game server: " + actionText(pending.actions) + " failed: " + what);
    // Whatever kept the answer from coming is the same failure to the player.
    if (transport && showsFailureTip(pending.options)) tellNetworkFailure();
    if (Block block = std::exchange(pending.block, nullptr))
        block(netErrorAnswer(what, result.status != 0 ? static_cast<int>(result.status) : -1));
    failItem(pending, "net_error");
    // A login the server answered with an error status was refused. One
    // whose connection the server took and closed, cut short or left
    // unanswered is lost all the same: the next one waits its pause. One
    // that could not connect reached no server: it counts as no login.
    if (!pending.isLogin()) return;
    if (result.error == HttpClient::Error::CouldNotConnect) {
        if (pending.loginSentAt) {
            auto sent = std::find(loginsSent_.rbegin(), loginsSent_.rend(), *pending.loginSentAt);
            if (sent != loginsSent_.rend()) loginsSent_.erase(std::next(sent).base());
        }
        loginFailed(true);
    } else if (transport) {
        pauseNextLogin();
        loginFailed(true);
    } else {
        loginRefused();
    }
}

// --- login --------------------------------------------------------------------------------------

void NetManager::login(Block block) {
    loginAsked_ = true;
    // The block waits for the login to end, however long: the login on its
    // way, or the one that goes once its pause or a check is over.
    if (block) loginBlocks_.push_back(std::move(block));
    if (loginLoading_) {
        awaitLoginEnd();
        return;
    }
    // After a lost login the login waits out its pause, and the server's
    // logins of the minute and the hour before, then goes on its own; the
    // requests meanwhile wait or fail as while logged out.
    const double now = ControllerSetup::clock().monotonic();
    if (double wait = std::max(loginHeldUntil_ - now, loginBudgetWait(now)); wait > kLoginTimeSlack) {
        platform::RunLoop* loop = ControllerSetup::current().runLoop;
        if (loop == nullptr) {
            // Nothing could end the pause: the login fails for its blocks.
            endLoginBlocks(netErrorAnswer("net_error", -1));
            return;
        }
        if (!std::exchange(loginWaits_, true)) {
            std::weak_ptr<int> alive = alive_;
            loop->performAfter(wait, this, kPausedLogin, [this, alive] {
                if (alive.expired()) return; // an instance that was replaced
                loginWaits_ = false;
                login();
            });
        }
        return;
    }
    if (checkingReachability()) {
        awaitingCheck_.push_back([this] { login(); });
        return;
    }
    if (!serverReachable()) {
        // The requests and blocks that waited for a login end as a failed login's do.
        endLoginBlocks(netErrorAnswer("没有网络", -1));
        loginFailed(true);
        return;
    }
    loginLoading_ = true;
    token_.clear();
    ++loginNumber_;
    loginHeldSince_.reset(); // what held was the login before
    GameConvert& controller = GameConvert::getInstance();
    Value data = Value::Dictionary{};
    data.set("uuid", controller.getUUID());
    data.set("version", GameConvert::getGameVersion());
    data.set("mac", controller.md5MAC());
    data.set("model", "1");
    sendPostRequest(data, ActionLogin, loginBlocks_.empty() ? nullptr : loginEndBlock(), ownRequestOptions());
}

NetManager::Block NetManager::loginEndBlock() {
    return [this](const Value& answer) { endLoginBlocks(answer); };
}

void NetManager::awaitLoginEnd() {
    if (loginBlocks_.empty()) return;
    for (auto& [id, pending] : pending_)
        if (pending->isLogin() && !pending->block) pending->block = loginEndBlock();
}

void NetManager::endLoginBlocks(const Value& answer) {
    // Taken first: a block that logs in again waits for the next login.
    for (Block& block : std::exchange(loginBlocks_, {}))
        block(answer);
}

void NetManager::logout() {
    token_.clear();
    // A login waiting out its pause after a -1 does not go either.
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop; loop != nullptr && loginWaits_)
        loop->cancel(this, kPausedLogin);
    loginWaits_ = false;
    // The login on its way ends too: its answer, when it comes, is not taken.
    Block loginBlock;
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (!it->second->isLogin()) continue;
        loginBlock = std::move(it->second->block);
        pending_.erase(it);
        break;
    }
    loginFailed(false);
    if (loginBlock) loginBlock(netErrorAnswer("net_error", -1));
    // No login goes for the blocks that waited for one.
    endLoginBlocks(netErrorAnswer("net_error", -1));
}

void NetManager::shutdown() {
    forgetChecks();
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop) loop->cancel(this, kPausedLogin);
    loginWaits_ = false;
    pending_.clear();
    parked_.clear();
    loginBlocks_.clear();
    loginLoading_ = false;
    client_.reset();
    stopDownloads();
}

void NetManager::loginFailed(bool unreachable) {
    loginLoading_ = false;
    std::vector<Parked> parked = std::exchange(parked_, {});
    bool tell = false;
    for (Parked& waiting : parked) {
        Pending pending;
        pending.block = std::move(waiting.block);
        pending.item = std::move(waiting.item);
        endWithNetError(pending, "net_error");
        tell = tell || waiting.showsTip;
    }
    // The player asked for something that waited for the login: the server
    // could not be reached, once for all of them.
    if (unreachable && tell) tellNetworkFailure();
}

void NetManager::sendParked() {
    std::vector<Parked> parked = std::exchange(parked_, {});
    for (Parked& waiting : parked)
        sendRequest(std::move(waiting.batch), std::move(waiting.block), std::move(waiting.item),
                    waiting.showsTip ? Options(Value(Value::Dictionary{{"failedShowTips", true}})) : ownRequestOptions());
}

// --- data files ----------------------------------------------------------------------------------

Value NetManager::getDownloadXMLsInfo(const std::optional<std::string>& version) {
    const std::string language = GameConvert::getDefaultLanguage();
    const std::string names[] = {"sys_citizen_" + language,
                                 "sys_floor_" + language,
                                 "sys_config",
                                 "sys_task",
                                 "sys_weibo",
                                 "sys_newFloor",
                                 "sys_activefloor",
                                 "sys_recruit",
                                 "sys_registration",
                                 "sys_shop",
                                 "sys_warehouse",
                                 "sys_randomDrop"};
    Value info = Value::Dictionary{};
    for (const std::string& name : names) {
        if (version) {
            info.set(name, *version);
            continue;
        }
        Value stored = GameConvert::getUserStatusData(name);
        info.set(name, stored.isNull() ? std::string("0") : stored.stringValue());
    }
    return info;
}

void NetManager::downloadXMLs() {
    Value data = Value::Dictionary{};
    data.set("file_name", getDownloadXMLsInfo());
    sendRequest(data, ActionCheckDataFiles, ownRequestOptions());
}

void NetManager::answerForTests(std::vector<int> actions, const std::string& body, Block block) {
    Pending pending;
    pending.actions = std::move(actions);
    pending.block = std::move(block);
    pending.login = loginNumber_;
    std::string jsonError;
    std::optional<Value> answer = Value::fromJson(body, &jsonError);
    if (answer) takeIn(*answer, XmlData::getInstance().tableBounds());
    requestFinished(pending, answer, jsonError);
}

void NetManager::answerForTests(std::vector<int> actions, std::optional<Value> answer) {
    Pending pending;
    pending.actions = std::move(actions);
    pending.login = loginNumber_;
    if (answer) takeIn(*answer, XmlData::getInstance().tableBounds());
    requestFinished(pending, answer, answer ? "" : "no answer");
}
