/*
 * Builds a table of resident part ids and draws one image per id through the given writer, plus a
 * shared ground shadow. The constructor fills parts_ (id to position) from the residents'
 * decoration lists or, when there are none, from the default figure's ids and five generated ids
 * per position. writeAll walks that map in ascending id order and hands each entry to part, which
 * picks the file name, image size and drawing function by position. Each drawing function picks
 * its shape by id modulo kVariants and its colours by id modulo a palette's size, so one id always
 * yields the same picture.
 */
#include "ResidentArt.h"

#include "Colour.h"

#include <iostream>
#include <string>

namespace {

// The values index both a decoration list and kDefaultParts, and PositionCount (8) bounds both, so
// the order of these names must stay as it is.
enum Position { Hat, Head, Eyes, Mouth, Body, Arm, Leg, Decoration, PositionCount };

// The default figure, then four more of each part.
const int kDefaultParts[PositionCount] = {101, 201, 301, 401, 501, 601, 701, 803};
// Shapes cycle through five cases by id % kVariants. The generated set uses ids 1 to 5 above each
// hundred, so it hits each case once: hats 101 to 105 give cases 1, 2, 3, 4 and 0.
constexpr int kVariants = 5;

// Shared outline colour for eyes, mouths, the top hat, the beanie's bobble and the shoes.
const Colour kInk = Colour::rgb(40, 30, 30);

// A colour picked by the part id from a small palette, so variants differ.
const Colour& pick(const std::vector<Colour>& palette, int id) {
    // Wraps the id into the palette: with five skins, id 203 gives index 3. Callers add different
    // offsets to the id (body 0, hat 1, arm 2, decoration 3), so those parts of one id land on
    // four different cloth colours.
    return palette[id % palette.size()];
}

// Five skin tones. Only the head chooses among them; hands always take the first.
const std::vector<Colour> kSkins = {Colour::rgb(255, 220, 185), Colour::rgb(240, 195, 150),
                                    Colour::rgb(205, 150, 105), Colour::rgb(150, 100, 70),
                                    Colour::rgb(255, 232, 212)};
const std::vector<Colour> kHair = {Colour::rgb(60, 40, 30), Colour::rgb(20, 20, 25),
                                   Colour::rgb(200, 160, 80), Colour::rgb(150, 70, 40),
                                   Colour::rgb(120, 120, 130)};
// Seven cloth colours against five shape variants, so a pairing of shape and cloth colour repeats
// only every 35 ids.
const std::vector<Colour> kCloth = {Colour::rgb(60, 110, 200), Colour::rgb(220, 70, 70),
                                    Colour::rgb(60, 160, 90),  Colour::rgb(240, 180, 40),
                                    Colour::rgb(150, 80, 170), Colour::rgb(40, 160, 170),
                                    Colour::rgb(240, 120, 170)};
// Used for legs and for the overalls' bib and straps, picked by the plain id.
const std::vector<Colour> kTrousers = {Colour::rgb(50, 60, 110), Colour::rgb(90, 70, 50),
                                       Colour::rgb(70, 70, 80), Colour::rgb(40, 100, 60),
                                       Colour::rgb(120, 40, 50)};

// Draws over the head area of the 50 x 70 figure. The default 101 falls in case 1, the cap, whose
// peak reaches out left to x 6 because the figure faces left.
void hat(Painter& p, int id) {
    const Colour colour = pick(kCloth, id + 1);
    switch (id % kVariants) {
    case 1: // a cap, peak to the front (left)
        p.ellipse(26, 19, 14, 8, colour);
        p.roundRect(6, 19, 22, 4, 2, colour.darker(0.25));
        break;
    // The band (y 13 to 16) lies within the crown (y 2 to 18); the brim is drawn last so it covers
    // the crown's lower edge.
    case 2: // a top hat
        p.roundRect(17, 2, 18, 16, 2, kInk);
        p.rect(17, 13, 18, 3, colour);
        p.roundRect(11, 17, 30, 4, 2, kInk);
        break;
    case 3: // a knitted beanie
        p.ellipse(25, 20, 14, 10, colour);
        p.rect(11, 19, 28, 5, colour.darker(0.2));
        p.circle(25, 9, 4, kInk.lighter(0.9));
        break;
    case 4: // a straw hat
        p.ellipse(25, 20, 21, 4, Colour::rgb(230, 200, 120));
        p.ellipse(25, 15, 11, 7, Colour::rgb(230, 200, 120));
        p.rect(14, 16, 22, 3, colour);
        break;
    // Case 0, e.g. id 105; the seven-point outline gives three spikes, at x 13, 25 and 37.
    default: // a crown
        p.polygon({{13, 21}, {13, 8}, {19, 14}, {25, 5}, {31, 14}, {37, 8}, {37, 21}},
                  Colour::rgb(245, 200, 50));
        p.circle(25, 16, 2, Colour::rgb(220, 50, 60));
        break;
    }
}

// Skin uses id % 5 and hair uses (id / 5 + id) % 5. For 201 both are 1 ((40 + 201) % 5 = 1), and
// 206 keeps skin 1 but takes hair (41 + 206) % 5 = 2, so ids five apart share a skin but not a
// hair colour.
void head(Painter& p, int id) {
    const Colour skin = pick(kSkins, id), hair = pick(kHair, id / kVariants + id);
    p.circle(25, 30, 14, skin);
    // The ear sits on the right, since the figure looks left, as a slightly darker disc over the
    // face's edge.
    p.circle(36, 31, 3, skin.darker(0.08));
    // Hair on the crown and the back of the head (the figure looks left).
    p.ellipse(27, 21, 13, 7, hair);
    p.ellipse(36, 27, 4, 8, hair);
    // Even ids add a lock of longer hair at the nape.
    if (id % 2 == 0) p.ellipse(38, 36, 3, 7, hair);
}

// Eyes go in an "_o" image of full figure size. The default 301 is case 1, the dots, and each case
// centres the eyes on x 19 and 28.
void eyes(Painter& p, int id) {
    switch (id % kVariants) {
    case 2: // smiling
        p.line(16, 29, 20, 27, 1.5, kInk);
        p.line(20, 27, 23, 29, 1.5, kInk);
        p.line(26, 29, 29, 27, 1.5, kInk);
        p.line(29, 27, 32, 29, 1.5, kInk);
        break;
    case 3: // glasses
        p.ring(19, 29, 3.5, 1.2, kInk);
        p.ring(28, 29, 3.5, 1.2, kInk);
        p.line(22.5, 29, 24.5, 29, 1.2, kInk);
        p.circle(19, 29, 1.2, kInk);
        p.circle(28, 29, 1.2, kInk);
        break;
    case 4: // big and shiny
        p.ellipse(19, 29, 2.6, 3.4, kInk);
        p.ellipse(28, 29, 2.6, 3.4, kInk);
        p.circle(18.2, 28, 1, Colour{1, 1, 1});
        p.circle(27.2, 28, 1, Colour{1, 1, 1});
        break;
    case 0: // sunglasses
        p.roundRect(15, 26, 8, 5, 2, kInk);
        p.roundRect(25, 26, 8, 5, 2, kInk);
        p.rect(22, 27, 4, 1.4, kInk);
        break;
    default: // dots
        p.circle(19, 29, 2, kInk);
        p.circle(28, 29, 2, kInk);
        break;
    }
}

// The lip colour is fixed and only the shape follows id % kVariants; 401 takes the default smile.
void mouth(Painter& p, int id) {
    const Colour lips = Colour::rgb(200, 70, 70);
    switch (id % kVariants) {
    case 2:
        p.ellipse(22, 38, 2.5, 3, lips.darker(0.3));
        break; // surprised
    case 3:
        p.line(18, 38, 26, 38, 1.5, kInk);
        break; // calm
    case 4:    // grin
        p.polygon({{17, 36}, {27, 36}, {22, 41}}, lips);
        p.rect(18, 36, 8, 1.5, Colour{1, 1, 1});
        break;
    case 0: // tongue out
        p.ellipse(22, 37, 4, 1.5, kInk);
        p.ellipse(21, 39, 2, 2, lips);
        break;
    default: // smile
        p.polygon({{17, 36}, {27, 36}, {26, 38}, {22, 40}, {18, 38}}, lips);
        break;
    }
}

// The torso goes first so the variant details sit on it. The default 501 is case 1, a plain shirt
// with only the light collar triangle.
void body(Painter& p, int id) {
    const Colour cloth = pick(kCloth, id);
    p.roundRect(16, 43, 18, 18, 5, cloth);
    p.polygon({{21, 43}, {29, 43}, {25, 48}}, cloth.lighter(0.6));
    switch (id % kVariants) {
    case 2: // stripes
        // Three stripes, at y 49, 53 and 57; the next step, 61, fails y < 60.
        for (double y = 49; y < 60; y += 4)
            p.rect(16.5, y, 17, 1.5, cloth.lighter(0.5));
        break;
    case 3: // overalls
        p.rect(18, 51, 14, 10, pick(kTrousers, id));
        p.rect(19, 45, 2, 6, pick(kTrousers, id));
        p.rect(29, 45, 2, 6, pick(kTrousers, id));
        break;
    case 4: // a dress
        // The skirt runs past the torso's bottom (y 61) to y 63 and flares beyond its sides, from
        // x 13 to 37.
        p.polygon({{16, 52}, {34, 52}, {37, 63}, {13, 63}}, cloth);
        break;
    case 0: // buttons
        // Three buttons, at y 50, 54 and 58, down the left half of the shirt.
        for (double y = 50; y < 60; y += 4)
            p.circle(21, y, 1, cloth.darker(0.4));
        break;
    default:
        break;
    }
}

// Drawn over the whole figure. The default 803 gives 803 % 5 = 3, the bow tie.
void decoration(Painter& p, int id) {
    const Colour colour = pick(kCloth, id + 3);
    switch (id % kVariants) {
    case 1: // a necklace
        p.ring(25, 44, 4, 1, Colour::rgb(240, 200, 60));
        p.circle(24, 48, 1.6, Colour::rgb(240, 200, 60));
        break;
    case 2: // a star badge
        p.star(21, 52, 3.5, 1.6, 5, 0, Colour::rgb(245, 200, 40));
        break;
    case 4: // a scarf
        p.roundRect(17, 42, 16, 4, 2, colour);
        p.rect(28, 44, 4, 9, colour.darker(0.15));
        break;
    case 0: // a backpack
        p.roundRect(32, 45, 7, 13, 2, colour);
        break;
    default: // a bow tie
        p.polygon({{20, 42}, {25, 45}, {20, 48}}, Colour::rgb(210, 40, 50));
        p.polygon({{30, 42}, {25, 45}, {30, 48}}, Colour::rgb(210, 40, 50));
        p.circle(25, 45, 1.3, Colour::rgb(150, 20, 30));
        break;
    }
}

// A limb image; the figure's far limb ("_r") is a shade darker.
void arm(Painter& p, int id, bool far, double w, double h) {
    // w and h are the image size set in part (6 x 12 for arms). The sleeve fills the top h - 3 = 9
    // points, and the far image's sleeve and hand are darker.
    const Colour sleeve = far ? pick(kCloth, id + 2).darker(0.2) : pick(kCloth, id + 2);
    p.roundRect(0, 0, w, h - 3, 2.5, sleeve);
    // The hand is a disc of radius 2.5 centred at (3, 9.5), reaching the bottom edge. It always
    // takes the first skin tone, whatever the head's.
    p.circle(w / 2, h - 2.5, 2.5, far ? kSkins[0].darker(0.1) : kSkins[0]);
}

// In the 7 x 11 image the trouser leg spans x 0.5 to 5.5 and y 0 to 8. The shoe is a full-width
// strip from y 7.5 down, reaching past the trousers on both sides.
void leg(Painter& p, int id, bool far, double w, double h) {
    const Colour trousers = far ? pick(kTrousers, id).darker(0.25) : pick(kTrousers, id);
    p.rect(0.5, 0, w - 2, h - 3, trousers);
    p.roundRect(0, h - 3.5, w, 3.5, 1.5, kInk);
}

} // namespace

