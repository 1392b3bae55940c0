// Renders every panel, overlay and popup the scene opens, on the 480- and
// the 568-point screen at scale 2, over the game as the program starts it,
// and keeps what each screen laid out for the layout checks.
#include "GallerySupport.h"

#include "app/AppTestSupport.h"

#include "GameStart.h"

#include "money/AdBaseManager.h"
#include "money/IAPRewardItem.h"
#include "money/MoneyManager.h"

#include "progress/MissionCompleteNotifyView.h"
#include "progress/NoticeView.h"
#include "progress/ProgressTesting.h"

#include "social/GameCenterHelper.h"
#include "social/IphoneContact.h"
#include "social/VisitOtherHouseManager.h"

#include "panels/FloorNotifyView.h"
#include "panels/RenovationView.h"

#include "shell/CunstomButton.h"
#include "shell/DrawText.h"
#include "shell/ElevatorView.h"
#include "shell/FloorView.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"

#include "controller/ButtonInfo.h"
#include "controller/ControllerSetup.h"
#include "controller/PanelDataBuilders.h"
#include "controller/ProgressServices.h"

#include "model/CitizenInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/CitizenListBox.h"
#include "model/DecorationFloorBox.h"
#include "model/DecorationTypeBox.h"
#include "model/ElevatorTaskInfo.h"
#include "model/EmployBox.h"
#include "model/EmployResultBox.h"
#include "model/FamousListBox.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/HouseInfoBox.h"
#include "model/HouseListBox.h"
#include "model/LetterSendTask.h"
#include "model/OrderInfo.h"
#include "model/ShopListBox.h"

#include "ui/BlockLabel.h"
#include "ui/Button.h"
#include "ui/Compositor.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextLayer.h"
#include "ui/TextLayout.h"

