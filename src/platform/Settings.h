#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The game's settings file (bundle/settings.json, or --settings FILE): the
// hosts of the game, static and art servers, the keys of the table cipher,
// the money cipher and the check value, the keys of the analytics services,
// and how requests go out (time-out, trusted certificates). Missing keys take the
// built-in defaults. The keys are secret: describe() masks them, and no error
// text quotes the file.
class Settings {
  public:
    static constexpr const char* kFileName = "settings.json";
    // The longest request time-out the file may set.
    static constexpr double kMaxRequestTimeoutSeconds = 3600;

    // The built-in defaults.
    Settings() = default;

    // Reads the file. A missing, unreadable or malformed file (or a key of the
    // wrong kind) is logged, described in `error`, and the defaults stand for
    // what could not be read. The file itself is never changed.
    // A settings file larger than this is refused like a malformed one.
    static constexpr std::uintmax_t kMaxFileSize = 1024 * 1024;
    static Settings load(const std::filesystem::path& file, std::string* error = nullptr);

    const std::string& gameHost() const { return gameHost_; }
    const std::string& staticHost() const { return staticHost_; }
    const std::string& artBase() const { return artBase_; }
    const std::string& reachabilityHost() const { return reachabilityHost_; }
    const std::string& tableKey() const { return tableKey_; }
    const std::string& moneyKey() const { return moneyKey_; }
    const std::string& checkSalt() const { return checkSalt_; }
    // Seconds a server request may take before it fails (a positive number).
    double requestTimeoutSeconds() const { return requestTimeoutSeconds_; }
    // A PEM bundle trusted in place of the system's certificates; "" for the system's.
    const std::string& caFile() const { return caFile_; }
    // The game's id in the App Store (its review page).
    long long appStoreId() const { return appStoreId_; }
    // The Flurry application key (20 characters, A-Z and 0-9).
    const std::string& flurryKey() const { return flurryKey_; }
    // The TalkingData application id (32 upper-case hexadecimal digits).
    const std::string& talkingDataId() const { return talkingDataId_; }

    // The social networks' clients: where each one's API answers, the
    // application's credentials (secrets) and the address its login page
    // returns to.
    const std::string& sinaApiBase() const { return sinaApiBase_; }
    const std::string& sinaAppKey() const { return sinaAppKey_; }       // ten decimal digits
    const std::string& sinaAppSecret() const { return sinaAppSecret_; } // 32 lower-case hex digits
    const std::string& sinaRedirectUri() const { return sinaRedirectUri_; }
    const std::string& tencentApiBase() const { return tencentApiBase_; }
    const std::string& tencentAppKey() const { return tencentAppKey_; }       // nine decimal digits
    const std::string& tencentAppSecret() const { return tencentAppSecret_; } // 32 lower-case hex digits
    const std::string& tencentRedirectUri() const { return tencentRedirectUri_; }
    const std::string& renrenApiBase() const { return renrenApiBase_; }
    const std::string& renrenApiKey() const { return renrenApiKey_; } // 32 lower-case hex digits
    const std::string& renrenSecret() const { return renrenSecret_; } // 32 lower-case hex digits
    const std::string& renrenRedirectUri() const { return renrenRedirectUri_; }
    // Offer-wall networks: the LiMei ad unit id (32 lower-case hexadecimal
    // digits), the Domob publisher id (18 letters and digits), the YouMi app
    // id and secret (16 lower-case hexadecimal digits each), the Tapjoy app id
    // (8-4-4-4-12 hexadecimal) and secret key (20 letters and digits).
    const std::string& limeiAdUnitId() const { return limeiAdUnitId_; }
    const std::string& domobPublisherId() const { return domobPublisherId_; }
    const std::string& youmiAppId() const { return youmiAppId_; }
    const std::string& youmiAppSecret() const { return youmiAppSecret_; }
    const std::string& tapjoyAppId() const { return tapjoyAppId_; }
    const std::string& tapjoySecretKey() const { return tapjoySecretKey_; }
    // Recharge channels: the Alipay partner id (16 digits), the merchant's
    // private key (PKCS #8 DER) and Alipay's public key (X.509 DER), one line
    // of Base64 each and empty by default, the host of the item-order
    // notification page; the Brask project, game and server ids; the system
    // version the device reports to the Brask centre.
    const std::string& alipayPartner() const { return alipayPartner_; }
    const std::string& alipayPrivateKey() const { return alipayPrivateKey_; }
    const std::string& alipayPublicKey() const { return alipayPublicKey_; }
    const std::string& alipayNotifyHost() const { return alipayNotifyHost_; }
    // The Alipay client's page in the App Store (opened when no client is installed).
    const std::string& alipayStorePage() const { return alipayStorePage_; }
    const std::string& braskProjectId() const { return braskProjectId_; }
    const std::string& braskGameId() const { return braskGameId_; }
    const std::string& braskServerId() const { return braskServerId_; }
    const std::string& deviceSystemVersion() const { return deviceSystemVersion_; }
    // The phone's address book on this machine: the contacts file (JSON; a
    // relative path is taken from the home folder; "" for an empty book) and
    // the owner's answer when the game asks to read it ("granted" or "denied").
    const std::string& contactsFile() const { return contactsFile_; }
    bool contactsAccessGranted() const { return contactsAccess_ != "denied"; }

