#pragma once

#include "testserver/TestServer.h"

#include "platform/Value.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testserver {

// One request to the game endpoint, decoded.
struct GameRequest {
    std::string method;               // "GET" or "POST"
    std::vector<std::string> actions; // the codes of "action" in order ("1012-1053" -> 1012, 1053)
    platform::Value data;             // "data" parsed ({"<code>": …}); null when absent or not JSON
    bool dataIsJson = false;
    std::string token;                         // "" when absent
    std::string phpsessid;                     // "" when absent
    std::string version;                       // "" when absent
    std::map<std::string, std::string> fields; // the query (GET) or form fields (POST), unescaped

    bool has(const std::string& field) const { return fields.count(field) != 0; }
    // The data sent for one action (null when none).
    const platform::Value& dataFor(const std::string& code) const { return data[code]; }
};

// How one answer of the game endpoint goes wrong.
struct GameFault {
    enum class Kind {
        None,        // a good answer (after `delay`, if any)
        Drop,        // the connection closes before the body
        HttpError,   // HTTP 500
        NotJson,     // a 200 answer that is not JSON
        EmptyObject, // "{}"
        EmptyArray,  // "[]"
        StatusFalse, // every element "status" "false", error_code "1", with `msg` unless `withoutMsg`
        LoginLost,   // every element "status" "false", error_code "-1"
    };
    Kind kind = Kind::None;
    std::string msg;
    bool withoutMsg = false;
    std::chrono::milliseconds delay{0};

    static GameFault of(Kind kind) { return GameFault{kind, {}, false, {}}; }
    static GameFault delayed(std::chrono::milliseconds delay) {
        return GameFault{Kind::None, {}, false, delay};
    }
    static GameFault statusFalse(std::string msg) {
        return GameFault{Kind::StatusFalse, std::move(msg), false, {}};
    }
    static GameFault statusFalseWithoutMsg() { return GameFault{Kind::StatusFalse, {}, true, {}}; }
};

// The game server as the client sees it, over a TestServer on 127.0.0.1.
//
// GET and POST go to "/view/index.php". "action" holds the codes joined by
// "-", "data" the JSON object {"<code>": data}. Login (1034) issues a new
// pair: token "T<n>" and PHPSESSID "S<n>" with u_id "42", n counting the
// logins from 1. Every other request must carry the pair of the latest
// login; otherwise each of its elements answers "status" "false" with
// error_code "-1" (the login is lost). A good answer is a JSON array with
// one element per code, in request order: {"action", "status" "true",
// "msg" "", "error_code" "0", "data"}, the data scripted per code (default
// {}). Queued faults are used up one per request, in order. Every request is
// recorded, decoded. Safe to script and read while the server runs.
class GameServer {
  public:
    static constexpr const char* kPath = "/view/index.php";
    static constexpr const char* kLogin = "1034";

    explicit GameServer(TestServer::Scheme scheme = TestServer::Scheme::Http);
    // Stops the server first: its answering threads use what this holds.
    ~GameServer() { stop(); }
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // On a free port, or that one (the server back where it was).
    bool start(int port = 0) { return server_.start(port); }
    void stop() {
        releaseAnswers();
        server_.stop();
    }
    TestServer& server() { return server_; }

    // The settings' gameHost for this server: "http://127.0.0.1:<port>" (or https).
    std::string gameHost() const { return server_.baseUrl(); }
    // gameHost + "/view/index.php"
    std::string endpoint() const { return gameHost() + kPath; }

