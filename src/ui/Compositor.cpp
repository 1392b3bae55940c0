#include "ui/Compositor.h"

#include "ui/Application.h"
#include "ui/CairoCanvas.h"
#include "ui/Image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace ui {

namespace {

using PixelRect = Compositor::PixelRect;

// Pixels a layer's drawing may reach past its box: antialiased edges, and
// glyphs standing a little outside their line.
constexpr int kDamageMargin = 2;

Rect intersection(const Rect& a, const Rect& b) {
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

bool meets(const PixelRect& a, const PixelRect& b) {
    return !a.isEmpty() && !b.isEmpty() && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect clipped(const PixelRect& r, const PixelRect& to) {
    int x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
    int x1 = std::min(r.x + r.width, to.x + to.width), y1 = std::min(r.y + r.height, to.y + to.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The whole pixels around a device box, with the margin, on the screen.
PixelRect pixelsAround(const Rect& r, const PixelRect& screen) {
    if (r.isEmpty()) return {};
    int x0 = static_cast<int>(std::floor(r.minX())) - kDamageMargin;
    int y0 = static_cast<int>(std::floor(r.minY())) - kDamageMargin;
    int x1 = static_cast<int>(std::ceil(r.maxX())) + kDamageMargin;
    int y1 = static_cast<int>(std::ceil(r.maxY())) + kDamageMargin;
    return clipped({x0, y0, x1 - x0, y1 - y0}, screen);
}

// Two matrices that differ at most in where they move the origin.
bool sameLinearPart(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy;
}

Rect unite(const Rect& a, const Rect& b) {
    double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rectangle holding both (a rectangle of no size still has a place).
std::optional<Rect> unite(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (!a) return b;
    if (!b) return a;
    return unite(*a, *b);
}

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// The matrix from a layer's own coordinates to device pixels.
cairo_matrix_t layerMatrix(const cairo_matrix_t& parent, const Layer::State& s) {
    const Transform& t = s.transform;
    const Rect& b = s.bounds;
    cairo_matrix_t m = parent;
    cairo_matrix_translate(&m, s.position.x + t.tx, s.position.y + t.ty);
    if (t.rotation != 0) cairo_matrix_rotate(&m, t.rotation);
    if (t.sx != 1 || t.sy != 1) cairo_matrix_scale(&m, t.sx, t.sy);
    cairo_matrix_translate(&m, -(b.minX() + s.anchorPoint.x * b.size.width),
                           -(b.minY() + s.anchorPoint.y * b.size.height));
    return m;
}

// The part of its bounds a layer's own drawing may touch: a picture with
// transparent margins touches only the box of its ink (with a picture pixel
// around it, which a smoothed picture may reach).
Rect drawnPart(const Layer& layer, const View* view, const Rect& bounds) {
    const bool drawsRect = view != nullptr && view->drawsContent();
    if (!layer.hasContents() && layer.backgroundColor().isClear() && layer.borderWidth() <= 0 && !drawsRect)
        return {bounds.origin, {0, 0}}; // a layer that only holds others
    Rect all = view != nullptr ? view->drawingBounds() : bounds;
    const ImagePtr& picture = layer.contents();
    if (!picture || typeid(layer) != typeid(Layer) || picture->isStretchable() || !picture->isDecoded() ||
        !layer.backgroundColor().isClear() || layer.borderWidth() > 0 || drawsRect ||
        !(all == bounds) || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0)
        return all;
    Image::PixelBox ink = picture->inkBox();
    if (ink.isEmpty()) return {bounds.origin, {0, 0}};
    double sx = bounds.size.width / picture->pixelWidth(), sy = bounds.size.height / picture->pixelHeight();
    return intersection(Rect(bounds.minX() + (ink.x - 1) * sx, bounds.minY() + (ink.y - 1) * sy,
                             (ink.width + 2) * sx, (ink.height + 2) * sy),
                        bounds);
}

bool drawsNothing(const Layer::State& s) {
    return s.opacity <= 0 || s.transform.sx == 0 || s.transform.sy == 0;
}

// A translucent layer is drawn as one where its parts may overlap: it has
// sublayers, or it backs a view that draws or paints more than one of
// colour, picture and border. A view that paints just one (a panel's dimming
// backdrop) is painted straight with its opacity, as a plain layer is, and
// cuts as cleanly: what moves beside it does not redraw it whole.
bool drawsAsGroup(const Layer& layer, const Layer::State& s) {
    if (s.opacity >= 1) return false;
    if (!layer.children().empty()) return true;
    const View* view = layer.ownerView();
    if (view == nullptr) return false;
    if (view->drawsContent()) return true;
    const int parts =
        int{!layer.backgroundColor().isClear()} + int{layer.hasContents()} + int{layer.borderWidth() > 0};
    return parts > 1;
}

bool onWholePixels(const Rect& r) {
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-7; };
    return whole(r.minX()) && whole(r.minY()) && whole(r.maxX()) && whole(r.maxY());
}

// Whether the layer's own drawing, and the clip it gives its sublayers, come
// out pixel for pixel the same when a rectangle cuts them: plain colours
// upright on whole pixels with square corners, no border, pictures and
// plain labels' texts (always copied on at whole pixels). Antialiased edges
// and other drawing do not (the rasteriser's rounding follows where the
// drawn area starts).
bool cutsCleanly(const Layer& layer, const cairo_matrix_t& m, const Rect& box) {
    if (typeid(layer) != typeid(Layer) || layer.borderWidth() > 0) return false;
    if (const View* v = layer.ownerView(); v != nullptr && v->drawsContent() && !v->drawingCutsCleanly())
        return false;
    bool square = m.xy == 0 && m.yx == 0 && onWholePixels(box) && layer.cornerRadius() == 0;
    if (!square && (layer.masksToBounds() || !layer.backgroundColor().isClear())) return false;
    return true;
}

} // namespace

Compositor::Compositor(ViewPtr root, Size screenSize, double scale)
    : root_(std::move(root)), screenSize_(screenSize), scale_(scale > 0 ? scale : 1),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                          static_cast<int>(std::lround(screenSize.width * scale_)),
                                          static_cast<int>(std::lround(screenSize.height * scale_)))) {}

Compositor::~Compositor() {
    if (showsTheScreen_) Layer::setTouchesGoByTheScreen(false);
    cairo_surface_destroy(surface_);
}

void Compositor::setShowsTheScreen(bool shows) {
    if (shows == showsTheScreen_) return;
    showsTheScreen_ = shows;
    Layer::setTouchesGoByTheScreen(shows);
    // The next render walks every layer, so that each notes how it is shown.
    entries_.clear();
    lastEntries_.clear();
    layers_.clear();
    drawn_ = false;
}

int Compositor::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}
int Compositor::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

bool Compositor::moves(double from, double to) const {
    const Layer* root = &root_->layer();
    for (const Layer* layer : Layer::animatingLayers()) {
        const View* v = layer->ownerView();
        if (!layer->animatesBetween(from, to) && !(v != nullptr && v->isAnimatingContents())) continue;
        for (const Layer* l = layer; l != nullptr && !l->isHidden(); l = l->superlayer()) {
            if (l == root) return true;
        }
    }
    return false;
}

bool Compositor::needsRedraw() const {
    if (hasChanges()) return true;
    double now = Application::getInstance().mediaTime();
    return now > drawnTime_ && moves(drawnTime_, now);
}

bool Compositor::renderIfNeeded() {
    if (!needsRedraw()) return false;
    return !render().empty();
}

const std::vector<PixelRect>& Compositor::render() {
    rects_.clear();
    if (!needsRedraw()) return rects_;
    double now = Application::getInstance().mediaTime();
    const PixelRect screen{0, 0, pixelWidth(), pixelHeight()};
    if (!drawn_) rects_.push_back(screen);
    const bool onlyMoved = !hasChanges();
    ++pass_;
    entries_.swap(lastEntries_);
    entries_.clear();
    whole_.clear();
    pending_.clear();
    covers_.clear();
    if (onlyMoved) {
        collectMoving(now);
    } else {
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, scale_, scale_);
        collect(root_->layer(), now, m, Rect(0, 0, screen.width, screen.height), false, true);
        leave(0, lastEntries_.size());
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.whole) whole_.push_back(e.box);
        // A translucent group is drawn whole, on a group surface of its own reach.
        if (e.group && !e.reach.isEmpty()) whole_.push_back(e.reach);
        if (!e.cover.isEmpty()) covers_.push_back(i);
    }
    addUnhiddenDamage();
    settleDamage();
    draw(now);
    if (showsTheScreen_) Application::getInstance().notePictureShown();
    return rects_;
}

