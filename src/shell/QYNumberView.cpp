/*
 * Draws count_ as a row of digit images, each scaled to fontSize_ high. Every setter stores its
 * value and calls setNeedsDisplay, so the next drawRect uses it. The start point centres the
 * digits in the width taken at init, using the "0" image's proportions; front images extend
 * leftwards from that point, and end images follow the digits.
 */
#include "shell/QYNumberView.h"

#include "shell/ImageCache.h"

#include "ui/Canvas.h"

void QYNumberView::init(const ui::Rect& frame, const std::string& imageName) {
    ui::View::init(frame);
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    frameWidth_ = frame.size.width;
    numbers_ = digitImages(imageName);
    // Only the "0" image sets the proportions; when it is missing, both stay 0 and digitWidth in
    // drawRect becomes 0.
    if (numbers_[0]) {
        imageWidth_ = numbers_[0]->size().width;
        imageHeight_ = numbers_[0]->size().height;
    }
}

void QYNumberView::setNumber(int number) {
    count_ = number;
    setNeedsDisplay();
}

void QYNumberView::setFontSize(double size) {
    fontSize_ = size;
    setNeedsDisplay();
}

void QYNumberView::addImageToFront(ui::ImagePtr image) {
    frontImages_.push_back(std::move(image));
    setNeedsDisplay();
}

void QYNumberView::addImageToEnd(ui::ImagePtr image) {
    endImages_.push_back(std::move(image));
    setNeedsDisplay();
}

void QYNumberView::setFrontImages(std::vector<ui::ImagePtr> images) {
    frontImages_ = std::move(images);
    setNeedsDisplay();
}

void QYNumberView::setEndImages(std::vector<ui::ImagePtr> images) {
    endImages_ = std::move(images);
    setNeedsDisplay();
}

double QYNumberView::scaledWidth(const ui::ImagePtr& image) const {
    if (!image || image->size().height <= 0) return 0;
    return image->size().width * fontSize_ / image->size().height;
}

void QYNumberView::drawRect(ui::Canvas& canvas) {
    std::string text = std::to_string(count_);
    double digitWidth = imageHeight_ > 0 ? fontSize_ * imageWidth_ / imageHeight_ : 0;
    // For example, a frame 100 wide, fontSize 16 and a "0" image 10 by 20 give digitWidth 8, so
    // "123" starts at (100 - 24) / 2 = 38.
    double startX = (frameWidth_ - static_cast<double>(text.size()) * digitWidth) / 2;
    auto draw = [&](const ui::ImagePtr& image, double x) {
        if (image) canvas.drawImage(*image, ui::Rect(x, 1, scaledWidth(image), fontSize_));
    };

    double x = startX;
    for (const auto& image : frontImages_) {
        // Moves left before drawing, so the first front image ends exactly at startX.
        x -= scaledWidth(image);
        draw(image, x);
    }
    x = startX;
    for (char c : text) {
        const ui::ImagePtr& digit = digitFor(numbers_, c);
        draw(digit, x);
        x += scaledWidth(digit);
    }
    for (const auto& image : endImages_) {
        draw(image, x);
        x += scaledWidth(image);
    }
}

std::vector<ui::ImagePtr> QYNumberView::digitImages(const std::string& prefix) {
    std::vector<ui::ImagePtr> digits;
    for (int digit = 0; digit <= 9; ++digit)
        digits.push_back(ImageCache::loadNamed(prefix + std::to_string(digit) + ".png"));
    return digits;
}

const ui::ImagePtr& QYNumberView::digitFor(const std::vector<ui::ImagePtr>& digits, char c) {
    // Any non-digit, such as the minus of a negative count, maps to index 0, which needs the ten
    // entries that digitImages builds.
    return digits[c >= '0' && c <= '9' ? c - '0' : 0];
}
