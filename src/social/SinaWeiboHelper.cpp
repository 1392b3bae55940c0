/*
 * Drives the Sina Weibo account through SinaWeiboClient, acting as its delegate. A login stores
 * the session in the SessionVault, then requestOtherInfo starts the own-profile, one-way and
 * mutual friend downloads. Each request carries its completion Block inside its user data
 * (withBlock); requestDidFinish or requestDidFail takes it back out (blockOf) and calls it. A
 * friend-list answer replaces the matching in-memory list, and filter drops mutual friends from
 * the one-way list. storeFriends then merges each list into its file, tells the host the friends
 * changed and hides the waiting overlay. The own profile is mirrored into the user defaults and
 * sinaUserInfo_; logout or an expired token erases it together with the vault.
 */
#include "social/SinaWeiboHelper.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "social/SocialHost.h"

#include <set>

using platform::HttpClient;
using platform::Value;

namespace {

// Set by setInstance, and cleared by the destructor only when it still points at the helper being
// destroyed.
SinaWeiboHelper* gSinaHelper = nullptr;

constexpr const char* kSinaRetryQuestion = "新浪微博互粉数据下载失败，可能无法正常招聘互粉，是否重新下载？";
constexpr const char* kSinaRetryFailed = "新浪微博互粉下载失败！";

bool endsWith(const std::string& text, const std::string& tail) {
    // For example, "x/friendships/friends.json" ends with "friendships/friends.json", while a text
    // shorter than the tail never matches.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string text(const Value& value) {
    // Any value that is not a string, including a missing key, becomes an empty text.
    return value.isString() ? value.stringValue() : std::string();
}

// The completion a request carries in its user data.
std::shared_ptr<SinaWeiboHelper::Block> blockOf(const SinaWeiboRequest& request) {
    return request.userData["block"].objectAs<SinaWeiboHelper::Block>();
}

Value withBlock(SinaWeiboHelper::Block block) {
    Value userData = Value::Dictionary();
    // An empty block adds no "block" key, so the answer handlers find nothing to call.
    if (block)
        userData.set("block", Value::object(std::make_shared<SinaWeiboHelper::Block>(std::move(block))));
    return userData;
}

ServiceError sinaShapeError(const std::string& path) {
    // Code -5 marks an answer that is not the expected dictionary or list.
    return {"SinaWeibo", -5, path + ": an answer of another shape"};
}

} // namespace

SinaWeiboHelper::SinaWeiboHelper(SocialContext context)
    : context_(std::move(context)),
      vault_(context_.defaults, context_.keychain, kAuthDataKey, kKeychainService),
      friendsFile_(context_.documents / kFriendsFile), bilateralFile_(context_.documents / kBilateralFile) {
    const platform::Settings& s = context_.settings;
    sinaweibo_ = std::make_unique<SinaWeiboClient>(
        *context_.loop, context_.http,
        SinaWeiboClient::Credentials{s.sinaApiBase(), s.sinaAppKey(), s.sinaAppSecret(), s.sinaRedirectUri()},
        *context_.page, *this);
    // A login from an earlier launch is handed to the client only when the vault has all of its
    // parts.
    if (std::optional<AuthSession> session = vault_.restore()) sinaweibo_->setSession(std::move(*session));
    friendsLoadMark_ = 0;
    Value stored = context_.defaults->get(kUserInfoKey);
    // The own profile stored from an earlier users/show answer is taken back only when it is a
    // dictionary.
    if (stored.isDictionary()) sinaUserInfo_ = stored;
}

SinaWeiboHelper::~SinaWeiboHelper() {
    if (gSinaHelper == this) gSinaHelper = nullptr;
}

SinaWeiboHelper* SinaWeiboHelper::getInstance() {
    return gSinaHelper;
}

void SinaWeiboHelper::setInstance(SinaWeiboHelper* helper) {
    gSinaHelper = helper;
}

bool SinaWeiboHelper::isLogIn() const {
    return sinaweibo_->isLoggedIn();
}

std::optional<std::string> SinaWeiboHelper::sinaweiboUid() const {
    if (!isLogIn()) return std::nullopt;
    return sinaweibo_->userId();
}

