/*
 * Builds the store panel: a tab strip over four scroll pages (gems, coins, flowers and recharge),
 * pack cards and one recharge card. A pack card is made for each store-config product whose id
 * holds the tab's pattern and that has a price in the server's data. update lays out the pages,
 * tabs and exchange button, and it fills the cards only when the data is a dictionary. Otherwise
 * updateAfterInited fills them later, once, or shows a notice when the data is null. Taps go to
 * the event delegate with the product's id and count, and coin packs first pass a coin-cap check.
 */
#include "money/StoreView.h"

#include "panels/PanelKit.h"

#include "shell/AlertView.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/GameConvert.h"
#include "controller/NetManager.h"

#include "model/General.h"
#include "model/Utils.h"

#include "ui/ImageView.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

using platform::Value;

namespace {

// How one tab's page looks and which products it lists. The index of a style in kPages is also its
// index in the tab strip.
struct PageStyle {
    StoreTab tab;
    const char* icon;
    const char* text;
    const char* pattern; // part of the product ids shown; none for the recharge card
    const char* art;     // the cards' art, %d from 1
    double artLift;      // the art's centre above the card's
};

// The tabs, in the order they stand.
const PageStyle kPages[] = {
    {StoreGems, "qy_show_gems.png", "楼币", "cash0", "qy_gems_charge%d.png", 28},
    {StoreCoins, "qy_show_coin.png", "金币", "coin", "qy_coin_charge%d.png", 32},
    {StoreFlowers, "qy_flower.png", "请柬", "flower", "qy_flower%d.png", 32},
    {StoreRecharge, "qy_pay.png", "充值", nullptr, nullptr, 32},
};

// A linear search that returns null for a number that is no tab. showIndex uses that null to
// ignore unknown pages.
const PageStyle* styleOf(int page) {
    for (const PageStyle& style : kPages)
        if (style.tab == page) return &style;
    return nullptr;
}

// For example, "qy_gems_charge%d.png" with index 0 gives "qy_gems_charge1.png". snprintf cuts any
// name at 63 characters.
std::string artName(const char* format, std::size_t index) {
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(index + 1));
    return name;
}

// The type is compared as a string: "3" opens coins, "2" flowers and "10" recharge. Anything else,
// or no type at all, opens gems.
StoreTab firstPage(const Value& type) {
    std::string t = type.stringValue();
    if (t == "3") return StoreCoins;
    if (t == "2") return StoreFlowers;
    if (t == "10") return StoreRecharge;
    return StoreGems;
}

} // namespace

const Value& StoreView::storeKitItems() {
    return QYGlobal::storeConfig();
}

std::int64_t StoreView::coinsOf(const Value& count) {
    // If getTimePerGems were 500, a count of 10 would give 5000 before rounding. A result that is
    // not finite, or not positive, gives 0. The cap at 9e15 keeps the int64 cast in range.
    double coins = std::trunc(count.doubleValue() * General::getTimePerGems());
    if (!std::isfinite(coins) || coins <= 0) return 0;
    return Utils::roundLargeNumber(static_cast<std::int64_t>(std::min(coins, 9.0e15)));
}

std::vector<std::string> StoreView::productsOf(StoreTab page, const Value& prices) {
    std::vector<std::pair<std::string, double>> found;
    const PageStyle* style = styleOf(page);
    // The recharge tab has no pattern, and an unknown tab has no style, so both list nothing.
    if (!style || !style->pattern) return {};
    for (const auto& [id, product] : storeKitItems()["Consumables"].dictionary()) {
        if (id.find(style->pattern) == std::string::npos) continue;
        // A product with no price string in prices is left out, so the server's data decides which
        // cards appear.
        if (prices[id].stringValue().empty()) continue;
        found.emplace_back(id, product["Count"].doubleValue());
    }
    // The ids are sorted by Count, smallest first. The sort is stable, so equal counts keep the
    // dictionary's order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::string> ids;
    for (const auto& entry : found)
        ids.push_back(entry.first);
    return ids;
}

