/*
 * Shows the fan menu over the scene and moves its six items between the close button and their
 * places on a half circle. show attaches the menu to the scene's root view and calls menuOpen.
 * menuClose can be reached from an item, from the close button or from a touch between them; it
 * gathers the items back, hides them and removes the view. Both animations lock the application's
 * touches through a counter, and the close completion, removeFromSuperview and the destructor each
 * release what is still held.
 */
#include "shell/MenuView.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"

#include "ui/Application.h"

#include <cmath>

namespace {

constexpr double kMenuWidth = 320;

} // namespace

MenuView::~MenuView() {
    // A menu dropped in the middle of its animation still gives the touches back.
    while (touchLocks_ > 0)
        unlockTouches();
}

ui::Point MenuView::openOffset(size_t i) {
    // Items are 36 degrees apart: item 0 sits at (-100, -40) from the close button's centre, item
    // 2 at about (-31, -135) and item 5 at (100, -40).
    double a = static_cast<double>(i) * M_PI / 5;
    return {kRadius * std::cos(M_PI - a), -kRadius * std::sin(a) - kLift};
}

void MenuView::init(MainView* scene) {
    scene_ = scene;
    double height = QYGlobal::height();
    View::init(ui::Rect(0, 0, kMenuWidth, height));
    setBackgroundColor(ui::Color::clear());
    menuOpen_ = false;
    buttonNames_.assign(kNames.begin(), kNames.end());

    ui::ImagePtr closeArt = ImageCache::loadNamed("qy_btn_close1.png");
    ui::Size closeSize = closeArt ? closeArt->size() : ui::Size{};
    // Centred across the 320-point width, with its bottom 1 point above the screen's bottom.
    ui::Rect closeFrame({(kMenuWidth - closeSize.width) / 2, height - closeSize.height - 1}, closeSize);
    closeButton_ = ui::make<CunstomButton>(closeFrame);
    closeButton_->setBackgroundImage(closeArt, ui::Button::State::Normal);
    closeButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_close2.png"),
                                     ui::Button::State::Highlighted);
    std::weak_ptr<View> weak = weak_from_this();
    closeButton_->setOnTouchUpInside([weak](ui::Button& button) {
        if (auto self = std::static_pointer_cast<MenuView>(weak.lock()))
            self->onButtonClick(static_cast<CunstomButton&>(button));
    });

    for (size_t i = 0; i < buttonNames_.size(); ++i) {
        const std::string& name = buttonNames_[i];
        // Every item starts hidden on the close button's frame, so opening springs it out from
        // there.
        auto item = ui::make<CunstomButton>(closeFrame);
        item->setBackgroundImage(ImageCache::loadNamed("qy_btn_menu_" + name + "1.png"),
                                 ui::Button::State::Normal);
        item->setBackgroundImage(ImageCache::loadNamed("qy_btn_menu_" + name + "2.png"),
                                 ui::Button::State::Highlighted);
        item->setHidden(true);
        item->setTag(static_cast<int>(i));
        item->btnInfo()->setButtonIndex(1);
        // Tag and value both hold the index, which lets the scene tell the items apart by value.
        item->btnInfo()->setValue(static_cast<int>(i));
        item->btnInfo()->setKey(name);
        item->setOnTouchUpInside([weak](ui::Button& button) {
            if (auto self = std::static_pointer_cast<MenuView>(weak.lock()))
                self->onMenuClick(static_cast<CunstomButton&>(button));
        });
        if (name == "self") {
            // The player's own figure on the button.
            const auto& playerInfo = MainView::setup().setup.getPlayerCitizenInfo;
            // The figure is added only when the callback is set and returns a player; otherwise
            // the button keeps just its art.
            if (OCCitizenInfoPtr player = playerInfo ? playerInfo() : nullptr) {
                auto figure = CitizenLayer::make(player);
                ui::Rect f = figure->frame();
                figure->setFrame(ui::Rect({0, -4}, f.size));
                figure->setValueForKeyPath("transform.scale", 0.8);
                item->layer().addSublayer(figure);
            }
        }
        menus_.push_back(item);
        addSubview(item);
    }
    // Added last, so the close button is drawn over the items piled beneath it.
    addSubview(closeButton_);
}

MainView* MenuView::scene() const {
    return scene_ != nullptr ? scene_ : MainView::instanceIfMade();
}

void MenuView::lockTouches() {
    ++touchLocks_;
    ui::Application::getInstance().beginIgnoringInteractionEvents();
}

void MenuView::unlockTouches() {
    // An unlock with no lock held does nothing, so the loops that drain the counter never end the
    // ignoring more times than it began.
    if (touchLocks_ == 0) return;
    --touchLocks_;
    ui::Application::getInstance().endIgnoringInteractionEvents();
}

void MenuView::show() {
    MainView* owner = scene();
    ui::ViewPtr root = owner != nullptr ? owner->controllerView() : nullptr;
    // Without a scene or its root view, the menu neither appears nor opens.
    if (!root) return;
    root->addSubview(shared_from_this());
    menuOpen();
}

void MenuView::menuOpen() {
    menuOpen_ = true;
    lockTouches();
    ui::Point centre = closeButton_->center();
    std::weak_ptr<View> weak = weak_from_this();
    ui::View::animateIntoSight(
        kDuration,
        [&] {
            for (size_t i = 0; i < menus_.size(); ++i) {
                menus_[i]->setHidden(false);
                ui::Point offset = openOffset(i);
                menus_[i]->setCenter({centre.x + offset.x, centre.y + offset.y});
            }
        },
        [weak](bool) {
            // The completion holds the menu weakly; if the menu is gone, its destructor has
            // already released the lock.
            if (auto self = std::static_pointer_cast<MenuView>(weak.lock())) self->unlockTouches();
        });
}

void MenuView::menuClose() {
    menuOpen_ = false;
    lockTouches();
    ui::Point centre = closeButton_->center();
    std::weak_ptr<View> weak = weak_from_this();
    ui::View::animate(
        kDuration,
        [&] {
            for (auto& item : menus_)
                item->setCenter(centre);
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<MenuView>(weak.lock());
            if (!self) return;
            // The items are hidden only once they are back on the close button, and the lock is
            // released before the view leaves.
            for (auto& item : self->menus_)
                item->setHidden(true);
            self->unlockTouches();
            self->removeFromSuperview();
        });
}

void MenuView::onMenuClick(CunstomButton& item) {
    auto keep = shared_from_this();
    if (MainView* owner = scene()) owner->onClick(item);
    // The scene gets the tap first; the menu then closes only if it is still open, so a second tap
    // during closing starts no second close.
    if (menuOpen_) menuClose();
}

void MenuView::onButtonClick(CunstomButton&) {
    auto keep = shared_from_this();
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    if (menuOpen_) menuClose();
}

void MenuView::touchesEnded(const ui::Touch&) {
    // Touches on an item end in the item; what reaches the menu fell between them.
    if (menuOpen_) menuClose();
}

void MenuView::removeFromSuperview() {
    auto keep = shared_from_this();
    // Locks still held, such as one from an animation that has not finished, are released before
    // detaching; keep holds the menu alive until this returns.
    while (touchLocks_ > 0)
        unlockTouches();
    View::removeFromSuperview();
}
