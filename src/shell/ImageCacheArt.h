#pragma once

#include "controller/ArtInterface.h"

// The controller's art, served from the image cache. The art pass's
// downloads are checked and stored, not kept in the caches.
class ImageCacheArt : public ArtInterface {
  public:
    bool isExist(const std::string& name) override;
    bool downLoadImageFromNet(const std::string& name, const std::string& folder) override;
    void removeImageNamed(const std::string& name) override;
};