    // The answer data of a code from now on (replaces the login's own answer for 1034).
    void setData(const std::string& code, platform::Value data);
    // From now on the answer data of that code is the data its request sent
    // for it (a server that names back what it was told: the reward
    // acknowledged, say); setData() of the code ends it.
    void echoData(const std::string& code);
    // Faults for the next requests, one each.
    void enqueueFault(GameFault fault);
    // From now on every answer that is a list of results also holds this
    // good result, after its own ones: a server that sends what it was not
    // asked for (a login result in every answer, say).
    void addToEveryAnswer(const std::string& code, platform::Value data);
    // The same, before the answer's own results.
    void addToEveryAnswerFirst(const std::string& code, platform::Value data);
    // From now on every answer that is a list of results also holds this
    // failed result ("status" "false", no msg), after its own ones or before.
    void addFailureToEveryAnswer(const std::string& code, const std::string& errorCode, bool first = false);
    // Every answer holds its own results again, and only them.
    void clearEveryAnswer();
    // From now on (`lost`) the server forgets each login at once: every
    // request but the login answers "status" "false" with error_code "-1".
    void loseEveryLogin(bool lost);
    // From now on (`lost`) each login's answer says, right behind the login's
    // own result, that the login is gone: a result of the server's own accord
    // (gems, 1009) with error_code "-1". The pair it issued still holds for
    // the requests that carry it.
    void loseEachLoginInItsAnswer(bool lost);
    // From now on every login goes wrong this way, before the queued faults
    // (none: logins are answered as they are).
    void failEveryLogin(std::optional<GameFault> fault);
    // From now on every request that names this code goes wrong this way,
    // once recorded, before the queued faults (none: answered as it is): a
    // server that reads each reward's acknowledgement and loses its answer, say.
    void failEveryRequestFor(const std::string& code, std::optional<GameFault> fault);
    // From now on every answer, once made, waits until releaseAnswers() (or
    // the server's stop), so that several go out together; heldCount() of
    // them wait now. Given a code, only the answers to requests that hold it
    // wait (the update check, say, while the rest of the game's talk goes on).
    void holdAnswers(const std::string& code = {});
    std::size_t heldCount() const;
    // Lets every waiting answer go at once; later ones go as they are made.
    void releaseAnswers();
    // Lets one waiting answer go, the one that has waited longest (the next
    // one to wait, when none waits now); the others, and those made later,
    // still wait.
    void releaseOneAnswer();

    // The pair issued by the latest login ("" before the first).
    std::string token() const;
    std::string phpsessid() const;
    int loginCount() const;
    // The logins the server was sent, whatever it answered.
    int loginsAsked() const;
    // Makes the issued pair this one, as if a login had issued it.
    void issue(std::string token, std::string phpsessid);

    std::vector<GameRequest> requests() const;
    void clearRequests();

    // Decodes a request to the endpoint (also for tests of the decoding).
    static GameRequest decode(const Request& request);
    // One answer element.
    static platform::Value element(const std::string& code, const std::string& status,
                                   const std::string& errorCode, platform::Value data,
                                   const std::string* msg);

  private:
    Response answer(const GameRequest& decoded);
    // Waits while the answer to a request of these codes is held.
    void waitIfHeld(const std::vector<std::string>& actions);

    TestServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, platform::Value> data_;
    std::set<std::string> echoed_;
    std::deque<GameFault> faults_;
    // A result added to every answer: before its own results or after them, failed with an error code or not.
    struct Added {
        std::string code;
        platform::Value data;
        bool first = false;
        std::string errorCode; // "": a good result
    };
    std::vector<Added> everyAnswer_;
    bool loseEveryLogin_ = false;
    bool loseLoginsInTheirAnswers_ = false;
    std::optional<GameFault> loginFault_;
    std::map<std::string, GameFault> codeFaults_;
    int loginsAsked_ = 0;
    bool holding_ = false;
    std::string heldCode_; // "": every answer is held
    std::size_t held_ = 0;
    // The answers held take their places in turn; those before letGoUpTo_
    // go (releaseOneAnswer() moves it on by one).
    std::uint64_t nextHeld_ = 0;
    std::uint64_t letGoUpTo_ = 0;
    std::condition_variable released_;
    std::string token_;
    std::string phpsessid_;
    int logins_ = 0;
    std::vector<GameRequest> requests_;
};

} // namespace testserver
