/*
 * Helpers that build pieces shared by several forms. They make image-backed buttons that carry an
 * index, wire taps so the handler never keeps its owner alive, pair a stretched input box with a
 * text field, and add plain image views at their natural size.
 */
#include "panels/FormKit.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"

#include "ui/ImageView.h"

namespace formkit {

std::shared_ptr<CunstomButton> imageButton(const std::string& normal, const std::string& highlighted,
                                           ui::Point origin, int buttonIndex, double width, double capLeft) {
    // A positive capLeft makes the image stretchable, and the same rule is applied to the
    // highlighted image, so both states scale alike.
    ui::ImagePtr image =
        capLeft > 0 ? QYGlobal::capImageNamed(normal, capLeft, 0) : ImageCache::loadNamed(normal);
    ui::Size size = image ? image->size() : ui::Size{};
    // Only the width can be overridden; the height always comes from the normal image. A missing
    // image gives zero size.
    if (width > 0) size.width = width;
    auto button = ui::make<CunstomButton>(ui::Rect(origin, size));
    button->setBackgroundImage(image);
    if (!highlighted.empty())
        button->setBackgroundImage(capLeft > 0 ? QYGlobal::capImageNamed(highlighted, capLeft, 0)
                                               : ImageCache::loadNamed(highlighted),
                                   ui::Button::State::Highlighted);
    button->btnInfo()->setButtonIndex(buttonIndex);
    return button;
}

void wireFunction(CunstomButton& button, const std::shared_ptr<ui::View>& owner,
                  std::function<void(ui::View&, CunstomButton&)> tapped) {
    // The owner is held weakly, so the button's handler does not keep it alive, and taps after it
    // is destroyed are ignored.
    std::weak_ptr<ui::View> weak = owner;
    button.setOnTouchUpInside([weak, tapped = std::move(tapped)](ui::Button& b) {
        if (auto self = weak.lock()) tapped(*self, static_cast<CunstomButton&>(b));
    });
}

std::shared_ptr<ui::TextField> addInput(ui::View& parent, ui::Point boxOrigin, ui::Point fieldOrigin) {
    ui::ImagePtr image = QYGlobal::capImageNamed("qy_player_input.png", 10, 0);
    double height = image ? image->size().height : 0;
    auto box = ui::make<ui::ImageView>(image);
    box->setFrame(ui::Rect(boxOrigin, {152, height}));
    parent.addSubview(box);
    // The field is 18 points narrower than the box. The caller places it inside the box through
    // fieldOrigin.
    auto field = ui::make<ui::TextField>(ui::Rect(fieldOrigin, {134, height}));
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    parent.addSubview(field);
    return field;
}

ui::ViewPtr addImage(ui::View& parent, const std::string& name, ui::Point origin) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    view->setFrame(ui::Rect(origin, image ? image->size() : ui::Size{}));
    parent.addSubview(view);
    return view;
}

} // namespace formkit
