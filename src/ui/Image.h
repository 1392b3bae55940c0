#pragma once

#include "ui/Geometry.h"

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Canvas;
class Image;
using ImagePtr = std::shared_ptr<const Image>;

// A bitmap (cairo ARGB32 surface) with a scale: its size in points is its
// size in pixels divided by the scale. Images never change once made; the
// operations below make new ones (sharing the pixels where they can).
// An image read from a file knows its size at once but decodes its pixels
// the first time they are asked for (on any thread), so art the screen
// never shows costs no decoding.
class Image {
  public:
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Adopts one reference to `surface`; none for a missing or failed surface.
    static ImagePtr fromSurface(cairo_surface_t* surface, double scale = 1);
    // A PNG file. On a screen of scale 2 or more "<stem>@2x.png" is taken
    // when it exists (at scale 2); a name that itself ends in "@2x" has scale 2.
    // None when the file is missing, not a PNG or of an impossible size; a
    // file whose pixels later fail to decode shows as transparent (one error line).
    static ImagePtr fromFile(const std::string& path, double screenScale = 1);
    // The same, decoded at once: a file that does not decode gives no image
    // (for files that came from outside and may be fetched again).
    static ImagePtr fromFileNow(const std::string& path, double screenScale = 1);
    // PNG bytes (scale 1, or the given one); none when they do not decode, a
    // side is over 4096 pixels or the compressed pixels are larger than the
    // declared ones could need. Every reading of a PNG ends with its last row.
    static ImagePtr fromPngData(const std::string& bytes, double scale = 1);
    struct PixelSize {
        int width = 0, height = 0;
    };
    // The size the header of PNG bytes gives, read before any pixel; none
    // for bytes that are not a PNG.
    static std::optional<PixelSize> pngPixelSize(const std::string& bytes);
    // A transparent image of `size` points drawn by `draw`.
    static ImagePtr draw(Size size, double scale, const std::function<void(Canvas&)>& draw);

    Size size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* surface() const;
    // Whether the pixels are there already (surface() costs no decoding).
    bool isDecoded() const;
    // Decoded, and every pixel fully opaque (looked at once); false while not decoded.
    bool isOpaque() const;
    // Pixels: (x, y) and size.
    struct PixelBox {
        int x = 0, y = 0, width = 0, height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
        friend bool operator==(const PixelBox&, const PixelBox&) = default;
    };
    // The smallest box holding every pixel that is not fully transparent
    // (empty if none); the whole picture while it is not decoded.
    PixelBox inkBox() const;
    // The largest box of fully opaque pixels (the whole picture if it is
    // opaque); empty while not decoded.
    PixelBox opaqueBox() const;
    // Decodes the pixels of those of the images not decoded yet, several at
    // once on threads of their own, and returns when all are there.
    static void decodeTogether(const std::vector<const Image*>& images);
    // Starts decoding the pixels of those of the images not decoded yet on
    // a thread of their own, one after another, and returns at once: for
    // large pictures a screen is about to show, so that its first render
    // finds them ready while the game goes on starting. Whoever asks for the
    // pixels of one still decoding waits for it; a picture let go of before
    // its turn is not decoded.
    static void decodeAhead(const std::vector<ImagePtr>& images);

    // Stretchable images: a cap of c points keeps c points at that edge
    // unscaled and stretches the one-point column (row) at c; the far edge
    // keeps the rest. A cap of 0 scales that whole dimension.
    bool isStretchable() const { return stretchable_; }
    int leftCap() const { return leftCap_; }
    int topCap() const { return topCap_; }
    ImagePtr stretchable(int leftCap, int topCap) const;

    // The image redrawn into a new bitmap of `size` points at `scale`.
    ImagePtr resized(Size size, double scale = 1) const;
    // A part of the image given in pixels, at the same scale; none when empty.
    ImagePtr cropped(const Rect& pixelRect) const;

    // The image as PNG bytes; none when they cannot be written.
    std::optional<std::string> pngData() const;
    // Writes the image as a PNG file, whole or not at all, readable by the player alone.
    bool writePng(const std::string& path) const;

  private:
    // Threads that decode beside the caller's.
    static constexpr size_t kDecodeHelpers = 7;
    struct Look {
        bool opaque = false;
        PixelBox ink;
        PixelBox core;
    };
    const Look& lookAtPixels() const;
    struct Pixels; // shared by an image and its stretchable copies
    static ImagePtr pngFile(const std::string& file, double scale, bool now);
    static ImagePtr fileImage(const std::string& path, double screenScale, bool now);
    Image(std::shared_ptr<Pixels> pixels, double scale) : pixels_(std::move(pixels)), scale_(scale) {}

    std::shared_ptr<Pixels> pixels_;
    double scale_;
    bool stretchable_ = false;
    int leftCap_ = 0;
    int topCap_ = 0;
};

} // namespace ui
