/*
 * Keeps the player's Tencent Weibo session, profile and mutual-listener list on top of
 * TencentWeiboClient. Login stores the session in the vault, then downloads friends under the
 * waiting overlay, with one retry question if that fails. The download is a chain of calls:
 * requestPage asks for a page of listeners, pageAnswered asks for those names' details, and
 * detailsAnswered merges them by openid and then either requests the next start or finishes.
 * finishDownload writes the file and tells the host only when the list is complete.
 * downloadGeneration_ lets answers from a superseded chain be dropped, and each stored Block runs
 * at most once.
 */
#include "social/TCWeiboHelper.h"

#include "platform/UserDefaults.h"
#include "social/SocialHost.h"

using platform::HttpClient;
using platform::Value;

namespace {

// Set only by setInstance; the destructor clears it if it still points at the helper being
// destroyed.
TCWeiboHelper* gInstance = nullptr;

constexpr const char* kRetryQuestion = "腾讯微博互听数据下载失败，可能无法正常招聘互粉，是否重新下载？";
constexpr const char* kRetryFailed = "腾讯微博互听下载失败！";
constexpr const char* kShareFailed = "腾讯微博分享失败!";

// Marks an answer that arrived but lacks the expected fields, as distinct from a transport error
// the client reports.
ServiceError shapeError(const std::string& what) {
    return {"TencentWeibo", -5, what + ": an answer of another shape"};
}

// "ret" 0: the service did it. A missing or other "ret" is a refusal.
bool retIsZero(const Value& answer) {
    // An integer 0 and a double 0.0 both count as success; a string "0" or a missing "ret" counts
    // as a refusal.
    const Value& ret = answer["ret"];
    return (ret.isInteger() || ret.isDouble()) && ret.doubleValue() == 0;
}

// Calls a block kept in a member once: the member is cleared first.
void callOnce(TCWeiboHelper::Block& kept, const std::optional<ServiceError>& error, const Value& result) {
    // A moved-from std::function is in an unspecified state, hence the explicit reset. Clearing
    // before the call also means a block that starts a new request can store a fresh block without
    // it being wiped afterwards.
    TCWeiboHelper::Block block = std::move(kept);
    kept = nullptr;
    if (block) block(error, result);
}

} // namespace

// vault_ and friendsFile_ read context_ after it has been moved in, which works because context_
// is declared first.
TCWeiboHelper::TCWeiboHelper(SocialContext context)
    : context_(std::move(context)),
      vault_(context_.defaults, context_.keychain, kAuthDataKey, kKeychainService),
      friendsFile_(context_.documents / kFriendsFile) {
    const platform::Settings& s = context_.settings;
    // context_.loop and context_.page are dereferenced here, so both must be non-null.
    wbEngine_ = std::make_unique<TencentWeiboClient>(
        *context_.loop, context_.http,
        TencentWeiboClient::Credentials{s.tencentApiBase(), s.tencentAppKey(), s.tencentAppSecret(),
                                        s.tencentRedirectUri()},
        *context_.page);
    // A stored session carries the login across launches; isLogined then depends only on its
    // expiry.
    if (std::optional<AuthSession> session = vault_.restore()) wbEngine_->setSession(std::move(*session));
    Value stored = context_.defaults->get(kUserInfoKey);
    // Any stored value that is not a dictionary leaves userInfo_ null.
    if (stored.isDictionary()) userInfo_ = stored;
}

TCWeiboHelper::~TCWeiboHelper() {
    if (gInstance == this) gInstance = nullptr;
}

TCWeiboHelper* TCWeiboHelper::getInstance() {
    return gInstance;
}

void TCWeiboHelper::setInstance(TCWeiboHelper* helper) {
    gInstance = helper;
}

// --- login ------------------------------------------------------------------------------------

void TCWeiboHelper::login(Block block) {
    // A second login before the first answers replaces the earlier block, which then never runs.
    loginSuccessBlock_ = std::move(block);
    // When already logged in, the client is skipped, but loginSuccess still downloads the friends.
    if (isLogined()) {
        loginSuccess();
        return;
    }
    wbEngine_->logIn([this] {
        // The session is stored before loginSuccess runs, so it survives whatever the friend
        // download does.
        vault_.store(wbEngine_->session());
        loginSuccess();
    },
                     [this](ServiceError error) { loginFailed(error); });
}