#include <cairo.h>
#include <cxxabi.h>
#include <pango/pango-layout.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace gallery {
namespace {

using platform::Value;

std::string className(const void* object, const std::type_info& type) {
    (void)object;
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// A rectangle of `layer` in the coordinates of the root layer.
ui::Rect toScreen(const ui::Layer& layer, const ui::Rect& rect) {
    ui::Point corners[2] = {rect.origin, {rect.origin.x + rect.size.width, rect.origin.y + rect.size.height}};
    for (ui::Point& corner : corners)
        for (const ui::Layer* at = &layer; at->superlayer() != nullptr; at = at->superlayer())
            corner = at->convertToSuperlayer(corner);
    double x0 = std::min(corners[0].x, corners[1].x), x1 = std::max(corners[0].x, corners[1].x);
    double y0 = std::min(corners[0].y, corners[1].y), y1 = std::max(corners[0].y, corners[1].y);
    return ui::Rect(x0, y0, x1 - x0, y1 - y0);
}

ui::Rect intersect(const ui::Rect& a, const ui::Rect& b) {
    double x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (x1 <= x0 || y1 <= y0) return ui::Rect(x0, y0, 0, 0);
    return ui::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Where a layer and its shown sublayers draw on the screen (a side button's
// board with the arrow that swings beside it).
ui::Rect drawnExtent(const ui::Layer& layer) {
    ui::Rect all = toScreen(layer, layer.bounds());
    for (const ui::LayerPtr& sub : layer.sublayers()) {
        if (sub->isHidden() || sub->opacity() <= 0.01) continue;
        ui::Rect r = drawnExtent(*sub);
        double x0 = std::min(all.origin.x, r.origin.x), y0 = std::min(all.origin.y, r.origin.y);
        double x1 = std::max(all.origin.x + all.size.width, r.origin.x + r.size.width);
        double y1 = std::max(all.origin.y + all.size.height, r.origin.y + r.size.height);
        all = ui::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return all;
}

// Where a picture drawn into `box` puts its ink (the box of the pixels that
// are not clear): a stretchable picture keeps its caps, and the clear
// margins within them, at their size; any other is scaled whole.
ui::Rect inkIn(const ui::Image& image, const ui::Rect& box) {
    ui::Image::PixelBox ink = image.inkBox();
    ui::Size size = image.size();
    if (ink.isEmpty() || size.width <= 0 || size.height <= 0)
        return ui::Rect(box.origin.x, box.origin.y, 0, 0);
    double s = image.scale();
    double left = ink.x / s, top = ink.y / s;
    double right = (image.pixelWidth() - ink.x - ink.width) / s;
    double bottom = (image.pixelHeight() - ink.y - ink.height) / s;
    double kx = image.isStretchable() && image.leftCap() > 0 ? 1 : box.size.width / size.width;
    double ky = image.isStretchable() && image.topCap() > 0 ? 1 : box.size.height / size.height;
    return ui::Rect(box.origin.x + left * kx, box.origin.y + top * ky, box.size.width - (left + right) * kx,
                    box.size.height - (top + bottom) * ky);
}

// How a picture lets what lies under it show through.
struct SeeThrough {
    bool translucent = false; // more of its inked pixels are partly clear than solid (a shadow, a haze)
    bool even = false;        // and most of those are of one alpha: a shape of one tint, not a gradient
};

SeeThrough seeThrough(const ui::ImagePtr& image) {
    static std::map<ui::ImagePtr, SeeThrough> known; // held, so that no other picture takes its address
    if (auto found = known.find(image); found != known.end()) return found->second;
    cairo_surface_t* surface = image->surface();
    SeeThrough look;
    if (surface != nullptr && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        long inked = 0, partial = 0;
        std::map<std::uint32_t, long> alphas;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                std::uint32_t alpha = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] >> 24;
                inked += alpha > 8;
                if (alpha > 8 && alpha < 230) ++partial, ++alphas[alpha];
            }
        long most = 0;
        for (const auto& [alpha, count] : alphas)
            most = std::max(most, count);
        look.translucent = partial * 2 > inked;
        look.even = look.translucent && most * 2 > partial;
    }
    known.emplace(image, look);
    return look;
}

// Walks the visible layer tree and records every non-empty text.
class TextCollector {
  public:
    // `opened`: the layers of the views the screen opened, each with its index in Screen::shown.
    TextCollector(std::vector<TextRecord>& out, std::vector<Piece>& pieces, std::vector<SideButton>& buttons,
                  SideButton& goodsBar, std::map<const ui::Layer*, int> opened,
                  std::set<const ui::Layer*> sideButtons, const ui::Layer* goodsBarLayer,
                  const ui::Layer* roofLayer)
        : out_(out), pieces_(pieces), buttons_(buttons), goodsBar_(goodsBar), opened_(std::move(opened)),
          sideButtons_(std::move(sideButtons)), goodsBarLayer_(goodsBarLayer), roofLayer_(roofLayer) {}

    // `view`: the opened view the layer belongs to (-1: none); `alpha`: the
    // opacity of the layers above it.
    void walk(const ui::Layer& layer, const ui::Rect& clip, bool inList, const std::string& owner,
              int view = -1, bool hint = false, double alpha = 1, bool elevator = false) {
        if (layer.isHidden() || layer.opacity() <= 0.01) return;
        ++order_;
        if (auto found = opened_.find(&layer); found != opened_.end()) view = found->second;
        alpha *= layer.opacity();
        if (layer.ownerView() && layer.ownerView()->tag() == MainView::kHintBubbleTag) hint = true;
        if (dynamic_cast<const ElevatorView*>(layer.ownerView()) != nullptr) elevator = true;
        if (sideButtons_.count(&layer))
            buttons_.push_back(
                {drawnExtent(layer), order_,
                 layer.ownerView() && layer.ownerView()->tag() == MainView::kMissionButtonTag});
        if (&layer == goodsBarLayer_) goodsBar_ = {toScreen(layer, layer.bounds()), order_, false};
        std::string here = owner;
        if (ui::View* view = layer.ownerView()) here = className(view, typeid(*view));
        ui::Rect onScreen = toScreen(layer, layer.bounds());
        ui::Rect inside = clip;
        bool list = inList;
        if (layer.masksToBounds()) {
            inside = intersect(clip, onScreen);
            if (inside.size.width <= 0 || inside.size.height <= 0) return;
            if (dynamic_cast<ui::ScrollView*>(layer.ownerView()) != nullptr) list = true;
        }
        record(layer, onScreen, inside, list, here, view >= 0, hint);
        if (view >= 0 || list) recordPiece(layer, inside, here, view, hint, alpha, list, elevator);
        for (const ui::LayerPtr& sub : layer.sublayers())
            walk(*sub, inside, list, here, view, hint, alpha, elevator);
    }

  private:
    // A picture (the layer's contents, an image view's picture, a button's
    // background) and a colour of an opened view, as far as it is in view.
    void recordPiece(const ui::Layer& layer, const ui::Rect& clip, const std::string& owner, int view,
                     bool hint, double alpha, bool scrolls, bool elevator) {
        auto add = [&](const ui::Rect& box, bool picture, bool translucent, bool even) {
            ui::Rect seen = intersect(toScreen(layer, box), clip);
            if (seen.size.width <= 0 || seen.size.height <= 0) return;
            pieces_.push_back(
                {owner, seen, order_, view, hint, picture, translucent, even, scrolls, elevator});
        };
        const ui::Color& colour = layer.backgroundColor();
        if (colour.a * alpha > 0.01) add(layer.bounds(), false, colour.a * alpha < 0.9, true);
        ui::ImagePtr image = layer.contents();
        ui::View* owned = layer.ownerView();
        if (owned != nullptr && &owned->layer() == &layer) {
            if (const auto* picture = dynamic_cast<const ui::ImageView*>(owned))
                image = picture->currentFrame() ? picture->currentFrame() : picture->image();
            else if (const auto* button = dynamic_cast<const ui::Button*>(owned))
                image = button->backgroundImage(button->state());
        }
        if (image) {
            SeeThrough look = seeThrough(image);
            add(inkIn(*image, layer.bounds()), true, alpha < 0.9 || look.translucent, look.even);
        }
    }

    void record(const ui::Layer& layer, const ui::Rect& onScreen, const ui::Rect& clip, bool inList,
                const std::string& owner, bool opened, bool hint) {
        TextRecord text;
        text.opened = opened;
        text.scrolls = inList;
        text.hint = hint;
        for (const ui::Layer* at = &layer; at != nullptr; at = at->superlayer())
            text.roof = text.roof || at == roofLayer_;
        text.order = order_;
        ui::Size need;
        ui::Size box = layer.bounds().size;
        double left = 0, top = 0;
        bool inkOutside = false; // a text drawn where it was measured stands out of its box
        if (const auto* textLayer = dynamic_cast<const ui::TextLayer*>(&layer)) {
            if (textLayer->string().empty()) return;
            text.text = textLayer->string();
            text.color = textLayer->foregroundColor();
            ui::TextLayout laid(text.text, ui::Font(textLayer->fontName(), textLayer->fontSize()), text.color,
                                ui::TextLayout::Options{});
            need = laid.size();
            if (textLayer->alignment() == ui::TextAlignment::Center) left = (box.width - need.width) / 2;
            if (textLayer->alignment() == ui::TextAlignment::Right) left = box.width - need.width;
        } else if (const auto* label = dynamic_cast<const ui::Label*>(layer.ownerView());
                   label != nullptr && &label->layer() == &layer) {
            if (label->text().empty() || label->isHidden()) return;
            text.text = label->text();
            if (const auto* panel = dynamic_cast<const PopView*>(label->superview()))
                text.title = panel->viewTitle().get() == label;
            text.color = label->textColor();
            if (label->numberOfLines() == 1) {
                ui::TextLayout laid(text.text, label->font(), text.color, ui::TextLayout::Options{});
                need = laid.size();
            } else {
                // Laid out as the label draws it: a cut ("...") or a line left out does not fit.
                ui::TextLayout laid(text.text, label->font(), text.color,
                                    ui::TextLayout::Options::box(box, label->numberOfLines(),
                                                                 label->textAlignment(),
                                                                 label->lineBreakMode()));
                need = laid.size();
                if (laid.dropsLines() || pango_layout_is_ellipsized(laid.pangoLayout()))
                    need.height = box.height + 1000;
            }
            if (label->textAlignment() == ui::TextAlignment::Center) left = (box.width - need.width) / 2;
            if (label->textAlignment() == ui::TextAlignment::Right) left = box.width - need.width;
            top = (box.height - need.height) / 2;
        } else if (const auto* block = dynamic_cast<const ui::BlockLabel*>(layer.ownerView());
                   block != nullptr && &block->layer() == &layer) {
            // A block of a paragraph, its lines drawn where they were
            // measured: it fits when their ink stands within its box (by a
            // quarter of a line, as above, up and down).
            if (block->text().empty()) return;
            text.text = block->text();
            text.color = block->textColor();
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            bool any = false;
            for (const ui::TextLayout::Line& line : block->block().lines) {
                if (line.ink.isEmpty()) continue;
                x0 = any ? std::min(x0, line.ink.minX()) : line.ink.minX();
                y0 = any ? std::min(y0, line.ink.minY()) : line.ink.minY();
                x1 = any ? std::max(x1, line.ink.maxX()) : line.ink.maxX();
                y1 = any ? std::max(y1, line.ink.maxY()) : line.ink.maxY();
                any = true;
            }
            if (!any) return;
            const double slack = block->font().size * 0.25 + 0.5;
            inkOutside = x0 < -0.5 || x1 > box.width + 0.5 || y0 < -slack || y1 > box.height + slack;
            left = x0;
            top = y0;
            need = ui::Size(x1 - x0, y1 - y0);
        } else if (const auto* button = dynamic_cast<const ui::Button*>(layer.ownerView());
                   button != nullptr && &button->layer() == &layer) {
            // A button's title, where the button draws it: centred in the
            // box within its insets, after its image.
            ui::Button::State state = button->state();
            text.text = button->title(state);
            if (text.text.empty()) return;
            text.color = button->titleColor(state);
            text.readOnly = true;
            ui::Rect titleBox = ui::Rect({0, 0}, box).inset(button->titleEdgeInsets());
            ui::ImagePtr icon = button->image(state);
            double iconWidth = icon ? icon->size().width : 0;
            ui::TextLayout::Options o;
            o.width = titleBox.size.width - iconWidth;
            o.numberOfLines = 1;
            o.lineBreak = ui::LineBreakMode::TailTruncation;
            need = ui::TextLayout(text.text, button->titleFont(), text.color, o).size();
            left = titleBox.midX() - (iconWidth + need.width) / 2 + iconWidth;
            top = titleBox.midY() - need.height / 2;
        } else if (const auto* styled = dynamic_cast<const DrawText*>(layer.ownerView());
                   styled != nullptr && &styled->layer() == &layer) {
            // A styled text, in the colour of most of it, somewhere in its box.
            const ui::AttributedString& string = styled->drawString();
            text.text = string.text();
            if (text.text.empty()) return;
            std::map<std::string, std::pair<size_t, ui::Color>> colours;
            size_t plain = string.length();
            for (const ui::AttributedString::Run& run : string.runs())
                if (run.attributes.color) {
                    const ui::Color& c = *run.attributes.color;
                    auto& [count, colour] =
                        colours[std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b)];
                    count += run.length;
                    colour = c;
                    plain -= std::min(plain, run.length);
                }
            size_t most = plain;
            text.color = ui::Color::black();
            for (const auto& [key, entry] : colours)
                if (entry.first > most) {
                    most = entry.first;
                    text.color = entry.second;
                }
            text.readOnly = true;
            // Where it draws: wrapped to the view's width and centred down the view.
            ui::TextLayout::Options options;
            options.width = box.width;
            ui::TextLayout laid(string, options);
            double height = std::min(std::floor(laid.size().height) + 1, box.height);
            ui::Rect ink = laid.inkRect();
            left = laid.offsetX() + ink.origin.x;
            top = (box.height - height) / 2 + ink.origin.y;
            need = ui::Size(ink.size.width, std::min(ink.size.height, height - ink.origin.y));
        } else {
            return;
        }
        text.owner = owner;
        text.frame = onScreen;
        // Pango's line box is taller than the glyphs: a line overflows only
        // by more than a quarter of its height.
        text.fits = !inkOutside && need.width <= box.width + 0.5 &&
                    need.height <= box.height * 1.0 + need.height * 0.25 + 0.5;
        ui::Rect ink(left, std::max(top, 0.0), std::min(need.width, box.width),
                     std::min(need.height, box.height));
        text.inked = toScreen(layer, ink);
        ui::Rect seen = intersect(text.inked, clip);
        text.clipped = inList && (seen.size.width < text.inked.size.width - 0.5 ||
                                  seen.size.height < text.inked.size.height - 0.5);
        if (seen.size.width <= 0 || seen.size.height <= 0) return; // scrolled out of view
        out_.push_back(std::move(text));
    }

    std::vector<TextRecord>& out_;
    std::vector<Piece>& pieces_;
    std::vector<SideButton>& buttons_;
    SideButton& goodsBar_;
    std::map<const ui::Layer*, int> opened_;
    std::set<const ui::Layer*> sideButtons_;
    const ui::Layer *goodsBarLayer_, *roofLayer_;
    int order_ = 0;
};

Value dict(std::initializer_list<std::pair<std::string, Value>> items) {
    return Value::Dictionary(items);
}

// The game as GameStart builds it, on one phone at scale 2 (or 1), past the guide.
class GalleryGame : public apptest::AppTest {
  public:
    // Which tower the game plays: the one below (addFloors), the two floors
    // a new tower starts with, a hundred floors (hundredFloors), or the
    // fixture's own, whose shop is new and has no staff.
    enum class Tower { Built, Fresh, Hundred, Shop };
    GalleryGame(int height, Tower tower, int scale = 2) : height_(height), tower_(tower), scale_(scale) {}
    using AppTest::host;
    using AppTest::scene;
    using AppTest::settle;
    void TestBody() override {}
    double height() const override { return height_; }

    int scale() const override { return scale_; }
    // A winter morning in the data set's limited-time offers, as a player
    // meets them: days and hours of each offer left.
    static constexpr double kNow = 1799373600; // 2027-01-08 10:00 Beijing time
    double startTime() const override { return kNow; }

    void begin() {
        AppTest::SetUp();
        // The server's side of the panels: the balance, the friends'
        // towers, the looks for sale and the famous residents on offer.
        server.setData("1019", dict({{"money", "128"}}));
        server.setData(
            "1025",
            dict({{"list",
                   Value::Array{
                       dict({{"u_id", "9"}, {"name", "云上的阿楼"}, {"floor_count", "12"}, {"type", "1"}}),
                       dict({{"u_id", "11"}, {"name", "林间小筑"}, {"floor_count", "4"}, {"type", "2"}})}}}));
        server.setData("1013",
                       dict({{"list", Value::Array{dict({{"citizenId", "20011"}, {"coins", 5000}}),
                                                   dict({{"citizenId", "20013"}, {"gems", 20}}),
                                                   dict({{"citizenId", "10021"}, {"coins", 8000}})}}}));
        server.setData(
            "1033", dict({{"list", Value::Array{dict({{"citizenId", "70001"}, {"gems", "30"}, {"is_new", 1}}),
                                                dict({{"citizenId", "70002"}, {"gems", "45"}, {"hot", 1}}),
                                                dict({{"citizenId", "70003"}, {"gems", "60"}})}}}));
        if (tower_ == Tower::Fresh)
            writeTwoFloorSave();
        else if (tower_ == Tower::Hundred)
            writeTowerSave(hundredFloors);
        else if (tower_ == Tower::Shop)
            writeTowerSave();
        else
            writeTowerSave(addFloors, true, true);
        start();
        settle();
        host->advance(5);
        closeTaskBanners();
    }

    // The tower's finished tasks greet the player with banners over
    // everything; the pictures show what stands under them.
    void closeTaskBanners() {
        for (int left = 20; left > 0 && !MissionCompleteNotifyView::queue().empty(); --left) {
            MissionCompleteNotifyView::queue().back()->onClick();
            host->advance(1);
        }
    }
    void end() { AppTest::TearDown(); }

    // A touch's event, as a button hands it to the scene.
    void press(int index, int value = 0, int type = 0, const std::string& key = "") {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(index);
        info->setValue(value);
        info->setType(type);
        info->setKey(key);
        scene()->btnInfo(info);
    }

    // Above the fixture's tower: floor 6 a house whose advertisement brought
    // two applicants (its other beds empty; the first in a top hat, which
    // reaches up into the name's line on the card), floor 7 a rough floor.
    static void addFloors(Value& save) {
        Value floors = save["f"];
        Value house = floors.array().at(2); // floor 3, a house
        house.set("fi", 6);
        house.set("fn", 6);
        house.set("si", 5003);
        Value beds = house["bi"];
        beds.set("bi", Value::Array{0, 0, 0, 0});
        beds.set("es", Value::Array{4, 2, 2, 2});
        beds.set("eb", Value::Array{10031, 20011});
        beds.set("efi", Value::Array{"", ""});
        beds.set("efn", Value::Array{"", ""});
        beds.set("efwn", Value::Array{"", ""});
        beds.set("efst", Value::Array{0, 0});
        beds.set("eat", 1);
        beds.set("et", static_cast<int>(kNow) - 60);
        house.set("bi", beds);
        floors.append(house);
        Value rough = floors.array().at(0);
        rough.set("fi", 7);
        rough.set("fn", 7);
        rough.set("si", 2001);
        rough.set("t", 2);
        floors.append(rough);
        save.set("f", floors);
    }

    // The fixture's tower with no staff in its shop, which is new (its
    // ribbon and balloons wait for the first tap), grown to a hundred floors:
    // rough floors up to the 99th and on top a second new shop.
    static void hundredFloors(Value& save) {
        Value floors = save["f"];
        Value shop = floors.array().at(3); // floor 4
        Value rough = floors.array().at(0);
        rough.set("si", 2001);
        rough.set("t", 2);
        for (int n = 5; n < 100; ++n) {
            rough.set("fi", n);
            rough.set("fn", n);
            floors.append(rough);
        }
        shop.set("fi", 100);
        shop.set("fn", 100);
        shop.set("si", 6002);
        floors.append(shop);
        save.set("f", floors);
    }

    // Scrolls the tower until the floor's top stands at `y` on the screen.
    void scrollFloorTo(int floor, double y) {
        ui::ScrollView& tower = *scene()->scrollView();
        double top = scene()->floorMap().at(std::to_string(floor))->convertPoint({0, 0}, scene()).y;
        tower.setContentOffset({0, tower.contentOffset().y + top - y});
    }

    // Seats a resident of the tower on a place of a shop (0 the manager's,
    // 1 the buyer's, 2 the seller's), as a hire through the staff choice ends.
    static void hire(int floor, int position, int citizenId) {
        OrderInfo& order = *General::floorInfoMap.at(floor)->orderInfo;
        int staff[3] = {order.getStaffId(0), order.getStaffId(1), order.getStaffId(2)};
        staff[position] = citizenId;
        order.setStaff(staff[0], staff[1], staff[2]);
        CitizenInfo& citizen = *General::CitizenInfoMap.at(citizenId);
        citizen.shopId = floor;
        citizen.citizenPosition = position;
    }

    // A tap on a floor of the tower, as a player's finger gives it.
    void tapFloor(int floor) {
        host->tap(scene()->floorMap().at(std::to_string(floor))->convertPoint({200, 60}, nullptr));
    }

    // Opens one screen, renders it, records it and closes what it opened.
    // `wait`: the seconds the game runs before the picture (its pop-ins end).
    Screen shoot(const std::string& name, const std::function<void()>& open, double wait = 2.5) {
        closeTaskBanners();
        // An elevator visitor waiting would take the floor taps.
        LetterSendTask::getInstance()->clearTask();
        scene()->removeTask();
        host->advance(0.5);
        ui::Window& window = host->window();
        std::set<const ui::View*> before;
        for (const ui::ViewPtr& view : window.subviews())
            before.insert(view.get());
        std::set<const ui::View*> sceneBefore;
        for (const ui::ViewPtr& view : scene()->subviews())
            sceneBefore.insert(view.get());
        std::set<const ui::View*> rootBefore;
        ui::ViewPtr root = scene()->controllerView();
        if (root)
            for (const ui::ViewPtr& view : root->subviews())
                rootBefore.insert(view.get());
        ui::Point towerAt = scene()->scrollView()->contentOffset();
        open();
        settle();
        host->advance(wait * 0.8);
        // Pictures load on queues of their own: the floors' art, the
        // renovation list's previews, the new floors' pictures, the notices';
        // the notices' paragraphs are measured on one too.
        for (platform::SerialQueue* queue :
             {&FloorView::floorQueue(), &RenovationView::downloadQueue(), &FloorNotifyView::pictureQueue(),
              &NoticeView::imageQueue(), &NoticeView::textQueue()})
            queue->waitIdle();
        settle();
        host->advance(wait * 0.2);
        host->render();
        Screen screen;
        screen.name = name;
        screen.height = height_;
        screen.scale = scale_;
        screen.file = name + "-" + std::to_string(height_) + (scale_ == 1 ? "-1x" : "") + ".png";
        ui::Compositor& compositor = host->compositor();
        compositor.writePng(galleryDir() + "/" + screen.file);
        cairo_surface_t* surface = compositor.surface();
        cairo_surface_flush(surface);
        screen.pixelWidth = cairo_image_surface_get_width(surface);
        screen.pixelHeight = cairo_image_surface_get_height(surface);
        int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        screen.pixels.resize(static_cast<size_t>(screen.pixelWidth) * screen.pixelHeight);
        for (int y = 0; y < screen.pixelHeight; ++y)
            std::memcpy(&screen.pixels[static_cast<size_t>(y) * screen.pixelWidth], data + y * stride,
                        static_cast<size_t>(screen.pixelWidth) * 4);
        std::map<const ui::Layer*, int> opened;
        std::set<const ui::Layer*> sideButtons;
        auto open_ = [&](const ui::View& view) {
            opened.emplace(&view.layer(), static_cast<int>(screen.shown.size()));
            screen.shown.push_back(toScreen(view.layer(), view.layer().bounds()));
        };
        if (root)
            for (const ui::ViewPtr& view : root->subviews())
                if (!rootBefore.count(view.get()) && view.get() != scene()) open_(*view);
        for (const ui::ViewPtr& view : window.subviews())
            if (!before.count(view.get())) open_(*view);
        for (const ui::ViewPtr& view : scene()->subviews())
            if (!sceneBefore.count(view.get())) open_(*view);
        for (const auto& panel : scene()->viewList())
            if (!opened.count(&panel->layer())) open_(*panel);
        for (const auto& [key, button] : scene()->buttonMap())
            if (button->superview()) sideButtons.insert(&button->superview()->layer());
        if (ui::ViewPtr mission = scene()->viewWithTag(MainView::kMissionButtonTag))
            sideButtons.insert(&mission->layer());
        TextCollector(screen.texts, screen.pieces, screen.sideButtons, screen.goodsBar, opened, sideButtons,
                      scene()->goodsbar() ? &scene()->goodsbar()->layer() : nullptr,
                      &scene()->roof()->layer())
            .walk(window.layer(), window.layer().bounds(), false, "Window");

        // Close everything it opened.
        scene()->closeAllView();
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>(window.subviews()))
            if (!before.count(view.get())) view->removeFromSuperview();
        if (root)
            for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>(root->subviews()))
                if (!rootBefore.count(view.get())) view->removeFromSuperview();
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>(scene()->subviews()))
            if (!sceneBefore.count(view.get())) view->removeFromSuperview();
        scene()->scrollView()->setContentOffset(towerAt);
        host->advance(1);
        return screen;
    }

  private:
    int height_;
    Tower tower_;
    int scale_;
};

