#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's global helpers, all static: screen metrics, the device model,
// the stretchable-image cache and the small status images, paths in the
// bundle and in Documents, the user defaults, MD5, Base64 and URL escaping,
// local-time helpers, the store's product table and the 30-day sign-in
// reward table. Knows nothing of the game model. Main thread (the caches are
// guarded all the same).
class QYGlobal {
  public:
    // Where the helpers find their services; given once at start.
    struct Setup {
        // Bundle and home folders (default: next to the executable and ~/.local/share/tower).
        platform::Paths paths;
        // The game's clock, not owned; none: the application run loop's clock.
        const platform::Clock* clock = nullptr;
        // The player's defaults; none: the file in the home folder, opened on first use.
        std::shared_ptr<platform::UserDefaults> userDefaults;
        // Stands in for the machine name of the device; "": this machine's (uname).
        std::string deviceModel;
    };

    // Images of the bundle live in this folder of it.
    static constexpr const char* kArtFolder = "art";

    static void setSetup(Setup setup);
    // Forgets the setup, the caches and the tables. For tests only.
    static void resetForTests();

    // Screen, in points: 320 wide, 480 or 568 high; the tall screen's extra
    // height (0 or 88); its scale (1 or 2).
    static double height();
    static double width();
    static double gap();
    static bool isiPhone5();
    static double scale();
    // How many floors may hold their real background image at once: 30 on
    // the two oldest device models, 60 elsewhere.
    static int maxFloorCount();

    // The device model: the machine field of uname (for example "x86_64").
    static std::string model();
    // Whether the game runs with the system's full privileges (as root).
    static bool isJailbroken();

    // The image redrawn into a new bitmap of `size` pixels (scale 1); none for none.
    static ui::ImagePtr reSizeImage(const ui::ImagePtr& image, ui::Size size);
    // A stretchable image of a bundle art file with the caps cut to whole
    // points, cached by name: once cached, the first caps asked stand. None
    // (and nothing cached) when the file is missing.
    static ui::ImagePtr capImageNamed(const std::string& name, double capLeft, double capTop);
    static void removeCapImageNamed(const std::string& name);

    // Small status images of the floors, made on first request and kept; none when missing.
    static ui::ImagePtr goodReachImage();
    static ui::ImagePtr getMoneyImage();
    static ui::ImagePtr getResultImage();
    static ui::ImagePtr floorCloseImage();
    static ui::ImagePtr buildStateImage();
    // The small icon of a social network: 1 Sina Weibo, 2 Tencent Weibo,
    // 3 Renren; none for anything else.
    static const char* networkIconName(int network);

    // Paths.
    static std::string bundlePath();
    static std::string homePath();
    // "<home>/Documents/<name>" for a relative name. A name that would lead
    // out of Documents (absolute, or climbing with "..") gives "".
    static std::string fileApendDocuments(const std::string& name);
    // The same path; when nothing is there and the name ends in "/", that
    // folder is made (Documents itself too, but no other missing parents).
    static std::string fileApendDocumentsCreateIfNotExist(const std::string& name);
    // Deletes Documents/<name> (a folder with what it holds); failures are
    // ignored. Refuses names outside Documents and Documents itself.
    static void removeDocumentsFile(const std::string& name);
    // Every entry under the folder, at any depth, folders before their
    // contents. Taken from the bundle when it has the folder (names begin
    // with "<dir>/"), else from Documents (names relative to the folder);
    // else empty.
    static std::vector<std::string> allFileNames(const std::string& dir);
    // The recursive step of allFileNames: appends the entries under
    // `fullFile`, each prefixed with `file` and "/" when a prefix is given.
    static void addList(std::vector<std::string>& list, const std::string& fullFile,
                        const std::optional<std::string>& file);

    // User defaults. Every change reaches the file at once, so nothing set is
    // lost to a crash; a null value removes the key.
    static platform::Value objectForKeyInUserDefaults(std::string_view key);
    static void setUserDefaultsObject(const platform::Value& value, std::string_view key);
    static void removeUserDefaultsObjectForKey(std::string_view key);

    // MD5 of the text's bytes as 32 lower-case hexadecimal digits.
    static std::string MD5(std::string_view text);
    // Percent-escapes every byte but letters, digits and "-._~" (upper-case hex).
    static std::string urlEnconde(std::string_view text);
    // Standard Base64 with padding / back; none for bad Base64 or bytes that are not UTF-8.
    static std::string encodeBase64String(std::string_view text);
    static std::optional<std::string> decodeBase64String(std::string_view text);

    // Local seconds: seconds since 1970 plus the local time zone's offset,
    // cut to 32 bits. A local day is this value / 86400.
    static int timeIntervalSince1970();
    // Whether at least `day` whole local days lie between t2 and t1.
    static bool time1(std::int64_t t1, std::int64_t t2, std::int64_t day);

    // The store's product table: {"Consumables": {product id: {"Count",
    // "Name", "Type", "Price"[, "icon"]}}}, all texts.
    static const platform::Value& storeConfig();
    // A new map: product id -> its price followed by "元".
    static platform::Value priceInfo();
    // The 30-day sign-in rewards: day "1" to "30" -> {"count", "type"}.
    static const platform::Value& rewardInfo();
    // One day's reward; null outside 1 to 30.
    static platform::Value rewardInfoByDay(int day);
};