void TCWeiboHelper::loginSuccess() {
    // The caller hears of success before the friend download; the download's outcome reaches the
    // player only through the overlay and the retry question.
    callOnce(loginSuccessBlock_, std::nullopt, Value());
    context_.host->showWaiting();
    loadFriendsInfo(
        [this](const std::optional<ServiceError>& error, const Value&) {
            context_.host->hideWaiting();
            // alert receives the tapped button index, and only the confirm button retries.
            if (error) context_.host->askQuestion(kRetryQuestion, [this](int index) { alert(index); });
        },
        0);
}

void TCWeiboHelper::loginFailed(const ServiceError& error) {
    callOnce(loginSuccessBlock_, error, Value());
}

// A second failure only shows a notice and asks no new question, so there is at most one retry.
void TCWeiboHelper::alert(int index) {
    if (index != SocialHost::kConfirmIndex) return;
    context_.host->showWaiting();
    loadFriendsInfo(
        [this](const std::optional<ServiceError>& error, const Value&) {
            context_.host->hideWaiting();
            if (error) context_.host->showNotification(kRetryFailed);
        },
        0);
}

// The session, stored token, stored profile and in-memory profile are cleared; the friend file
// stays on disk.
void TCWeiboHelper::logOut() {
    wbEngine_->logOut();
    vault_.remove();
    context_.defaults->remove(kUserInfoKey);
    userInfo_ = Value();
}

// --- profile ----------------------------------------------------------------------------------

void TCWeiboHelper::loadUserInfo(Block block) {
    loadInfoBlock_ = std::move(block);
    wbEngine_->userInfo([this](std::optional<ServiceError> error, Value answer) {
        if (error) {
            callOnce(loadInfoBlock_, error, Value());
            return;
        }
        // A refusal leaves the caller's flow where it is.
        if (!retIsZero(answer)) return;
        // The profile is accepted only with a non-empty openid that SessionVault::keepsId accepts;
        // anything else answers with a shape error.
        const Value& data = answer["data"];
        if (!data.isDictionary() || !data["openid"].isString() || data["openid"].stringValue().empty() ||
            !SessionVault::keepsId(data["openid"].stringValue())) {
            callOnce(loadInfoBlock_, shapeError("user/info"), Value());
            return;
        }
        Value own = Value::Dictionary();
        own.set("name", SessionVault::keptName(data["nick"].isString() ? data["nick"].stringValue() : ""));
        own.set("id", data["openid"].stringValue());
        // "sex" 1 gives "m"; any other value, including a missing one, gives "f".
        own.set("gender", data["sex"].isNumber() && data["sex"].doubleValue() == 1 ? "m" : "f");
        context_.defaults->set(kUserInfoKey, own);
        userInfo_ = std::move(own);
        // The caller gets the whole service answer, not the trimmed record that was stored.
        callOnce(loadInfoBlock_, std::nullopt, answer);
    });
}

// --- the friend download ----------------------------------------------------------------------

void TCWeiboHelper::loadFriendsInfo(Block block, int index) {
    // friendsInfo_ is null only between downloads, so a running download keeps its records. A new
    // download starts from the stored file, so a partial refresh keeps old friends: stored {A, B}
    // plus downloaded {A', C} gives {A', B, C}.
    if (friendsInfo_.isNull()) {
        Value stored = friendsFile_.read();
        friendsInfo_ = stored.isDictionary() ? stored : Value(Value::Dictionary());
    }
    loadFriendsInfoBlock_ = std::move(block);
    // Bumping the generation makes the older chain's pending answers return early. This call takes
    // over the records, and its block replaces the older one, which never runs.
    ++downloadGeneration_;
    requestPage(index);
}

void TCWeiboHelper::requestPage(int start) {
    int generation = downloadGeneration_;
    wbEngine_->mutualList(wbEngine_->name(), wbEngine_->openId(), kPageSize, start, 0,
                          [this, generation, start](std::optional<ServiceError> error, Value page) {
                              // A download taken over by a newer one goes on there.
                              if (generation != downloadGeneration_) return;
                              pageAnswered(start, error, page);
                          });
}

