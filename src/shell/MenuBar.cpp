/*
 * Builds the bottom money bar and keeps its coin and gem numbers in step with the values it is
 * given. init lays out the art, the menu button, the two labels and two wide charge buttons. Each
 * button is made by addButton, so a tap goes to onMenu or onChange and from there to the scene's
 * onClick. setCoins and setGems compare the new value with the stored one to choose whether to
 * play the one-shot coin or gem animation, and they pulse the label every time. Gain and cost
 * labels from addMoneyLabel and frame animations from playOnce each remove themselves when they
 * end.
 */
#include "shell/MenuBar.h"

#include "shell/AlertGuideView.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"

#include "model/Utils.h"

#include "ui/Application.h"

#include <cstdio>

namespace {

constexpr double kMenuBarWidth = 320;
const ui::Font kMoneyFont{"Arial-BoldMT", 14};
const ui::Font kGainFont{"MarkerFelt-Wide", 20};

// Fills a printf-style pattern with one number: "animate2_%02d.png" with 7 gives
// "animate2_07.png", and snprintf cuts anything past 31 characters.
std::string numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::shared_ptr<ui::Label> moneyLabel(const ui::Rect& frame) {
    auto label = ui::make<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(kMoneyFont);
    return label;
}

// An image view that plays `frames` once in `duration` and leaves after it.
void playOnce(ui::View& on, std::vector<ui::ImagePtr> frames, ui::Point origin, double duration) {
    // Nothing is shown when there are no frames or the first one is missing, because the first
    // frame gives the view its size.
    if (frames.empty() || !frames.front()) return;
    auto view = ui::make<ui::ImageView>(frames.front());
    view->setFrame(ui::Rect(origin, frames.front()->size()));
    view->setAnimationImages(std::move(frames));
    view->setAnimationDuration(duration);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    on.addSubview(view);
    std::weak_ptr<ui::View> weak = view;
    ui::Application::getInstance().runLoop().performAfter(
        duration, view.get(), "remove",
        [weak] {
            if (auto v = weak.lock()) v->removeFromSuperview();
        },
        platform::RunLoopMode::Common);
}

} // namespace

void MenuBar::init(MainView* scene) {
    scene_ = scene;
    double height = QYGlobal::height();
    // The bar starts 50 above the bottom but is 60 high, so its last 10 points lie below the
    // screen; on a 480-high screen its frame is 0, 430, 320, 60.
    View::init(ui::Rect(0, height - 50, kMenuBarWidth, 60));
    setBackgroundColor(ui::Color::clear());
    for (int i = 1; i <= 8; ++i)
        coinAnimationImagesArray_.push_back(ImageCache::loadNamed(numbered("animate1_%d.png", i)));

    ui::ImagePtr coinsArt = ImageCache::loadNamed("qy_coinsCharge.png");
    left_ = ui::make<ui::ImageView>(coinsArt);
    left_->setFrame(ui::Rect({4, 4}, coinsArt ? coinsArt->size() : ui::Size{}));
    addSubview(left_);
    ui::ImagePtr gemsArt = ImageCache::loadNamed("qy_gemsCharge.png");
    right_ = ui::make<ui::ImageView>(gemsArt);
    ui::Size gemsSize = gemsArt ? gemsArt->size() : ui::Size{};
    // Right-aligned with a 4-point margin: a 40-wide image lands at x 276.
    right_->setFrame(ui::Rect({kMenuBarWidth - gemsSize.width - 4, 4}, gemsSize));
    addSubview(right_);

    ui::ImagePtr menuArt = ImageCache::loadNamed("btn_menu1.png");
    ui::Size menuSize = menuArt ? menuArt->size() : ui::Size{};
    // Centred across the bar and raised 2 points above its top; this is the only button wired to
    // onMenu.
    menuButton_ = addButton(ui::Rect({(kMenuBarWidth - menuSize.width) / 2, -2}, menuSize), 0, 0, true);
    menuButton_->setBackgroundImage(menuArt, ui::Button::State::Normal);
    menuButton_->setBackgroundImage(ImageCache::loadNamed("btn_menu2.png"), ui::Button::State::Highlighted);

    coinsLabel_ = moneyLabel(ui::Rect(40, 23, 90, 14));
    addSubview(coinsLabel_);
    gemsLabel_ = moneyLabel(ui::Rect(196, 23, 80, 14));
    addSubview(gemsLabel_);

    // Over the numbers and the pictures: the whole end of the bar charges.
    coinsCharge_ = addButton(ui::Rect(0, 0, 120, 60), 1, 23, false);
    // These are added last, so they sit above the labels and the art and catch touches over them.
    gemsCharge_ = addButton(ui::Rect(200, 0, 120, 60), 31, 0, false);
}

std::shared_ptr<CunstomButton> MenuBar::addButton(const ui::Rect& frame, int code, int value, bool menu) {
    auto button = ui::make<CunstomButton>(frame);
    button->btnInfo()->setButtonIndex(code);
    button->btnInfo()->setValue(value);
    // The tap handler holds the bar only weakly, so the buttons do not keep it alive and a tap
    // after the bar is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak, menu](ui::Button& tapped) {
        auto self = std::static_pointer_cast<MenuBar>(weak.lock());
        if (!self) return;
        if (menu)
            self->onMenu(static_cast<CunstomButton&>(tapped));
        else
            self->onChange(static_cast<CunstomButton&>(tapped));
    });
    addSubview(button);
    return button;
}