// The shop's panel as the guide's hints meet it (floor 4, a new shop of no
// staff): with no staff, the hint points at the manager's place; with a
// manager, at the buyer's; with both, at the seller's.
void shootStaffHints(GalleryGame& game, std::vector<Screen>& shots) {
    game.host->advance(MainView::kHintDuration); // a hint the tower gave at its start goes first
    shots.push_back(game.shoot("ShopView-无店长", [&] {
        game.tapFloor(4); // the ribbon is cut
        game.host->advance(3);
        game.tapFloor(4);
    }));
    GalleryGame::hire(4, 0, 10001);
    shots.push_back(game.shoot("ShopView-无采购员", [&] { game.tapFloor(4); }));
    GalleryGame::hire(4, 1, 10003);
    shots.push_back(game.shoot("ShopView-无销售员", [&] { game.tapFloor(4); }));
}

// One entry of the gallery: its name and how a player gets it on the screen.
struct Entry {
    std::string name;
    std::function<void(GalleryGame&)> open;
    double wait = 2.5;
};

std::vector<Entry> entries() {
    auto box = [](int tag, Value info) {
        return [tag, info](GalleryGame& game) { game.scene()->showBoxWithInfo(info, tag); };
    };
    auto press = [](int index, int value = 0, int type = 0, std::string key = "") {
        return [=](GalleryGame& game) { game.press(index, value, type, key); };
    };
    Value friendRow = dict({{"u_id", "9"}, {"name", "云上的阿楼"}, {"floor_count", "12"}, {"level", "5"}});
    return {
        {"Scene", [](GalleryGame& game) { game.scene()->showMissonNotifyButton(3); }},
        // Scrolled up until the warehouse's status bar passes the to-do button.
        {"Scene-滚动",
         [](GalleryGame& game) {
             game.scene()->showMissonNotifyButton(3);
             game.scrollFloorTo(2,
                                game.scene()->viewWithTag(MainView::kMissionButtonTag)->frame().origin.y - 4);
         }},
        {"HouseView", [](GalleryGame&) { HouseInfoBox::getInstance()->showBox(6); }},
        {"HouseView-住满", [](GalleryGame& game) { game.tapFloor(3); }},
        {"RenovationView",
         [](GalleryGame&) {
             DecorationFloorBox::getInstance()->showBox(General::floorInfoMap.at(7).get(), 1, 2000);
         }},
        {"RenovationView-活动",
         [](GalleryGame&) {
             DecorationFloorBox::getInstance()->showBox(General::floorInfoMap.at(7).get(), 4, 2000);
         }},
        {"ShopView", // the first tap collects the sale that ended
         [](GalleryGame& game) {
             game.tapFloor(4);
             game.host->advance(1);
             game.tapFloor(4);
         }},
        {"StorageView", [](GalleryGame& game) { game.tapFloor(2); }},
        {"RecruitmentView", [](GalleryGame&) { EmployBox::getInstance()->showBox(6, 1); }},
        {"RecruitmentResultView", [](GalleryGame&) { EmployResultBox::getInstance()->showBox(6); }},
        {"CitizenInfoBoxView", [](GalleryGame&) { CitizenInfoBox::getInstance()->showBox(10001, 2006, 4); }},
        {"CitizenListView", [](GalleryGame&) { CitizenListBox::getInstance()->showBox(4, 1); }},
        {"FloorList", [](GalleryGame&) { ShopListBox::getInstance()->showBox(10003, 2011); }},
        {"AboutUsView", press(39)},
        {"UserInfoView", box(2020, dict({{"name", "阿楼"}, {"fans", 7}, {"level", 3}}))},
        {"CitizensPurcharseView", press(65)},
        {"HouseListView", [](GalleryGame&) { HouseListBox::getInstance()->showBox(10003, 2011); }},
        {"RecommendFriendsView", box(2025, dict({{"list", Value::Array{friendRow, friendRow}}}))},
        {"AddressBookView", // the phone's contacts, as the friends' skyline opens it
         [](GalleryGame& game) {
             Value contacts = Value::Array{};
             const char* people[][3] = {
                 {"1", "王小明", "13800138000"}, {"2", "李华", "13912345678"}, {"3", "Anna", "13700001111"}};
             for (const auto& person : people) {
                 auto contact = std::make_shared<IphoneContact>();
                 contact->recordID = person[0];
                 contact->contactName = person[1];
                 contact->contactMobile = person[2];
                 contacts.append(Value::object(contact));
             }
             game.scene()->showBoxWithInfo(dict({{"list", contacts}}), 2026);
         }},
        {"InvitationIntroduceView", press(80)},
        {"TaskListView", press(83)},
        {"DecorationTypeView",
         [](GalleryGame&) { DecorationTypeBox::getInstance()->showBox(General::floorInfoMap.at(7).get()); }},
        {"FriendShareView", box(2030, Value())},
        {"FamousView", [](GalleryGame&) { FamousListBox::getInstance()->showBox(6, 1, 2009); }},
        {"StatView", press(1, 4, 0, "stat")},
        {"DataRecoverView", press(40)},
        {"AnnouncementView", box(2036, dict({{"title", "公告"}, {"url", "http://127.0.0.1:1/none"}}))},
        {"AppRecommendView",
         box(2038, dict({{"list", Value::Array{dict({{"app_name", "栖云农场"},
                                                     {"description", "一款好玩的游戏，快来下载吧！"}})}}}))},
        {"FollowDetailView", box(2040, dict({{"count", "1"},
                                             {"page_number", 1},
                                             {"total_page", 1},
                                             {"follow_list", Value::Array{friendRow}}}))},
        // The first notice open: a paragraph a little wider than its label
        // (two lines), and a longer one.
        {"NoticeView",
         box(2041,
             dict({{"list", Value::Array{dict({{"id", "11"}, {"title", "新楼开张"}}),
                                         dict({{"id", "12"}, {"title", "周末活动"}})}},
                   {"new", Value::Array{dict({{"type", 1}, {"content", "本周末全楼商铺营业额翻倍，快去看看你的店铺吧！"}}),
                                        dict({{"type", 1},
                                              {"content", "新楼层已经开放，装修成商铺、住宅或者仓库都可以。邀请好友入住，"
                                                          "还能获得额外的请柬奖励。"}})}}}))},
        {"QuestionView", press(41)},
        {"ChinaMobileChargeView", box(2043, dict({{"type", "2"}}))},
        {"NormalChargeView", box(2044, dict({{"type", "1"}}))},
        {"ChargeView", press(31, 1)},
        {"StoreView", press(68)},
        {"SettingView", press(1, 5)},
        {"FloorRankView", press(1, 0, 0, "friends")},
        {"MenuView", press(0)},
        {"LocalMarkView", press(76)},
        {"DailyAttendanceView", // the fifth day in a row
         [](GalleryGame& game) { game.scene()->showDailyAttendanceViewWithDay(5, 3); }},
        {"RewardDetailView", press(57)},
        {"DiscountView",
         [](GalleryGame& game) {
             IAPRewardItem item =
                 IAPRewardItem::initWithData(dict({{"id", 4},
                                                   {"price", 30},
                                                   {"discount_price", 25},
                                                   {"item_count", 80},
                                                   {"item_id", "com.Vantrel.qiyunTowerCN.cashoff002"},
                                                   {"rate", "20%"}}));
             game.scene()->showDiscountView(item.encodeWithCoder());
             game.scene()->setRmainTime(3599);
         },
         // Shown before the game's next second: with no offer of the store running, its tick closes the
         // popup.
         0.4},
        {"CharacterCreationView", [](GalleryGame& game) { game.scene()->showPlayerCreateView(); }},
        {"FloorNotifyView",
         [](GalleryGame&) {
             showUnlockList({6002, 5002});
         }},
        {"BuildCompleteView", // over floor 5, scrolled into view as a player finishing it sees it
         [](GalleryGame& game) {
             game.scrollFloorTo(5, 150);
             game.scene()->showBuildCompleteViewByFloorNum(5, 3);
         }},
        {"FollowView", [](GalleryGame& game) { game.scene()->showFollowView("S1", "云上的阿楼", 1, "9"); }},
        {"FollowAlertView",
         [](GalleryGame& game) {
             game.scene()->showFollowAlertView(dict({{"follow_count", "2"}, {"remain_flower_count", 7}}));
         }},
        {"ShareView",
         [](GalleryGame& game) {
             game.scene()->showShareViewWithUploadImage(nullptr, "我的大楼有12层了！", 1);
         }},
        {"AlertView",
         [](GalleryGame& game) { game.scene()->showMessageWithCancel("确定要花费10个宝石加速吗？", 10); }},
        {"AlertView-重置", press(93)}, // the data backup panel's reset asks for the typed word
        {"Notification", [](GalleryGame& game) { game.scene()->showNotification("便利店的商品卖完了"); }},
        {"ElevatorTask",
         [](GalleryGame&) {
             ElevatorTaskInfo task;
             task.visitor = General::CitizenInfoMap.at(10003).get();
             task.text = "有客人来访，请送他去4楼";
             showElevatorTask(4, task);
         }},
        {"ElevatorTask-开始",
         [](GalleryGame& game) {
             ElevatorTaskInfo task;
             task.visitor = General::CitizenInfoMap.at(10003).get();
             task.text = "有客人来访，请送他去4楼";
             showElevatorTask(4, task);
             game.scene()->startTask();
         }},
    };
}

} // namespace

