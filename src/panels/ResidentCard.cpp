/*
 * Builds the contents of one resident card and the list and buttons around it. makeList creates
 * the scrolling list, makeCard places card n inside it, and fill adds the labels, figure and
 * separator to a card. All positions are fixed points in the card's own space. The name label is
 * added before the figure so the figure can be put beneath its layer. bottomButton builds a button
 * for the panel's bottom line that is independent of the cards.
 */
#include "panels/ResidentCard.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "panels/PanelKit.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <string>

namespace {

// Creates a label, sets its text and adds it to the card. It returns the label because fill needs
// the name label's layer to place the figure beneath it.
std::shared_ptr<ui::Label> addLabel(CunstomButton& card, const ui::Rect& frame, const ui::Font& font,
                                    const ui::Color& colour, ui::TextAlignment alignment,
                                    const std::string& text) {
    auto label = UILabelCreate::labelWithFrame(frame, font, colour, alignment);
    label->setText(text);
    card.addSubview(label);
    return label;
}

} // namespace

std::shared_ptr<ui::ScrollView> ResidentCard::makeList() {
    // The list is built for two cards only. A caller with more cards must set a larger content
    // size with contentHeight.
    auto list = ui::make<ui::ScrollView>(ui::Rect(21, 70, kContentWidth, 286));
    list->setBackgroundColor(ui::Color::clear());
    list->setShowsScrollIndicators(false);
    list->setDecelerationRate(ui::ScrollView::kDecelerationFast);
    list->setContentSize({kContentWidth, kContentHeight});
    return list;
}

std::shared_ptr<CunstomButton> ResidentCard::makeCard(int n) {
    // All cards sit 7 points in from the left. Their y comes from top(n), so card 1 is at 5, card
    // 2 at 148 and card 3 at 291. The tag n tells a tapped card apart.
    auto card = ui::make<CunstomButton>(ui::Rect(7, top(n), kWidth, kHeight));
    card->setTag(n);
    return card;
}

std::shared_ptr<CunstomButton> ResidentCard::bottomButton(const ui::Rect& frame, const std::string& normal,
                                                          const std::string& highlighted,
                                                          const std::string& disabled, int title,
                                                          int buttonIndex) {
    auto button = ui::make<CunstomButton>(frame);
    button->setBackgroundImage(ImageCache::loadNamed(normal), ui::Button::State::Normal);
    button->setBackgroundImage(ImageCache::loadNamed(highlighted), ui::Button::State::Highlighted);
    // An empty name leaves the button with no image of its own for the disabled state.
    if (!disabled.empty())
        button->setBackgroundImage(ImageCache::loadNamed(disabled), ui::Button::State::Disabled);
    // The title is text number `title` from SystemInfo, upper-cased.
    FloorPanelButtons::styleTitle(*button, PanelText::upper(SystemInfo::getInfo(title)));
    button->btnInfo()->setButtonIndex(buttonIndex);
    return button;
}

std::shared_ptr<CitizenLayer> ResidentCard::fill(CunstomButton& card, const OCCitizenInfoPtr& resident,
                                                 CitizenImageDowloadDelegate* delegate, int userInfo) {
    // A null resident leaves the card untouched and returns null.
    if (!resident) return nullptr;
    auto name = addLabel(card, ui::Rect(13, 6, 230, 18), {"Arial-BoldMT", 14},
                         SystemInfo::getNameColorOnLight(resident->level()), ui::TextAlignment::Left,
                         resident->name());

    // Moving the figure keeps the size the layer reports. The 1.2 factor multiplies the existing
    // transform instead of replacing it, so any scale the layer already has is kept.
    auto figure = CitizenLayer::make(resident, delegate);
    figure->setUserInfo(userInfo);
    figure->addDownBody();
    figure->setRight();
    ui::Rect frame = figure->frame();
    figure->setFrame(ui::Rect(38, 17, frame.size.width, frame.size.height));
    ui::Transform t = figure->transform();
    t.sx *= 1.2;
    t.sy *= 1.2;
    figure->setTransform(t);
    // A tall hat reaches up into the name's line: the name stands in front.
    card.layer().insertSublayerBelow(figure, &name->layer());

    // There are three skill rows at y 36, 56 and 76. Each row has a right-aligned caption (texts
    // 1017 to 1019) at x 100 and the value at x 190, both in that position's colour.
    const int skills[] = {resident->value0(), resident->value1(), resident->value2()};
    for (int j = 0; j < 3; ++j) {
        double y = 36 + 20 * j;
        ui::Color colour = SystemInfo::getPositionColor(j);
        addLabel(card, ui::Rect(100, y, 80, 16), {"ArialRoundedMTBold", 13}, colour, ui::TextAlignment::Right,
                 SystemInfo::getInfo(1017 + j));
        addLabel(card, ui::Rect(190, y, 50, 16), {"ArialRoundedMTBold", 13}, colour, ui::TextAlignment::Left,
                 std::to_string(skills[j]));
    }
    auto separator = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_seperateLine.png"));
    separator->setFrame(ui::Rect(5, 95, 254, 2));
    separator->setUserInteractionEnabled(false);
    card.addSubview(separator);

    // The dream-job row sits below the separator at y 95. It has a caption of text 1002 followed
    // by a colon, and the dream name beside it.
    addLabel(card, ui::Rect(5, 104, 80, 14), {"ArialMT", 12}, UIColorCreate::r(109, 109, 107),
             ui::TextAlignment::Right, SystemInfo::getInfo(1002) + ":");
    addLabel(card, ui::Rect(95, 104, 200, 14), {"Arial-BoldMT", 12}, UIColorCreate::darkBrown(),
             ui::TextAlignment::Left, resident->dreamName());
    // The caller gets the figure layer. The card's subviews own its labels and separator.
    return figure;
}
