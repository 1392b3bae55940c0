#include "ui/Compositor.h"

#include "ui/Application.h"
#include "ui/CairoCanvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ui {

Compositor::Compositor(ViewPtr root, Size screenSize, double scale)
    : root_(std::move(root)), screenSize_(screenSize), scale_(scale > 0 ? scale : 1),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                          static_cast<int>(std::lround(screenSize.width * scale_)),
                                          static_cast<int>(std::lround(screenSize.height * scale_)))) {}

Compositor::~Compositor() {
    cairo_surface_destroy(surface_);
}

int Compositor::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}
int Compositor::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

bool Compositor::moves(const Layer& layer, double from, double to) {
    if (layer.isHidden()) return false;
    if (layer.animatesBetween(from, to)) return true;
    if (const View* v = layer.ownerView(); v != nullptr && v->isAnimatingContents()) return true;
    for (const Layer::Child& c : layer.children()) {
        if (moves(*c.layer, from, to)) return true;
    }
    return false;
}

bool Compositor::needsRedraw() const {
    if (!drawn_ || Layer::changeCount() != drawnChangeCount_) return true;
    double now = Application::getInstance().mediaTime();
    return now > drawnTime_ && moves(root_->layer(), drawnTime_, now);
}

bool Compositor::renderIfNeeded() {
    if (!needsRedraw()) return false;
    render();
    return true;
}

void Compositor::render() {
    double now = Application::getInstance().mediaTime();
    {
        CairoCanvas canvas(surface_);
        cairo_t* cr = canvas.context();
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, scale_, scale_);
        drawLayer(canvas, root_->layer(), now, m, Rect(0, 0, pixelWidth(), pixelHeight()));
    }
    cairo_surface_flush(surface_);
    drawn_ = true;
    drawnChangeCount_ = Layer::changeCount();
    drawnTime_ = now;
}

namespace {

Rect intersection(const Rect& a, const Rect& b) {
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

} // namespace

// Matrices and the clip box (device pixels) are carried down the tree by
// hand, so that a layer off screen costs a few multiplications.
void Compositor::drawLayer(CairoCanvas& canvas, const Layer& layer, double time, const cairo_matrix_t& parent,
                           const Rect& clip) const {
    if (layer.isHidden()) return;
    Layer::State s = layer.presentation(time);
    const Transform& t = s.transform;
    if (s.opacity <= 0 || t.sx == 0 || t.sy == 0) return;
    const Rect& b = s.bounds;
    cairo_matrix_t m = parent;
    cairo_matrix_translate(&m, s.position.x + t.tx, s.position.y + t.ty);
    if (t.rotation != 0) cairo_matrix_rotate(&m, t.rotation);
    if (t.sx != 1 || t.sy != 1) cairo_matrix_scale(&m, t.sx, t.sy);
    cairo_matrix_translate(&m, -(b.minX() + s.anchorPoint.x * b.size.width),
                           -(b.minY() + s.anchorPoint.y * b.size.height));

    const auto& children = layer.children();
    Rect box = CairoCanvas::deviceBox(m, b);
    bool visible = box.intersects(clip);
    if (!visible && (layer.masksToBounds() || children.empty())) return;

    cairo_t* cr = canvas.context();
    View* view = layer.ownerView();
    bool group = s.opacity < 1 && (!children.empty() || view != nullptr);
    double alpha = canvas.alpha();
    if (group)
        canvas.beginTransparencyLayer();
    else
        canvas.setAlpha(alpha * s.opacity);

    if (visible) {
        cairo_set_matrix(cr, &m);
        if (!layer.backgroundColor().isClear())
            canvas.fillRoundedRect(b, layer.cornerRadius(), layer.backgroundColor());
        canvas.save();
        if (layer.masksToBounds() && layer.cornerRadius() > 0)
            canvas.clipRoundedRect(b, layer.cornerRadius());
        layer.drawContents(canvas, b);
        if (view != nullptr) view->drawRect(canvas);
        canvas.restore();
    }
    if (!children.empty()) {
        Rect childClip = clip;
        if (layer.masksToBounds()) {
            canvas.save();
            cairo_set_matrix(cr, &m);
            canvas.clipRoundedRect(b, layer.cornerRadius());
            childClip = intersection(clip, box);
        }
        for (const Layer::Child& c : children)
            drawLayer(canvas, *c.layer, time, m, childClip);
        if (layer.masksToBounds()) canvas.restore();
    }
    if (visible && layer.borderWidth() > 0) {
        cairo_set_matrix(cr, &m);
        canvas.strokeRoundedRect(b, layer.cornerRadius(), layer.borderWidth(), layer.borderColor());
    }

    if (group)
        canvas.endTransparencyLayer(s.opacity);
    else
        canvas.setAlpha(alpha);
}

Color Compositor::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    double a = ((p >> 24) & 0xff) / 255.0;
    if (a <= 0) return Color::clear();
    return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
}

// The picture is opaque: written as RGB straight from the surface's rows,
// with zlib's fastest level (a headless run ends with this write; the file
// comes out about a third larger than at the default level).
bool Compositor::writePng(const std::string& path) const {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int width = pixelWidth(), height = pixelHeight();
    if (setjmp(png_jmpbuf(png))) { // libpng's way of reporting a failed write
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Cairo's ARGB32 lies in memory as B, G, R, A on this machine (little-endian).
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y)
        png_write_row(png, data + static_cast<size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

} // namespace ui
