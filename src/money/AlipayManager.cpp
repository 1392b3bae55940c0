/*
 * Builds the game's Alipay orders and handles the client's return. A trade number (random
 * characters, then a time stamp) goes into a quoted key=value order text, which is RSA-signed with
 * the merchant key; if an Alipay client can be opened, the order is registered with the game
 * server and handed to the client by URL once the answer carries no error key. The client's return
 * URL is read as escaped JSON, its status checked, its result string split into fields and its
 * signature verified before a notification and a balance request. Account, opener and trade-number
 * hook are file-level state set through the setters.
 */
#include "money/AlipayManager.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double kAbsoluteTimeStart = 978307200.0;

} // namespace

// Draws 32 bytes at a time until 15 characters are kept: byte 200 gives 200 % 36 = 20, the letter
// K, while byte 253 is skipped.
std::string AlipayManager::generateTradeNO() {
    // 252 = 7 x 36: bytes from 252 up are thrown away so that every
    // character is equally likely.
    constexpr unsigned kLimit = 252;
    std::string out;
    while (out.size() < static_cast<std::size_t>(kLength)) {
        std::array<unsigned char, 32> bytes{};
        // RAND_bytes returns 1 on success; any other result throws instead of giving a shorter or
        // weaker number.
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("the system's random source failed");
        for (unsigned char b : bytes) {
            if (b >= kLimit) continue;
            out += kAlphabet[b % 36];
            if (out.size() == static_cast<std::size_t>(kLength)) break;
        }
    }
    return out;
}

// One second and a half after 2001 began (978307201.5) gives 1.5 x 10^7, printed as "15000000"; a
// time before 2001 prints with a minus sign.
std::string AlipayManager::timeStamp(double secondsSince1970) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", (secondsSince1970 - kAbsoluteTimeStart) * 10000000.0);
    return text;
}

// --- Alipay orders ------------------------------------------------------------------------

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"

#include "platform/Log.h"
#include "platform/Url.h"

#include "services/AlipayRsa.h"
#include "services/UrlOpener.h"

#include "shell/QYGlobal.h"

#include <map>

using platform::Value;

