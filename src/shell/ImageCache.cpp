#include "shell/ImageCache.h"

#include "shell/QYGlobal.h"
#include "shell/QYImage.h"

#include "platform/AtomicFile.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A cached picture and when it was last asked for.
struct Cached {
    ui::ImagePtr image;
    std::uint64_t used = 0;
};
using ImageMap = std::map<std::string, Cached>;

// Everything shared between the main thread and the loading queues.
struct State {
    std::mutex mutex;
    ImageCache::Setup setup;
    ImageMap images;  // decoded images for views
    ImageMap bitmaps; // layer contents
    ImageMap pictures; // the server's pictures, by their panels' keys
    std::uint64_t uses = 0;
};

State& state() {
    static State s;
    return s;
}

double screenScale(const ImageCache::Setup& setup) {
    return setup.scale ? setup.scale() : QYGlobal::scale();
}

// The name up to its first ".".
std::string stemOf(const std::string& name) {
    return name.substr(0, name.find('.'));
}

fs::path downloadDir(const ImageCache::Setup& setup) {
    return setup.documentsDir / ImageCache::kDownloadFolder;
}

// Made when missing; its parent (Documents) must exist already.
void makeDownloadDir(const ImageCache::Setup& setup) {
    std::error_code error;
    if (fs::is_directory(setup.documentsDir, error))
        platform::AtomicFile::createFolders(downloadDir(setup), error);
}

// The lookup order shared by both caches. The scale-1 fallback is the "@2x"
// file of the name without its last four characters: with ".png" for
// decoded images, with the name's own three-letter extension for bitmaps.
ui::ImagePtr findImage(const ImageCache::Setup& setup, const std::string& name, bool bitmap) {
    double scale = screenScale(setup);
    if (ui::ImagePtr image = ui::Image::fromFile((setup.bundleDir / name).string(), scale)) return image;
    if (scale < 2) {
        std::string base = name.substr(0, name.size() - 4);
        std::string extension = bitmap ? name.substr(name.size() - 3) : std::string("png");
        if (ui::ImagePtr image =
                ui::Image::fromFile((setup.bundleDir / (base + "@2x." + extension)).string(), scale))
            return image;
    }
    // A downloaded file that no longer decodes gives no image, so it is fetched again.
    return ui::Image::fromFileNow((downloadDir(setup) / name).string(), scale);
}

// Whether only the caches hold the picture: no view or layer shows it.
bool onlyCached(const Cached& cached) {
    return cached.image.use_count() == 1;
}

// What a picture's decoded pixels take; nothing while they are not decoded.
std::size_t decodedBytes(const ui::Image& image) {
    if (!image.isDecoded()) return 0;
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

// Past the budget, the pictures that only the caches hold leave, least lately
// used first; `asked`, the one being looked up (held only by the caller's
// copy), counts but stays. Called with the lock held, at every lookup: what
// was let go of since the last (a closed panel's art), or decoded since
// (drawn), counts from the next.
void trim(State& s, const Cached& asked) {
    auto kept = [&asked](const Cached& cached) {
        return cached.image.use_count() == (&cached == &asked ? 2 : 1);
    };
    std::size_t bytes = 0;
    for (const ImageMap* map : {&s.images, &s.bitmaps, &s.pictures})
        for (const auto& [name, cached] : *map)
            if (kept(cached)) bytes += decodedBytes(*cached.image);
    if (bytes <= ImageCache::kKeptBytes) return;
    struct Candidate {
        std::uint64_t used;
        std::size_t bytes;
        ImageMap* map;
        ImageMap::iterator it;
    };
    std::vector<Candidate> candidates;
    for (ImageMap* map : {&s.images, &s.bitmaps, &s.pictures}) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            std::size_t size = decodedBytes(*it->second.image);
            if (size != 0 && &it->second != &asked && kept(it->second))
                candidates.push_back({it->second.used, size, map, it});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.used < b.used; });
    for (const Candidate& c : candidates) {
        if (bytes <= ImageCache::kKeptBytes) break;
        bytes -= c.bytes;
        c.map->erase(c.it);
    }
}

// The picture cached under the name, or `image` cached there now (another
// thread's picture of the name wins, so that every caller shares one).
ui::ImagePtr keep(ImageMap State::*cache, const std::string& name, ui::ImagePtr image) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = (s.*cache).try_emplace(name, Cached{std::move(image)}).first;
    it->second.used = ++s.uses;
    ui::ImagePtr kept = it->second.image;
    trim(s, it->second);
    return kept;
}

ui::ImagePtr load(const std::string& name, ImageMap State::*cache, bool bitmap) {
    if (name.size() <= 4) return nullptr;
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto& map = s.*cache;
        if (auto it = map.find(name); it != map.end()) {
            it->second.used = ++s.uses;
            ui::ImagePtr found = it->second.image;
            trim(s, it->second);
            return found;
        }
    }
    ImageCache::Setup setup = ImageCache::setup();
    // Decoding happens unlocked.
    ui::ImagePtr image = findImage(setup, name, bitmap);
    if (!image) return nullptr;
    return keep(cache, name, std::move(image));
}

