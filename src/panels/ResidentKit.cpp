/*
 * Small shared builders for the resident panels. They make figure layers and image layers, scale a
 * layer, build a strip of staff tabs and set list-row backgrounds. The file also reads ids, whole
 * numbers and resident lists from loosely typed panel data without failing on unexpected types.
 */
#include "panels/ResidentKit.h"

#include "shell/CitizenLayer.h"
#include "shell/ImageCache.h"

#include "ui/ImageView.h"
#include "ui/TableView.h"

#include <charconv>

namespace residentkit {

// This repeats the figure setup of ResidentCard::fill without a delegate or user info. The origin
// moves the layer while keeping the size it reports, and then `factor` is applied.
std::shared_ptr<CitizenLayer> figure(const OCCitizenInfoPtr& info, ui::Point origin, double factor) {
    auto layer = CitizenLayer::make(info);
    layer->addDownBody();
    layer->setRight();
    ui::Rect frame = layer->frame();
    layer->setFrame(ui::Rect(origin, frame.size));
    scale(*layer, factor);
    return layer;
}

std::shared_ptr<ui::Layer> imageLayer(const std::string& name, ui::Point origin) {
    auto layer = std::make_shared<ui::Layer>();
    ui::ImagePtr image = ImageCache::loadNamed(name);
    layer->setContents(image);
    // A missing image gives a layer of zero size at `origin`.
    layer->setFrame(ui::Rect(origin, image ? image->size() : ui::Size{}));
    return layer;
}

// The factor multiplies the current scale, so calling this twice with 2 gives 4.
void scale(ui::Layer& layer, double factor) {
    ui::Transform t = layer.transform();
    t.sx *= factor;
    t.sy *= factor;
    layer.setTransform(t);
}

std::shared_ptr<TabStrip> staffTabs(double x0, double step, double width,
                                    const std::vector<std::pair<std::string, ui::Color>>& tabs,
                                    const ui::Font& font, std::function<void(int)> onChange) {
    TabStrip::Style style;
    style.x0 = x0;
    style.step = step;
    style.width = width;
    style.height = 35;
    style.y = 50;
    style.fullHeight = true;
    style.selectedImage = "qy_btn_title_click1.png";
    style.unselectedImage = "qy_btn_title_click2.png";
    std::vector<TabStrip::Tab> strip;
    for (const auto& [title, colour] : tabs)
        strip.push_back({PanelText::upper(title), colour, colour});
    auto view = ui::make<TabStrip>(style, strip, 0, std::move(onChange));
    // Tags and fonts are set after the strip is built, on the buttons it made, so tab i gets tag
    // i.
    for (std::size_t i = 0; i < view->buttons().size(); ++i) {
        view->buttons()[i]->setTag(static_cast<int>(i));
        view->buttons()[i]->setTitleFont(font);
    }
    return view;
}

void rowBackgrounds(ui::TableViewCell& cell) {
    cell.setBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_btn_selected1.png")));
    cell.setSelectedBackgroundView(ui::make<ui::ImageView>(ImageCache::loadNamed("qy_btn_selected2.png")));
}

// Some examples. An integer is returned as is. A double counts only if it is whole, so 12.0 gives
// 12 and 12.5 gives none. A string must be entirely digits as from_chars reads them: "42" gives 42
// and "-7" gives -7, while "42a", " 42", "+7", "" and values beyond int's range give none. Any
// other type gives none.
std::optional<int> readId(const platform::Value& value) {
    if (value.isInteger()) return value.intValue();
    if (value.isDouble()) {
        double d = value.doubleValue();
        if (d == static_cast<double>(static_cast<int>(d))) return static_cast<int>(d);
        return std::nullopt;
    }
    if (!value.isString()) return std::nullopt;
    std::string text = value.stringValue();
    int id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}

int readInt(const platform::Value& value) {
    // Doubles are read with intValue directly, so they skip readId's test for a whole number.
    if (value.isInteger() || value.isDouble()) return value.intValue();
    return readId(value).value_or(0);
}

std::vector<OCCitizenInfoPtr> residents(const platform::Value& list) {
    std::vector<OCCitizenInfoPtr> out;
    // A non-array gives an empty list. Entries that are not residents are dropped and the rest
    // keep their order.
    if (!list.isArray()) return out;
    for (std::size_t i = 0; i < list.count(); ++i)
        if (auto resident = list.at(i).objectAs<OCCitizenInfo>()) out.push_back(resident);
    return out;
}

} // namespace residentkit