bool StoreView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void StoreView::drawbackGround() {
    PanelBackground::drawWhiteList(*this, QYGlobal::isiPhone5() ? QYGlobal::gap() : 0);
}

void StoreView::update(const Value& info) {
    myDic_ = info["data"];
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1022)));
    // All four pages exist before any card is added, so addItems finds every page whether it runs
    // now or later.
    for (StoreTab tab : {StoreGems, StoreFlowers, StoreCoins, StoreRecharge})
        addPage(tab);
    currentSelectedType_ = firstPage(info["type"]);
    for (const auto& [tab, page] : pages_)
        page->setHidden(tab != currentSelectedType_);
    addTopButtons();
    addExchangeButton();
    if (myDic_.isDictionary()) addItems();

    moneyLabel_ = UILabelCreate::labelWithFrame(ui::Rect(30, QYGlobal::height() - 80, 200, 16),
                                                {"ArialRoundedMTBold", 16}, ui::Color::white(),
                                                ui::TextAlignment::Left);
    addSubview(moneyLabel_);
    setMoney(GameConvert::getInstance().myMoney());
    const Value& charged = NetManager::getInstance().info1051();
    // With no 1051 info yet the flag is true, which hides the first-purchase label. Otherwise a
    // non-zero flag hides it.
    setFirstChargeFlag(charged.isNull() ? true : charged["flag"].intValue() != 0);
}

void StoreView::addPage(StoreTab tab) {
    auto page = ui::make<ui::ScrollView>(ui::Rect(12, 86, 296, 306));
    // On the tall screen the page starts at 116 instead of 86 and is gap minus 30 taller.
    if (QYGlobal::isiPhone5()) page->setFrame(ui::Rect(12, 116, 296, 306 + QYGlobal::gap() - 30));
    // The base content height is 324. addPackCards adds 150 per row and subtracts 300, and
    // addRechargeCard subtracts 150.
    page->setContentSize({290, 324});
    page->setShowsScrollIndicators(false);
    page->setDecelerationRate(ui::ScrollView::kDecelerationFast);
    page->setBackgroundColor(ui::Color::clear());
    addSubview(page);
    pages_[tab] = page;
}

const std::shared_ptr<ui::ScrollView>& StoreView::page(StoreTab tab) const {
    // A static empty pointer, so a missing tab still gets a reference that outlives the call.
    static const std::shared_ptr<ui::ScrollView> none;
    auto it = pages_.find(tab);
    return it == pages_.end() ? none : it->second;
}

void StoreView::addTopButtons() {
    TabStrip::Style style = TabStrip::Style::onTitleStrip(5, 77.5, 75);
    // The tabs are default-made. Each button's label and icon are added below, after the strip
    // exists.
    std::vector<TabStrip::Tab> tabs(std::size(kPages));
    int selected = 0;
    for (std::size_t i = 0; i < std::size(kPages); ++i)
        if (kPages[i].tab == currentSelectedType_) selected = static_cast<int>(i);
    std::weak_ptr<View> weak = weak_from_this();
    // The strip holds the store only weakly. Its index is turned back into a tab through kPages.
    tabStrip_ = ui::make<TabStrip>(style, tabs, selected, [weak](int index) {
        if (auto self = std::static_pointer_cast<StoreView>(weak.lock()))
            self->onTitleClick(kPages[static_cast<std::size_t>(index)].tab);
    });
    std::string language = PanelText::preferredLanguage();
    ui::Font font = language == "en" ? ui::Font{"--unknown-1--", 14}
                    : language == "zh-Hant" || language == "zh-Hans" ? ui::Font{"ArialRoundedMTBold", 14}
                                                                     : ui::Font{"ArialRoundedMTBold", 11};
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        const auto& button = tabStrip_->buttons()[i];
        // Each button's tag is kTabTag plus its tab's number.
        button->setTag(kTabTag + kPages[i].tab);
        auto label = UILabelCreate::labelWithFrame(ui::Rect(33, 8, 77, 18), font, UIColorCreate::lightBrown(),
                                                   ui::TextAlignment::Left);
        label->setText(kPages[i].text);
        button->addSubview(label);
        ui::ImagePtr icon = ImageCache::loadNamed(kPages[i].icon);
        auto iconView = ui::make<ui::ImageView>(icon);
        ui::Size size = icon ? icon->size() : ui::Size{};
        // The flowers icon sits one point higher than the others. Every icon is scaled to 0.8 of
        // its art.
        double y = kPages[i].tab == StoreFlowers ? 5 : 6;
        iconView->setFrame(ui::Rect(6, y, size.width * 0.8, size.height * 0.8));
        button->addSubview(iconView);
    }
    addSubview(tabStrip_);
}

