#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/View.h"

#include "platform/Value.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// The friends' skyline in one drawing pass: grass and road along the street,
// one tower per ranking row (the tallest on the left, the player's own in
// its own colours) with its floor count, name and network icon, and at the
// right end the invitation column. It stands at x -200 in the scroll
// content, so column i sits at x 220 + 60 i of this view. A tap on a
// friend's tower checks the data files (1043) and then asks for the
// friend's save (1024), which starts the visit; a tap on the invitation
// column opens the address-book invitation.
class DrawFloorView : public ui::View {
  public:
    static constexpr double kFirstColumn = 220;
    static constexpr double kColumnWidth = 60;
    static constexpr double kStreet = 412; // the bottom pieces' top, above the tall screen's gap

    void init(const ui::Rect& frame);

    // New rows, shared with the ranking that keeps them: drawn in the order
    // of their integer "floor_count", largest first; the tap areas start again.
    void update(std::shared_ptr<const platform::Value> rows);
    void drawRect(ui::Canvas& canvas) override;
    bool drawsContent() const override { return true; }
    void touchesEnded(const ui::Touch& touch) override;
    // A tap at a point of this view (what touchesEnded does with its location).
    void tapAt(ui::Point location);

    // The rows as drawn, from the left.
    std::size_t friendCount() const { return order_.size(); }
    const platform::Value& friendAt(std::size_t column) const { return rows_->at(order_[column]); }
    // One tap area per drawn column, the invitation column last.
    const std::vector<ui::Rect>& rectsList() const { return rectsList_; }

  private:
    ui::ImagePtr bundleImage(const std::string& name) const;

    std::shared_ptr<const platform::Value> rows_ = std::make_shared<const platform::Value>();
    std::vector<std::size_t> order_; // of rows_, as drawn
    std::vector<ui::Rect> rectsList_;
    std::array<ui::ImagePtr, 4> otherFloors_, myFloors_;
    ui::ImagePtr grass_, road_;
};
