#include "ui/Image.h"

#include "ui/CairoCanvas.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

namespace ui {

namespace {

// Every image is ARGB32, whatever the PNG held.
cairo_surface_t* toArgb(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return s;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

// Cairo's own limit on an image side.
constexpr std::uint32_t kMaxSide = 32767;
// What libpng may allocate for one chunk, and how many it may keep.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxCachedChunks = 16;

// A PNG read straight into an ARGB32 surface, as cairo's own reader reads
// it (palette and grey to RGB, transparency to alpha, 16 bits to 8, alpha
// premultiplied), but without the second surface cairo's RGB24 result needs
// to become ARGB32: a tall opaque sky costs one picture's memory, not two.
//
// Reading ends with the last row: once it is written, whatever the
// compressed stream still holds is never read, let alone inflated (libpng
// would otherwise inflate the rest of the stream to check that it ends, and
// a small file can hold gigabytes of it).
struct PngRead {
    const std::string& bytes;
    size_t offset = 0;
    // Set (between setjmp and longjmp) around the last call for a row.
    volatile bool lastCall = false;
    // Whether that call takes pixels from the stream (an interlaced
    // picture's last call may be for a row its last pass skips).
    volatile bool lastRowHasPixels = true;
    volatile bool lastRowWritten = false;
    // The last row was written and the reader asked for more.
    volatile bool pastTheRows = false;
};

void readPngBytes(png_structp png, png_bytep data, size_t length) {
    auto* in = static_cast<PngRead*>(png_get_io_ptr(png));
    if (in->lastCall && (in->lastRowWritten || !in->lastRowHasPixels)) {
        in->pastTheRows = true;
        png_error(png, "past the last row");
    }
    if (in->bytes.size() - in->offset < length) png_error(png, "the picture ends early");
    std::memcpy(data, in->bytes.data() + in->offset, length);
    in->offset += length;
}

[[noreturn]] void pngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {} // a picture that still reads is shown

// Cairo's rounding of a colour channel times alpha.
inline std::uint8_t multiplyAlpha(unsigned alpha, unsigned color) {
    unsigned t = alpha * color + 0x80;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// Notes that the row of the last call is being written.
void noteRow(png_structp png) {
    auto* in = static_cast<PngRead*>(png_get_io_ptr(png));
    if (in->lastCall) in->lastRowWritten = true;
}

// R, G, B, A bytes to native-endian premultiplied ARGB, in place.
void premultiplyRow(png_structp png, png_row_infop row, png_bytep data) {
    noteRow(png);
    for (size_t i = 0; i < row->rowbytes; i += 4) {
        std::uint8_t* p = data + i;
        const unsigned alpha = p[3];
        std::uint32_t pixel = 0;
        if (alpha != 0) {
            unsigned r = p[0], g = p[1], b = p[2];
            if (alpha != 0xff) {
                r = multiplyAlpha(alpha, r);
                g = multiplyAlpha(alpha, g);
                b = multiplyAlpha(alpha, b);
            }
            pixel = alpha << 24 | r << 16 | g << 8 | b;
        }
        std::memcpy(p, &pixel, 4);
    }
}

// R, G, B, filler bytes to native-endian opaque ARGB, in place.
void opaqueRow(png_structp png, png_row_infop row, png_bytep data) {
    noteRow(png);
    for (size_t i = 0; i < row->rowbytes; i += 4) {
        std::uint8_t* p = data + i;
        std::uint32_t pixel = 0xffu << 24 | unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
        std::memcpy(p, &pixel, 4);
    }
}

// An ARGB32 surface whose pixels are not cleared first (every one is about
// to be written), or none.
cairo_surface_t* uncleared(int width, int height) {
    static cairo_user_data_key_t pixelsKey;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0 || height <= 0) return nullptr;
    void* pixels = std::malloc(static_cast<size_t>(stride) * static_cast<size_t>(height));
    if (pixels == nullptr) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &pixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::free(pixels);
        return nullptr;
    }
    return surface;
}

std::uint32_t bigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The bytes the rows of a PNG take before compression, each with its filter
// byte, from the header chunk: every pass of an interlaced picture counted.
std::uint64_t rawPixelBytes(std::uint64_t width, std::uint64_t height, unsigned depth, unsigned colorType,
                            bool interlaced) {
    unsigned channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    auto rows = [&](std::uint64_t w, std::uint64_t h) {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * depth * channels + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    static constexpr unsigned kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr unsigned kStartY[7] = {0, 0, 4, 0, 2, 0, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        std::uint64_t w =
            width > kStartX[pass] ? (width - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass] : 0;
        std::uint64_t h =
            height > kStartY[pass] ? (height - kStartY[pass] + kStepY[pass] - 1) / kStepY[pass] : 0;
        total += rows(w, h);
    }
    return total;
}

// Whether the compressed pixels (the IDAT chunks together) are in proportion
// to the pixels the header declares. Compression may grow data that does
// not compress by an eighth at most (less for a sane encoder); a stream
// larger than that holds something else than these pixels, and is refused
// before anything is inflated. The chunks are walked by their lengths alone.
bool compressedInProportion(const std::string& bytes) {
    if (bytes.size() < 33) return false;
    const std::uint64_t raw =
        rawPixelBytes(bigEndian32(bytes, 16), bigEndian32(bytes, 20), static_cast<unsigned char>(bytes[24]),
                      static_cast<unsigned char>(bytes[25]), bytes[28] != 0);
    const std::uint64_t allowed = raw + raw / 8 + (4u << 10);
    std::uint64_t compressed = 0;
    for (size_t at = 8; bytes.size() - at >= 12;) {
        const std::uint64_t length = bigEndian32(bytes, at);
        if (bytes.compare(at + 4, 4, "IDAT") == 0) {
            compressed += std::min<std::uint64_t>(length, bytes.size() - at - 12);
            if (compressed > allowed) return false;
        }
        if (length > bytes.size() - at - 12) break; // the file ends inside it: the reader says so
        at += 12 + static_cast<size_t>(length);
    }
    return true;
}

cairo_surface_t* decodePng(const std::string& bytes) {
    if (!compressedInProportion(bytes)) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    PngRead in{bytes};
    // Volatile: set between setjmp and a longjmp that comes back to it.
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (in.pastTheRows && surface != nullptr) {
            cairo_surface_mark_dirty(surface);
            return surface;
        }
        if (surface != nullptr) cairo_surface_destroy(surface);
        return nullptr;
    }
    png_set_read_fn(png, &in, readPngBytes);
    // Only the pixels are read: the chunks the game draws nothing from (texts,
    // colour profiles, palettes of suggestions, calibrations, ...) are passed
    // over unread, so a chunk that says it holds gigabytes costs nothing; the
    // palette and its transparency (tRNS) still count. What one chunk may
    // allocate is bounded too.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (depth != 8 || (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) ||
        width > kMaxSide || height > kMaxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_user_transform_fn(png, colorType == PNG_COLOR_TYPE_RGB_ALPHA ? premultiplyRow : opaqueRow);
    surface = uncleared(static_cast<int>(width), static_cast<int>(height));
    if (surface == nullptr) png_error(png, "no memory for the picture");
    unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    // The last pass of an interlaced picture holds the odd rows only.
    in.lastRowHasPixels = passes == 1 || height % 2 == 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            in.lastCall = pass == passes - 1 && y == height - 1;
            png_read_row(png, data + y * stride, nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The largest side of a picture taken from bytes (downloads).
constexpr int kMaxDownloadSide = 4096;

struct PngSize {
    int width;
    int height;
};

// The size in the PNG's header chunk; none for bytes that are not a PNG.
std::optional<PngSize> pngSize(const std::string& bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    std::uint32_t w = bigEndian32(bytes, 16), h = bigEndian32(bytes, 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    return PngSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

// The pixels, either made at once or kept as PNG bytes until first asked for.
struct Image::Pixels {
    Pixels(cairo_surface_t* s, int w, int h) : ready(true), surface(s), width(w), height(h) {}
    Pixels(std::string bytes, std::string file, PngSize size)
        : png(std::move(bytes)), name(std::move(file)), width(size.width), height(size.height) {}
    ~Pixels() {
        if (surface != nullptr) cairo_surface_destroy(surface);
    }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    cairo_surface_t* get() {
        std::call_once(decoded, [this] {
            if (surface != nullptr) return;
            surface = decodePng(png);
            if (surface == nullptr || cairo_image_surface_get_width(surface) != width ||
                cairo_image_surface_get_height(surface) != height) {
                platform::Log::error("image " + name + " does not decode; it shows as transparent");
                if (surface != nullptr) cairo_surface_destroy(surface);
                surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            }
            std::string().swap(png);
            ready.store(true, std::memory_order_release);
        });
        return surface;
    }

    std::once_flag decoded;
    std::atomic<bool> ready{false};
    std::atomic<bool> looked{false}; // `look` is there
    Look look;
    cairo_surface_t* surface = nullptr;
    std::string png;
    std::string name;
    int width;
    int height;
};

ImagePtr Image::fromSurface(cairo_surface_t* surface, double scale) {
    if (surface == nullptr) return nullptr;
    surface = toArgb(surface);
    if (surface == nullptr) return nullptr;
    auto pixels = std::make_shared<Pixels>(surface, cairo_image_surface_get_width(surface),
                                           cairo_image_surface_get_height(surface));
    return ImagePtr(new Image(std::move(pixels), scale > 0 ? scale : 1));
}

cairo_surface_t* Image::surface() const {
    return pixels_->get();
}

bool Image::isDecoded() const {
    return pixels_->ready.load(std::memory_order_acquire);
}

bool Image::isOpaque() const {
    return isDecoded() && lookAtPixels().opaque;
}

Image::PixelBox Image::opaqueBox() const {
    if (!isDecoded()) return {};
    return lookAtPixels().core;
}

Image::PixelBox Image::inkBox() const {
    if (!isDecoded()) return {0, 0, pixelWidth(), pixelHeight()};
    return lookAtPixels().ink;
}

// Whether every pixel is opaque, and where the pixels that are not fully
// transparent lie: looked at once, on the thread that draws.
const Image::Look& Image::lookAtPixels() const {
    Pixels& p = *pixels_;
    if (p.looked.load(std::memory_order_acquire)) return p.look;
    cairo_surface_t* surface = p.get();
    Look look;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        look.opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
        look.ink = {0, 0, width, height};
        if (look.opaque) look.core = look.ink;
    } else {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        look.opaque = width > 0 && height > 0;
        int x0 = width, y0 = height, x1 = 0, y1 = 0;
        // The largest rectangle of opaque pixels, row by row: each column's
        // run of opaque pixels down to this row, the runs' largest rectangle
        // found with a stack of rising runs.
        std::vector<int> run(static_cast<size_t>(width) + 1, 0), rising;
        long best = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
            int first = -1, last = -1;
            for (int x = 0; x < width; ++x) {
                std::uint32_t alpha = row[x] >> 24;
                if (alpha != 0xff) look.opaque = false;
                run[static_cast<size_t>(x)] = alpha == 0xff ? run[static_cast<size_t>(x)] + 1 : 0;
                if (alpha != 0) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            rising.clear();
            for (int x = 0; x <= width; ++x) {
                while (!rising.empty() && run[static_cast<size_t>(rising.back())] >= run[static_cast<size_t>(x)]) {
                    int h = run[static_cast<size_t>(rising.back())];
                    rising.pop_back();
                    int left = rising.empty() ? 0 : rising.back() + 1;
                    if (static_cast<long>(h) * (x - left) > best) {
                        best = static_cast<long>(h) * (x - left);
                        look.core = {left, y + 1 - h, x - left, h};
                    }
                }
                rising.push_back(x);
            }
            if (first < 0) continue;
            x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y), y1 = y + 1;
        }
        if (x1 > x0 && y1 > y0) look.ink = {x0, y0, x1 - x0, y1 - y0};
    }
    p.look = look;
    p.looked.store(true, std::memory_order_release);
    return p.look;
}

void Image::decodeTogether(const std::vector<const Image*>& images) {
    std::vector<const Image*> waiting;
    for (const Image* image : images) {
        if (image != nullptr && !image->isDecoded() &&
            std::find(waiting.begin(), waiting.end(), image) == waiting.end())
            waiting.push_back(image);
    }
    if (waiting.size() < 2) {
        for (const Image* image : waiting)
            image->surface();
        return;
    }
    std::atomic<size_t> next{0};
    auto decode = [&] {
        for (size_t i; (i = next.fetch_add(1)) < waiting.size();)
            waiting[i]->surface();
    };
    size_t helpers = std::min<size_t>(
        {waiting.size() - 1, std::max(1u, std::thread::hardware_concurrency()) - 1, kDecodeHelpers});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back(decode);
    decode();
    for (std::thread& t : threads)
        t.join();
}

void Image::decodeAhead(const std::vector<ImagePtr>& images) {
    static platform::SerialQueue ahead("pictures ahead");
    for (const ImagePtr& image : images) {
        if (!image || image->isDecoded()) continue;
        ahead.async([pixels = std::weak_ptr<Pixels>(image->pixels_)] {
            if (auto kept = pixels.lock()) kept->get();
        });
    }
}

// A PNG file read now and decoded now, or when its pixels are first needed.
ImagePtr Image::pngFile(const std::string& file, double scale, bool now) {
    std::filesystem::path path(file);
    std::optional<std::string> bytes = readFile(path);
    if (!bytes) return nullptr;
    std::optional<PngSize> size = pngSize(*bytes);
    if (!size) return nullptr;
    if (now) return fromSurface(decodePng(*bytes), scale);
    auto pixels = std::make_shared<Pixels>(std::move(*bytes), path.filename().string(), *size);
    return ImagePtr(new Image(std::move(pixels), scale));
}

ImagePtr Image::fromFile(const std::string& path, double screenScale) {
    return fileImage(path, screenScale, false);
}

ImagePtr Image::fromFileNow(const std::string& path, double screenScale) {
    return fileImage(path, screenScale, true);
}

ImagePtr Image::fileImage(const std::string& path, double screenScale, bool now) {
    namespace fs = std::filesystem;
    fs::path p(path);
    std::error_code ec;
    if (screenScale >= 2) {
        fs::path hi = p.parent_path() / (p.stem().string() + "@2x" + p.extension().string());
        if (fs::is_regular_file(hi, ec)) {
            if (ImagePtr image = pngFile(hi.string(), 2, now)) return image;
        }
    }
    if (!fs::is_regular_file(p, ec)) return nullptr;
    double scale = p.stem().string().ends_with("@2x") ? 2 : 1;
    return pngFile(p.string(), scale, now);
}

// Bytes from outside are decoded at once: a body that is not a picture gives
// no image, nor does one whose header asks for more pixels than any picture
// of the game has (a small download must not unpack into gigabytes).
ImagePtr Image::fromPngData(const std::string& bytes, double scale) {
    std::optional<PngSize> size = pngSize(bytes);
    if (!size || size->width > kMaxDownloadSide || size->height > kMaxDownloadSide) return nullptr;
    return fromSurface(decodePng(bytes), scale);
}

std::optional<Image::PixelSize> Image::pngPixelSize(const std::string& bytes) {
    std::optional<PngSize> size = pngSize(bytes);
    if (!size) return std::nullopt;
    return PixelSize{size->width, size->height};
}

ImagePtr Image::draw(Size size, double scale, const std::function<void(Canvas&)>& draw) {
    int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    {
        CairoCanvas canvas(surface);
        canvas.scale(scale, scale);
        draw(canvas);
    }
    cairo_surface_flush(surface);
    return fromSurface(surface, scale);
}

int Image::pixelWidth() const {
    return pixels_->width;
}
int Image::pixelHeight() const {
    return pixels_->height;
}

ImagePtr Image::stretchable(int leftCap, int topCap) const {
    auto* copy = new Image(pixels_, scale_);
    copy->stretchable_ = true;
    copy->leftCap_ = std::max(0, leftCap);
    copy->topCap_ = std::max(0, topCap);
    return ImagePtr(copy);
}

ImagePtr Image::resized(Size size, double scale) const {
    return draw(size, scale, [&](Canvas& c) { c.drawImage(*this, Rect({0, 0}, size)); });
}

ImagePtr Image::cropped(const Rect& pixelRect) const {
    int x0 = std::clamp(static_cast<int>(std::lround(pixelRect.minX())), 0, pixelWidth());
    int y0 = std::clamp(static_cast<int>(std::lround(pixelRect.minY())), 0, pixelHeight());
    int x1 = std::clamp(static_cast<int>(std::lround(pixelRect.maxX())), 0, pixelWidth());
    int y1 = std::clamp(static_cast<int>(std::lround(pixelRect.maxY())), 0, pixelHeight());
    if (x1 <= x0 || y1 <= y0) return nullptr;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    cairo_t* cr = cairo_create(out);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface(), -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return fromSurface(out, scale_);
}

std::optional<std::string> Image::pngData() const {
    std::string png;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface(), append, &png) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return png;
}

bool Image::writePng(const std::string& path) const {
    std::optional<std::string> png = pngData();
    return png && platform::AtomicFile::writeFileAtomically(path, *png);
}

} // namespace ui
