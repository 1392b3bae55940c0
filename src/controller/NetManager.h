#pragma once

#include "controller/AnswerFields.h"
#include "controller/NetCallBackItem.h"
#include "controller/ServerActions.h"
#include "controller/ServerGrants.h"

#include "platform/HttpClient.h"
#include "platform/Value.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The one client of the game server's endpoint (gameHost + "/view/index.php").
// Callers hand it numbered actions with their data; it logs in, attaches the
// login pair, sends the actions as one GET (a batch) or one form POST, and
// hands each answer element to the caller's block or item, or else to the
// answer handler of its action. It also keeps the answers other parts read
// later and the queue of server rewards. Main thread only: every answer and
// failure arrives through the run loop.
//
// An answer holds the results of the actions its request named and, of the
// server's own accord, results of actions the game never sends
// (kActionsNeverSent): those go to their handlers, in their places, and the
// block or item gets the first result of the request's own actions (a
// request with a block does not look at its own later results; what the
// server adds of its own accord after them still goes to its handler). A result the
// request did not ask for that fails gets its action's own handling and
// does not fail the request, unless it says the login is gone (-1).
//
// After a -1, a login the server refused, or a login whose connection the
// server closed, cut short or left unanswered, the next login waits a
// pause, 1 s doubling to 64 s with each that follows. A login that had held
// (no -1) for a minute, as answers to requests sent with its own pair
// showed, not those of an earlier one, is followed after the first pause;
// what the pause had grown to is forgotten only once the login after it
// holds a minute too. Whatever ends its logins, a server gets at most
// kMostLoginsAMinute logins in any minute and kMostLoginsAnHour in any
// hour: a login that would pass either waits until it no longer does. A
// login that could not connect at all reached no server: it waits no pause
// and counts as none. The pauses run on the monotonic clock. A login whose own answer says further on that the
// login is gone is not taken: it ends as refused, and nothing goes out with
// its pair. A -1 on a request sent with the pair of an earlier login ends
// that request only: it says nothing of the login held now.
//
// Every request with a block or an item ends in exactly one call of it: the
// answer data, or an error ({"net_error"} / {"server_error", "data"} for a
// block, a NetError for an item). GETs sent while logged out or while a login
// is on its way wait for the login answer and then go out, in order, with
// the options {"failedShowTips": NO} (YES for those that showed the tip);
// a failed login ends them with net_error.
//
// A request that fails for a transport reason (the server cannot be
// reached, refuses or drops the connection, or does not answer in time)
// shows "网络不给力！" unless its options say otherwise, and writes one warning
// line: the game plays on without its server. An unreachable server is
// noted once, until it can be reached again.
class NetManager {
  public:
    using Block = std::function<void(const platform::Value&)>;
    // Absent options differ from options without a key, and both from a key set to NO:
    //  "failedShowTips": the "网络不给力！" tip shows with no options or with this key YES;
    //  "NotHideWaitingAfterLoad": an answer keeps the waiting overlay when the
    //   key is there at all, a transport failure only when it is YES.
    using Options = std::optional<platform::Value>;

    // One action of a GET batch; the data of the same code sent twice is sent once (the last).
    struct BatchEntry {
        int action = 0;
        platform::Value data; // null: an empty object
    };
    using Batch = std::vector<BatchEntry>;

    // A request as it went out (the test hook on the order of sends).
    struct SentRequest {
        bool post = false;
        std::vector<int> actions;
        platform::Value data; // {"<code>": data}
        Options options;
    };

    static constexpr const char* kEndpointPath = "/view/index.php";
    static constexpr const char* kNetworkTip = "网络不给力！";
    // The most logins the server gets in any minute and in any hour.
    static constexpr std::size_t kMostLoginsAMinute = 12;
    static constexpr std::size_t kMostLoginsAnHour = 60;
    // The most entries the game takes of an answer's list (the rest refused
    // with one error line), far more than the game server sends: players
    // recommended or to recruit, server rewards waiting, famous residents on
    // offer.
    static constexpr std::size_t kMostPlayers = AnswerFields::kMostPlayers;
    static constexpr std::size_t kMostRewards = AnswerFields::kMostRewards;
    static constexpr std::size_t kMostFamousResidents = AnswerFields::kMostFamousResidents;
    // An answer kept across runs (1058, 1059) is held to the bounds of what
    // is kept (AnswerLists::fitsKept), as JSON text, or refused whole.

    static NetManager& getInstance();
    ~NetManager();
    NetManager(NetManager&&) noexcept;
    NetManager& operator=(NetManager&&) noexcept;

