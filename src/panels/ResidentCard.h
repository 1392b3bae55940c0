#pragma once

#include "controller/OCCitizenInfo.h"

#include <memory>

#include "ui/Geometry.h"

#include <string>

class CitizenImageDowloadDelegate;
class CitizenLayer;
class CunstomButton;
namespace ui {
class ScrollView;
}

// The content of a resident's card (264 × 126) in the recruitment result and
// the famous residents lists: the name in its category's colour, the figure
// at 1.2 facing right (behind the name, into whose line a tall hat reaches),
// the three staff skills in the positions' colours, a separator and the
// dream job.
class ResidentCard {
  public:
    static constexpr double kWidth = 264;
    static constexpr double kHeight = 126;
    static constexpr double kStep = 143; // from one card's top to the next
    static constexpr double kContentWidth = 278;
    static constexpr double kContentHeight = 296; // enough for two cards

    // The frame of card n (from 1) in the list.
    static double top(int n) { return 5 + kStep * (n - 1); }
    // The list's content height for that many cards.
    static double contentHeight(int cards) { return kContentHeight + kStep * (cards > 2 ? cards - 2 : 0); }

    // The list of cards at (21, 70), 278 × 286: clear, no indicators, fast
    // deceleration, content for two cards.
    static std::shared_ptr<ui::ScrollView> makeList();
    // Card n (from 1): a button of the card's size at its place in the list.
    static std::shared_ptr<CunstomButton> makeCard(int n);
    // A button on the panel's bottom line (y 375) with its images, its title
    // upper-cased (14 pt, 16 for English players) and its ButtonInfo code.
    static std::shared_ptr<CunstomButton> bottomButton(const ui::Rect& frame, const std::string& normal,
                                                       const std::string& highlighted,
                                                       const std::string& disabled, int title,
                                                       int buttonIndex);

    // Fills the card. Given a delegate, the figure (with `userInfo`) reports
    // to it whether its art is there instead of fetching it itself.
    static std::shared_ptr<CitizenLayer> fill(CunstomButton& card, const OCCitizenInfoPtr& resident,
                                              CitizenImageDowloadDelegate* delegate = nullptr,
                                              int userInfo = 0);
};