// Drops what nothing but the cache holds.
void purge(ImageMap& map, bool keepButtons) {
    for (auto it = map.begin(); it != map.end();) {
        bool keep = !onlyCached(it->second) || (keepButtons && it->first.find("btn") != std::string::npos);
        it = keep ? std::next(it) : map.erase(it);
    }
}

// The bytes of the regular files in the folder (none when it is missing).
std::size_t folderBytes(const fs::path& folder) {
    std::size_t total = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError)) continue;
        std::uintmax_t size = it->file_size(sizeError);
        if (!sizeError) total += static_cast<std::size_t>(size);
    }
    return total;
}

// The rooms' lock, held while room is weighed and a file written, and the
// kinds of picture whose last try found no room (ImageCache::Room).
struct RoomNotes {
    std::mutex mutex;
    std::set<std::string> full;
};

RoomNotes& roomNotes() {
    static RoomNotes r;
    return r;
}

// The bytes left in the room's budget once `file` (if there) makes way. Under roomNotes().mutex.
std::size_t roomLeft(const ImageCache::Room& room, const fs::path& file) {
    std::error_code error;
    std::uintmax_t replaced = fs::file_size(file, error);
    std::size_t used = folderBytes(room.folder);
    if (!error) used -= std::min(used, static_cast<std::size_t>(replaced));
    return used < room.budget ? room.budget - used : 0;
}

// Whether there is room; the refusal noted, and said when it is the kind's
// first, or the kind's room found again. Under roomNotes().mutex.
bool weighRoom(const ImageCache::Room& room, const fs::path& file, std::size_t bytes) {
    if (roomLeft(room, file) < bytes) {
        if (roomNotes().full.insert(room.kind).second) platform::Log::error(room.refusal);
        return false;
    }
    roomNotes().full.erase(room.kind);
    return true;
}

// The art fetched, checked and stored in "download_images": the picture,
// decoded once, or none (with one error line, or the client's).
ui::ImagePtr fetchArt(const std::string& name, const std::string& pre) {
    if (!ImageCache::isSafeFileName(name)) {
        platform::Log::error("art download refused: the name is not a plain file name");
        return nullptr;
    }
    ImageCache::Setup current = ImageCache::setup();
    double scale = screenScale(current);
    const fs::path file = downloadDir(current) / ImageCache::downloadFileName(name, scale);
    const ImageCache::Room room{
        pre, downloadDir(current), current.downloadBudget,
        "art download of " + name + " refused, and the " + pre +
            " art after it while there is no room: the downloaded art would pass its " +
            std::to_string(current.downloadBudget >> 20) +
            " MiB on disk; the bundle's pictures show in their place"};
    const ImageCache::ArtLimit limit = ImageCache::artLimit(pre);
    // Asked for only while the folder has room for the largest picture of its kind.
    if (!ImageCache::hasRoom(room, file, limit.maxFileBytes)) return nullptr;
    ImageCache::Fetch fetch =
        current.fetch
            ? current.fetch
            : ImageCache::Fetch([caFile = current.caFile](const std::string& address, std::size_t maxBytes) {
                  return ImageCache::httpGet(address, caFile, maxBytes);
              });
    std::optional<std::string> data = fetch(ImageCache::artUrl(name, pre, scale), limit.maxFileBytes);
    if (!data || data->empty()) return nullptr;
    // Only a picture is stored: a broken file would pass for downloaded art
    // and never be fetched again. Its size is read before any pixel is: a
    // small file may unpack into gigabytes.
    std::optional<ui::Image::PixelSize> size = ui::Image::pngPixelSize(*data);
    if (!size) {
        platform::Log::error("art download of " + name + " is not an image");
        return nullptr;
    }
    if (size->width > limit.maxWidth || size->height > limit.maxHeight) {
        platform::Log::error("art download of " + name + " refused: " + std::to_string(size->width) + "x" +
                             std::to_string(size->height) + " pixels, more than " + pre + " art may have (" +
                             std::to_string(limit.maxWidth) + "x" + std::to_string(limit.maxHeight) + ")");
        return nullptr;
    }
    ui::ImagePtr image = ui::Image::fromPngData(*data, scale >= 2 ? 2 : 1);
    if (!image) {
        platform::Log::error("art download of " + name + " is not an image");
        return nullptr;
    }
    makeDownloadDir(current);
    std::string error;
    switch (ImageCache::storeInRoom(room, file, *data, &error)) {
    case ImageCache::Stored::Yes:
        return image;
    case ImageCache::Stored::NoRoom:
        return nullptr;
    case ImageCache::Stored::Failed:
        break;
    }
    platform::Log::error("art download of " + name + " not stored: " + error);
    return nullptr;
}

} // namespace

void ImageCache::setSetup(Setup setup) {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.setup = std::move(setup);
    }
    makeDownloadDir(ImageCache::setup());
}

