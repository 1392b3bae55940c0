/*
 * Builds the gem exchange panel: two scroll pages of cards, goods and coins, switched by a two-tab
 * strip. update stores the server dictionary, makes both pages, picks the starting page from
 * "type", and then adds the tabs and the cards; addCards must run after the pages exist, since it
 * sizes and fills page(tab). Each card's price button carries ButtonInfo 33 with the row's
 * quantity and the page's type. currentSelectedType_ is the state that the tab strip selection,
 * page visibility and onTitleClick keep in step, and onClick passes a button's info to the event
 * delegate when one is set.
 */
#include "money/ChargeView.h"

#include "panels/PanelKit.h"

#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "model/Utils.h"

#include "ui/ImageView.h"
#include "ui/ScrollView.h"

#include <cmath>

using platform::Value;

bool ChargeView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void ChargeView::drawbackGround() {
    PanelBackground::drawWhiteList(*this, QYGlobal::isiPhone5() ? QYGlobal::gap() : 0);
}

void ChargeView::update(const Value& info) {
    myDic_ = info;
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1021)));
    for (auto* page : {&scrollView_, &scrollView2_}) {
        *page = ui::make<ui::ScrollView>(ui::Rect(12, 86, 296, 306));
        // On the taller screen the page moves down to y 116 and gains gap() minus 30 of height.
        if (QYGlobal::isiPhone5()) (*page)->setFrame(ui::Rect(12, 116, 296, 306 + QYGlobal::gap() - 30));
        (*page)->setContentSize({290, 324});
        (*page)->setShowsScrollIndicators(false);
        (*page)->setDecelerationRate(ui::ScrollView::kDecelerationFast);
        (*page)->setBackgroundColor(ui::Color::clear());
        addSubview(*page);
    }
    // "1" opens goods (0); any other value, or none, opens coins (1).
    currentSelectedType_ = info["type"].stringValue() == "1" ? 0 : 1;
    scrollView_->setHidden(currentSelectedType_ != 0);
    scrollView2_->setHidden(currentSelectedType_ != 1);
    addTopButtons();
    initChargeView();
}

void ChargeView::addTopButtons() {
    TabStrip::Style style = TabStrip::Style::onTitleStrip(5, 160, 150);
    std::weak_ptr<View> weak = weak_from_this();
    // Weak capture keeps the strip's handler from holding the panel alive.
    tabStrip_ = ui::make<TabStrip>(style, std::vector<TabStrip::Tab>(2), currentSelectedType_, [weak](int tab) {
        if (auto self = std::static_pointer_cast<ChargeView>(weak.lock())) self->onTitleClick(tab);
    });
    std::string language = PanelText::preferredLanguage();
    // English uses its own font at 14; Traditional and Simplified Chinese use 14; every other
    // language uses 11 so longer titles fit.
    ui::Font font = language == "en" ? ui::Font{"--unknown-1--", 14}
                    : language == "zh-Hant" || language == "zh-Hans" ? ui::Font{"ArialRoundedMTBold", 14}
                                                                     : ui::Font{"ArialRoundedMTBold", 11};
    // Icon image and text id per tab, in tab order: index 0 goods, 1 coins.
    const std::pair<const char*, int> tabs[] = {{"qy_show_good.png", 1035}, {"qy_show_coin.png", 1087}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& button = tabStrip_->buttons()[i];
        // A button's tag is its tab index.
        button->setTag(static_cast<int>(i));
        auto label = UILabelCreate::labelWithFrame(ui::Rect(60, 8, 77, 18), font, UIColorCreate::lightBrown(),
                                                   ui::TextAlignment::Left);
        label->setText(PanelText::upper(SystemInfo::getInfo(tabs[i].second)));
        button->addSubview(label);
        ui::ImagePtr icon = ImageCache::loadNamed(tabs[i].first);
        ui::Size size = icon ? icon->size() : ui::Size{};
        auto iconView = ui::make<ui::ImageView>(icon);
        // The tab icon is drawn at 80% of its image size.
        iconView->setFrame(ui::Rect(30, 6, size.width * 0.8, size.height * 0.8));
        button->addSubview(iconView);
    }
    addSubview(tabStrip_);
}

void ChargeView::onTitleClick(int tab) {
    // Tapping the tab already shown does nothing: no guide, no sound, no scroll reset.
    if (tab == currentSelectedType_) return;
    if (GuideSeam::needGuide()) GuideSeam::showGuide(5, 0);
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    tabStrip_->select(tab);
    currentSelectedType_ = tab;
    // The newly shown page starts scrolled to its top.
    page(tab)->setContentOffset({0, 0});
    scrollView_->setHidden(tab != 0);
    scrollView2_->setHidden(tab != 1);
}