void StoreView::addExchangeButton() {
    double down = QYGlobal::isiPhone5() ? 30 : 0;
    exchangeButton_ = ui::make<CunstomButton>(ui::Rect(252, 22 + down, 60, 26));
    exchangeButton_->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_green1.png", 10, 0));
    exchangeButton_->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_green2.png", 10, 0),
                                        ui::Button::State::Highlighted);
    exchangeButton_->setTitle("兑换");
    exchangeButton_->setTitleFont({"ArialRoundedMTBold", 13});
    exchangeButton_->btnInfo()->setButtonIndex(34);
    std::weak_ptr<View> weak = weak_from_this();
    exchangeButton_->setOnTouchUpInside([weak](ui::Button& button) {
        auto self = std::static_pointer_cast<StoreView>(weak.lock());
        if (!self) return;
        ButtonInfoPtr info = static_cast<CunstomButton&>(button).btnInfo();
        // The value is set at tap time: 2 while the coins tab shows, 1 for any other tab.
        info->setValue(self->currentSelectedType_ == StoreCoins ? 2 : 1);
        self->onClick(info);
    });
    addSubview(exchangeButton_);
}

void StoreView::showIndex(int page) {
    // Tapping the tab already shown does nothing: no guide, no sound.
    if (page == currentSelectedType_) return;
    if (GuideSeam::needGuide()) GuideSeam::showGuide(5, 0);
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    for (std::size_t i = 0; i < std::size(kPages); ++i)
        if (kPages[i].tab == page) tabStrip_->select(static_cast<int>(i));
    // An unknown number still plays the click and may show the guide, but it leaves the strip and
    // the pages as they are.
    if (!styleOf(page)) return; // no page of that number
    currentSelectedType_ = static_cast<StoreTab>(page);
    for (const auto& [tab, view] : pages_) {
        view->setHidden(tab != page);
        // The page that becomes visible scrolls back to its top.
        if (tab == page) view->setContentOffset({0, 0});
    }
}

void StoreView::updateAfterInited(const Value& info) {
    // Once the cards exist, later calls change nothing, not even myDic_.
    if (isInit_) return;
    myDic_ = info["data"];
    // Any non-null info fills the cards. Null info shows the 2011 notice instead, at most once
    // because noteLabel_ guards it.
    if (!info.isNull()) {
        addItems();
        return;
    }
    if (noteLabel_) return;
    double y = 80 + (QYGlobal::isiPhone5() ? 35 : 0);
    noteLabel_ = UILabelCreate::labelWithFrame(ui::Rect(15, y, 290, 16), {"ArialRoundedMTBold", 12},
                                               ui::Color{1, 0, 0, 1}, ui::TextAlignment::Center);
    noteLabel_->setNumberOfLines(0);
    noteLabel_->setText(SystemInfo::getInfo(2011));
    addSubview(noteLabel_);
}