const std::vector<PixelRect>& Compositor::renderAll() {
    drawn_ = false; // all is damage
    return render();
}

// Keeps the damage's rectangles disjoint: one that meets another takes it in.
void Compositor::addDamage(const PixelRect& damage) {
    PixelRect r = clipped(damage, {0, 0, pixelWidth(), pixelHeight()});
    if (r.isEmpty()) return;
    for (size_t j = 0; j < rects_.size();) {
        if (meets(rects_[j], r)) {
            r = unite(r, rects_[j]);
            rects_[j] = rects_.back();
            rects_.pop_back();
            j = 0;
        } else {
            ++j;
        }
    }
    rects_.push_back(r);
}

void Compositor::addUnhiddenDamage() {
    const PixelRect screen{0, 0, pixelWidth(), pixelHeight()};
    if (rects_.size() == 1 && rects_[0] == screen) return; // all is damage already
    for (const Pending& p : pending_) {
        if (!hidden(p)) addDamage(p.rect);
    }
}

// Damage that an opaque layer drawn after its layer (and after all of that
// layer's sublayers) holds whole changes no pixel: the layer on top shows
// there now, and did at the last render unless it changed itself, in which
// case its own pixels are damage. The old place of a layer that moved in the
// tree, and of one that left the picture, has no source: what lay above it
// then may lie under it now.
bool Compositor::hidden(const Pending& damage) const {
    if (damage.source == kNoSource) return false;
    const size_t after = entries_[damage.source].end;
    auto first = std::lower_bound(covers_.begin(), covers_.end(), after);
    return std::any_of(first, covers_.end(), [&](size_t i) { return covers(entries_[i], damage.rect); });
}

