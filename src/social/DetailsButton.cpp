/*
 * Both helpers load the same normal art, so the button's frame and detailsButtonSize agree.
 * Missing art gives a zero-sized button.
 */
#include "social/DetailsButton.h"

#include "shell/ImageCache.h"

ui::Size detailsButtonSize() {
    ui::ImagePtr image = ImageCache::loadNamed("qy_btn_details1.png");
    return image ? image->size() : ui::Size{};
}

std::shared_ptr<CunstomButton> makeDetailsButton(const std::string& title, double fontSize, ui::Point origin) {
    ui::ImagePtr image = ImageCache::loadNamed("qy_btn_details1.png");
    auto button = ui::make<CunstomButton>(ui::Rect(origin, image ? image->size() : ui::Size{}));
    button->setBackgroundImage(image);
    // The pressed art shows only in the highlighted state; the normal art covers the rest.
    button->setBackgroundImage(ImageCache::loadNamed("qy_btn_details2.png"), ui::Button::State::Highlighted);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->setTitleFont({"ArialRoundedMTBold", fontSize});
    return button;
}
