/*
 * Shows figures a player can buy and figures already owned as two stacked scroll views of cards,
 * with a two-tab strip choosing which one is visible. update builds both scroll views and the
 * tabs, then calls initView, which reads "list" and "list2" from the stored data into cards. Each
 * card's button carries a ButtonInfo that onClick hands to the main view. Figures are drawn
 * lazily: card records a board and a resident id per scroll view. makeFiguresInSight, run once
 * after building and again on every offset change, draws each board near the visible area and
 * drops it from the pending list.
 */
#include "panels/CitizensPurcharseView.h"

#include "panels/ResidentKit.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/GameConvert.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

// An entry without a readable id is skipped. A positive coin price wins: coins 0 with gems 20
// gives a gem offer of 20, while coins 500 gives a coin offer of 500 whatever the gems.
std::optional<CitizensPurcharseView::Offer> CitizensPurcharseView::readOffer(const platform::Value& entry) {
    std::optional<int> id = residentkit::readId(entry["citizenId"]);
    if (!id) return std::nullopt;
    int coins = residentkit::readInt(entry["coins"]);
    int gems = residentkit::readInt(entry["gems"]);
    Offer offer;
    offer.citizenId = *id;
    offer.coins = coins > 0;
    offer.price = offer.coins ? coins : gems;
    return offer;
}

// Cards sit two to a row at 150 per row. So 3 cards take 2 rows and a height of 324 + 300 - 300 =
// 324, and 0 cards give 24.
double CitizensPurcharseView::contentHeight(std::size_t cards) {
    return 324 + 150 * static_cast<double>((cards + 1) / 2) - 300;
}

bool CitizensPurcharseView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void CitizensPurcharseView::update(const platform::Value& info) {
    myDic_ = info;
    setViewTitle("更换形象");
    currentSelectedType_ = 0;
    // On that device both views move 30 down and grow by the gap less 30.
    double down = QYGlobal::isiPhone5() ? 30 : 0;
    double grow = QYGlobal::isiPhone5() ? QYGlobal::gap() - 30 : 0;
    // Both scroll views share one frame, and only one is visible at a time.
    for (auto* scroll : {&scrollView_, &scrollView2_}) {
        *scroll = ui::make<ui::ScrollView>(ui::Rect(12, 86 + down, 296, 306 + grow));
        (*scroll)->setContentSize({290, 324});
        (*scroll)->setShowsScrollIndicators(false);
        (*scroll)->setDecelerationRate(ui::ScrollView::kDecelerationFast);
        (*scroll)->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<View> weak = weak_from_this();
        (*scroll)->addOffsetObserver([weak, observed = scroll->get()](ui::Point) {
            if (auto self = std::static_pointer_cast<CitizensPurcharseView>(weak.lock()))
                self->makeFiguresInSight(*observed);
        });
        addSubview(*scroll);
    }
    // The owned view starts hidden, matching tab 0.
    scrollView2_->setHidden(true);
    // initView fills both scroll views, so it has to run after they are made.
    addTopButtons();
    initView();
}

void CitizensPurcharseView::addTopButtons() {
    TabStrip::Style style = TabStrip::Style::onTitleStrip(5, 160, 150);
    ui::Color pink = UIColorCreate::r(252, 88, 153), brown = UIColorCreate::lightBrown();
    std::weak_ptr<View> weak = weak_from_this();
    tabs_ = ui::make<TabStrip>(
        style, std::vector<TabStrip::Tab>{{"个性形象", pink, pink}, {"已有形象", brown, brown}},
        currentSelectedType_, [weak](int tab) {
            if (auto self = std::static_pointer_cast<CitizensPurcharseView>(weak.lock()))
                self->onTitleClick(tab);
        });
    for (std::size_t i = 0; i < tabs_->buttons().size(); ++i) {
        const auto& button = tabs_->buttons()[i];
        button->setTag(static_cast<int>(i));
        button->setTitleFont({"ArialRoundedMTBold", 12});
        auto slot = ui::make<ui::ImageView>(nullptr);
        slot->setFrame(ui::Rect(30, 6, 0, 0));
        button->addSubview(slot);
    }
    addSubview(tabs_);
}

