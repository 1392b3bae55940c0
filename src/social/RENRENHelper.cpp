/*
 * Drives the Renren account through RenrenClient. Login stores the session in the SessionVault and
 * hands the caller its answer. It then downloads the friends under a waiting overlay and offers
 * one retry through the host. The profile is checked, reduced to name, id and gender, and kept in
 * user defaults and memory. Friend downloads are merged into the friends file, and the host is
 * told network 3 changed. A process-wide pointer set by setInstance lets other code reach the one
 * helper.
 */
#include "social/RENRENHelper.h"

#include "platform/UserDefaults.h"
#include "social/SocialHost.h"

using platform::Value;

namespace {

// Not owned; setInstance sets it, and only the helper it points at clears it on destruction.
RENRENHelper* gInstance = nullptr;

constexpr const char* kRetryQuestion = "人人网朋友数据下载失败，可能无法正常招聘互粉，是否重新下载？";
constexpr const char* kRetryFailed = "人人网朋友下载失败！";
constexpr const char* kShareFailed = "人人分享到相册失败!!!";

ServiceError notLoggedIn() {
    return {"人人没登陆", -1, "not logged in"};
}

// Code -5 marks an answer that arrived but has the wrong shape, unlike -1 for a missing login.
ServiceError shapeError(const std::string& method) {
    return {"Renren", -5, method + ": an answer of another shape"};
}

// A number or a text as decimal text; "" for anything else.
std::string asText(const Value& value) {
    if (value.isString()) return value.stringValue();
    std::string id = decimalId(value);
    return id;
}

} // namespace

RENRENHelper::RENRENHelper(SocialContext context)
    : context_(std::move(context)),
      vault_(context_.defaults, context_.keychain, kAuthDataKey, kKeychainService),
      friendsFile_(context_.documents / kFriendsFile) {
    const platform::Settings& s = context_.settings;
    theRenren_ = std::make_unique<RenrenClient>(
        *context_.loop, context_.http,
        RenrenClient::Credentials{s.renrenApiBase(), s.renrenApiKey(), s.renrenSecret(), s.renrenRedirectUri()},
        *context_.page);
    // A session kept from an earlier run makes isLogined true at once. A stored profile is taken
    // only if it is a dictionary.
    if (std::optional<AuthSession> session = vault_.restore()) theRenren_->setSession(std::move(*session));
    Value stored = context_.defaults->get(kUserInfoKey);
    if (stored.isDictionary()) userInfo_ = stored;
}

RENRENHelper::~RENRENHelper() {
    if (gInstance == this) gInstance = nullptr;
}

RENRENHelper* RENRENHelper::getInstance() {
    return gInstance;
}

void RENRENHelper::setInstance(RENRENHelper* helper) {
    gInstance = helper;
}

// --- login ------------------------------------------------------------------------------------

void RENRENHelper::login(Block block) {
    // Stored before either path so that rrDidLogin or rrDidNotLogin can answer it. A login already
    // valid skips the authorization page.
    loginBlock_ = std::move(block);
    if (isLogined()) {
        rrDidLogin();
        return;
    }
    theRenren_->authorize({kPermission}, [this](std::optional<ServiceError> error) {
        if (error) {
            rrDidNotLogin(*error);
            return;
        }
        // The session is kept before rrDidLogin runs, so the next construction restores it.
        vault_.store(theRenren_->session());
        rrDidLogin();
    });
}

void RENRENHelper::rrDidLogin() {
    // Moved out and nulled before the call. A moved-from std::function is left unspecified, and a
    // login started inside the block keeps its own block.
    Block block = std::move(loginBlock_);
    loginBlock_ = nullptr;
    // The caller hears of success before the friend download begins, with an empty result.
    if (block) block(std::nullopt, Value());
    context_.host->showWaiting();
    loadFriendsInfo([this](const std::optional<ServiceError>& error, const Value&) {
        context_.host->hideWaiting();
        // Only the first failure asks the player; alert's retry shows a notice on failure and asks
        // nothing more.
        if (error) context_.host->askQuestion(kRetryQuestion, [this](int index) { alert(index); });
    });
}

void RENRENHelper::rrDidNotLogin(const ServiceError& error) {
    (void)error; // whatever ended the page, the player did not log in
    Block block = std::move(loginBlock_);
    loginBlock_ = nullptr;
    // Whatever error ended the page, the caller always gets code 1.
    if (block) block(ServiceError{"取消", 1, "login not completed"}, Value());
}