ImageCache::Setup ImageCache::setup() {
    Setup setup;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        setup = s.setup;
    }
    if (setup.bundleDir.empty()) setup.bundleDir = fs::path(QYGlobal::bundlePath()) / QYGlobal::kArtFolder;
    if (setup.documentsDir.empty()) setup.documentsDir = fs::path(QYGlobal::homePath()) / "Documents";
    return setup;
}

void ImageCache::resetForTests() {
    {
        std::lock_guard roomLock(roomNotes().mutex);
        roomNotes().full.clear();
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.setup = {};
    s.images.clear();
    s.bitmaps.clear();
    s.pictures.clear();
    s.uses = 0;
    QYImage::resetForTests();
}

ui::ImagePtr ImageCache::loadNamed(const std::string& name) {
    return load(name, &State::images, false);
}

ui::ImagePtr ImageCache::loadCGImageNamed(const std::string& name) {
    return load(name, &State::bitmaps, true);
}

ui::ImagePtr ImageCache::downLoadImageFromNet(const std::string& name, const std::string& pre, bool cgImage) {
    ui::ImagePtr image = fetchArt(name, pre);
    if (!image) return nullptr;
    return keep(cgImage ? &State::bitmaps : &State::images, name, std::move(image));
}

bool ImageCache::storeImageFromNet(const std::string& name, const std::string& pre) {
    return fetchArt(name, pre) != nullptr;
}

bool ImageCache::hasRoom(const Room& room, const fs::path& file, std::size_t bytes) {
    std::lock_guard lock(roomNotes().mutex);
    return weighRoom(room, file, bytes);
}

ImageCache::Stored ImageCache::storeInRoom(const Room& room, const fs::path& file, const std::string& data,
                                           std::string* error) {
    std::lock_guard lock(roomNotes().mutex);
    if (!weighRoom(room, file, data.size())) return Stored::NoRoom;
    return platform::AtomicFile::writeFileAtomically(file, data, error) ? Stored::Yes : Stored::Failed;
}

ImageCache::ArtLimit ImageCache::artLimit(const std::string& pre) {
    auto limit = [](int width, int height) {
        return ArtLimit{width, height,
                        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 + (64u << 10)};
    };
    if (pre == "Floors") return limit(1024, 512);
    if (pre == "Citizens") return limit(256, 256);
    return limit(1024, 4096);
}

bool ImageCache::isExist(const std::string& name) {
    if (name.empty()) return true;
    std::string file = name.ends_with(".png") ? name : name + ".png";
    Setup current = setup();
    std::error_code error;
    if (fs::exists(current.bundleDir / file, error)) return true;
    return fs::exists(downloadDir(current) / downloadFileName(file, screenScale(current)), error);
}

void ImageCache::removeImageNamed(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.images.erase(name);
}

ui::ImagePtr ImageCache::keepPicture(const std::string& key, ui::ImagePtr image) {
    if (!image) return nullptr;
    return keep(&State::pictures, key, std::move(image));
}

ui::ImagePtr ImageCache::findPicture(const std::string& key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.pictures.find(key);
    if (it == s.pictures.end()) return nullptr;
    it->second.used = ++s.uses;
    ui::ImagePtr found = it->second.image;
    trim(s, it->second);
    return found;
}

void ImageCache::removePictures(const std::string& prefix) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto it = s.pictures.lower_bound(prefix); it != s.pictures.end() && it->first.starts_with(prefix);)
        it = s.pictures.erase(it);
}

std::size_t ImageCache::keptBytes() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::size_t kept = 0;
    for (const ImageMap* map : {&s.images, &s.bitmaps, &s.pictures})
        for (const auto& [name, cached] : *map)
            if (onlyCached(cached)) kept += decodedBytes(*cached.image);
    return kept;
}

std::size_t ImageCache::downloadedBytes() {
    return folderBytes(downloadDir(setup()));
}

void ImageCache::removeAllImages() {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        purge(s.images, true);
        purge(s.bitmaps, false);
        purge(s.pictures, false);
    }
    QYImage::removeAllImages();
}

std::string ImageCache::artUrl(const std::string& name, const std::string& pre, double scale) {
    std::string base;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        base = s.setup.artBase;
    }
    if (scale >= 2) return base + "/hd/" + pre + "/" + stemOf(name) + "@2x.png";
    return base + "/normal/" + pre + "/" + name;
}

std::string ImageCache::downloadFileName(const std::string& name, double scale) {
    return scale >= 2 ? stemOf(name) + "@2x.png" : name;
}

bool ImageCache::isSafeFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::string> ImageCache::httpGet(const std::string& url, const std::string& caFile,
                                               std::size_t maxBytes) {
    platform::HttpClient::Config config;
    config.timeoutSeconds = 60;
    config.caFile = caFile;
    config.maxBodyBytes = maxBytes;
    platform::HttpClient::Request request = platform::HttpClient::Request::get(url);
    request.followRedirects = true; // the art server may hand the file over to another host
    // Failures and error statuses are logged by the client.
    platform::HttpClient::Result result = platform::HttpClient::fetch(request, config);
    if (!result.succeeded()) return std::nullopt;
    return std::move(result.body);
}