// Grows the damage until no rectangle cuts a layer that must be drawn whole.
void Compositor::settleDamage() {
    for (bool grew = true; grew;) {
        grew = false;
        for (const PixelRect& w : whole_) {
            for (size_t j = 0; j < rects_.size(); ++j) {
                if (meets(w, rects_[j]) && !contains(rects_[j], w)) {
                    PixelRect r = rects_[j];
                    rects_[j] = rects_.back();
                    rects_.pop_back();
                    addDamage(unite(r, w));
                    grew = true;
                    break;
                }
            }
        }
    }
}

// Walks the tree as drawing does, listing what this render draws and
// comparing each layer with what it drew last time. `forced`: an ancestor
// changed in a way that changes every pixel of its sublayers (order,
// opacity, clip).
Compositor::Reach Compositor::collect(const Layer& layer, double time, const cairo_matrix_t& parent,
                                      const Rect& clip, bool forced, bool mayCover) {
    if (layer.isHidden()) {
        if (showsTheScreen_) layer.noteShown(std::nullopt);
        return {};
    }
    if (!forced) {
        auto found = layers_.find(layer.id());
        if (found != layers_.end()) {
            Drawn& d = found->second;
            if (d.entry < lastEntries_.size() && lastEntries_[d.entry].id == layer.id() && d.quietSubtree &&
                d.stamp == layer.subtreeStamp() &&
                d.mayCover == mayCover && d.clip == clip && sameMatrix(d.parent, parent)) {
                reuse(d);
                return {d.reachBox, true};
            }
        }
    }
    const View* view = layer.ownerView();
    const bool quiet = !layer.isAnimating() && !(view != nullptr && view->isAnimatingContents());
    Layer::State s = layer.presentation(time);
    if (showsTheScreen_) layer.noteShown(s, layer.isComingIntoSight(time));
    const bool nothing = drawsNothing(s);
    if (nothing && quiet) return {std::nullopt, true};
    cairo_matrix_t m = layerMatrix(parent, s);
    const auto& children = layer.children();
    Rect box = CairoCanvas::deviceBox(m, s.bounds);
    bool visible = !nothing && box.intersects(clip);
    // A layer that clips its sublayers keeps them within its box. One that
    // moves is listed all the same, so that a frame in which only what moves
    // changed can look at it again.
    const bool leaf = nothing || (!visible && (layer.masksToBounds() || children.empty()));
    if (leaf && quiet) return {box, true};

    const PixelRect screen{0, 0, pixelWidth(), pixelHeight()};
    PixelRect own;
    bool whole = false;
    if (visible) {
        Rect ink = CairoCanvas::deviceBox(m, drawnPart(layer, view, s.bounds));
        own = pixelsAround(intersection(ink, clip), screen);
        whole = !own.isEmpty() && !cutsCleanly(layer, m, box);
    }
    auto [it, added] = layers_.try_emplace(layer.id());
    Drawn& d = it->second;
    // Drawn as one group or not: a sublayer coming or going can change it, and
    // with it the pixels of the layer and of all under it.
    const bool group = drawsAsGroup(layer, s);
    bool changed =
        added || forced || d.version != layer.version() || d.treeVersion != layer.treeVersion() ||
        d.opacity != s.opacity || d.group != group || !(d.clip == clip) || !sameMatrix(d.matrix, m) ||
        (view != nullptr && view->isAnimatingContents() && d.contentsFrame != view->contentsFrame());
    bool forceChildren =
        forced || added || d.treeVersion != layer.treeVersion() || d.opacity != s.opacity || d.group != group;
    const size_t index = entries_.size();
    if (changed) {
        // Where it was: hidden only by what lies above it both then and now.
        if (!added) pending_.push_back({d.box, forceChildren ? kNoSource : index});
        pending_.push_back({own, index});
    }
    d.matrix = m;
    d.clip = clip;
    d.opacity = s.opacity;
    d.group = group;
    d.version = layer.version();
    d.treeVersion = layer.treeVersion();
    d.box = own;
    d.contentsFrame = view != nullptr ? view->contentsFrame() : 0;
    d.pass = pass_;
    d.entry = entries_.size();
    d.parent = parent;
    d.mayCover = mayCover;

    entries_.push_back({&layer, layer.id(), s.bounds, s.opacity, m, visible, own, own, 0, {}, false, &d, whole,
                        group, quiet});
    mayCover = mayCover && s.opacity >= 1;
    if (visible && mayCover && m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && layer.cornerRadius() == 0 &&
        !(view != nullptr && view->isAnimatingContents())) {
        // Whole pixels inside its box and the clip; an opaque picture, drawn
        // on rounded pixels and in slices, one pixel in from its edges; the
        // opaque part of another, further in by what smoothing may blend.
        const ImagePtr& contents = layer.contents();
        std::optional<Rect> opaque;
        int inset = 1;
        if (layer.backgroundColor().a >= 1) {
            opaque = box, inset = 0;
        } else if (contents && typeid(layer) == typeid(Layer)) {
            if (!contents->isDecoded() || contents->isOpaque()) {
                // Not looked at yet: it covers if it turns out opaque.
                opaque = box;
                entries_[index].coverIfOpaque = !contents->isDecoded();
            } else if (!contents->isStretchable()) {
                Image::PixelBox core = contents->opaqueBox();
                double sx = s.bounds.size.width / contents->pixelWidth(),
                       sy = s.bounds.size.height / contents->pixelHeight();
                if (!core.isEmpty()) {
                    opaque = CairoCanvas::deviceBox(m, Rect(s.bounds.minX() + core.x * sx, s.bounds.minY() + core.y * sy,
                                                            core.width * sx, core.height * sy));
                    inset = 1 + static_cast<int>(std::ceil(std::max(m.xx * sx, m.yy * sy)));
                }
            }
        }
        if (opaque) {
            Rect in = intersection(*opaque, clip);
            int x0 = static_cast<int>(std::ceil(in.minX() - 1e-7)) + inset;
            int y0 = static_cast<int>(std::ceil(in.minY() - 1e-7)) + inset;
            int x1 = static_cast<int>(std::floor(in.maxX() + 1e-7)) - inset;
            int y1 = static_cast<int>(std::floor(in.maxY() + 1e-7)) - inset;
            if (x1 > x0 && y1 > y0) entries_[index].cover = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    // A rounded or turned clip holds its sublayers within less than its box.
    const bool childrenMayCover =
        mayCover && !(layer.masksToBounds() && (layer.cornerRadius() > 0 || m.xy != 0 || m.yx != 0));
    Reach reach{nothing ? std::nullopt : std::optional<Rect>(box), quiet};
    if (!leaf && !children.empty()) {
        Rect childClip = layer.masksToBounds() ? intersection(clip, box) : clip;
        // Sublayers that lay off screen and have not changed since, moved only
        // with this layer, are still off screen: they are not walked (the
        // floors of a tall tower scrolled away). The layers of theirs that
        // were drawn before leave the picture as any unseen layer does.
        std::optional<Rect> sublayers;
        bool skip = false;
        if (!added && d.subtreeStamp == layer.subtreeStamp() && d.sublayersQuiet &&
            sameLinearPart(d.walkMatrix, m)) {
            if (d.sublayers)
                sublayers = d.sublayers->offsetBy(m.x0 - d.walkMatrix.x0, m.y0 - d.walkMatrix.y0);
            skip = !sublayers || !sublayers->inset({-1, -1, -1, -1}).intersects(childClip);
        }
        if (!skip) {
            sublayers.reset();
            bool sublayersQuiet = true;
            for (const Layer::Child& c : children) {
                Reach r = collect(*c.layer, time, m, childClip, forceChildren, childrenMayCover);
                sublayers = unite(sublayers, r.box);
                sublayersQuiet = sublayersQuiet && r.quiet;
            }
            // A reference into the map stays good while it grows.
            d.walkMatrix = m;
            d.sublayers = sublayers;
            d.sublayersQuiet = sublayersQuiet;
            d.subtreeStamp = layer.subtreeStamp();
            reach.quiet = quiet && sublayersQuiet;
        }
        if (!layer.masksToBounds()) reach.box = unite(reach.box, sublayers);
    }
    Entry& e = entries_[index];
    e.end = entries_.size();
    for (size_t i = index + 1; i < e.end; i = entries_[i].end) {
        const PixelRect& r = entries_[i].reach;
        if (r.isEmpty()) continue;
        e.reach = e.reach.isEmpty() ? r : unite(e.reach, r);
    }
    d.stamp = layer.subtreeStamp();
    d.quietSubtree = reach.quiet;
    d.reachBox = reach.box;
    return reach;
}

void Compositor::reuse(Drawn& d) {
    const size_t from = d.entry, to = lastEntries_[from].end, at = entries_.size();
    d.pass = d.reused = pass_;
    d.entry = at;
    entries_.insert(entries_.end(), lastEntries_.begin() + static_cast<std::ptrdiff_t>(from),
                    lastEntries_.begin() + static_cast<std::ptrdiff_t>(to));
    for (size_t i = at; i < entries_.size(); ++i)
        entries_[i].end = entries_[i].end - from + at;
}

// Nothing but animations changed since the last render: the list stays as
// it was but for the subtrees of the layers that move, walked again.
void Compositor::collectMoving(double time) {
    std::vector<std::pair<size_t, size_t>> open; // copied entries whose sublayers are still coming: (index, old end)
    auto close = [&](size_t upTo) {
        while (!open.empty() && open.back().second <= upTo) {
            entries_[open.back().first].end = entries_.size();
            open.pop_back();
        }
    };
    for (size_t i = 0; i < lastEntries_.size();) {
        close(i);
        const Entry& e = lastEntries_[i];
        if (e.quiet) {
            entries_.push_back(e);
            open.emplace_back(entries_.size() - 1, e.end);
            ++i;
            continue;
        }
        const Drawn& d = *e.drawn;
        collect(*e.layer, time, d.parent, d.clip, false, d.mayCover);
        leave(i, e.end);
        i = e.end;
    }
    close(lastEntries_.size());
    // What an entry and its sublayers may touch, from the last up.
    for (size_t i = entries_.size(); i-- > 0;) {
        Entry& e = entries_[i];
        e.reach = e.box;
        for (size_t j = i + 1; j < e.end; j = entries_[j].end) {
            const PixelRect& r = entries_[j].reach;
            if (!r.isEmpty()) e.reach = e.reach.isEmpty() ? r : unite(e.reach, r);
        }
    }
}

// What the last render listed in [from, to) and this one did not meet has
// left the picture. A subtree taken whole is all still there.
void Compositor::leave(size_t from, size_t to) {
    for (size_t i = from; i < to;) {
        const Entry& e = lastEntries_[i];
        Drawn& d = *e.drawn;
        if (d.pass == pass_) {
            i = d.reused == pass_ ? e.end : i + 1;
            continue;
        }
        addDamage(d.box);
        layers_.erase(e.id); // its layer may be gone
        ++i;
    }
}

void Compositor::draw(double time) {
    if (!rects_.empty()) {
        // The pictures to draw that were never drawn before are decoded
        // together first (the first frame of a tall tower has dozens); not
        // those under an opaque layer (the splash over the starting game).
        std::vector<const Image*> pictures;
        for (size_t i : covers_) {
            const Entry& e = entries_[i];
            if (e.coverIfOpaque && std::any_of(rects_.begin(), rects_.end(),
                                               [&](const PixelRect& r) { return contains(e.cover, r); }))
                pictures.push_back(e.layer->contents().get());
        }
        Image::decodeTogether(pictures); // what may cover the rest first
        pictures.clear();
        std::vector<size_t> firsts;
        for (const PixelRect& r : rects_)
            firsts.push_back(lastCover(r));
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (!e.visible) continue;
            bool drawn = false;
            for (size_t k = 0; k < rects_.size() && !drawn; ++k)
                drawn = i >= firsts[k] && meets(e.box, rects_[k]);
            if (!drawn) continue;
            const ImagePtr& picture = e.layer->contents();
            if (picture && !picture->isDecoded()) pictures.push_back(picture.get());
        }
        Image::decodeTogether(pictures);
        CairoCanvas canvas(surface_);
        cairo_t* cr = canvas.context();
        for (const PixelRect& r : rects_) {
            canvas.save();
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_clip(cr);
            size_t first = lastCover(r);
            if (first == 0) {
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_paint(cr);
            }
            drawEntries(canvas, 0, entries_.size(), r, first);
            canvas.restore();
        }
    }
    cairo_surface_flush(surface_);
    drawn_ = true;
    drawnChangeCount_ = Layer::changeCount();
    drawnTime_ = time;
}

bool Compositor::covers(const Entry& e, const PixelRect& rect) {
    return contains(e.cover, rect) && (!e.coverIfOpaque || e.layer->contents()->isOpaque());
}

size_t Compositor::lastCover(const PixelRect& rect) const {
    for (auto it = covers_.rbegin(); it != covers_.rend(); ++it) {
        const Entry& e = entries_[*it];
        if (covers(e, rect)) return *it;
    }
    return 0;
}

void Compositor::drawEntries(CairoCanvas& canvas, size_t from, size_t to, const PixelRect& rect,
                             size_t first) const {
    for (size_t i = from; i < to; i = entries_[i].end) {
        if (entries_[i].end > first && meets(entries_[i].reach, rect)) drawEntry(canvas, i, rect, first);
    }
}

// Nothing above a cover makes it translucent or clips it other than by an
// upright rectangle, so leaving out what lies under it changes no pixel.
void Compositor::drawEntry(CairoCanvas& canvas, size_t index, const PixelRect& rect, size_t first) const {
    const Entry& e = entries_[index];
    const Layer& layer = *e.layer;
    const Rect& b = e.bounds;
    const cairo_matrix_t& m = e.matrix;
    const bool meetsRect = e.visible && meets(e.box, rect);
    const bool visible = meetsRect && index >= first;

    cairo_t* cr = canvas.context();
    View* view = layer.ownerView();
    const bool group = e.group;
    double alpha = canvas.alpha();
    if (group) {
        // The group surface covers the group's reach whatever the damage: what
        // is drawn on it does not depend on where the damage starts.
        canvas.save();
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, e.reach.x, e.reach.y, e.reach.width, e.reach.height);
        cairo_clip(cr);
        canvas.beginTransparencyLayer();
    } else {
        canvas.setAlpha(alpha * e.opacity);
    }

    if (visible) {
        cairo_set_matrix(cr, &m);
        if (!layer.backgroundColor().isClear())
            canvas.fillRoundedRect(b, layer.cornerRadius(), layer.backgroundColor());
        canvas.save();
        if (layer.masksToBounds() && layer.cornerRadius() > 0)
            canvas.clipRoundedRect(b, layer.cornerRadius());
        layer.drawContents(canvas, b);
        if (view != nullptr) view->drawRect(canvas);
        canvas.restore();
    }
    if (e.end > index + 1) {
        if (layer.masksToBounds()) {
            canvas.save();
            cairo_set_matrix(cr, &m);
            canvas.clipRoundedRect(b, layer.cornerRadius());
        }
        drawEntries(canvas, index + 1, e.end, rect, first);
        if (layer.masksToBounds()) canvas.restore();
    }
    if (meetsRect && layer.borderWidth() > 0) {
        cairo_set_matrix(cr, &m);
        canvas.strokeRoundedRect(b, layer.cornerRadius(), layer.borderWidth(), layer.borderColor());
    }

    if (group) {
        canvas.endTransparencyLayer(e.opacity);
        canvas.restore();
    } else {
        canvas.setAlpha(alpha);
    }
}

Color Compositor::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    double a = ((p >> 24) & 0xff) / 255.0;
    if (a <= 0) return Color::clear();
    return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
}

// The picture is opaque: written as RGB straight from the surface's rows,
// with zlib's fastest level (a headless run ends with this write; the file
// comes out about a third larger than at the default level).
bool Compositor::writePng(const std::string& path) const {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    return file && writePng(file.get());
}

bool Compositor::writePng(std::FILE* file) const {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int width = pixelWidth(), height = pixelHeight();
    if (setjmp(png_jmpbuf(png))) { // libpng's way of reporting a failed write
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Cairo's ARGB32 lies in memory as B, G, R, A on this machine (little-endian).
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y)
        png_write_row(png, data + static_cast<size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file) == 0 && !std::ferror(file);
}

} // namespace ui
