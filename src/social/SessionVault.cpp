/*
 * Saves, restores and erases one social login that is split across two stores. The access and
 * refresh tokens go into the keychain under the service name. The expiry, account id and optional
 * name go into one user-defaults dictionary under the defaults key. store writes the keychain
 * first and the dictionary last, restore reads both and returns a session only when every required
 * part is present, and remove clears all three entries.
 */
#include "social/SessionVault.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/Utf8Text.h"
#include "shell/Keychain.h"

using platform::Value;

namespace {
constexpr const char* kAccessToken = "access_token";
constexpr const char* kRefreshToken = "refresh_token";
} // namespace

SessionVault::SessionVault(std::shared_ptr<platform::UserDefaults> defaults, std::shared_ptr<Keychain> keychain,
                           std::string defaultsKey, std::string keychainService)
    : defaults_(std::move(defaults)), keychain_(std::move(keychain)), defaultsKey_(std::move(defaultsKey)),
      keychainService_(std::move(keychainService)) {}

// Cuts the name to at most kMostTextBytes (256) bytes through Utf8Text::cut.
std::string SessionVault::keptName(const std::string& name) {
    return platform::Utf8Text::cut(name, kMostTextBytes);
}

// An id of exactly 256 bytes is kept; one of 257 bytes is not.
bool SessionVault::keepsId(const std::string& id) {
    return id.size() <= kMostTextBytes;
}

void SessionVault::store(const AuthSession& session) const {
    // The check comes before any write, so a refused login leaves the previously stored one
    // untouched.
    if (!keepsId(session.userId)) {
        platform::Log::error(defaultsKey_ + ": the account id is " + std::to_string(session.userId.size()) +
                             " bytes, more than is kept; the login holds for this run only");
        return;
    }
    keychain_->update(keychainService_, kAccessToken, session.accessToken);
    // An empty refresh token deletes the stored one, so restore cannot pair a new access token
    // with an old refresh token.
    if (session.refreshToken.empty()) {
        keychain_->remove(keychainService_, kRefreshToken);
    } else {
        keychain_->update(keychainService_, kRefreshToken, session.refreshToken);
    }
    Value data = Value::Dictionary();
    data.set("ExpirationDateKey", session.expiresAt);
    data.set("UserIDKey", session.userId);
    if (!session.userName.empty()) data.set("UserNameKey", keptName(session.userName));
    defaults_->set(defaultsKey_, std::move(data));
}

std::optional<AuthSession> SessionVault::restore() const {
    Value data = defaults_->get(defaultsKey_);
    const Value& expiry = data["ExpirationDateKey"];
    const Value& userId = data["UserIDKey"];
    std::optional<std::string> token = keychain_->find(keychainService_, kAccessToken);
    // A true/false expiry, an empty account id or an empty access token counts as missing. The
    // refresh token and the name may be absent and then come back empty.
    if (!expiry.isNumber() || expiry.isBool() || !userId.isString() || userId.stringValue().empty() || !token ||
        token->empty())
        return std::nullopt;
    AuthSession session;
    session.accessToken = *token;
    session.refreshToken = keychain_->find(keychainService_, kRefreshToken).value_or("");
    session.userId = userId.stringValue();
    session.userName = data["UserNameKey"].isString() ? data["UserNameKey"].stringValue() : "";
    session.expiresAt = expiry.doubleValue();
    return session;
}

void SessionVault::remove() const {
    defaults_->remove(defaultsKey_);
    keychain_->remove(keychainService_, kAccessToken);
    keychain_->remove(keychainService_, kRefreshToken);
}
