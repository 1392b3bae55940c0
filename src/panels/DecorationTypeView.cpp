/*
 * Builds one image button per kind number in the update's "list", stacked down the middle of a
 * dimmed screen, each carrying ButtonInfo with the kind as its value. A tap hands that info to the
 * main scene, then clears the hint bubble and the scene's touch frame. Labels and their colours
 * come from kKinds by the button's position in the list, not by the kind number.
 */
#include "panels/DecorationTypeView.h"

#include "panels/PanelKit.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include <string>

namespace {

// Label and palette colour by the button's place.
struct Kind {
    const char* title;
    const char* colour;
};
// Indexed by list position. A fifth or later button gets an empty black label.
constexpr Kind kKinds[] = {{"商 铺", "red"}, {"住 宅", "darkblue"}, {"仓 库", "green"}, {"活 动", "pink"}};

} // namespace

void DecorationTypeView::update(const platform::Value& info) {
    setViewTitle(SystemInfo::getInfo(1001));
    viewTitle()->setTextColor(UIColorCreate::r(252, 236, 173));
    setBackgroundColor({0, 0, 0, 0.75});
    // A missing or non-array "list" becomes empty, so initUI makes no buttons.
    list_ = info["list"].isArray() ? info["list"] : platform::Value(platform::Value::Array{});
    initUI();
}

void DecorationTypeView::initUI() {
    std::weak_ptr<View> weak = weak_from_this();
    ui::ImagePtr face = ImageCache::loadNamed("qy_btn_decoration_type.png");
    // A missing face image gives a zero size, so every button shrinks to a point at x 160.
    ui::Size size = face ? face->size() : ui::Size{};
    for (std::size_t j = 0; j < list_.count(); ++j) {
        int kind = list_.at(j).intValue();
        auto button = ui::make<CunstomButton>(
            ui::Rect(160 - size.width / 2, 95 + 85 * static_cast<double>(j), size.width, size.height));
        button->setBackgroundImage(face);
        button->btnInfo()->setButtonIndex(kButtonIndex);
        button->btnInfo()->setValue(kind);
        // The closure holds the panel weakly, so a tap after the panel is gone does nothing.
        button->setOnTouchUpInside([weak](ui::Button& tapped) {
            if (auto self = std::static_pointer_cast<DecorationTypeView>(weak.lock()))
                self->onClick(static_cast<CunstomButton&>(tapped));
        });
        // The picture name comes from the kind: kind 3 loads "qy_decoration3.png". It sits at y
        // -10, so it rises above the button's top edge.
        ui::ImagePtr image = ImageCache::loadNamed("qy_decoration" + std::to_string(kind) + ".png");
        auto picture = ui::make<ui::ImageView>(image);
        picture->setFrame(ui::Rect({22, -10}, image ? image->size() : ui::Size{}));
        button->addSubview(picture);
        bool known = j < std::size(kKinds);
        auto label = UILabelCreate::labelWithFrame(
            ui::Rect(168, 22, 100, 18), {"ArialRoundedMTBold", 18},
            known ? SystemInfo::getColor(kKinds[j].colour) : ui::Color::black(), ui::TextAlignment::Left);
        label->setText(known ? kKinds[j].title : "");
        button->addSubview(label);
        addSubview(button);
        buttons_.push_back(button);
        labels_.push_back(label);
        pictures_.push_back(picture);
    }
}

void DecorationTypeView::onClick(CunstomButton& button) {
    const auto& scene = MainView::getInstance();
    // Without the scene the tap does nothing at all, and the hint stays.
    if (!scene) return;
    scene->btnInfo(button.btnInfo());
    removeHintBubble();
    scene->removeTouchFrame();
}