MainView* MenuBar::scene() const {
    // Without a scene given to init, the player's scene is used if one exists; callers must handle
    // a null result.
    return scene_ != nullptr ? scene_ : MainView::instanceIfMade();
}

void MenuBar::pulse(ui::Label& label) {
    // Dropping the running animation first makes quick successive changes restart the pulse rather
    // than stack; the scale peaks at 1.4 after 0.2 s and returns.
    label.layer().removeAllAnimations();
    ui::AnimationPtr swell = ui::Animation::basic("transform.scale");
    swell->setBy(0.4);
    swell->setDuration(0.2);
    swell->setAutoreverses(true);
    label.layer().addAnimation(swell, "scale");
}

void MenuBar::setCoins(int coins) {
    coinsLabel_->setText(Utils::addThousandsSeparator(coins));
    // The comparison uses the old value, so the coin spins only on a rise; the first positive
    // value counts as a rise from 0.
    if (coins > coins_) addCoinsAnimation();
    pulse(*coinsLabel_);
    coins_ = coins;
}

void MenuBar::setGems(int gems) {
    gemsLabel_->setText(Utils::addThousandsSeparator(gems));
    if (gems > gems_) addGemsAnimation();
    pulse(*gemsLabel_);
    gems_ = gems;
    // Runs after gems_ is stored, so the callback sees the new count; an unset callback is
    // skipped.
    if (const auto& check = MainView::setup().setup.checkIAPReward) check();
}

void MenuBar::addCoinsAnimation() {
    playOnce(*this, coinAnimationImagesArray_, {3, 3}, kCoinSpin);
}

void MenuBar::addGemsAnimation() {
    std::vector<ui::ImagePtr> frames;
    for (int i = 1; i <= 12; ++i)
        frames.push_back(ImageCache::loadNamed(numbered("animate2_%02d.png", i)));
    playOnce(*this, std::move(frames), {250, -20}, kGemsSparkle);
}

void MenuBar::addMoneyLabel(const std::string& text, bool overGems, double y, double dy, bool grows) {
    auto label = ui::make<ui::Label>(ui::Rect(0, 0, 0, 0));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(kGainFont);
    label->setText(text);
    label->sizeToFit();
    double width = label->frame().size.width;
    // Over the coins the label starts at x 34; over the gems its right edge sits 34 in, so a
    // 50-wide label starts at 236.
    label->setFrame(ui::Rect({overGems ? kMenuBarWidth - width - 34 : 34, y}, label->frame().size));
    // Placed below the coin art, so the art covers the label where they overlap.
    insertSubviewBelow(label, left_.get());

    ui::AnimationPtr move = ui::Animation::basic("transform.translation.y");
    move->setFrom(0.0);
    move->setTo(dy);
    move->setDuration(kGainDuration);
    move->setRemovedOnCompletion(false);
    move->setFillForwards(true);
    std::weak_ptr<ui::View> weak = label;
    move->setOnStop([weak](ui::Animation&, bool) {
        if (auto l = weak.lock()) l->removeFromSuperview();
    });
    ui::AnimationPtr fade = ui::Animation::keyframe("opacity");
    fade->setValues({1.0, 0.6});
    // Opacity stays at 1 for the first 30% of the run and then falls to 0.6; fill forwards keeps
    // the end state until the stop handler removes the label.
    fade->setKeyTimes({0.3, 1.0});
    fade->setDuration(kGainDuration);
    fade->setRemovedOnCompletion(false);
    fade->setFillForwards(true);
    label->layer().addAnimation(move, "move");
    label->layer().addAnimation(fade, "opacity");
    if (grows) {
        ui::AnimationPtr swell = ui::Animation::keyframe("transform.scale");
        swell->setValues({1.0, 1.3});
        swell->setKeyTimes({0.8, 1.0});
        swell->setDuration(kGainDuration);
        swell->setRemovedOnCompletion(false);
        swell->setFillForwards(true);
        label->layer().addAnimation(swell, "scale");
    }
}

void MenuBar::addCollectionAnimation(long long amount) {
    addMoneyLabel("+ " + std::to_string(amount), false, 10, -kGainRise, true);
}

void MenuBar::addGemsAnimation(long long amount) {
    addMoneyLabel("+ " + std::to_string(amount), true, 10, -kGainRise, true);
}

void MenuBar::costGoodsAnimation(long long amount) {
    // Positive amounts get a "+" with no space, as in "+5"; zero and losses show as "0" or "-3".
    std::string text = amount > 0 ? "+" + std::to_string(amount) : std::to_string(amount);
    // 4 points below the top of the screen, beside the goods bar.
    addMoneyLabel(text, false, -426 - QYGlobal::gap(), kGainRise, false);
}

void MenuBar::removeHintBubble() {
    MainView* owner = scene();
    if (owner == nullptr) return;
    for (const auto& view : subviews()) {
        // Only a guide view that is a direct child counts, and the scene is asked once even when
        // there are several.
        if (dynamic_cast<AlertGuideView*>(view.get()) != nullptr) {
            owner->removeAlertMessageAtOnce();
            return;
        }
    }
}

void MenuBar::onMenu(CunstomButton& button) {
    // Held so the bar survives the scene's handler even if that handler removes it; the bubble is
    // cleared before the scene handles the tap, whereas onChange clears it afterwards.
    auto keep = shared_from_this();
    removeHintBubble();
    if (MainView* owner = scene()) owner->onClick(button);
}

void MenuBar::onChange(CunstomButton& button) {
    auto keep = shared_from_this();
    if (MainView* owner = scene()) owner->onClick(button);
    removeHintBubble();
}
