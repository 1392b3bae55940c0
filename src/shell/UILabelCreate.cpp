/*
 * Builds a label in one call with the given look and a clear background.
 */
#include "shell/UILabelCreate.h"

std::shared_ptr<ui::Label> UILabelCreate::labelWithFrame(const ui::Rect& frame, const ui::Font& font,
                                                         const ui::Color& textColor, ui::TextAlignment ali) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(textColor);
    label->setTextAlignment(ali);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}
