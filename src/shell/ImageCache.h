#pragma once

#include "ui/Image.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Every picture of the game by file name, through two caches: decoded images
// for views and bitmaps for layer contents. A name is looked for in the
// bundle, then (on a scale-1 screen) as its "@2x" file, then among the art
// downloaded into Documents "download_images/". Art found nowhere can be
// fetched from the art server by the callers that know its folder. The
// caches may be used from any thread; misses are never remembered. A third
// cache keeps the server's pictures that panels show (keepPicture). Pictures
// that something else holds (a view or layer shows them) stay cached; of
// those that only the caches hold, the decoded pixels stay within
// kKeptBytes, the pictures used least lately going first.
class ImageCache {
  public:
    // Fetches a whole file of at most `maxBytes`; nullopt when nothing usable came back.
    using Fetch = std::function<std::optional<std::string>(const std::string& url, std::size_t maxBytes)>;

    // Where the caches look and fetch. Set at start, before other threads use the caches.
    struct Setup {
        std::filesystem::path bundleDir;    // the bundle's art; empty: QYGlobal's bundle "art" folder
        std::filesystem::path documentsDir; // holds "download_images"; empty: QYGlobal's Documents
        std::string artBase;                // the art server's base (the settings' artBase, ".../res/")
        std::function<double()> scale;      // none: QYGlobal::scale()
        Fetch fetch;                        // none: httpGet
        std::string caFile;                 // for httpGet: the settings' caFile ("" the system's store)
        std::size_t downloadBudget = kDownloadBudget; // what the downloaded art may take on disk
    };

    static constexpr const char* kDownloadFolder = "download_images";
    // What the art downloaded into kDownloadFolder may take on disk: the art
    // the bundle's tables name (49 floor kinds, 86 resident parts) at the
    // sizes the game draws on a screen of scale 2 (596 × 243 and 100 × 140
    // pixels), at four bytes a pixel, is about 33 MB; this is twice that.
    // Past it, art is refused and the bundle's picture shows in its place.
    // (The setup may give a smaller budget: tests cross it at little cost.)
    static constexpr std::size_t kDownloadBudget = 64u << 20;
    // The decoded pixels kept of pictures nothing but the caches holds.
    static constexpr std::size_t kKeptBytes = 8u << 20;

    // What the art of one server folder may be: its largest picture in the
    // bundle with room to spare. "Floors" (596 × 243 pixels): 1024 × 512;
    // "Citizens" (100 × 140): 256 × 256; any other folder the largest
    // picture of the bundle (640 × 4000): 1024 × 4096. A file is at most the
    // bytes of those pixels and 64 KiB.
    struct ArtLimit {
        int maxWidth;
        int maxHeight;
        std::size_t maxFileBytes;
    };
    static ArtLimit artLimit(const std::string& pre);

    // A folder of the server's pictures kept within a budget of bytes on
    // disk: the art's kDownloadFolder, the notice board's pictures. Room is
    // weighed and a file written under one lock, so that the queues that
    // store pictures never pass a budget together. A kind of picture refused
    // for room is noted until it finds room again: only its first refusal
    // writes its line (`refusal`) to the error log, those after it nothing.
    struct Room {
        std::string kind; // "Floors", "Citizens", "Documents notice_image"
        std::filesystem::path folder;
        std::size_t budget;
        std::string refusal; // the line of the kind's first refusal
    };
    // Whether the folder has room for `bytes` in place of `file` (whether
    // there or not); if not, refused as above; if so, the kind has room again.
    static bool hasRoom(const Room& room, const std::filesystem::path& file, std::size_t bytes);
    enum class Stored { Yes, NoRoom, Failed };
    // Writes `data` whole as `file` when the folder has room for it, else
    // refuses it as hasRoom does; Failed with `error` when writing failed.
    static Stored storeInRoom(const Room& room, const std::filesystem::path& file, const std::string& data,
                              std::string* error);

    static void setSetup(Setup setup);
    // The setup with the defaults filled in.
    static Setup setup();
    // Empties every cache (and QYImage's) and forgets the setup (tests only).
    static void resetForTests();

    // The decoded image of a file name with its extension, or none (names of
    // four characters or fewer give none). Found images are cached.
    static ui::ImagePtr loadNamed(const std::string& name);
    // The same lookup for layer contents, in the bitmap cache.
    static ui::ImagePtr loadCGImageNamed(const std::string& name);
    // Blocks until the art `name` of the server folder `pre` ("Floors",
    // "Citizens") is fetched and stored in "download_images"; then the
    // picture, decoded once, in the caches (the bitmap one when `cgImage`).
    // None when the name is unsafe as a file name, or nothing came back, or
    // not a picture, or one larger than the folder's art may be (one error
    // line), or the downloaded art would pass its budget (a full folder
    // is not even asked for; one error line for the first of the folder's
    // art refused, none for those after it until its art finds room again).
    // Never call it on the main thread.
    static ui::ImagePtr downLoadImageFromNet(const std::string& name, const std::string& pre, bool cgImage);
    // The same without keeping the picture (the art pass): whether it was stored.
    static bool storeImageFromNet(const std::string& name, const std::string& pre);
    // Whether the art is in the bundle or was downloaded (".png" is added when
    // missing); true for an empty name.
    static bool isExist(const std::string& name);
    // Drops one name from the decoded-image cache.
    static void removeImageNamed(const std::string& name);
    // Low memory: drops every decoded image held by nothing but the cache
    // (except names containing "btn"), every such bitmap, and purges QYImage.
    static void removeAllImages();
    // The server's pictures a panel shows (icons, avatars, notice pictures),
    // by a key the panel chooses, in a cache of their own that counts in the
    // same budget: those no view shows leave first, least lately used first.
    // The picture kept under the key (another one kept there meanwhile wins).
    static ui::ImagePtr keepPicture(const std::string& key, ui::ImagePtr image);
    // The picture kept under the key; none when it never was or has left.
    static ui::ImagePtr findPicture(const std::string& key);
    // Drops the pictures whose keys start with `prefix` (their panel closed).
    static void removePictures(const std::string& prefix);
    // The decoded bytes of the pictures only the caches hold now.
    static std::size_t keptBytes();
    // The bytes of the files in kDownloadFolder now.
    static std::size_t downloadedBytes();

    // The address of art on the server: "<base>/normal/<pre>/<name>", or on a
    // scale-2 screen "<base>/hd/<pre>/<stem>@2x.png".
    static std::string artUrl(const std::string& name, const std::string& pre, double scale);
    // The file a download of `name` is stored in, relative to "download_images".
    static std::string downloadFileName(const std::string& name, double scale);
    // A name that can become a file name: not empty, no folder parts, no "..".
    static bool isSafeFileName(const std::string& name);
    // A blocking GET through the game's HTTP client (redirects followed, one
    // minute at most, a body of at most `maxBytes`): the body of a 2xx
    // answer, else nullopt.
    static std::optional<std::string> httpGet(const std::string& url, const std::string& caFile,
                                              std::size_t maxBytes);
};
