#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/View.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

class CairoCanvas;

// Draws a view tree (the window) with its presentation values at the run
// loop's time into a cairo ARGB32 surface of (width × height) × scale
// pixels, kept from one render to the next. A render redraws only the
// damage: the screen boxes, old and new, of every layer whose place,
// transform, opacity, clip, order or picture changed since the last render
// (animations included), and of every layer that left the picture. Each
// rectangle of the damage is drawn on its own, clipped to it, with the
// layers that meet it. A rectangle never cuts through a layer whose pixels
// would come out differently when cut (antialiased edges, scaled or turned
// pictures, text): it grows to take such a layer whole. Damage that an
// opaque layer drawn above it holds whole is no damage. So the picture is
// pixel for pixel what drawing it whole gives. Both hosts draw through it.
class Compositor {
  public:
    // Device pixels: (x, y) and size.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
        friend bool operator==(const PixelRect&, const PixelRect&) = default;
    };

    Compositor(ViewPtr root, Size screenSize, double scale);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return scale_; }

    // Something changed since the last render, or an animation moved meanwhile.
    bool needsRedraw() const;
    // Something changed since the last render, not counting animations.
    bool hasChanges() const { return !drawn_ || Layer::changeCount() != drawnChangeCount_; }
    // Redraws the damage; returns its rectangles (disjoint), none when the
    // picture is unchanged. The first render draws everything.
    const std::vector<PixelRect>& render();
    // Redraws the whole picture; returns one rectangle, the picture's.
    const std::vector<PixelRect>& renderAll();
    // Renders only when needed; true when it drew anything.
    bool renderIfNeeded();
    // Whether its pictures are what the player sees as the game goes on (a
    // window's): each layer it draws then notes the state it drew it in, or
    // that it lay hidden (Layer::shown), and touches go by that
    // (Layer::touchesGoByTheScreen) while this compositor lives.
    void setShowsTheScreen(bool shows);

    // The colour of one pixel of the last render (opaque).
    Color pixel(int x, int y) const;
    bool writePng(const std::string& path) const;
    // The same into a file opened for writing (left open).
    bool writePng(std::FILE* file) const;

  private:
    // What the last render drew of one layer.
    struct Drawn {
        cairo_matrix_t matrix;
        Rect clip;
        double opacity = 1;
        bool group = false; // drawn as one translucent group
        std::uint64_t version = 0;
        std::uint64_t treeVersion = 0;
        std::uint64_t contentsFrame = 0; // the picture an animating view showed
        PixelRect box;                   // the pixels it may touch
        std::uint64_t pass = 0; // the render that saw it last
        // Its sublayers as the last walk through them found them: where they
        // lie on screen (unclipped) under `walkMatrix`, whether any of them
        // was animating then, and the subtree's stamp.
        cairo_matrix_t walkMatrix;
        std::optional<Rect> sublayers;
        bool sublayersQuiet = false;
        std::uint64_t subtreeStamp = 0;
        // How the last walk reached it, and what it found: a subtree that
        // has not changed since, with no animation in it, reached the same
        // way, is taken as it was from the last render's list.
        cairo_matrix_t parent;
        bool mayCover = false;
        std::uint64_t stamp = 0;
        bool quietSubtree = false;
        std::optional<Rect> reachBox;
        size_t entry = 0; // its index in the list of the render that saw it last
        // The render that took its subtree whole (its sublayers' records keep
        // the pass that last walked them).
        std::uint64_t reused = 0;
    };
    // What a layer and its sublayers may cover on screen (unclipped, device
    // pixels), and whether that holds while nothing in the subtree changes:
    // no animation runs in it.
    struct Reach {
        std::optional<Rect> box;
        bool quiet = true;
    };
    // One layer of this render, in drawing order; its sublayers follow it.
    struct Entry {
        const Layer* layer;
        std::uint64_t id;
        Rect bounds;
        double opacity;
        cairo_matrix_t matrix;
        bool visible;    // its own drawing meets the screen
        PixelRect box;   // the pixels its own drawing may touch
        PixelRect reach; // the pixels it and its sublayers may touch
        size_t end;      // the index after its sublayers
        // Pixels its own drawing paints fully opaque on whatever lies under
        // it (an opaque colour, or a picture if it is opaque): empty if none.
        PixelRect cover;
        bool coverIfOpaque = false; // its picture was not decoded: it covers if it is opaque
        Drawn* drawn;       // its record (the map's elements stay where they are)
        bool whole = false; // its own drawing must not be cut
        bool group = false; // drawn as one translucent group
        bool quiet = true;  // no animation of its own runs
    };
    // A rectangle of the damage and the entry whose change it comes from
    // (kNoSource: none that this render draws); a layer drawn later whose
    // opaque pixels hold it whole hides it.
    struct Pending {
        PixelRect rect;
        size_t source;
    };
    static constexpr size_t kNoSource = static_cast<size_t>(-1);

    // `mayCover`: nothing above the layer makes its pixels translucent or
    // clips it other than by an upright rectangle.
    Reach collect(const Layer& layer, double time, const cairo_matrix_t& parent, const Rect& clip,
                  bool forced, bool mayCover);
    void addDamage(const PixelRect& r);
    // Adds the pending damage that no opaque layer drawn above it hides.
    void addUnhiddenDamage();
    bool hidden(const Pending& damage) const;
    void settleDamage();
    void draw(double time);
    // The last entry whose opaque pixels hold the rectangle whole (what is
    // drawn before it there does not show), or 0.
    size_t lastCover(const PixelRect& rect) const;
    static bool covers(const Entry& e, const PixelRect& rect);
    // Draws the entries that meet `rect`, leaving out the own drawing of
    // those before `first` (their borders, drawn over their sublayers, stay).
    void drawEntries(CairoCanvas& canvas, size_t from, size_t to, const PixelRect& rect, size_t first) const;
    void drawEntry(CairoCanvas& canvas, size_t index, const PixelRect& rect, size_t first) const;
    // Whether an animation in the tree moves between the two times.
    bool moves(double from, double to) const;
    // Takes the subtree of `d`'s layer as the last render listed it.
    void reuse(Drawn& d);
    void collectMoving(double time);
    void leave(size_t from, size_t to);

    ViewPtr root_;
    Size screenSize_;
    double scale_;
    cairo_surface_t* surface_;
    bool drawn_ = false;
    std::uint64_t drawnChangeCount_ = 0;
    bool showsTheScreen_ = false;
    double drawnTime_ = 0;
    std::unordered_map<std::uint64_t, Drawn> layers_; // by layer id
    std::uint64_t pass_ = 0;
    std::vector<Entry> entries_;
    std::vector<Entry> lastEntries_; // the list of the last render
    std::vector<PixelRect> whole_; // layers that must not be cut
    std::vector<PixelRect> rects_; // the damage
    std::vector<Pending> pending_; // the damage of the layers this render walked
    std::vector<size_t> covers_;   // the entries that may hide what lies under them
};

} // namespace ui
