#pragma once

#include "ui/Image.h"

#include <string>

// A second, smaller pair of image caches over the bundle's files (decoded
// images and bitmaps, read from the file's bytes). Purged with the main
// caches on low memory; names containing "btn" stay. Any thread.
class QYImage {
  public:
    // The bundle file decoded, or none; cached while found.
    static ui::ImagePtr loadNamed(const std::string& name);
    static ui::ImagePtr loadCGImageNamed(const std::string& name);
    // Drops every entry held by nothing but the cache, except names containing "btn".
    static void removeAllImages();
    static void resetForTests();
};