    // --- sending -------------------------------------------------------------------
    void sendRequest(const platform::Value& data, int action);
    void sendRequest(const platform::Value& data, int action, const Options& options);
    void sendRequest(const platform::Value& data, int action, Block block);
    void sendRequest(const platform::Value& data, int action, Block block, const Options& options);
    void sendRequest(const platform::Value& data, int action, NetCallBackItemPtr item);
    void sendRequest(const platform::Value& data, int action, NetCallBackItemPtr item,
                     const Options& options);
    void sendRequest(Batch batch);
    void sendRequest(Batch batch, const Options& options);
    void sendRequest(Batch batch, Block block);
    void sendRequest(Batch batch, Block block, const Options& options);
    void sendRequest(Batch batch, NetCallBackItemPtr item);
    void sendRequest(Batch batch, NetCallBackItemPtr item, const Options& options);
    // The GET sender.
    void sendRequest(Batch batch, Block block, NetCallBackItemPtr item, const Options& options);
    void sendPostRequest(const platform::Value& data, int action);
    void sendPostRequest(const platform::Value& data, int action, const Options& options);
    void sendPostRequest(const platform::Value& data, int action, Block block);
    // The POST sender.
    void sendPostRequest(const platform::Value& data, int action, Block block, const Options& options);

    // --- login state ---------------------------------------------------------------
    static bool isNetReachable();
    // Whether the kept answer says the game server cannot be reached and is
    // too old to be taken as it is: then a new check runs off the main
    // thread, `retry` runs on the main thread once it has answered (unless
    // the game ends first), and true. Else false, and the kept answer
    // stands. What would refuse the player's action on "unreachable" asks
    // this first (every request does), so that the first action after the
    // server comes back is not refused on an old answer.
    bool awaitReachabilityCheck(std::function<void()> retry);
    // Logs in (1034) unless offline or a login is on its way; the answer runs
    // the login handler. A login result in any other answer is refused.
    // The block (when given) waits for the login to end, however long: the
    // login on its way, or the login that goes once its pause (after a lost
    // one), the server's logins of the minute and the hour, or a check of
    // the server's reachability is over. It runs once, as the login ends:
    // with the answer data, or the error ({"net_error"} when the login fails
    // or cannot be sent, {"server_error", "data"} when the server refuses it).
    void login(Block block = nullptr);
    // Ends the login on its way (with net_error; its answer is not taken),
    // forgets the login pair; waiting GETs and blocks end with net_error.
    void logout();
    const std::string& token() const { return token_; }
    const std::string& PHPSESSID() const { return phpsessid_; }
    // The player's server user id; "" before the first login answer.
    const std::string& uid() const { return uid_; }
    bool isLoginLoading() const { return loginLoading_; }
    // Whether a login was asked for since the game started, whatever became of it.
    bool loginAsked() const { return loginAsked_; }

    // Lets go of the HTTP client: requests on their way end unanswered; the
    // art and data-file passes stop (stopDownloads). Called before the run
    // loop ends, after HttpClient::stopFetches().
    void shutdown();

    // --- data files ------------------------------------------------------------------
    // {name: version} of the twelve data files the server is asked about:
    // each the given version, else the stored one, else "0".
    platform::Value getDownloadXMLsInfo(const std::optional<std::string>& version = std::nullopt);
    // Asks which data files are outdated (1043), without failure tip.
    void downloadXMLs();
    // The art pass, on Wi-Fi only (NetManagerDataFiles.cpp).
    void downloadResource();
    // The art pass, the data-file passes and a read of the tables stop
    // (nothing queued is fetched or read, and no outcome follows); their
    // queues are idle when this returns, at once when
    // HttpClient::stopFetches() came first (a read under way ends before its
    // next table file). Of the kept answers' files, the one being written
    // ends and the others are let go.
    void stopDownloads();