// --- login ------------------------------------------------------------------------------------

void SinaWeiboHelper::logIn(LoginBlock block, bool showWait) {
    // Remembered for sinaweiboDidLogIn, which passes it on to requestOtherInfo.
    showWaiting_ = showWait;
    logInBlock_ = std::move(block);
    sinaweibo_->logIn();
}

void SinaWeiboHelper::logOut() {
    sinaweibo_->logOut();
}

void SinaWeiboHelper::finishLogin(std::optional<ServiceError> error) {
    // The block is taken out and the member emptied before the call, so a logIn started from
    // within the block keeps its own new block; a second callback finds none and calls nothing.
    LoginBlock block = std::move(logInBlock_);
    logInBlock_ = nullptr;
    if (block) block(error);
}

void SinaWeiboHelper::sinaweiboDidLogIn() {
    // The caller learns of the login before the session is stored and the follow-up downloads
    // start.
    finishLogin(std::nullopt);
    storeAuthData();
    requestOtherInfo(showWaiting_);
}

void SinaWeiboHelper::sinaweiboDidLogOut() {
    removeAuthData();
}

void SinaWeiboHelper::sinaweiboLogInDidCancel() {
    finishLogin(ServiceError{"登录取消", 1231, "login cancelled"});
}

void SinaWeiboHelper::sinaweiboLogInDidFail(const ServiceError& error) {
    finishLogin(error);
}

void SinaWeiboHelper::sinaweiboAccessTokenInvalidOrExpired(const ServiceError& error) {
    platform::Log::info("Sina Weibo login no longer valid (" + std::to_string(error.code) + ")");
    // The client drops its session as well as the stored copy, so isLogIn turns false and later
    // sendRequest calls fail at once.
    sinaweibo_->setSession({});
    removeAuthData();
}

void SinaWeiboHelper::storeAuthData() {
    vault_.store(sinaweibo_->session());
}

void SinaWeiboHelper::removeAuthData() {
    vault_.remove();
    context_.defaults->remove(kUserInfoKey);
    // The own profile is erased together with the login, both in memory and in the defaults.
    sinaUserInfo_ = Value();
}

// --- the follow-up download -------------------------------------------------------------------

void SinaWeiboHelper::requestOtherInfo(bool showWait) {
    // The overlay is hidden by the first list answer that reaches storeFriends, or by any failing
    // answer.
    if (showWait) context_.host->showWaiting();
    std::string uid = sinaweiboUid().value_or("");
    // The own-profile and one-way answers need no completion, because requestDidFinish stores
    // their data itself.
    sendRequest("users/show.json", {{"uid", uid}}, [](const auto&, const auto&) {});
    sendRequest("friendships/friends.json", {{"count", "200"}, {"uid", uid}},
                [](const auto&, const auto&) {});
    sendRequest("friendships/friends/bilateral.json", {{"count", "200"}, {"uid", uid}},
                [this, showWait](const std::optional<ServiceError>& error, const Value&) {
                    // Only a failed mutual-friend download asks whether to download again, and
                    // only when waiting was shown; the chosen index goes to alert.
                    if (error && showWait)
                        context_.host->askQuestion(kSinaRetryQuestion, [this](int index) { alert(index); });
                });
}

void SinaWeiboHelper::alert(int index) {
    // Any index but the host's confirm index does nothing. A confirm shows the overlay and
    // requests the mutual list once more, with a notification if that also fails.
    if (index != SocialHost::kConfirmIndex) return;
    context_.host->showWaiting();
    sendRequest("friendships/friends/bilateral.json",
                {{"count", "200"}, {"uid", sinaweiboUid().value_or("")}},
                [this](const std::optional<ServiceError>& error, const Value&) {
                    if (error) context_.host->showNotification(kSinaRetryFailed);
                });
}

// --- requests ---------------------------------------------------------------------------------

void SinaWeiboHelper::sendRequest(const std::string& path, platform::Url::Fields params, Block block) {
    if (!isLogIn()) {
        // Without a login, the block is called at once with code 100 and nothing is sent.
        if (block) block(ServiceError{"not logined!", 100, "not logged in"}, Value());
        return;
    }
    sinaweibo_->request(path, std::move(params), HttpClient::Method::Get, {}, withBlock(std::move(block)));
}