void StoreView::addItems() {
    // Marked first so that a later updateAfterInited returns at once. This also runs from update
    // when the data is already a dictionary.
    isInit_ = true;
    for (StoreTab tab : {StoreGems, StoreFlowers, StoreCoins})
        addPackCards(tab);
    addRechargeCard();
}

// The button is centred on the card at y 100, scaled to 0.8 of its art. Missing art gives a zero
// size.
std::shared_ptr<CunstomButton> StoreView::priceButton(const ui::View& card, const std::string& title) {
    ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_green1.png");
    ui::Size size = normal ? normal->size() : ui::Size{};
    double width = size.width * 0.8, height = size.height * 0.8;
    auto button = ui::make<CunstomButton>(ui::Rect((card.frame().size.width - width) / 2, 100, width, height));
    button->setBackgroundImage(normal);
    button->setBackgroundImage(ImageCache::loadNamed("qy_btn_green2.png"), ui::Button::State::Highlighted);
    button->setTitle(title);
    button->setTitleFont({"ArialRoundedMTBold", 14});
    return button;
}

namespace {

ui::ViewPtr makeCard(double x, double y) {
    ui::ImagePtr shadow = ImageCache::loadNamed("qy_rectShadow.png");
    auto card = ui::make<ui::ImageView>(shadow);
    // Without the shadow art the card still takes 130 by 140, so the grid keeps its spacing.
    ui::Size size = shadow ? shadow->size() : ui::Size{130, 140};
    card->setFrame(ui::Rect(x, y, size.width, size.height));
    card->setUserInteractionEnabled(true);
    return card;
}

void addCentred(ui::View& card, const std::string& art, double lift) {
    ui::ImagePtr image = ImageCache::loadNamed(art);
    auto view = ui::make<ui::ImageView>(image);
    ui::Size size = image ? image->size() : ui::Size{};
    ui::Size cardSize = card.frame().size;
    // For a 130 by 140 card, 60 by 60 art and a lift of 32, the art lands at x 35, y 8.
    view->setFrame(ui::Rect(cardSize.width / 2 - size.width / 2, cardSize.height / 2 - lift - size.height / 2,
                            size.width, size.height));
    card.addSubview(view);
}

} // namespace

void StoreView::addPackCards(StoreTab tab) {
    const PageStyle& style = *styleOf(tab);
    std::vector<std::string> ids = productsOf(tab, myDic_);
    const auto& page = pages_[tab];
    // For example, 5 products make 3 rows, and the content height becomes 324 + 450 - 300 = 474.
    double rows = std::ceil(static_cast<double>(ids.size()) / 2);
    ui::Size content = page->contentSize();
    page->setContentSize({content.width, content.height + 150 * rows - 300});
    const Value& products = storeKitItems()["Consumables"];
    std::weak_ptr<View> weak = weak_from_this();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Value& product = products[ids[i]];
        // Two columns at x 14 and 156, with rows 150 apart from y 8. The fourth card (i = 3)
        // stands at 156, 158.
        ui::ViewPtr card = makeCard(14 + 142 * static_cast<double>(i % 2), 8 + 150 * static_cast<double>(i / 2));
        addCentred(*card, artName(style.art, i), style.artLift);
        auto amount = UILabelCreate::labelWithFrame(ui::Rect(0, 76, card->frame().size.width, 24),
                                                    {"ArialRoundedMTBold", 16}, UIColorCreate::brownColor(),
                                                    ui::TextAlignment::Center);
        // Coin cards show the converted coins. Every other tab shows the raw count with thousands
        // separators.
        amount->setText(tab == StoreCoins ? SystemInfo::formatNumber(coinsOf(product["Count"]))
                                          : Utils::addThousandsSeparator(product["Count"].intValue()));
        card->addSubview(amount);
        // The title is the price string from the server's data, the same one productsOf required
        // to be non-empty.
        auto button = priceButton(*card, myDic_[ids[i]].stringValue());
        button->setTag(static_cast<int>(i));
        const ButtonInfoPtr& info = button->btnInfo();
        info->setButtonIndex(32);
        info->setKey(ids[i]);
        // The value carries Count as an int, and coinsBuyCheck converts it back through coinsOf.
        info->setValue(product["Count"].intValue());
        bool coins = tab == StoreCoins;
        button->setOnTouchUpInside([weak, coins](ui::Button& tapped) {
            auto self = std::static_pointer_cast<StoreView>(weak.lock());
            const ButtonInfoPtr& tappedInfo = static_cast<CunstomButton&>(tapped).btnInfo();
            if (!self) return;
            if (coins)
                self->coinsBuyCheck(tappedInfo);
            else
                self->onClick(tappedInfo);
        });
        card->addSubview(button);
        page->addSubview(card);
        cards_[tab].push_back(card);
        buttons_[tab].push_back(button);
    }
}