void TCWeiboHelper::pageAnswered(int start, const std::optional<ServiceError>& error, const Value& page) {
    if (error) {
        finishDownload(error, false);
        return;
    }
    const Value& info = page["data"]["info"];
    // A refusal or an empty page ends the download without an error and without a write. A player
    // with no mutual listeners therefore gets success, with the records seeded from the file.
    if (!retIsZero(page) || !info.isArray() || info.count() == 0) {
        finishDownload(std::nullopt, false);
        return;
    }
    // Names are joined with commas, as in "a,b,c"; entries with no name are skipped.
    std::string names;
    for (const Value& entry : info.array()) {
        if (!entry["name"].isString() || entry["name"].stringValue().empty()) continue;
        names += (names.empty() ? "" : ",") + entry["name"].stringValue();
    }
    // A page where no entry has a name is treated as a shape error rather than an empty list.
    if (names.empty()) {
        finishDownload(shapeError("friends/mutual_list"), false);
        return;
    }
    int generation = downloadGeneration_;
    // The page is kept with its own start so detailsAnswered can tell whether the next start moves
    // on.
    Value kept = page;
    kept.set("startindex", start);
    // The generation is checked again, because a new download may start while the details are
    // pending.
    wbEngine_->userInfos(names, [this, generation, kept](std::optional<ServiceError> failed, Value details) {
        if (generation != downloadGeneration_) return;
        detailsAnswered(kept, failed, details);
    });
}

void TCWeiboHelper::detailsAnswered(const Value& page, const std::optional<ServiceError>& error,
                                    const Value& details) {
    if (error) {
        finishDownload(error, false);
        return;
    }
    const Value& info = details["data"]["info"];
    const Value& hasNext = page["data"]["hasnext"];
    if (!info.isArray() || !(hasNext.isInteger() || hasNext.isDouble())) {
        finishDownload(shapeError("user/infos"), false);
        return;
    }
    for (const Value& entry : info.array()) {
        // Records are keyed by openid, so a friend seen again replaces the earlier record; entries
        // without an openid are skipped.
        if (!entry.isDictionary() || !entry["openid"].isString() || entry["openid"].stringValue().empty()) continue;
        friendsInfo_.set(entry["openid"].stringValue(), entry);
    }
    // "hasnext" 1 says the list is complete.
    if (hasNext.doubleValue() == 1) {
        finishDownload(std::nullopt, true);
        return;
    }
    const Value& next = page["data"]["nextstartpos"];
    if (!(next.isInteger() || next.isDouble())) {
        finishDownload(shapeError("friends/mutual_list"), false);
        return;
    }
    // If each nextstartpos moves on by 30, the pages start at 0, 30, …, 180. The next start, 210,
    // is above kLastStart (199), so at most 7 pages (210 listeners) are fetched.
    long long start = next.longLongValue();
    // A start that does not move on would ask for the same page for ever: what came is kept.
    if (start > kLastStart || start <= page["startindex"].longLongValue()) {
        finishDownload(std::nullopt, true);
        return;
    }
    // The cast cannot overflow, because start is at most kLastStart here.
    requestPage(static_cast<int>(start));
}

void TCWeiboHelper::finishDownload(const std::optional<ServiceError>& error, bool write) {
    // Taking the records out leaves friendsInfo_ null, so the next download re-reads the file. The
    // generation bump drops any late answer of this chain.
    Value records = std::move(friendsInfo_);
    friendsInfo_ = Value();
    ++downloadGeneration_;
    if (write) {
        // Only a download that ran to its end is written and announced to the host.
        friendsFile_.write(records);
        context_.host->friendsChanged(kNetwork);
    }
    // On success the caller gets the merged records, whether or not they were written; on error it
    // gets a null value.
    callOnce(loadFriendsInfoBlock_, error, error ? Value() : records);
}

void TCWeiboHelper::loadOtherInfos(const std::string& names, Block block) {
    // A second call before the first answers replaces the first block, which then never runs.
    loadOtherInfosBlock_ = std::move(block);
    wbEngine_->userInfos(names, [this](std::optional<ServiceError> error, Value details) {
        callOnce(loadOtherInfosBlock_, error, error ? Value() : details);
    });
}

// --- share ------------------------------------------------------------------------------------

void TCWeiboHelper::upload(const std::string& png, const std::string& text) {
    wbEngine_->request("t/add_pic", HttpClient::Method::Post,
                       {{"format", "json"},
                        {"name", wbEngine_->name()},
                        {"content", text},
                        {"openid", wbEngine_->openId()}},
                       {{"pic", png, "share.png", "image/png"}},
                       [this](std::optional<ServiceError> error, Value answer) {
                           // Only a transport error shows the failure notice; a refused "ret"
                           // shows neither the notice nor shareSuccess.
                           if (error) {
                               context_.host->showNotification(kShareFailed);
                           } else if (retIsZero(answer)) {
                               context_.host->shareSuccess(kNetwork);
                           }
                       });
}
