#pragma once

#include <optional>
#include <string>

// Stand-in of the Alipay client application. It takes the address the game
// opened ("safepay://alipayclient/?<escaped JSON>" or "alipay://…"), checks
// the order's signature with the merchant's public key, and answers by
// opening the game's own scheme:
//
//   <fromAppUrlScheme>://safepay/?<percent-escaped JSON object>
//   {"status": "9000", "memo": <status message>, "result": <result text>,
//    "sign": <Base64 RSA-SHA1 signature of the result text>, "sign_type": "RSA"}
//
// Status 9000 is a paid order, 6001 cancelled by the player, 4000 failed.
class ScriptedAlipayClient {
  public:
    std::string privateKey;        // the client's own key (Base64 PKCS #8)
    std::string merchantPublicKey; // the game's public key (Base64 X.509)

    // The order text of an opened address when its signature verifies; none otherwise.
    std::optional<std::string> receive(const std::string& url) const;
    // The return address for a result, its text signed with the client's key.
    std::string answer(const std::string& status, const std::string& memo, const std::string& result,
                       const std::string& scheme = "qiyuntower") const;
};
