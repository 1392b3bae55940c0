#pragma once

#include "ui/Image.h"

#include <atomic>

// One picture of the notice board: its state, read and written from the
// loading queue and the main thread (1 not loaded, 3 loaded), and the image
// once loaded (main thread only).
struct NoticeImageItem {
    static constexpr int kNotLoaded = 1;
    static constexpr int kLoaded = 3;

    std::atomic<int> state{kNotLoaded};
    ui::ImagePtr image;
};
