/*
 * Keeps two name-keyed image maps under one mutex, and load fills whichever map it is pointed at
 * from the bundle file's bytes. A name containing "@2x." is decoded at scale 2 and any other at 1.
 * removeAllImages thins both maps, keeping images still held elsewhere and any name containing
 * "btn".
 */
#include "shell/QYImage.h"

#include "shell/ImageCache.h"

#include "platform/AtomicFile.h"

#include <map>
#include <mutex>

namespace {

using ImageMap = std::map<std::string, ui::ImagePtr>;

struct State {
    std::mutex mutex;
    ImageMap images;
    ImageMap bitmaps;
};

State& state() {
    static State s;
    return s;
}

ui::ImagePtr load(const std::string& name, ImageMap State::*cache) {
    if (name.empty()) return nullptr;
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto& map = s.*cache;
        if (auto it = map.find(name); it != map.end()) return it->second;
    }
    // The lock is released while reading and decoding, so two threads may decode the same name;
    // try_emplace keeps the first one stored, and both callers get that image.
    auto bytes = platform::AtomicFile::readFile(ImageCache::setup().bundleDir / name);
    if (!bytes) return nullptr;
    double scale = name.find("@2x.") != std::string::npos ? 2 : 1;
    ui::ImagePtr image = ui::Image::fromPngData(*bytes, scale);
    if (!image) return nullptr;
    std::lock_guard lock(s.mutex);
    return (s.*cache).try_emplace(name, image).first->second;
}

void purge(ImageMap& map) {
    for (auto it = map.begin(); it != map.end();) {
        // A use_count above 1 means something outside the map still holds the image, so dropping
        // it would free no memory.
        bool keep = it->second.use_count() > 1 || it->first.find("btn") != std::string::npos;
        it = keep ? std::next(it) : map.erase(it);
    }
}

} // namespace

ui::ImagePtr QYImage::loadNamed(const std::string& name) {
    return load(name, &State::images);
}

ui::ImagePtr QYImage::loadCGImageNamed(const std::string& name) {
    return load(name, &State::bitmaps);
}

void QYImage::removeAllImages() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    purge(s.images);
    purge(s.bitmaps);
}

void QYImage::resetForTests() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.images.clear();
    s.bitmaps.clear();
}