    // --- answers and their handlers ----------------------------------------------------
    // Sends 1031 for each logged-in social network.
    void bindAccounts();
    // The values of the answer's "list" without the player's known friends.
    platform::Value filterList(const platform::Value& answer);
    // Shows the newest waiting server reward, unless one is shown. Those
    // given here already (granted or acknowledged) only get acknowledged
    // again and leave the queue; a reward whose id the save has no room for
    // (ServerGrants::hasRoomFor) waits, not shown, until an acknowledgement
    // makes room.
    void showReward();
    // The player closed the reward message (any button): it is credited.
    // While another waits to come up, a moment later, taps go to nothing:
    // the player's next tap is meant for it, not for the tower beneath.
    void rewardAlertView(int buttonIndex);
    // Once every change a grant, an order or a purchase makes is made: a
    // save of the game as it is now is asked for (after the guide; before,
    // the guide's end makes the first), and `tell` (what the game server
    // hears of it) runs once that save is on disk.
    static void saveThenTell(std::function<void()> tell);
    // A change of the player's that nothing else tells the server of (a
    // famous resident bought, a Sina Weibo friend who moved in): kept at
    // once (ServerTellings), so that any save the change asks for holds it;
    // told once the next save is on disk (one the rest of the change asks
    // for, a price paid after the call, else one asked at the end of the
    // turn), and again at each login until the server answers. An action
    // ServerTellings does not keep is only told once saved.
    static void tellOnceSaved(int action, platform::Value data, Options options = std::nullopt);
    // The update prompt; forced: one button that ends the game.
    void update(const platform::Value& answer, bool force);
    // A server save arrived (1012 with check, 1036 without): its "game_data"
    // as the client's thread read it (ServerSave), a save or none.
    void saveDataWithCheck(platform::Value answer, bool check);
    // The ids of the server rewards granted here and not yet acknowledged by
    // the server, kept in the save (ServerGrants): at most kMostRewardIds
    // (and ServerGrants::kMostIdBytes), never dropped but by their
    // acknowledgement; removeRewardId takes note of one.
    static constexpr std::size_t kMostRewardIds = ServerGrants::kMostIds;
    platform::Value rewardIds();
    void addRewardId(const std::string& id);
    void removeRewardId(const std::string& id);
    bool isRewardIdExist(const std::string& id);
    const platform::Value& serverReward() const { return serverReward_; }
    const std::string& updateUrl() const { return updateUrl_; }

    // --- kept answers (null until an answer came) -------------------------------------
    // Players who newly followed the player's Sina Weibo account (1026).
    const platform::Value& info1026() const { return info1026_; }
    void setInfo1026(platform::Value value) { info1026_ = std::move(value); }
    // The famous-resident catalogue {"list": [{"citizenId", "gems", "is_new", ...}]} (1033),
    // its list bounded.
    const platform::Value& info1033() const { return info1033_; }
    void setInfo1033(const platform::Value& value);
    void setInfo1033(platform::Value&& value);
    // The offer-wall configuration, {"show_wall", ...} (1040).
    const platform::Value& info1040() const { return info1040_; }
    void setInfo1040(platform::Value value) { info1040_ = std::move(value); }
    // The announcement {"show", ...} (1048).
    const platform::Value& info1048() const { return info1048_; }
    void setInfo1048(platform::Value value) { info1048_ = std::move(value); }
    // The first-charge flag {"flag"} (1051).
    const platform::Value& info1051() const { return info1051_; }
    void setInfo1051(platform::Value value) { info1051_ = std::move(value); }
    // Kept and cached across runs in Documents "encode/" (1058, 1059),
    // the files written off the main thread (FileWriteQueue).
    const platform::Value& info1058();
    void setInfo1058(platform::Value value) { info1058_ = std::move(value); }
    const platform::Value& info1059();
    void setInfo1059(platform::Value value) { info1059_ = std::move(value); }
    // The notice board {"list": [{"id", "title", ...}], "new"} (1060).
    const platform::Value& info1060() const { return info1060_; }
    void setInfo1060(platform::Value value) { info1060_ = std::move(value); }

    // --- for tests -----------------------------------------------------------------------
    // The most recent requests sent (at most kKeptSentRequests), in the
    // order they went out.
    static constexpr std::size_t kKeptSentRequests = 256;
    const std::deque<SentRequest>& sentRequests() const { return sent_; }
    // How many requests went out since the start, those no longer kept included.
    std::size_t sentCount() const { return sentCount_; }
    // Requests on the wire, or waiting for a check of the server's
    // reachability, that have not ended yet.
    std::size_t outstandingCount() const { return pending_.size() + awaitingCheck_.size(); }
    // GETs waiting for a login.
    std::size_t parkedCount() const { return parked_.size(); }
    // Handles a body as the answer to a GET of those actions, read as the
    // client's thread reads it. For tests only.
    void answerForTests(std::vector<int> actions, const std::string& body, Block block = nullptr);
    // Handles an answer read already, as the main thread gets it from the
    // client's thread. For tests and benchmarks only.
    void answerForTests(std::vector<int> actions, std::optional<platform::Value> answer);
    // Forgets everything (requests on their way end unanswered). For tests only.
    static void resetForTests();

