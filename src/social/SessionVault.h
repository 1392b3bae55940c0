#pragma once

#include "services/SocialApiClient.h"

#include <memory>
#include <string>

class Keychain;

namespace platform {
class UserDefaults;
}

// Keeps a social network's login across launches: the expiry and the
// account in the user defaults under `defaultsKey` ("ExpirationDateKey",
// "UserIDKey", and "UserNameKey" when there is a name), the access and
// refresh tokens in the keychain (service `keychainService`), never in the
// defaults. A login is restored only when all of them are there.
class SessionVault {
  public:
    SessionVault(std::shared_ptr<platform::UserDefaults> defaults, std::shared_ptr<Keychain> keychain,
                 std::string defaultsKey, std::string keychainService);

    void store(const AuthSession& session) const;
    // The stored login; none when a part of it is missing.
    std::optional<AuthSession> restore() const;
    void remove() const;

  private:
    std::shared_ptr<platform::UserDefaults> defaults_;
    std::shared_ptr<Keychain> keychain_;
    std::string defaultsKey_;
    std::string keychainService_;
};