void StoreView::addRechargeCard() {
    const auto& page = pages_[StoreRecharge];
    ui::Size content = page->contentSize();
    // The recharge page holds a single card, so its content height becomes 324 - 150 = 174.
    page->setContentSize({content.width, content.height - 150});
    ui::ViewPtr card = makeCard(14, 8);
    addCentred(*card, "qy_pay_icon.png", 32);
    auto button = priceButton(*card, "充值");
    button->setTag(0);
    button->btnInfo()->setButtonIndex(94);
    // Index 94 with value 4. The tap goes through onClickGoesTo, not through a lambda of this
    // file.
    button->btnInfo()->setValue(4);
    onClickGoesTo(*button, *this);
    card->addSubview(button);
    page->addSubview(card);
    cards_[StoreRecharge].push_back(card);
    buttons_[StoreRecharge].push_back(button);
}

void StoreView::onClick(const ButtonInfoPtr& info) {
    if (EventDelegate* target = eventDelegate()) target->buttonEventDelegate(info);
}

void StoreView::coinsBuyCheck(const ButtonInfoPtr& info) {
    double coins = static_cast<double>(coinsOf(Value(info->value())));
    // If the pack's coins plus the player's current coins stay below kCoinCap, the tap goes
    // straight on. Otherwise the player must confirm first.
    if (coins + General::userInfo[0].coins < kCoinCap) {
        onClick(info);
        return;
    }
    // Kept for alert. A newer over-cap tap replaces the older one.
    btnInfo_ = info;
    const auto& scene = MainView::getInstance();
    // Without a main view no alert shows and the purchase is not sent.
    if (!scene) return;
    std::string text = "游戏的金币上限为" + SystemInfo::formatNumber(static_cast<std::int64_t>(kCoinCap)) +
                       "，超过金币上限将自动扣除，您确定继续购买吗？";
    std::weak_ptr<View> weak = weak_from_this();
    capAlert_ = scene->showMessageWithCancel(text, nullptr, [weak](AlertView&, int index) {
        if (auto self = std::static_pointer_cast<StoreView>(weak.lock())) self->alert(index);
    });
}

void StoreView::alert(int index) {
    // Only button index 4 sends the kept tap. Any other index drops it.
    if (index == 4 && btnInfo_) onClick(btnInfo_);
}

void StoreView::setMoney(const std::string& money) {
    // Before update has made the label, this does nothing.
    if (moneyLabel_) moneyLabel_->setText("余额:" + money);
}

void StoreView::setFirstChargeFlag(bool flag) {
    // The label is made on the first call, so the first-charge state can be set again later. A
    // true flag hides it.
    if (!firstChargeLabel_) {
        firstChargeLabel_ = UILabelCreate::labelWithFrame(ui::Rect(170, QYGlobal::height() - 80, 120, 16),
                                                          {"ArialRoundedMTBold", 14}, ui::Color{1, 1, 0, 1},
                                                          ui::TextAlignment::Right);
        firstChargeLabel_->setText("首次购买");
        addSubview(firstChargeLabel_);
    }
    firstChargeLabel_->setHidden(flag);
}
