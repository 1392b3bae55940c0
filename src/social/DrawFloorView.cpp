/*
 * Draws a street of towers in drawRect from the rows given by update, which also computes order_,
 * the drawing order by floor count. Each drawing pass rebuilds rectsList_: one tap area per tower,
 * plus one for the invitation column. tapAt maps a touch to a column by its x, then checks the
 * point against that column's area. A tap on a friend's tower starts visitTowerOf, which waits for
 * the data-file check before asking for the tower itself; the player's own tower ignores taps.
 */
#include "social/DrawFloorView.h"

#include "controller/GameConvert.h"
#include "controller/NetCallBackItem.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/SceneRandom.h"
#include "shell/UIColorCreate.h"

#include "ui/Canvas.h"
#include "ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Font kFont{"ArialRoundedMTBold", 12};
const ui::Color kPurple{0.5, 0, 0.5, 1};
const ui::Color kRed{1, 0, 0, 1};

void drawAt(ui::Canvas& canvas, const ui::ImagePtr& image, ui::Point origin) {
    if (image) canvas.drawImage(*image, ui::Rect(origin, image->size()));
}

// A friend's tower: the data files first, so that the friend's floor kinds
// and residents are known, then the friend's save.
void visitTowerOf(const std::string& uid) {
    GameConvert::getInstance().showWaiting();
    NetManager& net = NetManager::getInstance();
    auto item = std::make_shared<NetCallBackItem>();
    item->addFinishedBlock([uid](const platform::Value& result) {
        if (NetError::of(result)) return; // the server link told the player
        // The waiting indicator is shown again for the second request.
        GameConvert::getInstance().showWaiting();
        platform::Value ask = platform::Value::Dictionary{};
        ask.set("u_id", uid);
        NetManager::getInstance().sendRequest(ask, ActionVisitTower);
    });
    platform::Value check = platform::Value::Dictionary{};
    check.set("file_name", net.getDownloadXMLsInfo());
    net.sendRequest(check, ActionCheckDataFiles, item);
}

} // namespace

void DrawFloorView::init(const ui::Rect& frame) {
    View::init(frame);
    setBackgroundColor(ui::Color::clear());
    for (int piece = 1; piece <= 4; ++piece) {
        otherFloors_[piece - 1] = bundleImage("rank_floor" + std::to_string(piece) + ".png");
        myFloors_[piece - 1] = bundleImage("rank_self_floor" + std::to_string(piece) + ".png");
    }
    grass_ = bundleImage("rank_grass.png");
    road_ = bundleImage("rank_road.png");
}

ui::ImagePtr DrawFloorView::bundleImage(const std::string& name) const {
    return ui::Image::fromFile(QYGlobal::bundlePath() + "/" + QYGlobal::kArtFolder + "/" + name,
                               QYGlobal::scale());
}

