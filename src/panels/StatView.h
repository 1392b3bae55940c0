#pragma once

#include "shell/PopView.h"

#include <memory>
#include <vector>

namespace ui {
class TextLayer;
}

// The tower statistics panel (2032): goods made and stored, floors by kind
// against the warehouse limit, and residents. It only reads: nine texts
// under "statList", shown as they were when it opened.
class StatView : public PopView {
  public:
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void showTop(const platform::Value& unused);
    void showMiddle(const platform::Value& unused);
    void showBottom(const platform::Value& unused);

    const platform::Value& labelArray() const { return labelArray_; }
    // Every row's name and value, in the order shown.
    const std::vector<std::shared_ptr<ui::TextLayer>>& rowNames() const { return rowNames_; }
    const std::vector<std::shared_ptr<ui::TextLayer>>& rowValues() const { return rowValues_; }

  private:
    std::string entry(std::size_t index) const;
    void header(const ui::Rect& frame, const ui::Color& color, int text);
    void row(const ui::Rect& nameFrame, double nameSize, const std::string& name, const ui::Rect& valueFrame,
             const ui::Color& valueColor, const std::string& value);
    void icon(const std::string& image, const ui::Rect& frame);

    platform::Value labelArray_ = platform::Value::Array{};
    std::vector<std::shared_ptr<ui::TextLayer>> rowNames_;
    std::vector<std::shared_ptr<ui::TextLayer>> rowValues_;
};
