#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <string>
#include <vector>

// An integer drawn with digit images ("<prefix>0.png" to "<prefix>9.png"),
// every digit scaled to the font size in height, the digits centred in the
// view's width at creation, with optional images before and after them.
class QYNumberView : public ui::View {
  public:
    static constexpr const char* kDefaultPrefix = "qy_number_";

    void init(const ui::Rect& frame) { init(frame, kDefaultPrefix); }
    void init(const ui::Rect& frame, const std::string& imageName);
    void initWithFrame(const ui::Rect& frame, const std::string& imageName) { init(frame, imageName); }

    int count() const { return count_; }
    void setNumber(int number);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    // Images drawn left of the digits, the first nearest to them.
    void addImageToFront(ui::ImagePtr image);
    // Images drawn right of the digits, in order.
    void addImageToEnd(ui::ImagePtr image);
    const std::vector<ui::ImagePtr>& frontImages() const { return frontImages_; }
    void setFrontImages(std::vector<ui::ImagePtr> images);
    const std::vector<ui::ImagePtr>& endImages() const { return endImages_; }
    void setEndImages(std::vector<ui::ImagePtr> images);

    void drawRect(ui::Canvas& canvas) override;
    bool drawsContent() const override { return true; }

    // The ten digit images "<prefix>0.png" to "<prefix>9.png" (none where missing).
    static std::vector<ui::ImagePtr> digitImages(const std::string& prefix);
    // The image of the character `c`: its digit, or 0 for any other character (a minus sign).
    static const ui::ImagePtr& digitFor(const std::vector<ui::ImagePtr>& digits, char c);

  private:
    // The image's width at the font size (0 for none).
    double scaledWidth(const ui::ImagePtr& image) const;

    std::vector<ui::ImagePtr> numbers_;
    int count_ = 0;
    double fontSize_ = 16;
    double frameWidth_ = 0;
    double imageWidth_ = 0;
    double imageHeight_ = 0;
    std::vector<ui::ImagePtr> endImages_;
    std::vector<ui::ImagePtr> frontImages_;
};
