/*
 * receive unescapes the opened address's query into a JSON request and splits its dataString into
 * the order text and a signature. It returns the order only when the signature verifies with
 * merchantPublicKey. answer builds the reply address, with the result signed by privateKey.
 */
#include "services/AlipayClient.h"

#include "services/AlipayRsa.h"

#include "platform/Url.h"
#include "platform/Value.h"

using platform::Value;

std::optional<std::string> ScriptedAlipayClient::receive(const std::string& url) const {
    std::size_t mark = url.find("://alipayclient/?");
    if (mark == std::string::npos) return std::nullopt;
    std::optional<std::string> query = platform::Url::unescape(url.substr(url.find('?') + 1));
    std::optional<Value> request = query ? Value::fromJson(*query) : std::nullopt;
    if (!request || !(*request)["dataString"].isString()) return std::nullopt;
    std::string text = (*request)["dataString"].stringValue();
    // The last occurrences are used. For `a=1&sign="XYZ"&sign_type="RSA"` the order is "a=1" and
    // the signature is the 3 characters after the 7-character `&sign="`.
    std::size_t sign = text.rfind("&sign=\"");
    std::size_t type = text.rfind("\"&sign_type=\"RSA\"");
    // Both markers must be present, with the sign_type marker after the sign marker.
    if (sign == std::string::npos || type == std::string::npos || type < sign) return std::nullopt;
    std::string order = text.substr(0, sign);
    std::optional<std::string> signature = platform::Url::unescape(text.substr(sign + 7, type - sign - 7));
    if (!signature || !alipayrsa::verify(order, *signature, merchantPublicKey)) return std::nullopt;
    return order;
}

std::string ScriptedAlipayClient::answer(const std::string& status, const std::string& memo,
                                         const std::string& result, const std::string& scheme) const {
    Value body = Value::Dictionary{{"status", status},
                                   {"memo", memo},
                                   {"result", result},
                                   {"sign", alipayrsa::sign(result, privateKey).value_or("")},
                                   {"sign_type", "RSA"}};
    return scheme + "://safepay/?" + platform::Url::escape(body.toJson());
}
