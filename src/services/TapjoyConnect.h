#pragma once

#include <functional>
#include <string>

namespace platform {
class RunLoop;
}

// The Tapjoy connection, in the process: it checks the credentials' form
// (app id 8-4-4-4-12 hexadecimal, secret key 20 letters and digits) and
// answers success or failure on the run loop. The secret is not kept.
class TapjoyConnect {
  public:
    static void requestConnect(const std::string& appId, const std::string& secretKey, platform::RunLoop* loop,
                               std::function<void()> onSuccess, std::function<void()> onFailure);
    static bool isValidAppId(const std::string& appId);
    static bool isValidSecretKey(const std::string& secretKey);
};
