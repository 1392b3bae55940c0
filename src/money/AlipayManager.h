#pragma once

#include <string>

// Trade numbers of the game's orders (balance purchases and recharges).
class AlipayManager {
  public:
    static constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int kLength = 15;

    // 15 characters of the digits and capital letters, drawn from the
    // system's cryptographic random source: nobody can guess the next one,
    // and the model's dice are left alone.
    static std::string generateTradeNO();
    // seconds since 1970 -> "%.0f" of the seconds since 1 January 2001 x 10^7,
    // the stamp that follows a trade number and names an App Store order.
    static std::string timeStamp(double secondsSince1970);
};

#include "platform/Value.h"

#include <functional>
#include <optional>

class UrlOpener;

// The merchant account of the Alipay channel (deployment settings; the keys
// are one line of Base64 each, empty by default: orders then fail to sign).
struct AlipayAccount {
    std::string partner = "7316452093841562";
    std::string privateKey;      // PKCS #8 DER
    std::string alipayPublicKey; // X.509 public-key DER
    std::string itemNotifyHost;  // host of "/www/view/notify.php"
    std::string storePage = "http://127.0.0.1:8080/appstore/alipay"; // the client's App Store page
};

// Alipay orders: built and signed on the device, registered with the game
// server, handed to the Alipay client; its return is verified before the
// balance is asked.
class AlipayOrders {
  public:
    static constexpr const char* kReturnScheme = "qiyuntower";
    static constexpr int kNoClientAlert = 372;

    static void setAccount(AlipayAccount account);
    static void setOpener(UrlOpener* opener);
    // Tests fix the trade number; none: generateTradeNO and the time stamp.
    static void setTradeNumberHook(std::function<std::string()> hook);
    static void resetForTests();

    // The quick-pay order text: key="value" joined by "&", in this order.
    static std::string orderText(const std::string& trade, const std::string& subject, const std::string& body,
                                 const std::string& fee, const std::string& notifyUrl);
    // The order text with its escaped signature and sign type; none when signing fails.
    static std::optional<std::string> signedOrder(const std::string& orderText);

    static void payMoney(const std::string& amount);
    static void buyItemWithId(const std::string& productId);
    static void alertViewClickedButtonAtIndex(int tag, int index);
    // Whether the address's host is "safepay" or "alipay" (the client's return).
    static bool isAlipayReturn(const std::string& url);
    // The Alipay client's return; addresses of other hosts are left alone.
    static void parseURL(const std::string& url);
};

// The hand-off to the Alipay client application.
class QYAlixPay {
  public:
    struct Result {
        int statusCode = 0;
        std::string statusMessage;
        std::string resultString;
        std::string signString;
        std::string signType;
    };
    // 0 when a client was opened, 1 when none could be.
    static int pay(const std::string& signedOrder, const std::string& scheme);
    static bool canOpenURL();
    static std::optional<Result> handleOpenURL(const std::string& url);
    static std::optional<Result> resultFromURL(const std::string& url);
};
