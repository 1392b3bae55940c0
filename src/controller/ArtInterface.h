#pragma once

#include <string>

// The game's art as the controller reaches it: which pictures the device
// has, and fetching a missing one from a folder of the art server. The
// shell serves it from its image cache; NullArt (NullServices.h) answers as
// if all art were there and nothing could be fetched.
class ArtInterface {
  public:
    virtual ~ArtInterface() = default;

    // Whether the picture is in the bundle or was downloaded already (main thread).
    virtual bool isExist(const std::string& name) = 0;
    // Fetches the picture from the server folder ("Floors", "Citizens") and
    // keeps it; whether an image came back. Blocks: called on the art queue.
    virtual bool downLoadImageFromNet(const std::string& name, const std::string& folder) = 0;
    // Drops one picture from the cache of decoded images (main thread).
    virtual void removeImageNamed(const std::string& name) = 0;
};
