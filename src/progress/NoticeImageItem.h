#pragma once

#include "ui/Image.h"

#include <atomic>
#include <memory>

// One picture of the notice board: its state, read and written from the
// loading queue and the main thread (1 not loaded, 2 on its way: one load
// at a time, 3 loaded), and the image
// once loaded (main thread only). The image cache holds the picture, within
// its budget, while the board is open; the item only looks at it, except
// from its arrival to the board's next layout of the open notice, which
// places it in the row: until then the item holds it (`arrived`), so that
// the cache does not let go of it for the pictures arriving after it in the
// same turn. A load that ends without a picture, for whatever reason (the
// server not reached, an HTTP error, bytes that are no picture, a picture
// larger than a notice's may be or past what the board's pictures may take
// decoded), marks it `failed`: it shows as one that did not load (the
// waiting indicator at rest) and is not loaded again while the board is
// open.
struct NoticeImageItem {
    static constexpr int kNotLoaded = 1;
    static constexpr int kLoading = 2;
    static constexpr int kLoaded = 3;

    std::atomic<int> state{kNotLoaded};
    std::weak_ptr<const ui::Image> image;
    ui::ImagePtr arrived; // main thread only
    std::atomic<bool> failed{false};
};