// Fills parts_ in two passes: the eight default ids first, then either the listed ids or the
// generated ones. emplace never replaces an entry, so the first position stored for an id is the
// one drawn.
ResidentArt::ResidentArt(ImageWriter& writer, const std::optional<std::vector<std::vector<int>>>& decorations)
    : writer_(writer) {
    // Because the defaults go in first, a list that puts 101 at position 3 only triggers the
    // warning, and 101 is still drawn as a hat.
    for (int position = 0; position < PositionCount; ++position)
        parts_[kDefaultParts[position]] = position;
    if (decorations) {
        for (const auto& list : *decorations) {
            // Each list is read by position. Entries past the eighth are ignored, and a shorter
            // list leaves later positions out.
            for (std::size_t position = 0; position < list.size() && position < PositionCount; ++position) {
                const int id = list[position];
                // Zero and negative ids are skipped, so such a value leaves that slot unfilled.
                if (id <= 0) continue;
                const auto [at, added] = parts_.emplace(id, static_cast<int>(position));
                // A repeat at the same position is silent. Only a clash with another position is
                // reported, and drawing keeps the stored one.
                if (!added && at->second != static_cast<int>(position)) {
                    std::cerr << "artgen: part " << id << " is used at positions " << at->second << " and "
                              << position << "; drawn for position " << at->second << "\n";
                }
            }
        }
    } else {
        for (int position = 0; position < PositionCount; ++position) {
            // A position's ids sit in the hundred above its index: position 5 (Arm) gives 601 to
            // 605. Default ids already stored stay as they are.
            const int range = (position + 1) * 100;
            for (int variant = 1; variant <= kVariants; ++variant)
                parts_.emplace(range + variant, position);
        }
    }
}

