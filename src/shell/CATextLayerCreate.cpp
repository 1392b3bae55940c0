/*
 * Builds a ready text layer in one call: a fresh ui::TextLayer gets the given frame, font name,
 * size, alignment and colour, and its contents scale comes from QYGlobal::scale().
 */
#include "shell/CATextLayerCreate.h"

#include "shell/QYGlobal.h"

std::shared_ptr<ui::TextLayer> CATextLayerCreate::textLayerFrame(const ui::Rect& frame,
                                                                 const std::string& font, double size,
                                                                 ui::TextAlignment ali,
                                                                 const ui::Color& textColor) {
    auto layer = ui::TextLayer::make();
    layer->setFrame(frame);
    layer->setFontName(font);
    layer->setFontSize(size);
    layer->setAlignment(ali);
    layer->setForegroundColor(textColor);
    layer->setContentsScale(QYGlobal::scale());
    return layer;
}