void ChargeView::initChargeView() {
    addCards(0, myDic_["goods"]);
    addCards(1, myDic_["coins"]);
}

void ChargeView::addCards(int tab, const Value& rows) {
    const auto& view = page(tab);
    std::size_t n = rows.isArray() ? rows.count() : 0;
    ui::Size content = view->contentSize();
    // Two cards per 150-point row, replacing 300 of the base 324: 5 rows gives ceil(2.5) = 3, so
    // 324 + 450 - 300 = 474; 4 rows leaves it at 324; none leaves 24.
    view->setContentSize({content.width, content.height + 150 * std::ceil(static_cast<double>(n) / 2) - 300});
    ui::ImagePtr shadow = ImageCache::loadNamed("qy_rectShadow.png");
    // Without the shadow image a card is 130 by 140.
    ui::Size cardSize = shadow ? shadow->size() : ui::Size{130, 140};
    ui::ImagePtr green = ImageCache::loadNamed("qy_btn_green1.png");
    ui::Size greenSize = green ? green->size() : ui::Size{};
    ui::ImagePtr gemsIcon = ImageCache::loadNamed("qy_show_gems.png");
    ui::Size gemsSize = gemsIcon ? gemsIcon->size() : ui::Size{};
    for (std::size_t i = 0; i < n; ++i) {
        const Value& row = rows.at(i);
        auto card = ui::make<ui::ImageView>(shadow);
        // Even indices go left and odd right: i = 3 lands at x 9 + 152 = 161, y 8 + 150 = 158.
        card->setFrame(ui::Rect(9 + 152 * static_cast<double>(i % 2), 8 + 150 * static_cast<double>(i / 2),
                                cardSize.width, cardSize.height));
        card->setUserInteractionEnabled(true);
        char name[64];
        // Art names count from 1: the first goods card loads "qy_goods_charge1.png".
        std::snprintf(name, sizeof name, tab == 0 ? "qy_goods_charge%d.png" : "qy_coin_charge%d.png",
                      static_cast<int>(i + 1));
        ui::ImagePtr art = ImageCache::loadNamed(name);
        ui::Size artSize = art ? art->size() : ui::Size{};
        auto artView = ui::make<ui::ImageView>(art);
        // The art is centred across the card and vertically within its top height less 57 points,
        // above the amount and button.
        artView->setFrame(ui::Rect(cardSize.width / 2 - artSize.width / 2,
                                   (cardSize.height - 57) / 2 - artSize.height / 2, artSize.width, artSize.height));
        card->addSubview(artView);
        auto amount = UILabelCreate::labelWithFrame(ui::Rect(0, 76, cardSize.width, 24), {"ArialRoundedMTBold", 16},
                                                    UIColorCreate::brownColor(), ui::TextAlignment::Center);
        amount->setText(Utils::addThousandsSeparator(row["qty"].intValue()));
        card->addSubview(amount);
        double width = greenSize.width * 0.8, height = greenSize.height * 0.8;
        auto button = ui::make<CunstomButton>(ui::Rect((cardSize.width - width) / 2, 100, width, height));
        button->setBackgroundImage(green);
        button->setBackgroundImage(ImageCache::loadNamed("qy_btn_green2.png"), ui::Button::State::Highlighted);
        button->setTitle(std::to_string(row["gems"].intValue()));
        button->setTitleFont({"ArialRoundedMTBold", 14});
        button->setTitleEdgeInsets({0, 10, 0, 0});
        auto gems = ui::make<ui::ImageView>(gemsIcon);
        gems->setFrame(ui::Rect(10, 6, gemsSize.width * 0.7, gemsSize.height * 0.7));
        button->addSubview(gems);
        button->setTag(static_cast<int>(i));
        // The model reads the quantity as the value and 1 (goods) or 2 (coins) as the type.
        button->btnInfo()->setButtonIndex(33);
        button->btnInfo()->setValue(row["qty"].intValue());
        button->btnInfo()->setType(tab == 0 ? 1 : 2);
        onClickGoesTo(*button, *this);
        card->addSubview(button);
        view->addSubview(card);
        // Kept per page so priceButtons and cards can return them.
        cards_[tab].push_back(card);
        buttons_[tab].push_back(button);
    }
}

void ChargeView::onClick(const ButtonInfoPtr& info) {
    if (EventDelegate* target = eventDelegate()) target->buttonEventDelegate(info);
}