// std::map iterates in ascending id, so each id is drawn once, in id order, and the shadow comes
// last.
void ResidentArt::writeAll() {
    for (const auto& [id, position] : parts_)
        part(position, id);
    // A 20 x 6 semi-transparent ellipse filling its image, written once and not tied to any id.
    writer_.write("qy_citizen_shadow.png", 20, 6, [](Painter& p, double w, double h) {
        p.ellipse(w / 2, h / 2, w / 2, h / 2, Colour{0, 0, 0, 0.3});
    });
}

// Full-figure parts are 50 x 70, named by their id; eyes and mouth add "_o". Arms (6 x 12) and
// legs (7 x 11) each write a near "_l" and a darker far "_r" image. Position 7, and any value past
// it, falls to the default case, the decoration.
void ResidentArt::part(int position, int id) {
    const std::string name = std::to_string(id);
    const double figureW = 50, figureH = 70;
    switch (position) {
    case Hat:
        writer_.write(name + ".png", figureW, figureH, [&](Painter& p, double, double) { hat(p, id); });
        break;
    case Head:
        writer_.write(name + ".png", figureW, figureH, [&](Painter& p, double, double) { head(p, id); });
        break;
    case Eyes:
        writer_.write(name + "_o.png", figureW, figureH, [&](Painter& p, double, double) { eyes(p, id); });
        break;
    case Mouth:
        writer_.write(name + "_o.png", figureW, figureH, [&](Painter& p, double, double) { mouth(p, id); });
        break;
    case Body:
        writer_.write(name + ".png", figureW, figureH, [&](Painter& p, double, double) { body(p, id); });
        break;
    case Arm:
        writer_.write(name + "_l.png", 6, 12,
                      [&](Painter& p, double w, double h) { arm(p, id, false, w, h); });
        writer_.write(name + "_r.png", 6, 12,
                      [&](Painter& p, double w, double h) { arm(p, id, true, w, h); });
        break;
    case Leg:
        writer_.write(name + "_l.png", 7, 11,
                      [&](Painter& p, double w, double h) { leg(p, id, false, w, h); });
        writer_.write(name + "_r.png", 7, 11,
                      [&](Painter& p, double w, double h) { leg(p, id, true, w, h); });
        break;
    default:
        writer_.write(name + ".png", figureW, figureH,
                      [&](Painter& p, double, double) { decoration(p, id); });
        break;
    }
}