void CitizensPurcharseView::onTitleClick(int tab) {
    // Only tabs 0 and 1 exist; a repeat tap or any other value does nothing.
    if (tab == currentSelectedType_ || tab < 0 || tab > 1) return;
    if (GuideSeam::needGuide()) GuideSeam::showGuide(5, 0);
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    if (tabs_ && tabs_->selectedIndex() != tab) tabs_->select(tab);
    currentSelectedType_ = tab;
    const auto& shown = tab == 0 ? scrollView_ : scrollView2_;
    const auto& hidden = tab == 0 ? scrollView2_ : scrollView_;
    // The view being shown is reset to its top, while the hidden one keeps its offset.
    shown->setContentOffset({0, 0});
    shown->setHidden(false);
    hidden->setHidden(true);
}

void CitizensPurcharseView::header(ui::ScrollView& scroll, const std::string& text) {
    auto left = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_change_star.png"));
    left->setFrame(ui::Rect({39, 2}, left->frame().size));
    scroll.addSubview(left);
    auto right = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_change_star.png"));
    right->setFrame(ui::Rect({238, 2}, right->frame().size));
    // The right star is the left one mirrored by a negative x scale.
    ui::Transform mirrored = right->layer().transform();
    mirrored.sx = -1; // "transform.scale.x"
    right->layer().setTransform(mirrored);
    scroll.addSubview(right);
    auto label = UILabelCreate::labelWithFrame(ui::Rect(54, 3, 190, 14), {"ArialRoundedMTBold", 13},
                                               UIColorCreate::r(246, 118, 48), ui::TextAlignment::Center);
    label->setText(text);
    scroll.addSubview(label);
    auto sep = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_shop_sep.png"));
    // The separator is centred on x = 153.
    sep->setFrame(ui::Rect({153 - sep->frame().size.width / 2, 20}, sep->frame().size));
    scroll.addSubview(sep);
}

std::shared_ptr<CunstomButton> CitizensPurcharseView::card(ui::ScrollView& scroll, std::size_t index,
                                                           int citizenId) {
    auto board = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_citizen_buy_board.png"));
    // Cards go two to a row, 133 apart across and 136 down. Card 3, for example, lands at (165,
    // 169).
    double x = 32 + 133 * static_cast<double>(index % 2), y = 33 + 136 * static_cast<double>(index / 2);
    board->setFrame(ui::Rect({x, y}, board->frame().size));
    board->setUserInteractionEnabled(true);
    scroll.addSubview(board);

    auto button = ui::make<CunstomButton>(ui::Rect(6, 85, 93, 30));
    // The tag is the card's place within its own view, so both views count from 0.
    button->setTag(static_cast<int>(index));
    button->setTitleEdgeInsets({0, 10, 0, 0});
    button->setTitleFont({"ArialRoundedMTBold", 14});
    button->setTitleColor(ui::Color::white());
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<CitizensPurcharseView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    board->addSubview(button);

    // The board is held weakly; if it is gone, makeFiguresInSight drops its entry instead of
    // drawing it.
    figuresOf(scroll).push_back({board, citizenId});
    return button;
}

std::vector<CitizensPurcharseView::Figure>& CitizensPurcharseView::figuresOf(const ui::ScrollView& scroll) {
    // Any scroll view other than scrollView2_ maps to the sale list.
    return &scroll == scrollView2_.get() ? ownedFigures_ : saleFigures_;
}

std::size_t CitizensPurcharseView::figuresToMake(const ui::ScrollView& scroll) const {
    // Counts the figures in the given view that are still waiting to be drawn.
    return (&scroll == scrollView2_.get() ? ownedFigures_ : saleFigures_).size();
}

