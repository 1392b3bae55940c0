/*
 * Checks the form of a connect request's credentials and answers through exactly one of the two
 * callbacks. The answer is posted to the given run loop, or called at once when there is none. The
 * app id must be 36 characters, with dashes at 8, 13, 18 and 23 and hex digits elsewhere; the
 * secret key must be 20 letters or digits.
 */
#include "services/TapjoyConnect.h"

#include "platform/RunLoop.h"

#include <algorithm>
#include <cctype>

bool TapjoyConnect::isValidAppId(const std::string& appId) {
    // Zero-based positions of the four dashes of the 8-4-4-4-12 form; index 8 follows the first
    // eight hex digits.
    static const std::size_t dashes[] = {8, 13, 18, 23};
    if (appId.size() != 36) return false;
    for (std::size_t i = 0; i < appId.size(); ++i) {
        bool dash = std::find(std::begin(dashes), std::end(dashes), i) != std::end(dashes);
        // The unsigned char cast keeps isxdigit defined for bytes above 127.
        if (dash ? appId[i] != '-' : !std::isxdigit(static_cast<unsigned char>(appId[i]))) return false;
    }
    return true;
}

bool TapjoyConnect::isValidSecretKey(const std::string& secretKey) {
    return secretKey.size() == 20 &&
           std::all_of(secretKey.begin(), secretKey.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void TapjoyConnect::requestConnect(const std::string& appId, const std::string& secretKey, platform::RunLoop* loop,
                                   std::function<void()> onSuccess, std::function<void()> onFailure) {
    bool ok = isValidAppId(appId) && isValidSecretKey(secretKey);
    // Only the chosen callback is moved out; when it is empty the call ends with nothing posted
    // and no answer.
    std::function<void()> answer = ok ? std::move(onSuccess) : std::move(onFailure);
    if (!answer) return;
    if (loop != nullptr) loop->post(std::move(answer));
    else answer();
}