    // One line for the log: the hosts, with every secret replaced by "<hidden>".
    std::string describe() const;

  private:
    std::string gameHost_ = "http://127.0.0.1:8080";
    std::string staticHost_ = "http://127.0.0.1:8080";
    std::string artBase_ = "http://127.0.0.1:8080/res/";
    std::string reachabilityHost_ = "127.0.0.1";
    std::string tableKey_ = "tWr9#Lk2Qm7";
    std::string moneyKey_ = "Qy7tower!Key2026";
    std::string checkSalt_ = "t0wEr6";
    double requestTimeoutSeconds_ = 30;
    std::string caFile_;
    long long appStoreId_ = 900000001;
    std::string flurryKey_ = "TWR7Q2K9M4X8P1L6B3N5";
    std::string talkingDataId_ = "6F1C3A9E52B84D07A1E9C4F2B7D03E85";
    std::string sinaApiBase_ = "http://127.0.0.1:8080/sina/";
    std::string sinaAppKey_ = "3520917846";
    std::string sinaAppSecret_ = "9c2e4f7a1b6d3e8f0a5c7b2d4e6f8a1c";
    std::string sinaRedirectUri_ = "http://127.0.0.1:8080/sina/callback";
    std::string tencentApiBase_ = "http://127.0.0.1:8080/tencent/";
    std::string tencentAppKey_ = "801234567";
    std::string tencentAppSecret_ = "4b8d1f3a6c9e2b5d7f0a3c6e8b1d4f7a";
    std::string tencentRedirectUri_ = "http://127.0.0.1:8080/tencent/callback";
    std::string renrenApiBase_ = "http://127.0.0.1:8080/renren/";
    std::string renrenApiKey_ = "7e1a3c5b9d2f4e6a8c0b1d3f5a7c9e2b";
    std::string renrenSecret_ = "2d4f6a8c0e1b3d5f7a9c2e4b6d8f0a1c";
    std::string renrenRedirectUri_ = "http://127.0.0.1:8080/renren/callback";
    std::string limeiAdUnitId_ = "5f1d0c9a7e3b4a6d8c2f1e0b9a7d6c5e";
    std::string domobPublisherId_ = "TWR0PUB0OFFER0WALL";
    std::string youmiAppId_ = "a1b2c3d4e5f60718";
    std::string youmiAppSecret_ = "0f1e2d3c4b5a6978";
    std::string tapjoyAppId_ = "3f6c1a2e-7b4d-4e9a-8c1f-2d7e9b5a0c34";
    std::string alipayPartner_ = "7316452093841562";
    std::string alipayPrivateKey_;
    std::string alipayPublicKey_;
    std::string alipayNotifyHost_ = "http://127.0.0.1:8080";
    std::string alipayStorePage_ = "http://127.0.0.1:8080/appstore/alipay";
    std::string braskProjectId_ = "H03962";
    std::string braskGameId_ = "B93936";
    std::string braskServerId_ = "Z5137";
    std::string deviceSystemVersion_ = "6.1";
    std::string contactsFile_;
    std::string contactsAccess_ = "granted";
    std::string tapjoySecretKey_ = "TWRtapjoySecret20chr";
};

} // namespace platform