void CitizensPurcharseView::makeFiguresInSight(ui::ScrollView& scroll) {
    std::vector<Figure>& figures = figuresOf(scroll);
    if (figures.empty()) return;
    // The near band reaches one view height above and below the visible bounds. Bounds at y 0 and
    // 306 high give a band from -306 to 612.
    const ui::Rect sight = scroll.bounds();
    const ui::Rect near(sight.origin.x, sight.origin.y - sight.size.height, sight.size.width,
                        3 * sight.size.height);
    // Drawn figures and dead boards leave the list, so each figure is added once. Boards outside
    // the band stay for a later scroll.
    std::erase_if(figures, [&near](const Figure& figure) {
        std::shared_ptr<ui::View> board = figure.board.lock();
        if (!board) return true;
        if (!board->frame().intersects(near)) return false;
        board->layer().addSublayer(residentkit::figure(
            GameConvert::getInstance().getCitizenInfoWithId(figure.citizenId), {26, 6}, 1.2));
        return true;
    });
}

void CitizensPurcharseView::initView() {
    // All four lists are cleared, so the buttons and pending figures reflect only this call's
    // cards.
    saleButtons_.clear();
    ownedButtons_.clear();
    saleFigures_.clear();
    ownedFigures_.clear();

    header(*scrollView_, "特色形象会让你更加与众不同");
    std::vector<Offer> offers;
    const platform::Value& list = myDic_["list"];
    for (std::size_t i = 0; list.isArray() && i < list.count(); ++i)
        if (auto offer = readOffer(list.at(i))) offers.push_back(*offer);
    // The height counts readable offers, not the raw list size.
    scrollView_->setContentSize({scrollView_->frame().size.width, contentHeight(offers.size())});
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const Offer& offer = offers[i];
        auto button = card(*scrollView_, i, offer.citizenId);
        button->setBackgroundImage(ImageCache::loadNamed("qy_btn_orange1.png"));
        button->setBackgroundImage(ImageCache::loadNamed("qy_btn_orange2.png"),
                                   ui::Button::State::Highlighted);
        button->setTitle(std::to_string(offer.price));
        // A buy button carries the price as value, the resident id as value2, and type 2 for coins
        // or 1 for gems.
        button->btnInfo()->setButtonIndex(kBuyIndex);
        button->btnInfo()->setValue(offer.price);
        button->btnInfo()->setValue2(offer.citizenId);
        button->btnInfo()->setType(offer.coins ? 2 : 1);
        ui::ImagePtr icon = ImageCache::loadNamed(offer.coins ? "qy_show_coin.png" : "qy_show_gems.png");
        ui::Size size = icon ? icon->size() : ui::Size{};
        auto iconView = ui::make<ui::ImageView>(icon);
        iconView->setFrame(ui::Rect(10, 4, size.width * 0.7, size.height * 0.7));
        // The icon passes touches on to the button beneath it.
        iconView->setUserInteractionEnabled(false);
        button->addSubview(iconView);
        saleButtons_.push_back(button);
    }

    header(*scrollView2_, "已经购买过的形象");
    std::vector<int> owned;
    const platform::Value& list2 = myDic_["list2"];
    for (std::size_t i = 0; list2.isArray() && i < list2.count(); ++i)
        if (auto id = residentkit::readId(list2.at(i))) owned.push_back(*id);
    scrollView2_->setContentSize({scrollView2_->frame().size.width, contentHeight(owned.size())});
    for (std::size_t i = 0; i < owned.size(); ++i) {
        auto button = card(*scrollView2_, i, owned[i]);
        button->setBackgroundImage(ImageCache::loadNamed("qy_btn_green1.png"));
        button->setBackgroundImage(ImageCache::loadNamed("qy_btn_green2.png"),
                                   ui::Button::State::Highlighted);
        button->setTitle("更换形象");
        // An owned button carries only the resident id, as its value.
        button->btnInfo()->setButtonIndex(kUseIndex);
        button->btnInfo()->setValue(owned[i]);
        ownedButtons_.push_back(button);
    }
    // The first figures are drawn here, because no scroll has happened yet to trigger the
    // observers.
    makeFiguresInSight(*scrollView_);
    makeFiguresInSight(*scrollView2_);
}

void CitizensPurcharseView::onClick(CunstomButton& button) {
    // Only a delegate that is a MainView receives the info; for any other delegate the tap is
    // dropped.
    if (auto* scene = dynamic_cast<MainView*>(delegate())) scene->btnInfo(button.btnInfo());
}

void CitizensPurcharseView::drawbackGround() {
    PanelBackground::drawWhiteList(*this, QYGlobal::gap());
}
