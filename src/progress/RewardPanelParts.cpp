/*
 * Shared builders for the reward panels: a stretched board image, and a button that reports its
 * code to the scene's delegate and then runs a panel-specific action.
 */
#include "progress/RewardPanelParts.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"

#include "controller/EventDelegate.h"

#include "ui/ImageView.h"

namespace RewardPanelParts {

void addBoard(ui::View& panel, const ui::Rect& frame) {
    auto board = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_box_mark_bkg.png", 20, 20));
    board->setFrame(frame);
    panel.addSubview(board);
}

std::shared_ptr<CunstomButton> addButton(ui::View& panel, const std::string& normal,
                                         const std::string& pressed, const std::string& title, double centreX,
                                         double top, int code, std::function<void(ui::View&)> after) {
    ui::ImagePtr art = ImageCache::loadNamed(normal);
    // Without its art, the button falls back to 90 by 34 points.
    ui::Size size = art ? art->size() : ui::Size{90, 34};
    // The button is centred on centreX: at 90 points wide and centreX 160, it starts at x 115.
    auto button = ui::make<CunstomButton>(ui::Rect(centreX - size.width / 2, top, size.width, size.height));
    button->setBackgroundImage(art);
    button->setBackgroundImage(ImageCache::loadNamed(pressed), ui::Button::State::Highlighted);
    button->setTitle(title);
    button->setTitleFont({"ArialRoundedMTBold", 14});
    button->btnInfo()->setButtonIndex(code);
    // The panel is held weakly so the button keeps no panel alive; a tap after the panel is gone
    // does nothing.
    std::weak_ptr<ui::View> weak = panel.weak_from_this();
    button->setOnTouchUpInside([weak, after = std::move(after)](ui::Button& tapped) {
        auto self = weak.lock();
        if (!self) return;
        MainView* scene = MainView::instanceIfMade();
        // The delegate hears the tap before after runs, so an action that removes the panel comes
        // second.
        if (scene != nullptr && scene->delegate() != nullptr)
            scene->delegate()->buttonEventDelegate(static_cast<CunstomButton&>(tapped).btnInfo());
        if (after) after(*self);
    });
    panel.addSubview(button);
    return button;
}

} // namespace RewardPanelParts
