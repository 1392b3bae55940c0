#pragma once

#include "ui/View.h"

// A view dimmed black at alpha 0.4: the base of panels, alerts and the
// full-screen overlays that sit over the tower.
class ShowBaseView : public ui::View {
  public:
    void init(const ui::Rect& frame = {});

    // Whether the player's preferred language (the first of the user default
    // "AppleLanguages") is English, which titles with another font.
    static bool prefersEnglish();
};
