/*
 * Builds the statistics panel once, in update: three sections, each with a header, an icon and
 * rows of name and value text layers, filled by position from the statList array. Entries 0 and 1
 * feed the goods section, entries 2 to 4 and 8 feed the floors, and entries 5 to 7 feed the
 * residents. Each row appends its two layers to rowNames_ and rowValues_ in drawing order, so an
 * index in those lists matches the order on screen.
 */
#include "panels/StatView.h"

#include "panels/PanelKit.h"

#include "shell/CATextLayerCreate.h"
#include "shell/ImageCache.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayer.h"

void StatView::update(const platform::Value& info) {
    // A missing or non-array statList keeps the previous array, which is empty at first.
    if (info["statList"].isArray()) labelArray_ = info["statList"];
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1003)));
    // The three sections ignore their argument and read labelArray_, so it must be set before they
    // run.
    showTop({});
    showMiddle({});
    showBottom({});
}

void StatView::drawbackGround() {
    PanelBackground::drawBoard(*this, {ui::Rect(13, 66, 294, 335)});
}

std::string StatView::entry(std::size_t index) const {
    return labelArray_.at(index).stringValue(); // a short list reads ""
}

// text is a SystemInfo key; the label shows that text upper-cased, in the title font at size 15.
void StatView::header(const ui::Rect& frame, const ui::Color& color, int text) {
    auto label =
        UILabelCreate::labelWithFrame(frame, {PanelText::titleFont(), 15}, color, ui::TextAlignment::Left);
    label->setText(PanelText::upper(SystemInfo::getInfo(text)));
    addSubview(label);
}

// The name's size is chosen by the caller; every value is drawn at size 14 in the colour given.
void StatView::row(const ui::Rect& nameFrame, double nameSize, const std::string& name,
                   const ui::Rect& valueFrame, const ui::Color& valueColor, const std::string& value) {
    auto nameLayer = CATextLayerCreate::textLayerFrame(nameFrame, "ArialRoundedMTBold", nameSize,
                                                       ui::TextAlignment::Left, UIColorCreate::darkBrown());
    nameLayer->setString(name);
    layer().addSublayer(nameLayer);
    rowNames_.push_back(nameLayer);
    auto valueLayer = CATextLayerCreate::textLayerFrame(valueFrame, "ArialRoundedMTBold", 14,
                                                        ui::TextAlignment::Left, valueColor);
    valueLayer->setString(value);
    layer().addSublayer(valueLayer);
    rowValues_.push_back(valueLayer);
}

void StatView::icon(const std::string& image, const ui::Rect& frame) {
    auto view = ui::make<ui::ImageView>(ImageCache::loadNamed(image));
    view->setFrame(frame);
    addSubview(view);
}

void StatView::showTop(const platform::Value&) {
    header(ui::Rect(45, 90, 200, 20), UIColorCreate::darkBlue(), 1014);
    double nameSize = PanelText::captionSize(14, 11);
    row(ui::Rect(45, 120, 130, 20), nameSize, SystemInfo::getInfo(1035) + SystemInfo::getInfo(1039),
        ui::Rect(205, 120, 90, 20), UIColorCreate::darkBlue(), entry(0) + " /" + SystemInfo::getInfo(1066));
    // At x 180 the icon sits in the gap between the name column, which ends at 175, and the value
    // column at 205, two points above its row.
    icon("qy_show_good.png", ui::Rect(180, 118, 20.3, 20.3));
    row(ui::Rect(45, 145, 130, 20), nameSize, SystemInfo::getInfo(1042), ui::Rect(205, 145, 90, 20),
        UIColorCreate::darkBlue(), entry(1));
    icon("qy_show_good.png", ui::Rect(180, 143, 20.3, 20.3));
}

void StatView::showMiddle(const platform::Value&) {
    header(ui::Rect(45, 185, 200, 20), UIColorCreate::lightBlue(), 1068);
    icon("qy_icon_floor.png", ui::Rect(60, 210, 64, 70));
    const std::pair<int, std::string> rows[] = {
        {1016, entry(2)}, {1015, entry(3)}, {1014, entry(4) + " / " + entry(8)}};
    // Rows go down from y 215 in steps of 20: 215, 235, 255.
    double y = 215;
    for (const auto& [text, value] : rows) {
        row(ui::Rect(150, y, 110, 20), 14, SystemInfo::getInfo(text), ui::Rect(255, y, 90, 20),
            UIColorCreate::lightBlue(), value);
        y += 20;
    }
}

void StatView::showBottom(const platform::Value&) {
    header(ui::Rect(45, 290, 200, 20), UIColorCreate::lightGreen(), 1069);
    icon("qy_icon_citizen.png", ui::Rect(60, 315, 64, 70));
    const std::pair<int, std::string> rows[] = {{1064, entry(5)}, {1002, entry(6)}, {1210, entry(7)}};
    // Rows at 320, 340 and 360, below the icon's top at 315.
    double y = 320;
    for (const auto& [text, value] : rows) {
        row(ui::Rect(150, y, 110, 20), 14, SystemInfo::getInfo(text), ui::Rect(255, y, 90, 20),
            UIColorCreate::lightGreen(), value);
        y += 20;
    }
}
