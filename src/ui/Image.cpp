#include "ui/Image.h"

#include "ui/CairoCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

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

struct PngReader {
    const std::string& bytes;
    size_t offset = 0;

    static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
        auto* self = static_cast<PngReader*>(closure);
        if (self->bytes.size() - self->offset < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, self->bytes.data() + self->offset, length);
        self->offset += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

} // namespace

Image::~Image() {
    cairo_surface_destroy(surface_);
}

ImagePtr Image::fromSurface(cairo_surface_t* surface, double scale) {
    if (surface == nullptr) return nullptr;
    surface = toArgb(surface);
    if (surface == nullptr) return nullptr;
    return ImagePtr(new Image(surface, scale > 0 ? scale : 1));
}

ImagePtr Image::fromFile(const std::string& path, double screenScale) {
    namespace fs = std::filesystem;
    fs::path p(path);
    std::error_code ec;
    if (screenScale >= 2) {
        fs::path hi = p.parent_path() / (p.stem().string() + "@2x" + p.extension().string());
        if (fs::is_regular_file(hi, ec)) {
            if (ImagePtr image = fromSurface(cairo_image_surface_create_from_png(hi.c_str()), 2))
                return image;
        }
    }
    if (!fs::is_regular_file(p, ec)) return nullptr;
    double scale = p.stem().string().ends_with("@2x") ? 2 : 1;
    return fromSurface(cairo_image_surface_create_from_png(p.c_str()), scale);
}

ImagePtr Image::fromPngData(const std::string& bytes, double scale) {
    PngReader reader{bytes};
    return fromSurface(cairo_image_surface_create_from_png_stream(&PngReader::read, &reader), scale);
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
    return cairo_image_surface_get_width(surface_);
}
int Image::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

ImagePtr Image::stretchable(int leftCap, int topCap) const {
    auto* copy = new Image(cairo_surface_reference(surface_), scale_);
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
    cairo_set_source_surface(cr, surface_, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return fromSurface(out, scale_);
}

bool Image::writePng(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace ui