std::string galleryDir() {
    return std::string(TOWER_BUILD_DIR) + "/gallery";
}

namespace {

// The names the registry held when the game had started.
std::vector<std::string> registered;

void writeIndex(const std::vector<Screen>& shots) {
    std::ofstream page(galleryDir() + "/index.html", std::ios::binary);
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gallery</title>\n"
            "<style>body{font-family:sans-serif;background:#333;color:#eee}"
            "figure{display:inline-block;margin:8px;vertical-align:top}"
            "img{width:320px;border:1px solid #888}</style></head><body>\n";
    for (size_t i = 0; i < shots.size(); ++i) {
        const Screen& shot = shots[i];
        if (shot.height != 480) continue;
        page << "<section><h2>" << shot.name << "</h2>\n";
        for (const Screen& other : shots)
            if (other.name == shot.name)
                page << "<figure><img src=\"" << other.file << "\"><figcaption>" << other.name << " · "
                     << other.height << (other.scale == 1 ? " · 1x" : "") << "</figcaption></figure>\n";
        page << "</section>\n";
    }
    page << "</body></html>\n";
}

} // namespace

const std::vector<Screen>& screens() {
    static std::vector<Screen> shots;
    static bool made = false;
    if (made) return shots;
    made = true;
    std::filesystem::create_directories(galleryDir());
    for (int height : {480, 568}) {
        GalleryGame game(height, GalleryGame::Tower::Built);
        game.begin();
        if (height == 480) {
            registered = PanelRegistry::panelNames();
            for (const std::string& view : PanelRegistry::viewNames())
                registered.push_back(view);
        }
        for (const Entry& entry : entries())
            shots.push_back(game.shoot(
                entry.name, [&] { entry.open(game); }, entry.wait));
        game.end();
        // A new player's two floors, with the roof and its caption in view.
        GalleryGame fresh(height, GalleryGame::Tower::Fresh);
        fresh.begin();
        shots.push_back(fresh.shoot("Scene-新家", [] {}));
        fresh.end();
        // The top of a hundred floors, its new shop still decorated; and the
        // first shop's panel as the guide's hints point at its empty places.
        GalleryGame hundred(height, GalleryGame::Tower::Hundred);
        hundred.begin();
        shots.push_back(hundred.shoot("Scene-百层", [&] { hundred.scrollFloorTo(100, 240); }));
        shootStaffHints(hundred, shots);
        hundred.end();
        // The same hints on a phone of scale 1, where the text is measured at its pixels.
        GalleryGame shop(height, GalleryGame::Tower::Shop, 1);
        shop.begin();
        shootStaffHints(shop, shots);
        shop.end();
    }
    writeIndex(shots);
    return shots;
}

const std::vector<std::string>& registeredNames() {
    screens();
    return registered;
}

} // namespace gallery
