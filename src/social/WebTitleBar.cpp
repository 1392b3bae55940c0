/*
 * Styles a PopView as a web-style panel. `dress` sets the title label's frame, font, colour and
 * text, and gives the close button its two images and its frame. `draw` puts the title bar picture
 * behind the panel's other subviews by inserting it at index 0.
 */
#include "social/WebTitleBar.h"

#include "shell/ImageCache.h"
#include "shell/PopView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

void WebTitleBar::dress(PopView& panel, const std::string& title) {
    panel.viewTitle()->setFrame(ui::Rect(0, 12, 320, 20));
    panel.viewTitle()->setFont({"ArialRoundedMTBold", 18});
    panel.viewTitle()->setTextColor(ui::Color::white());
    panel.setViewTitle(title);
    ui::ImagePtr close = ImageCache::loadNamed("qy_web_close1.png");
    panel.closeButton()->setBackgroundImage(close);
    panel.closeButton()->setBackgroundImage(ImageCache::loadNamed("qy_web_close2.png"),
                                            ui::Button::State::Highlighted);
    // The close button takes the size of its normal image, or an empty size when that image does
    // not load, with its left edge at x 271.
    panel.closeButton()->setFrame(ui::Rect({271, 0}, close ? close->size() : ui::Size{}));
}

void WebTitleBar::draw(PopView& panel) {
    ui::ImagePtr title = ImageCache::loadNamed("qy_web_title.png");
    auto bar = ui::make<ui::ImageView>(title);
    bar->setFrame(ui::Rect({0, 0}, title ? title->size() : ui::Size{}));
    panel.insertSubview(bar, 0);
}