void RENRENHelper::alert(int index) {
    // Any answer but the host's confirm index leaves the friends as they are.
    if (index != SocialHost::kConfirmIndex) return;
    context_.host->showWaiting();
    loadFriendsInfo([this](const std::optional<ServiceError>& error, const Value&) {
        context_.host->hideWaiting();
        if (error) context_.host->showNotification(kRetryFailed);
    });
}

void RENRENHelper::logout() {
    theRenren_->logout();
    rrDidLogout();
}

void RENRENHelper::rrDidLogout() {
    // The vault and the stored profile go, but the friends file is kept.
    vault_.remove();
    context_.defaults->remove(kUserInfoKey);
    userInfo_ = Value();
}

// --- profile and friends ----------------------------------------------------------------------

void RENRENHelper::loadUserInfo(Block block) {
    // Without a session the block gets code -1 at once, before any request.
    if (!isLogined()) {
        if (block) block(notLoggedIn(), Value());
        return;
    }
    theRenren_->request({{"method", "users.getInfo"}}, {}, {},
                        [this, block = std::move(block)](const SocialApiClient::Call&,
                                                         std::optional<ServiceError> error, Value answer) {
                            // An answer counts only if it is a non-empty list whose first entry is
                            // a dictionary. That entry's uid must give non-empty text that
                            // SessionVault::keepsId accepts. Anything else fails with code -5 and
                            // stores nothing.
                            if (!error && (!answer.isArray() || answer.count() == 0 ||
                                           !answer.at(0).isDictionary() || asText(answer.at(0)["uid"]).empty() ||
                                           !SessionVault::keepsId(asText(answer.at(0)["uid"]))))
                                error = shapeError("users.getInfo");
                            if (error) {
                                if (block) block(error, Value());
                                return;
                            }
                            const Value& first = answer.at(0);
                            Value own = Value::Dictionary();
                            own.set("name", SessionVault::keptName(first["name"].isString() ? first["name"].stringValue() : ""));
                            own.set("id", asText(first["uid"]));
                            // Only the number 1 gives "m". For example, 0, a missing sex or the
                            // text "1" all give "f".
                            own.set("gender", first["sex"].isNumber() && first["sex"].doubleValue() == 1 ? "m" : "f");
                            context_.defaults->set(kUserInfoKey, own);
                            userInfo_ = std::move(own);
                            // The caller gets the raw answer, not the reduced record that was
                            // stored.
                            if (block) block(std::nullopt, answer);
                        });
}

void RENRENHelper::loadFriendsInfo(Block block) {
    if (!isLogined()) {
        if (block) block(notLoggedIn(), Value());
        return;
    }
    theRenren_->request({{"method", "friends.getFriends"}}, {}, {},
                        [this, block = std::move(block)](const SocialApiClient::Call&,
                                                         std::optional<ServiceError> error, Value answer) {
                            if (!error && !answer.isArray()) error = shapeError("friends.getFriends");
                            if (error) {
                                if (block) block(error, Value());
                                return;
                            }
                            friendsLoaded(answer, block);
                        });
}

void RENRENHelper::friendsLoaded(const Value& answer, const Block& block) {
    // A missing or non-dictionary file starts an empty map, so a first download writes only what
    // came down.
    Value stored = friendsFile_.read();
    Value friends = stored.isDictionary() ? stored : Value(Value::Dictionary());
    for (const Value& entry : answer.array()) {
        std::string id = asText(entry["id"]);
        // Entries keyed by decimal id text replace the stored record. For example, {"id": 42,
        // "name": "A"} becomes key "42" with sex "" if the answer has none.
        if (!entry.isDictionary() || decimalId(Value(id)).empty()) continue; // no usable id: not a friend record
        Value record = Value::Dictionary();
        record.set("sex", asText(entry["sex"]));
        record.set("id", id);
        record.set("name", entry["name"].isString() ? entry["name"].stringValue() : "");
        friends.set(id, std::move(record));
    }
    friendsFile_.write(friends);
    // The host reloads every friend list and then syncs the Renren candidates.
    context_.host->friendsChanged(kNetwork);
    if (block) block(std::nullopt, answer);
}

// --- share ------------------------------------------------------------------------------------

void RENRENHelper::upload(const std::string& png, const std::string& text) {
    // The PNG goes up as the "upload" part named share.png, with the text as caption. Success
    // tells the host network 3 shared; failure only shows a notice.
    theRenren_->request({{"method", "photos.upload"}, {"caption", text}}, {{"upload", png, "share.png", "image/png"}},
                        {},
                        [this](const SocialApiClient::Call&, std::optional<ServiceError> error, const Value&) {
                            if (error) {
                                context_.host->showNotification(kShareFailed);
                            } else {
                                context_.host->shareSuccess(kNetwork);
                            }
                        });
}
