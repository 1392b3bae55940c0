#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gallery {

// One text of a screen as it was laid out: where it stands on the screen
// (points), the text, whether it fits its bounds, its colour.
struct TextRecord {
    std::string owner; // the class of the view that holds it
    std::string text;
    ui::Rect frame;       // the layer's bounds on the screen
    ui::Rect inked;       // where the laid-out text stands on the screen
    bool fits = true;     // the whole text within its bounds, nothing cut
    bool clipped = false; // cut by a scrolling list around it (a row half out of view)
    ui::Color color;
    bool opened = false;  // part of what the screen opened (not the scene behind it)
    bool scrolls = false; // in scrolling content (the tower, a list), which passes under what stands still
    bool hint = false;    // in a guide hint bubble, which points at what it lies over
    bool roof = false;    // on the tower's roof (its caption and the next floor's price)
    bool title = false;   // a panel's title
    int order = 0;        // drawing order: a higher order is drawn later, on top

    // A button's title or a styled text, whose box is the view's: only the
    // readability check reads these.
    bool readOnly = false;
};

// A picture or a colour that a screen drew, where its ink stands: what a
// text may lie under, what casts a shadow, what strikes a price through.
// Those of the views a screen opened, and those of the tower's floors.
struct Piece {
    std::string owner;    // the class of the view that draws it
    ui::Rect ink;         // the box of its ink on the screen (points), cut to what is in view
    int order = 0;        // drawing order, as the texts'
    int view = -1;        // the index in Screen::shown of the opened view it belongs to; -1: the scene's
    bool hint = false;    // in a guide hint bubble
    bool picture = false; // a picture (else a colour)
    // Most of its ink lets what lies under it show through (a shadow, a
    // haze, a dimming colour): it darkens what it lies on, it hides nothing.
    bool translucent = false;
    bool evenTint = false; // translucent in one tint throughout (a shape, not a gradient's shade)
    bool scrolls = false;  // in scrolling content (the tower, a list), as the texts'
    // Of the elevator, whose car stops in front of the floors' numbers on its shaft.
    bool elevator = false;
};

// A side button of the scene on the screen, in the same drawing order.
struct SideButton {
    ui::Rect frame;
    int order = 0;
    // Stands at the right edge over the floors' status bars (the to-do
    // button): their texts, scrolling or not, keep clear of it.
    bool overBars = false;
};

// A screen of the gallery: its name, the phone's height and what it showed.
struct Screen {
    std::string name; // the class shown, or the popup's name
    int height = 480; // 480 or 568 points
    int scale = 2;    // 2, or 1 for a few screens
    std::string file; // the PNG, relative to the gallery folder
    std::vector<TextRecord> texts;
    std::vector<SideButton> sideButtons; // the scene's side buttons
    std::vector<ui::Rect> shown;         // the frames of the views opened for this screen
    std::vector<Piece> pieces;           // the pictures and colours of what it opened
    SideButton goodsBar;                 // the scene's goods bar (no frame: not shown)
    // The rendered pixels (at the screen's scale), 0xAARRGGBB.
    int pixelWidth = 0, pixelHeight = 0;
    std::vector<std::uint32_t> pixels;
};

// Every screen of the gallery, rendered once for the whole program (the
// first call renders them and writes the pictures and the index page).
const std::vector<Screen>& screens();
// The class names the scene can open, for the index's coverage.
const std::vector<std::string>& registeredNames();
// The gallery folder (build-asan/gallery).
std::string galleryDir();

} // namespace gallery