  private:
    // The pause before a login that follows a lost one: doubling from the
    // first to the longest; the first after a login that held for
    // kLoginHeldLong.
    static constexpr double kFirstLoginPause = 1;
    static constexpr double kLongestLoginPause = 64;
    static constexpr double kLoginHeldLong = 60;
    static constexpr const char* kPausedLogin = "pausedLogin";
    // A wait shorter than this is none: the clock's rounding never holds a login on.
    static constexpr double kLoginTimeSlack = 1e-6;

    // One request on the wire.
    struct Pending {
        bool post = false;
        std::vector<int> actions;
        Block block;
        NetCallBackItemPtr item;
        Options options;
        bool itemDone = false; // the item was called (or handed to the one who calls it)
        std::uint64_t login = 0; // the login whose pair it carries (loginNumber_ then); 0: none
        std::optional<double> loginSentAt; // a login: when it went out (monotonic seconds)

        // The login: the one POST of 1034, which login() alone sends, one at a time.
        bool isLogin() const { return post && actions.size() == 1 && actions.front() == ActionLogin; }
        int firstAction() const { return actions.empty() ? 0 : actions.front(); }
    };
    struct Parked {
        Batch batch;
        Block block;
        NetCallBackItemPtr item;
        bool showsTip = false; // the player asked for it: a failure is told
    };

    NetManager();

    platform::HttpClient* client();
    std::string endpoint() const;
    void startRequest(platform::HttpClient::Request request, Pending pending);
    void noteSent(SentRequest sent);
    void onResult(std::uint64_t id, platform::HttpClient::Result result);
    // The answer as the client's thread read it (none: no JSON, for the reason
    // given); what the game keeps of it is moved out of it.
    void requestFinished(Pending& pending, std::optional<platform::Value>& answer,
                         const std::string& jsonError);
    void requestFailed(Pending& pending, const platform::HttpClient::Result& result);
    void serverError(Pending& pending, const platform::Value& element);
    // A result the server gave unasked failed (not for a lost login): its
    // message and its action's own handling; the request goes on.
    void unaskedFailed(const platform::Value& element);
    // An answer to a request sent with the pair of the login the game holds
    // came without a -1: the login holds from then on (loginHeldSince_),
    // until a -1.
    void loginHeld(const Pending& pending);
    // The request ends with net_error, without tip (dropped, cancelled, failed login).
    void endWithNetError(Pending& pending, const std::string& domain);
    void callItem(Pending& pending, const platform::Value& value);
    void failItem(Pending& pending, const std::string& domain);
    // `unreachable`: the login could not reach the server; the waiting
    // requests that show the failure tip show it once.
    void loginFailed(bool unreachable);
    // The server answered the login with no login it can take: the next
    // login waits its pause, then the login failed.
    void loginRefused();
    // A -1 came, or the server refused or dropped a login: the next login
    // waits the pause, which grows unless the login held long.
    void pauseNextLogin();
    // How long a login now would have to wait for the server to have had no
    // more than its logins a minute and an hour; 0: none.
    double loginBudgetWait(double now) const;
    // The login's own block: it hands the login's end to every block waiting.
    Block loginEndBlock();
    // The login on its way ends the blocks waiting too.
    void awaitLoginEnd();
    // The blocks waiting for a login get its end, each once.
    void endLoginBlocks(const platform::Value& answer);
    // Whether the game server can be reached; notes the first time it cannot.
    bool serverReachable();
    // Whether an old "unreachable" is being checked again (see
    // awaitReachabilityCheck); what waits for it goes into awaitingCheck_.
    bool checkingReachability();
    // The check answered: what waited for it runs again, in order.
    void retryAfterCheck();
    // Nothing that waits for a check runs any more.
    void forgetChecks();
    void tellNetworkFailure();
    void sendParked();