namespace {

// None of these three is guarded by a lock; the setters and the order calls read and write them
// directly.
AlipayAccount account;
UrlOpener* opener = nullptr;
std::function<std::string()> tradeHook;

// The hook's text replaces the whole number; otherwise 15 random characters are followed by the
// stamp, with no separator.
std::string tradeNumber() {
    if (tradeHook) return tradeHook();
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return AlipayManager::generateTradeNO() + AlipayManager::timeStamp(now);
}

// Every byte but an ASCII letter or digit as "%XX".
std::string escapeSignature(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte on its own: '+' (0x2B) becomes "%2B", '=' becomes "%3D", and every byte of a
    // multibyte character is escaped separately.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A whole number prints without decimals (60 gives "60"), any other number with %g (6.5 gives
// "6.5"); values of other kinds give an empty text.
std::string textOf(const Value& value) {
    if (value.isString()) return value.stringValue();
    if (value.isNumber()) {
        double n = value.doubleValue();
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, n == static_cast<double>(static_cast<long long>(n)) ? "%.0f" : "%g", n);
        return buffer;
    }
    return {};
}

void alert(const std::string& message, int tag = 0, MainViewInterface::MessageAnswer answer = nullptr) {
    ControllerSetup::scene().showAlert("提示", message, {"确定"}, tag, std::move(answer));
}

// Steps 2-6 of an order: sign, check for a client, register, hand off.
void placeOrder(const std::string& order, int action, Value registration) {
    // Signing comes first, so a missing or unreadable merchant key stops the order before any
    // alert or server request.
    std::optional<std::string> signedText = AlipayOrders::signedOrder(order);
    if (!signedText) {
        platform::Log::error("alipay: the order could not be signed (merchant key missing or unreadable)");
        return;
    }
    // Checked before the server request, so no order is registered when no client is installed;
    // the alert's answer goes to alertViewClickedButtonAtIndex with the no-client tag.
    if (!QYAlixPay::canOpenURL()) {
        alert("您还没有安装支付宝快捷支付，请先安装。", AlipayOrders::kNoClientAlert,
              [](int index) { AlipayOrders::alertViewClickedButtonAtIndex(AlipayOrders::kNoClientAlert, index); });
        return;
    }
    GameConvert::getInstance().showWaiting();
    // The signed text is captured by value because the answer arrives after placeOrder has
    // returned.
    NetManager::getInstance().sendRequest(registration, action, [text = *signedText](const Value& answer) {
        // Only an order the game server registered is handed to the client.
        if (answer.isDictionary() && (answer.contains("server_error") || answer.contains("net_error"))) return;
        QYAlixPay::pay(text, AlipayOrders::kReturnScheme);
    });
}

// The host of "scheme://host/…".
std::string hostOf(const std::string& url) {
    std::size_t start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    std::size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

void AlipayOrders::setAccount(AlipayAccount value) {
    account = std::move(value);
}

void AlipayOrders::setOpener(UrlOpener* value) {
    opener = value;
}

void AlipayOrders::setTradeNumberHook(std::function<std::string()> hook) {
    tradeHook = std::move(hook);
}

void AlipayOrders::resetForTests() {
    account = AlipayAccount();
    opener = nullptr;
    tradeHook = nullptr;
}

// With trade "T1" and fee "6" the text runs
// partner="…"&seller="…"&out_trade_no="T1"&…&total_fee="6"&notify_url="…"; partner and seller both
// take account.partner, and values go between the quotes as given.
std::string AlipayOrders::orderText(const std::string& trade, const std::string& subject, const std::string& body,
                                    const std::string& fee, const std::string& notifyUrl) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"partner", &account.partner}, {"seller", &account.partner}, {"out_trade_no", &trade},
        {"subject", &subject},         {"body", &body},              {"total_fee", &fee},
        {"notify_url", &notifyUrl}};
    std::string text;
    for (const auto& [key, value] : fields) {
        if (!text.empty()) text += "&";
        text += std::string(key) + "=\"" + *value + "\"";
    }
    return text;
}

// The signature is percent-escaped before it is quoted, and sign_type always follows it as "RSA".
std::optional<std::string> AlipayOrders::signedOrder(const std::string& orderText) {
    std::optional<std::string> signature = alipayrsa::sign(orderText, account.privateKey);
    if (!signature) return std::nullopt;
    return orderText + "&sign=\"" + escapeSignature(*signature) + "\"&sign_type=\"RSA\"";
}

// The amount text serves as the fee and inside the subject and body; the notify page is on the
// game host from the current settings.
void AlipayOrders::payMoney(const std::string& amount) {
    std::string trade = tradeNumber();
    std::string notify = ControllerSetup::current().settings.gameHost() + "/view/recharge_alipay.php";
    std::string order = orderText(trade, "充值人民币", amount + "人民币", amount, notify);
    placeOrder(order, ActionAlipayRecharge,
               Value::Dictionary{{"order", trade}, {"price", amount}, {"model", "1"}, {"channel", "brask"}});
}

// An id whose store entry is not a dictionary does nothing; "Cash" as Type picks the first suffix,
// any other Type the second, after a count such as "60".
void AlipayOrders::buyItemWithId(const std::string& productId) {
    Value product = QYGlobal::storeConfig()["Consumables"][productId];
    if (!product.isDictionary()) return;
    std::string count = textOf(product["Count"]);
    std::string subject = count + (textOf(product["Type"]) == "Cash" ? " 楼币" : " 玫瑰花");
    std::string trade = tradeNumber();
    std::string order = orderText(trade, subject, "增加" + subject, textOf(product["Price"]),
                                  account.itemNotifyHost + "/www/view/notify.php");
    placeOrder(order, ActionAlipayBuyItem,
               Value::Dictionary{{"order", trade}, {"id", productId}, {"pay_type", "alipay"}, {"channel", "brask"}});
}

