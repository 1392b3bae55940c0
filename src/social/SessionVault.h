#pragma once

#include "services/SocialApiClient.h"

#include <cstddef>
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

    // What the accounts keep in the user defaults, which are written whole at
    // each change, is a few hundred bytes a text at most: a name is cut
    // between two characters, an account id past it is not kept.
    static constexpr std::size_t kMostTextBytes = 256;
    static std::string keptName(const std::string& name);
    static bool keepsId(const std::string& id);

    // Keeps the login; one whose account id is past kMostTextBytes is not
    // kept (it holds for this run only), with an error line.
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
