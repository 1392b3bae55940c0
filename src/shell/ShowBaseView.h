#pragma once

#include <string>

#include "ui/View.h"

// A view dimmed black at alpha 0.4: the base of panels, alerts and the
// full-screen overlays that sit over the tower.
class ShowBaseView : public ui::View {
  public:
    void init(const ui::Rect& frame = {});

    // Whether the player's preferred language (the first of the user default
    // "AppleLanguages") is English, which titles with another font.
    static bool prefersEnglish();

  protected:
    // The overlay's pop-in: its scale through 0, 1.2 and 1 under `key`.
    void popIn(const std::string& key);
};
