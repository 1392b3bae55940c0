#include "shell/ImageCache.h"

#include "shell/QYGlobal.h"
#include "shell/QYImage.h"

#include "platform/AtomicFile.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace {

using ImageMap = std::map<std::string, ui::ImagePtr>;

// Everything shared between the main thread and the loading queues.
struct State {
    std::mutex mutex;
    ImageCache::Setup setup;
    ImageMap images;  // decoded images for views
    ImageMap bitmaps; // layer contents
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

ui::ImagePtr load(const std::string& name, ImageMap State::*cache, bool bitmap) {
    if (name.size() <= 4) return nullptr;
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto& map = s.*cache;
        if (auto it = map.find(name); it != map.end()) return it->second;
    }
    ImageCache::Setup setup = ImageCache::setup();
    // Decoding happens unlocked; when another thread cached the name
    // meanwhile, its image wins so that every caller shares one.
    ui::ImagePtr image = findImage(setup, name, bitmap);
    if (!image) return nullptr;
    std::lock_guard lock(s.mutex);
    return (s.*cache).try_emplace(name, image).first->second;
}

// Drops what nothing but the cache holds.
void purge(ImageMap& map, bool keepButtons) {
    for (auto it = map.begin(); it != map.end();) {
        bool keep = it->second.use_count() > 1 || (keepButtons && it->first.find("btn") != std::string::npos);
        it = keep ? std::next(it) : map.erase(it);
    }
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
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.setup = {};
    s.images.clear();
    s.bitmaps.clear();
    QYImage::resetForTests();
}

ui::ImagePtr ImageCache::loadNamed(const std::string& name) {
    return load(name, &State::images, false);
}

ui::ImagePtr ImageCache::loadCGImageNamed(const std::string& name) {
    return load(name, &State::bitmaps, true);
}

ui::ImagePtr ImageCache::downLoadImageFromNet(const std::string& name, const std::string& pre, bool cgImage) {
    if (!isSafeFileName(name)) {
        platform::Log::error("art download refused: the name is not a plain file name");
        return nullptr;
    }
    Setup current = setup();
    double scale = screenScale(current);
    std::string url = artUrl(name, pre, scale);
    Fetch fetch =
        current.fetch ? current.fetch : Fetch([caFile = current.caFile](const std::string& address) {
            return ImageCache::httpGet(address, caFile);
        });
    std::optional<std::string> data = fetch(url);
    if (!data || data->empty()) return nullptr;
    // Only a picture is stored: a broken file would pass for downloaded art
    // and never be fetched again.
    if (!ui::Image::fromPngData(*data)) {
        platform::Log::error("art download of " + name + " is not an image");
        return nullptr;
    }
    makeDownloadDir(current);
    std::string error;
    if (!platform::AtomicFile::writeFileAtomically(downloadDir(current) / downloadFileName(name, scale),
                                                   *data, &error)) {
        platform::Log::error("art download of " + name + " not stored: " + error);
        return nullptr;
    }
    return cgImage ? loadCGImageNamed(name) : loadNamed(name);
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

void ImageCache::removeAllImages() {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        purge(s.images, true);
        purge(s.bitmaps, false);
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

std::optional<std::string> ImageCache::httpGet(const std::string& url, const std::string& caFile) {
    platform::HttpClient::Config config;
    config.timeoutSeconds = 60;
    config.caFile = caFile;
    platform::HttpClient::Request request = platform::HttpClient::Request::get(url);
    request.followRedirects = true; // the art server may hand the file over to another host
    // Failures and error statuses are logged by the client.
    platform::HttpClient::Result result = platform::HttpClient::fetch(request, config);
    if (!result.succeeded()) return std::nullopt;
    return std::move(result.body);
}
