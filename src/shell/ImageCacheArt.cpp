/*
 * Implements the controller's art interface by passing each call straight to the matching static
 * ImageCache function, so downloads go through ImageCache's storeImageFromNet.
 */
#include "shell/ImageCacheArt.h"

#include "shell/ImageCache.h"

bool ImageCacheArt::isExist(const std::string& name) {
    return ImageCache::isExist(name);
}

bool ImageCacheArt::downLoadImageFromNet(const std::string& name, const std::string& folder) {
    return ImageCache::storeImageFromNet(name, folder);
}

void ImageCacheArt::removeImageNamed(const std::string& name) {
    ImageCache::removeImageNamed(name);
}