    // The answer handler of one action (Answers of actions; NetAnswers.cpp);
    // an answer kept for later is moved out of `data`.
    void handleAnswer(int action, platform::Value& data, Pending& pending);
    // Keeps an answer's data: moved out of the answer, unless the request's
    // item is still to get it (then a copy).
    void keep(platform::Value& into, platform::Value& data, const Pending& pending);
    void handleActionError(int action, const platform::Value& element);
    // Takes the login's pair and id and starts what follows a login; false
    // (nothing taken, one line) when the answer holds no token or a field
    // that is no identifier: the login failed.
    bool handleLogin(const platform::Value& data);
    void handleOrder(int action, const platform::Value& data);
    // An order given and its save on disk: out of the order queue, and confirmed to the server.
    void confirmOrder(int action, const std::string& orderId);
    // A reward given and its save on disk: acknowledged to the server, and
    // kept as acknowledged from now on, whatever becomes of the 1054 (its
    // answer lost, refused, or the game gone first): a server that did not
    // hear of it lists it again, and it is acknowledged again.
    void acknowledgeReward(const std::string& id);
    // The rewards kept as given whose acknowledgement no save holds (the
    // game ended or was killed between the 1054 and the next save, or
    // before its save's news): acknowledged again at each login.
    void acknowledgeRewardsLeftBehind();
    // A kept telling goes to the server (ServerTellings); its answer takes
    // it out, a failed connection leaves it for the next login.
    void tell(std::uint64_t number, const Options& options);
    // The kept tellings that wait go to the server (at a login).
    void tellWhatWaits();
    // The orders kept as given whose receipt the queue no longer holds (a
    // game ended between their confirmation and its save): no answer can
    // give them again; they are confirmed again.
    void confirmOrdersLeftBehind();
    void handleBalancePurchase(const platform::Value& data);
    void handleFollowResult(platform::Value& data, const Pending& pending);
    void handleNotices(platform::Value& data, const Pending& pending);
    void handleDataFiles(const platform::Value& data);
    void handleGifts(platform::Value& data, const Pending& pending);
    void keepCached(int action, platform::Value& data, const Pending& pending);
    void loadCache(int action);
    void updateAnswer(int buttonIndex, bool force);
    void openUpdateUrl();
    // The report engine's parts (NetManagerDataFiles.cpp): the data-file
    // download pass for a check answer (it calls the item), the behaviour
    // log's upload and the removal of what it sent, the counters' upload.
    void downloadDataFiles(const platform::Value& answer, NetCallBackItemPtr item);
    void uploadNotes();
    void removeUploadedNotes();
    void uploadGameAnalytics();

    std::string token_;
    std::string phpsessid_;
    std::string uid_;
    bool loginLoading_ = false;
    bool loginAsked_ = false;
    bool offlineNoted_ = false;
    std::vector<Parked> parked_;
    std::unique_ptr<platform::HttpClient> client_;
    std::map<std::uint64_t, std::unique_ptr<Pending>> pending_;
    std::uint64_t nextId_ = 1;
    // Each instance's results are told apart from an earlier instance's.
    std::shared_ptr<int> alive_;
    std::deque<SentRequest> sent_;
    std::size_t sentCount_ = 0;
    // What waits for a check of the server's reachability, and the loop its
    // answer is handed to (none once the game ends), shared with the checking thread.
    struct CheckWaker;
    std::vector<std::function<void()>> awaitingCheck_;
    std::shared_ptr<CheckWaker> checkWaker_;
    // What the pause before a login that follows a lost one has grown to
    // (none until one was lost), and when the pause ends; a login asked for
    // meanwhile waits on the run loop. Since when the login held now has
    // held: the pause after it is the first once it held for kLoginHeldLong,
    // and the growth is forgotten when the login lost before it had held so
    // long too (lostAfterAHold_). Monotonic seconds.
    double loginPause_ = 0;
    double loginHeldUntil_ = 0;
    std::optional<double> loginHeldSince_;
    bool lostAfterAHold_ = false;
    bool loginWaits_ = false;
    // Blocks waiting for the login to end (login(Block)), in the order given.
    std::vector<Block> loginBlocks_;
    // When the latest logins went out, oldest first (at most kMostLoginsAnHour).
    std::deque<double> loginsSent_;
    // Counts the logins sent: which login a request's pair came from.
    std::uint64_t loginNumber_ = 0;

    platform::Value info1026_;
    platform::Value info1033_;
    platform::Value info1040_;
    platform::Value info1048_;
    platform::Value info1051_;
    platform::Value info1058_;
    platform::Value info1059_;
    platform::Value info1060_;
    std::set<int> cachesRead_; // the kept answers read from their files, or replaced
    platform::Value serverReward_ = platform::Value::Array{};
    bool holdingTapsForReward_ = false; // between two reward messages
    // A reward's message is up: the queue's last reward is the one shown.
    bool rewardShown_ = false;
    // The newest reward waits for room among the ids kept.
    bool rewardWaits_ = false;
    // The rewards and orders granted in this run whose save is not on disk
    // yet: the server hears of them once it is.
    std::set<std::string> rewardsAwaitingSave_;
    std::set<std::string> ordersAwaitingSave_;
    std::string updateUrl_;
};