void SinaWeiboHelper::post(const std::string& path, platform::Url::Fields params, Block block,
                           std::vector<HttpClient::Part> parts) {
    // Posts go straight to the client, with no login check here.
    sinaweibo_->request(path, std::move(params), HttpClient::Method::Post, std::move(parts),
                        withBlock(std::move(block)));
}

void SinaWeiboHelper::loadUserInfo(Block block) {
    sendRequest("users/show.json", {{"uid", sinaweiboUid().value_or("")}}, std::move(block));
}

void SinaWeiboHelper::loadOtherUserInfo(const std::string& uid, Block block) {
    sendRequest("users/show.json", {{"uid", uid}}, std::move(block));
}

void SinaWeiboHelper::loadOtherUserInfoFriendShip(const std::string& targetUid, Block block) {
    sendRequest("friendships/show.json",
                {{"target_id", targetUid}, {"source_id", sinaweiboUid().value_or("")}}, std::move(block));
}

void SinaWeiboHelper::follow(const std::string& uid, Block block) {
    post("friendships/create.json", {{"uid", uid}}, std::move(block));
}

void SinaWeiboHelper::upload(const std::string& png, const std::string& status) {
    // No block is passed, so success shows only through the host's shareSuccess in
    // requestDidFinish.
    post("statuses/upload.json", {{"status", status}}, nullptr, {{"pic", png, "share.png", "image/png"}});
}

bool SinaWeiboHelper::uploadImageWithLocalSinaWeibo(const std::string& png, const std::string& text) {
    (void)png, (void)text;
    return false;
}

void SinaWeiboHelper::loadUsersInfoWithUIds(const std::vector<std::string>& ids, Block block) {
    std::string joined;
    for (const std::string& id : ids)
        joined += (joined.empty() ? "" : ",") + id;
    sendRequest("statuses/show_batch.json", {{"ids", joined}}, std::move(block));
}

// --- answers ----------------------------------------------------------------------------------

std::optional<Value> SinaWeiboHelper::friendRecords(const Value& result) {
    const Value& users = result["users"];
    if (!users.isArray()) return std::nullopt;
    Value records = Value::Array();
    for (const Value& user : users.array()) {
        std::string id = decimalId(user["id"]);
        if (id.empty()) continue; // an account without a usable id cannot be recruited
        // Each record keeps only name, id and gender; the name and gender are empty when they are
        // not strings.
        Value record = Value::Dictionary();
        record.set("name", text(user["name"]));
        record.set("id", id);
        record.set("gender", text(user["gender"]));
        records.append(std::move(record));
    }
    return records;
}

void SinaWeiboHelper::requestDidFinish(const SinaWeiboRequest& request, const Value& result) {
    std::shared_ptr<Block> block = blockOf(request);
    // Calls the carried block only when there is one and it is not empty.
    auto complete = [&](const std::optional<ServiceError>& error, const Value& value) {
        if (block && *block) (*block)(error, value);
    };
    // A dictionary carrying "error" completes with neither an error nor a result. An answer that
    // is not a dictionary completes with the shape error.
    if (!result.isDictionary() || result.contains("error")) {
        // Nothing is stored; the overlay of a download goes away all the same.
        if (result.isDictionary()) {
            complete(std::nullopt, Value());
        } else {
            complete(sinaShapeError(request.path), Value());
        }
        context_.host->hideWaiting();
        return;
    }
    const std::string& url = request.url;
    // The request's URL decides which list an answer fills; the mutual path does not end with the
    // one-way tail, so the two never both match.
    bool oneWay = endsWith(url, "friendships/friends.json");
    bool mutual = endsWith(url, "friendships/friends/bilateral.json");
    if (oneWay || mutual) {
        std::optional<Value> records = friendRecords(result);
        if (!records) {
            complete(sinaShapeError(request.path), Value());
            context_.host->hideWaiting();
            return;
        }
        (oneWay ? friendsList_ : friendsBilateralList_) = std::move(*records);
        filter();
        complete(std::nullopt, result);
        return;
    }
    if (endsWith(url, "statuses/upload.json")) {
        // The upload returns here without calling any block.
        context_.host->shareSuccess(kNetwork);
        return;
    }
    // Only the logged-in account's own profile is stored; a users/show answer for another uid only
    // goes to its block.
    if (endsWith(url, "users/show.json") && isLogIn() && decimalId(result["id"]) == sinaweibo_->userId()) {
        Value own = Value::Dictionary();
        own.set("id", decimalId(result["id"]));
        // Name and gender are cut to the vault's size limit before being stored, while setGender
        // receives the uncut gender.
        own.set("name", SessionVault::keptName(text(result["name"])));
        own.set("gender", SessionVault::keptName(text(result["gender"])));
        context_.defaults->set(kUserInfoKey, own);
        sinaUserInfo_ = std::move(own);
        context_.host->setGender(text(result["gender"]));
    }
    complete(std::nullopt, result);
}