void DrawFloorView::update(std::shared_ptr<const platform::Value> rows) {
    rectsList_.clear();
    // A null pointer stands for no rows, so rows_ is never null and friendAt can dereference it.
    rows_ = rows ? std::move(rows) : std::make_shared<const platform::Value>();
    std::vector<int> floors;
    floors.reserve(rows_->count());
    for (const platform::Value& row : rows_->array())
        floors.push_back(row["floor_count"].intValue());
    order_.resize(floors.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    // The sort is stable, so towers with equal floor counts keep the server's order: counts 5, 9,
    // 5 draw as 9, then the first 5, then the second 5.
    std::stable_sort(order_.begin(), order_.end(),
                     [&floors](std::size_t a, std::size_t b) { return floors[a] > floors[b]; });
    setNeedsDisplay();
}

void DrawFloorView::drawRect(ui::Canvas& canvas) {
    // The tap areas are those of the latest drawing.
    rectsList_.clear();
    const double gap = QYGlobal::gap();
    const double width = bounds().size.width;
    if (grass_) {
        // One tile more than fits, to cover the remainder: a width of 480 with 100-point tiles
        // gives 5 tiles. Grass tiles step by their width minus one, so each overlaps the last by a
        // point.
        int tiles = static_cast<int>(width / grass_->size().width) + 1;
        for (int j = 0; j < tiles; ++j)
            drawAt(canvas, grass_, {j * (grass_->size().width - 1), gap + kStreet});
    }
    if (road_) {
        int tiles = static_cast<int>(width / road_->size().width) + 1;
        for (int j = 0; j < tiles; ++j)
            drawAt(canvas, road_, {j * road_->size().width, gap + 450});
    }

    const std::string& own = NetManager::getInstance().uid();
    double x = kFirstColumn;
    for (std::size_t column = 0; column < friendCount(); ++column) {
        const platform::Value& row = friendAt(column);
        bool mine = row["u_id"].stringValue() == own;
        const auto& pieces = mine ? myFloors_ : otherFloors_;
        int floors = row["floor_count"].intValue();
        // One middle piece per eight floors; a negative count draws none.
        int middles = std::max(floors, 0) / 8;
        double y = gap + kStreet;
        drawAt(canvas, pieces[0], {x, y});
        y -= 5;
        // A tower taller than the view is drawn up to the view's top: the
        // middles above it would show nothing, and the top piece and texts
        // stand where they would.
        const double reach = std::max(pieces[1] ? pieces[1]->size().height : 0.0,
                                      pieces[2] ? pieces[2]->size().height : 0.0);
        int k = 1;
        for (; k <= middles && y + reach > 0; ++k) {
            // Every fourth middle may use the second middle piece, chosen by the scene's random
            // numbers, so the pattern can differ between drawings.
            bool second = k % 4 == 0 && SceneRandom::next() % 2 == 1;
            drawAt(canvas, pieces[second ? 2 : 1], {x, y});
            y -= 10;
        }
        // Moves y past the middles the loop skipped, so the top piece lands where it would if all
        // were drawn. For example, 20 floors give 2 middles, none skipped, and the top piece at
        // gap + 412 − 25.
        y -= 10.0 * (middles - k + 1);
        drawAt(canvas, pieces[3], {x, y});
        y -= 16;
        // t is the top piece's y less 16. The count sits at t, the name 31 points above it and the
        // icon 48 above.
        const double t = y;
        canvas.drawText(std::to_string(static_cast<unsigned>(floors)), ui::Rect(x, t, 30, 12), kFont, kPurple,
                        ui::TextAlignment::Center, ui::LineBreakMode::Clip, 1);
        canvas.drawText(row["name"].stringValue(), ui::Rect(x - 10, t - 31, 50, 30), kFont,
                        mine ? kRed : UIColorCreate::lightBrown(), ui::TextAlignment::Center,
                        ui::LineBreakMode::TailTruncation, 1);
        if (!mine)
            if (const char* icon = QYGlobal::networkIconName(row["type"].intValue()))
                drawAt(canvas, ImageCache::loadNamed(icon), {x, t - 48});
        // The tap area reaches from the icon's top down to 40 points below the street line.
        rectsList_.push_back(ui::Rect(x, t - 48, kColumnWidth, gap + kStreet + 40 - (t - 48)));
        x += kColumnWidth;
    }

    // The invitation column stands at the x after the last tower, so it moves right as rows are
    // added.
    drawAt(canvas, ImageCache::loadNamed("qy_friend_recomand_floor.png"), {x, gap + 396});
    drawAt(canvas, ImageCache::loadNamed("qy_message_invite.png"), {x - 10, gap + 362});
    // Also before any rows came (and when none come): the invitation answers taps.
    rectsList_.push_back(ui::Rect(x, gap + 362, kColumnWidth, 80));
}

void DrawFloorView::touchesEnded(const ui::Touch& touch) {
    tapAt(touch.locationInView(this));
}

void DrawFloorView::tapAt(ui::Point location) {
    // Truncated towards zero, as the column's x range is found.
    int column = static_cast<int>((location.x - kFirstColumn) / kColumnWidth);
    int rows = static_cast<int>(friendCount());
    // column == rows is the invitation column, whose area was pushed last.
    if (column < 0 || column > rows) return;
    // The area check also rejects points left of the first column that truncation maps to column 0
    // (x above 160 and below 220), and points above or below the tower. A size no greater than the
    // column means no drawing has run since update.
    if (static_cast<std::size_t>(column) >= rectsList_.size() ||
        !rectsList_[static_cast<std::size_t>(column)].contains(location))
        return;
    if (column == rows) {
        GameConvert::getInstance().showAddressBook();
        return;
    }
    std::string uid = friendAt(static_cast<std::size_t>(column))["u_id"].stringValue();
    if (uid == NetManager::getInstance().uid()) return;
    visitTowerOf(uid);
}
