/*
 * Routes the controller's social calls to the Sina Weibo, Tencent Weibo or Renren helper by
 * network number 1, 2 or 3. It also adapts each helper's error-and-result callback to the simpler
 * answer the controller expects: a bool for login and profile loads, and a value that is null on
 * error for follows and relations. The constructor makes the three helpers from one context and
 * registers each as its class's instance. Friend lists come back as arrays whatever form the
 * stored file has. Any other network number gives false, an empty Value, or no call at all.
 */
#include "social/SocialAccounts.h"

#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"


using platform::Value;

namespace {

// These match SocialHost's numbering and TCWeiboHelper::kNetwork, so one number means the same
// network on every path.
constexpr int kSina = 1;
constexpr int kTencent = 2;
constexpr int kRenren = 3;

// The records of a friend file, as a list; an empty list when there is none.
Value listOf(const Value& stored) {
    // A dictionary keyed by id, such as {"a": r1, "b": r2}, becomes [r1, r2] in the dictionary's
    // iteration order, and its keys are dropped.
    if (stored.isArray()) return stored;
    Value out = Value::Array();
    for (const auto& [key, record] : stored.dictionary())
        out.append(record);
    return out;
}

} // namespace

// Each helper is made from context_, so context_ must be initialised first, which the member order
// guarantees.
SocialAccounts::SocialAccounts(SocialContext context)
    : context_(std::move(context)), sina_(std::make_unique<SinaWeiboHelper>(context_)),
      tencent_(std::make_unique<TCWeiboHelper>(context_)), renren_(std::make_unique<RENRENHelper>(context_)) {
    // Registration waits until all three helpers exist. The registered pointers point into this
    // object's members, so they go stale when it is destroyed unless a helper clears its own
    // (TCWeiboHelper does so in its destructor).
    SinaWeiboHelper::setInstance(sina_.get());
    TCWeiboHelper::setInstance(tencent_.get());
    RENRENHelper::setInstance(renren_.get());
}

SocialAccounts::~SocialAccounts() = default;

bool SocialAccounts::handleOpenURL(const std::string& url) {
    // Only Sina Weibo's client is offered the address; a Tencent or Renren login never comes back
    // through here.
    return sina_->sinaweibo().handleOpenURL(url);
}

void SocialAccounts::downloadFriendsAtFirstAppearance() {
    // Each download starts only with a live session. Tencent gets a null block and start 0, so its
    // result shows only through the friend file and the host's friendsChanged.
    if (sina_->isLogIn()) sina_->requestOtherInfo(false);
    if (tencent_->isLogined()) tencent_->loadFriendsInfo(nullptr, 0);
    if (renren_->isLogined()) renren_->loadFriendsInfo(nullptr);
}

Value SocialAccounts::sinaFriends() {
    return listOf(sina_->getFriends());
}

Value SocialAccounts::sinaBilateralFriends() {
    return listOf(sina_->getBilateralFriends());
}

Value SocialAccounts::tcWeiboFriends() {
    return listOf(tencent_->getFriendsData());
}

Value SocialAccounts::renrenFriends() {
    return listOf(renren_->getRenrenFriendsInfo());
}

bool SocialAccounts::isLogIn(int network) {
    switch (network) {
    case kSina:
        return sina_->isLogIn();
    case kTencent:
        return tencent_->isLogined();
    case kRenren:
        return renren_->isLogined();
    default:
        return false;
    }
}

Value SocialAccounts::userInfo(int network) {
    switch (network) {
    case kSina:
        return sina_->sinaUserInfo();
    case kTencent:
        return tencent_->userInfo();
    case kRenren:
        return renren_->userInfo();
    default:
        return {};
    }
}

// Reports true only with no error and a non-null result. Tencent does not call its block on a
// refused answer, so `loaded` may never run; an unknown network never calls it either.
void SocialAccounts::loadUserInfo(int network, LoadAnswer loaded) {
    auto answer = [loaded = std::move(loaded)](const std::optional<ServiceError>& error, const Value& result) {
        if (loaded) loaded(!error && !result.isNull());
    };
    switch (network) {
    case kSina:
        sina_->loadUserInfo(answer);
        break;
    case kTencent:
        tencent_->loadUserInfo(answer);
        break;
    case kRenren:
        renren_->loadUserInfo(answer);
        break;
    default:
        break;
    }
}

void SocialAccounts::logOut(int network) {
    switch (network) {
    case kSina:
        sina_->logOut();
        break;
    case kTencent:
        tencent_->logOut();
        break;
    case kRenren:
        renren_->logout();
        break;
    default:
        break;
    }
}

void SocialAccounts::loadOtherUserInfoFriendShip(const std::string& weiboId, RelationAnswer answer) {
    sina_->loadOtherUserInfoFriendShip(
        weiboId, [answer = std::move(answer)](const std::optional<ServiceError>& error, const Value& result) {
            // An error reaches the caller as a null Value, so the caller tests only the value.
            if (answer) answer(error ? Value() : result);
        });
}

// Only Sina receives showWait. An unknown network answers false at once instead of leaving `done`
// uncalled.
void SocialAccounts::logIn(int network, bool showWait, LoginAnswer done) {
    switch (network) {
    case kSina:
        sina_->logIn([done = std::move(done)](const std::optional<ServiceError>& error) {
            if (done) done(!error);
        },
                     showWait);
        break;
    case kTencent:
        tencent_->login([done = std::move(done)](const std::optional<ServiceError>& error, const Value&) {
            if (done) done(!error);
        });
        break;
    case kRenren:
        renren_->login([done = std::move(done)](const std::optional<ServiceError>& error, const Value&) {
            if (done) done(!error);
        });
        break;
    default:
        if (done) done(false);
        break;
    }
}

void SocialAccounts::follow(const std::string& weiboId, RelationAnswer answer) {
    sina_->follow(weiboId, [answer = std::move(answer)](const std::optional<ServiceError>& error, const Value& result) {
        if (answer) answer(error ? Value() : result);
    });
}

void SocialAccounts::upload(int network, const std::string& image, const std::string& text) {
    std::filesystem::path file = context_.documents / image;
    // Only a non-empty relative name whose normal form does not start with ".." is read, which
    // keeps the read within Documents. For example, "shots/a.png" passes, while "../x.png" and
    // "/tmp/x.png" share nothing.
    bool inside = !image.empty() && std::filesystem::path(image).is_relative() &&
                  std::filesystem::path(image).lexically_normal().string().rfind("..", 0) != 0;
    // The picture may still be on its way to the file.
    std::optional<std::string> png = inside ? FileWriteQueue::getInstance().coming(file) : std::nullopt;
    // A write still queued for the file wins over the disk, which may hold an older copy or none;
    // the file is read only when nothing is queued.
    if (inside && !png) png = platform::AtomicFile::readFile(file);
    // An outside name or a failed read stops here, so no network receives a share.
    if (!png) {
        platform::Log::error("share picture " + image + " not read; nothing shared");
        return;
    }
    switch (network) {
    case kSina:
        sina_->upload(*png, text);
        break;
    case kTencent:
        tencent_->upload(*png, text);
        break;
    case kRenren:
        renren_->upload(*png, text);
        break;
    default:
        break;
    }
}
