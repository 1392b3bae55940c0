#pragma once

#include "Painter.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

// Writes each image twice into the art folder: "name.png" at one pixel per
// point and "name@2x.png" at two.
class ImageWriter {
  public:
    using Draw = std::function<void(Painter&, double w, double h)>;

    explicit ImageWriter(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // An image of w x h points.
    void write(const std::string& name, double w, double h, const Draw& draw);
    // The same with the @2x pixel size given, where it is not twice the points.
    void write(const std::string& name, double w, double h, int pixelWidth2x, int pixelHeight2x,
               const Draw& draw);

    int images() const { return images_; }
    int files() const { return files_; }
    // False once a file could not be written or a name was drawn twice.
    bool ok() const { return ok_; }

  private:
    void writeOne(const std::filesystem::path& path, double w, double h, int pixelWidth, int pixelHeight,
                  const Draw& draw);

    std::filesystem::path dir_;
    std::set<std::string> names_;
    int images_ = 0;
    int files_ = 0;
    bool ok_ = true;
};
