#pragma once

#include "panels/PanelKit.h"

#include "controller/OCCitizenInfo.h"

#include "ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CitizenLayer;
namespace ui {
class Layer;
class TableViewCell;
} // namespace ui

// What the resident panels share: figures, scaled layers, the staff tabs of
// the lists and forgiving reads of the panel data.
namespace residentkit {

// A figure with its lower body, facing right, at `origin` in its own size,
// scaled by `factor` (the scale of "transform.scale").
std::shared_ptr<CitizenLayer> figure(const OCCitizenInfoPtr& info, ui::Point origin, double factor);
// A layer of a bundle image in the image's size.
std::shared_ptr<ui::Layer> imageLayer(const std::string& name, ui::Point origin);
void scale(ui::Layer& layer, double factor);

// The staff tabs of the resident list and the staff choice list: one tab
// per title in its own colour, "qy_btn_title_click1.png" on the shown one,
// 30 points lower on the tall screen; tab i has view tag i.
std::shared_ptr<TabStrip> staffTabs(double x0, double step, double width,
                                    const std::vector<std::pair<std::string, ui::Color>>& tabs,
                                    const ui::Font& font, std::function<void(int)> onChange);

// The list rows' backgrounds: "qy_btn_selected1.png", touched "qy_btn_selected2.png".
void rowBackgrounds(ui::TableViewCell& cell);

// A resident id from the panel data: a number, or a text of digits; none for
// anything else.
std::optional<int> readId(const platform::Value& value);
// A whole number, or 0 for what is none.
int readInt(const platform::Value& value);

// The residents of a list value, those it cannot read left out.
std::vector<OCCitizenInfoPtr> residents(const platform::Value& list);

} // namespace residentkit
