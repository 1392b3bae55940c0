/*
 * Renders each named drawing twice through cairo and saves both PNGs, refusing repeated names and
 * keeping counts and an overall ok flag.
 */
#include "ImageWriter.h"

#include <cmath>
#include <iostream>

void ImageWriter::write(const std::string& name, double w, double h, const Draw& draw) {
    // Example: 12.5 points gives a 25-pixel @2x side, while the plain file gets lround(12.5) = 13.
    write(name, w, h, static_cast<int>(std::lround(w * 2)), static_cast<int>(std::lround(h * 2)), draw);
}

void ImageWriter::write(const std::string& name, double w, double h, int pixelWidth2x, int pixelHeight2x,
                        const Draw& draw) {
    // One picture per name: a second drawing would silently replace the first.
    if (!names_.insert(name).second) {
        std::cerr << "artgen: " << name << " is drawn twice\n";
        ok_ = false;
        return;
    }
    const auto dot = name.rfind('.');
    // With no dot, substr up to npos takes the whole name, so "logo" becomes "logo@2x".
    const std::string stem = name.substr(0, dot),
                      extension = dot == std::string::npos ? "" : name.substr(dot);
    writeOne(dir_ / name, w, h, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)), draw);
    writeOne(dir_ / (stem + "@2x" + extension), w, h, pixelWidth2x, pixelHeight2x, draw);
    ++images_;
}

void ImageWriter::writeOne(const std::filesystem::path& path, double w, double h, int pixelWidth,
                           int pixelHeight, const Draw& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    // Drawing code works in points; this scale maps them onto the pixel grid, with different
    // factors per axis when an uneven @2x size is given.
    cairo_scale(cr, pixelWidth / w, pixelHeight / h);
    Painter painter(cr);
    draw(painter, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // Only saved files are counted, so after a failure files() falls below twice images().
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "artgen: cannot write " << path << ": " << cairo_status_to_string(status) << "\n";
        ok_ = false;
        return;
    }
    ++files_;
}