// The button index is ignored: any button of the no-client alert opens the store page.
void AlipayOrders::alertViewClickedButtonAtIndex(int tag, int index) {
    (void)index;
    if (tag == kNoClientAlert) ControllerSetup::shell().openURL(account.storePage);
}

void AlipayOrders::parseURL(const std::string& url) {
    std::optional<QYAlixPay::Result> result = QYAlixPay::handleOpenURL(url);
    if (!result) return;
    // Any status but 9000 shows the client's memo as an alert and ends the return there.
    if (result->statusCode != 9000) {
        alert(result->statusMessage);
        return;
    }
    std::map<std::string, std::string> fields;
    std::string_view text = result->resultString;
    // For `total_fee="6"&x=a` this gives total_fee → 6 and x → a; a part without '=' is skipped
    // and a repeated key keeps its last value.
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view part = text.substr(0, amp);
        std::size_t eq = part.find('=');
        if (eq != std::string_view::npos) {
            std::string_view value = part.substr(eq + 1);
            if (!value.empty() && value.front() == '"') value.remove_prefix(1);
            if (!value.empty() && value.back() == '"') value.remove_suffix(1);
            fields[std::string(part.substr(0, eq))] = std::string(value);
        }
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    // The whole result string is checked against the sign string; the parsed fields are used only
    // after it passes.
    if (!alipayrsa::verify(result->resultString, result->signString, account.alipayPublicKey)) {
        alert("签名错误");
        return;
    }
    // A result without total_fee shows an empty amount, since operator[] inserts an empty field.
    ControllerSetup::scene().showNotification("您充值成功了" + fields["total_fee"] + "人民币,到账可能会有延迟。");
    NetManager::getInstance().sendRequest(Value(), ActionGetBalance, Value(Value::Dictionary{{"failedShowTips", false}}));
}

int QYAlixPay::pay(const std::string& signedOrder, const std::string& scheme) {
    Value request = Value::Dictionary{{"dataString", signedOrder}, {"fromAppUrlScheme", scheme}, {"requestType", "SafePay"}};
    std::string query = platform::Url::escape(request.toJson());
    if (!opener) return 1;
    if (opener->openURL("safepay://alipayclient/?" + query)) return 0;
    return opener->openURL("alipay://alipayclient/?" + query) ? 0 : 1;
}

bool QYAlixPay::canOpenURL() {
    return opener && (opener->canOpenURL("safepay://") || opener->canOpenURL("alipay://"));
}

bool AlipayOrders::isAlipayReturn(const std::string& url) {
    std::string host = hostOf(url);
    return host == "safepay" || host == "alipay";
}

std::optional<QYAlixPay::Result> QYAlixPay::handleOpenURL(const std::string& url) {
    if (!AlipayOrders::isAlipayReturn(url)) return std::nullopt;
    return resultFromURL(url);
}

std::optional<QYAlixPay::Result> QYAlixPay::resultFromURL(const std::string& url) {
    // Addresses longer than 16 KiB, without '?', with an unescapable query or with a query that is
    // not a JSON object give nullopt.
    constexpr std::size_t kLongest = 16 * 1024;
    std::size_t mark = url.find('?');
    if (mark == std::string::npos || url.size() > kLongest) return std::nullopt;
    std::optional<std::string> query = platform::Url::unescape(std::string_view(url).substr(mark + 1));
    if (!query) return std::nullopt;
    std::optional<Value> json = Value::fromJson(*query);
    if (!json || !json->isDictionary()) return std::nullopt;
    auto text = [&json](const char* key) -> std::optional<std::string> {
        const Value& v = (*json)[key];
        return v.isString() ? std::optional<std::string>(v.stringValue()) : std::nullopt;
    };
    std::optional<std::string> status = text("status");
    // The status must be one to six digits, so stoi can neither throw nor overflow: "9000" gives
    // 9000, while "-1" and "1234567" are refused.
    if (!status || status->empty() || status->size() > 6 ||
        status->find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return Result{std::stoi(*status), text("memo").value_or(""), text("result").value_or(""),
                  text("sign").value_or(""), text("sign_type").value_or("")};
}