void SinaWeiboHelper::requestDidFail(const SinaWeiboRequest& request, const ServiceError& error) {
    std::shared_ptr<Block> block = blockOf(request);
    // After a failure the block gets the error and an empty result, and the overlay is hidden
    // whatever the request was.
    if (block && *block) (*block)(error, Value());
    context_.host->hideWaiting();
}

// --- the merge --------------------------------------------------------------------------------

Value SinaWeiboHelper::originalArray(const Value& list, const std::vector<std::string>& ids) {
    // For example, ids 1, 2, 3 with ids {2} to drop keep 1 and 3 in their order; records whose id
    // is not dropped are all kept, duplicates included.
    std::set<std::string> drop(ids.begin(), ids.end());
    Value kept = Value::Array();
    for (const Value& record : list.array()) {
        if (!drop.count(record["id"].stringValue())) kept.append(record);
    }
    return kept;
}

void SinaWeiboHelper::filter() {
    std::vector<std::string> mutualIds;
    for (const Value& record : friendsBilateralList_.array())
        mutualIds.push_back(record["id"].stringValue());
    // The one-way list stays null until its own answer arrives, so a mutual answer alone does not
    // create it.
    if (!friendsList_.isNull()) friendsList_ = originalArray(friendsList_, mutualIds);
    storeFriends();
}

void SinaWeiboHelper::storeFriends() {
    std::vector<std::string> mutualIds;
    for (const Value& record : friendsBilateralList_.array())
        mutualIds.push_back(record["id"].stringValue());
    // Stored records first (they win), then the downloaded ones not stored yet.
    auto merge = [](const FriendFile& file, const Value& downloaded) {
        Value merged = Value::Array();
        std::set<std::string> seen;
        Value stored = file.records();
        for (const Value& record : stored.array()) {
            std::string id = record["id"].stringValue();
            // A stored entry is skipped when it is not a dictionary, has no id, or repeats an id
            // already taken.
            if (!record.isDictionary() || id.empty() || !seen.insert(id).second) continue;
            merged.append(record);
        }
        for (const Value& record : downloaded.array()) {
            // For example, stored ids 1, 2 and downloaded ids 2, 3 give 1, 2 (the stored record)
            // and 3.
            if (seen.insert(record["id"].stringValue()).second) merged.append(record);
        }
        return merged;
    };
    if (!friendsList_.isNull()) {
        // A friend who became mutual leaves the one-way file, whichever answer came first.
        friendsFile_.write(originalArray(merge(friendsFile_, friendsList_), mutualIds));
    }
    // A list not downloaded in this run leaves its file as it was.
    if (!friendsBilateralList_.isNull()) bilateralFile_.write(merge(bilateralFile_, friendsBilateralList_));
    // The host is told and the overlay hidden after each list answer, even when a file was left
    // unchanged.
    context_.host->friendsChanged(kNetwork);
    context_.host->hideWaiting();
}

Value SinaWeiboHelper::getFriends() const {
    // Both lists are read from the files, so they include records kept from earlier downloads.
    return friendsFile_.read();
}

Value SinaWeiboHelper::getBilateralFriends() const {
    return bilateralFile_.read();
}
