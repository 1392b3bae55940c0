/*
 * Shared building blocks of the panels: text helpers for substitution, upper-casing, countdowns
 * and weighted length, background pieces stacked beneath a panel's content, a tab strip, plain
 * tables, the floor panels' buttons, a repeating timer tied to a view, and lookups for the hint
 * bubble and social marks. Only TabStrip and PanelTimer objects keep state between calls.
 * TabStrip::init must run before select or any tap, because it builds the buttons that select
 * recolours. The buttons made here carry their index and value in btnInfo, which is what a panel's
 * event delegate reads.
 */
#include "panels/PanelKit.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/PopViewHost.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"

#include "ui/Application.h"
#include "ui/ImageView.h"

#include <cstdio>

// Walks the text one byte at a time, and the inserted value is never rescanned, so each '%' is
// replaced exactly once: "50%%" with "3" gives "5033". An empty text gives "".
std::string PanelText::replacePercent(const std::string& text, const std::string& value) {
    std::string out;
    for (char c : text) {
        if (c == '%')
            out += value;
        else
            out += c;
    }
    return out;
}

std::string PanelText::upper(const std::string& text) {
    std::string out = text;
    // Only ASCII a to z change. Every byte of a multibyte UTF-8 character lies outside that range,
    // so such characters pass through intact.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string PanelText::timeText(int s) {
    char buffer[64];
    // From 86401 s on, the text shows days and the hour under way. For example, 90000 s gives 1
    // day and 3600 / 3600 + 1 = 2 hours. Exactly 86400 s still falls to the next branch and shows
    // "24:00:00".
    if (s >= 86401) {
        std::snprintf(buffer, sizeof buffer, "%02d%s %02d%s", s / 86400, SystemInfo::getInfo(1065).c_str(),
                      (s % 86400) / 3600 + 1, SystemInfo::getInfo(1066).c_str());
    } else if (s >= 3600) {
        // For example, 3725 s gives "01:02:05".
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
    } else if (s >= 60) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", s / 60, s % 60);
    } else {
        // Under a minute: 7 s gives "00:07".
        std::snprintf(buffer, sizeof buffer, "00:%02d", s);
    }
    return buffer;
}

std::string PanelText::preferredLanguage() {
    return QYGlobal::objectForKeyInUserDefaults("AppleLanguages").at(0).stringValue();
}

std::string PanelText::titleFont() {
    return prefersEnglish() ? "--unknown-1--" : "ArialRoundedMTBold";
}

bool PanelText::largeCaptions() {
    std::string language = preferredLanguage();
    // These are exact matches only, so a regional code such as "en-GB" counts neither here nor in
    // prefersEnglish.
    return language == "en" || language == "zh-Hant" || language == "zh-Hans";
}

void PanelBackground::insertImage(ui::View& panel, const std::string& name, double capLeft, double capTop,
                                  const ui::Rect& frame) {
    auto view = ui::make<ui::ImageView>(QYGlobal::capImageNamed(name, capLeft, capTop));
    view->setFrame(frame);
    // Index 0 puts each piece below every existing subview, so a piece inserted later ends up
    // lower: the last one inserted is the bottom layer.
    panel.insertSubview(view, 0);
}

void PanelBackground::drawBoard(ui::View& panel, const Board& board) {
    // The board goes in first and so ends on top. The fill goes in last and lies beneath
    // everything, giving, from bottom to top: fill, bottom strip, title strip, shadow, board.
    insertImage(panel, "qy_box_show_board.png", 20, 20, board.board);
    if (board.shadow) {
        ui::ImagePtr shadow = QYGlobal::capImageNamed("qy_box_shadow_floor.png", 0, 0);
        // A missing image gives a zero size, so the shadow view gets an empty frame.
        ui::Size size = shadow ? shadow->size() : ui::Size{};
        insertImage(panel, "qy_box_shadow_floor.png", 0, 0, ui::Rect({3, board.shadowY}, size));
    }
    insertImage(panel, "qy_box_coment_title.png", 22, 0, ui::Rect(0, board.titleY, 320, 30));
    insertImage(panel, "qy_box_coment_bottom1.png", 22, 0, ui::Rect(0, board.bottomY, 320, 30));
    // From the title strip's bottom edge to 2 points past the bottom strip's top edge.
    double top = board.titleY + 30;
    // With the defaults titleY 20 and bottomY 394, the fill spans y 50 to 396 (height 346), so its
    // last 2 points lie under the bottom strip.
    insertImage(panel, "qy_box_coment_bkg.png", 6, 0, ui::Rect(0, top, 320, board.bottomY + 2 - top));
}

void PanelBackground::drawWhiteList(ui::View& panel, double gap, bool shadow) {
    // A gap of 0 or less keeps the short-screen layout. With gap 88, the title strip sits at 50
    // and the fill starts at 80 with height 344 + 58 = 402. The fill then ends at 482, exactly
    // where the bottom strip starts (394 + 88).
    double down = gap > 0 ? 30 : 0;
    double grow = gap > 0 ? gap - 30 : 0;
    if (shadow) {
        ui::ImagePtr image = QYGlobal::capImageNamed("qy_box_shadow_floor2.png", 0, 0);
        ui::Size size = image ? image->size() : ui::Size{};
        insertImage(panel, "qy_box_shadow_floor2.png", 0, 0, ui::Rect({0, 303 + gap}, size));
    }
    insertImage(panel, "qy_box_coment_title.png", 22, 0, ui::Rect(0, 20 + down, 320, 30));
    insertImage(panel, "qy_box_coment_bottom1.png", 22, 0, ui::Rect(0, 394 + gap, 320, 30));
    // Between the strips.
    insertImage(panel, "qy_box_white_bkg.png", 6, 6, ui::Rect(0, 50 + down, 320, 344 + grow));
}

void TabStrip::init(const Style& style, const std::vector<Tab>& tabs, int selected,
                    std::function<void(int)> onChange) {
    // The height uses the style before the tall-screen shift. For onTitleStrip that is 50 + 34 +
    // 30 = 114, which is exactly where the shifted tabs end (80 + 34).
    ui::View::init(ui::Rect(0, 0, 320, style.y + style.height + 30));
    setBackgroundColor(ui::Color::clear());
    style_ = style;
    if (style.fullHeight && QYGlobal::isiPhone5()) {
        style_.y += 30;
        // stripFrame moves together with the tabs, so the strip image stays behind them.
        style_.stripFrame.origin.y += 30;
    }
    tabs_ = tabs;
    selected_ = selected;
    onChange_ = std::move(onChange);
    if (!style_.stripImage.empty()) {
        auto strip = ui::make<ui::ImageView>(ImageCache::loadNamed(style_.stripImage));
        strip->setFrame(style_.stripFrame);
        addSubview(strip);
    }
    // The buttons capture the strip weakly; a strong capture would let each button keep alive the
    // strip that owns it.
    std::weak_ptr<View> weak = weak_from_this();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Tab i sits at x0 + step × i: x0 10 and step 100 give 10, 110, 210.
        auto button = ui::make<ui::Button>(ui::Rect(style_.x0 + style_.step * static_cast<double>(i),
                                                    style_.y, style_.width, style_.height));
        button->setTitle(tabs[i].title);
        button->setTitleFont({PanelText::titleFont(), 14});
        int index = static_cast<int>(i);
        button->setOnTouchUpInside([weak, index](ui::Button&) {
            if (auto self = std::static_pointer_cast<TabStrip>(weak.lock())) self->tapped(index);
        });
        addSubview(button);
        buttons_.push_back(button);
    }
    // This is the last step, once buttons_ is complete: it gives every button its selected or
    // unselected image and title colour.
    select(selected);
}

// An index that matches no button leaves every tab showing the unselected image.
void TabStrip::select(int index) {
    selected_ = index;
    ui::ImagePtr on = QYGlobal::capImageNamed(style_.selectedImage, 10, 0);
    ui::ImagePtr off = QYGlobal::capImageNamed(style_.unselectedImage, 10, 0);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        bool shown = static_cast<int>(i) == index;
        buttons_[i]->setBackgroundImage(shown ? on : off);
        // init builds tabs_ and buttons_ together, so they have the same length and i indexes
        // both.
        buttons_[i]->setTitleColor(shown ? tabs_[i].selectedColor : tabs_[i].unselectedColor);
    }
}

void TabStrip::tapped(int index) {
    // Repeated taps on the shown tab neither redraw nor call back.
    if (index == selected_) return;
    select(index);
    // select runs first, so the callback already sees selectedIndex() at the new tab.
    if (onChange_) onChange_(index);
}

std::shared_ptr<ui::TableView> PanelList::makeTable(const ui::Rect& frame, bool fullHeight) {
    ui::Rect r = frame;
    // With gap 88, the table moves from y to y + 30 and grows by 58, so its bottom edge moves by
    // the full 88, like the other full-height pieces.
    if (fullHeight && QYGlobal::isiPhone5()) {
        r.origin.y += 30;
        r.size.height += QYGlobal::gap() - 30;
    }
    auto table = ui::make<ui::TableView>(r);
    table->setBackgroundColor(ui::Color::clear());
    table->setShowsSeparators(false);
    table->setShowsScrollIndicators(false);
    table->setDecelerationRate(ui::ScrollView::kDecelerationFast);
    return table;
}

ui::TableViewCellPtr PanelList::trailingCell(ui::TableView& table) {
    // Rows reuse cells by kTrailingIdentifier; a new cell is made only when the table has none to
    // give back. The selection style is set on every call, reused cells included.
    ui::TableViewCellPtr cell = table.dequeueReusableCell(kTrailingIdentifier);
    if (!cell) cell = ui::make<ui::TableViewCell>(kTrailingIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return cell;
}

void FloorPanelButtons::styleTitle(CunstomButton& button, const std::string& title) {
    button.setTitle(title);
    button.setTitleColor(ui::Color::white());
    // English players get 16 pt in the fallback font; everyone else gets 14 pt ArialRoundedMTBold.
    button.setTitleFont(PanelText::prefersEnglish() ? ui::Font{"--unknown-1--", 16}
                                                    : ui::Font{"ArialRoundedMTBold", 14});
}

std::shared_ptr<CunstomButton> FloorPanelButtons::rebuildButton(int buttonIndex, int value, bool alone,
                                                                ui::Point iconOrigin) {
    ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_orange1.png");
    ui::Size size = normal ? normal->size() : ui::Size{};
    // The button is centred on 160, then shifted 70 left unless it is alone. A 120-wide image
    // gives x 30, or x 100 when alone.
    double x = 160 - size.width / 2 - (alone ? 0 : 70);
    auto button = ui::make<CunstomButton>(ui::Rect(x, kY, size.width, size.height));
    button->setBackgroundImage(normal);
    button->setBackgroundImage(ImageCache::loadNamed("qy_btn_orange2.png"), ui::Button::State::Highlighted);
    button->setTitle(SystemInfo::getInfo(1009));
    button->setTitleColor(ui::Color::white());
    button->setTitleFont({"ArialRoundedMTBold", 14});
    // Moves the title 21 points right so it clears the icon placed at iconOrigin.
    button->setTitleEdgeInsets({0, 21, 0, 0});
    ui::ImagePtr iconImage = ImageCache::loadNamed("qy_icon_rebuild.png");
    auto icon = ui::make<ui::ImageView>(iconImage);
    icon->setFrame(ui::Rect(iconOrigin, iconImage ? iconImage->size() : ui::Size{}));
    // Touches pass through the icon to the button beneath it.
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);
    // The delegate reads which button was pressed, and with what value, from btnInfo.
    button->btnInfo()->setButtonIndex(buttonIndex);
    button->btnInfo()->setValue(value);
    return button;
}

std::shared_ptr<CunstomButton> FloorPanelButtons::actionButton(const std::string& normalName,
                                                               const std::string& highlightedName,
                                                               int buttonIndex, int value) {
    ui::ImagePtr normal = ImageCache::loadNamed(normalName);
    ui::Size size = normal ? normal->size() : ui::Size{};
    // This mirrors rebuildButton: centred, then 70 right. A 120-wide image gives x 170, so the
    // pair sits symmetrically about x 160.
    auto button = ui::make<CunstomButton>(ui::Rect((320 - size.width) / 2 + 70, kY, size.width, size.height));
    button->setBackgroundImage(normal);
    button->setBackgroundImage(ImageCache::loadNamed(highlightedName), ui::Button::State::Highlighted);
    button->btnInfo()->setButtonIndex(buttonIndex);
    button->btnInfo()->setValue(value);
    return button;
}

void PanelTimer::start(const std::shared_ptr<ui::View>& owner, std::function<void()> tick,
                       platform::RunLoopMode mode, double interval) {
    // At most one timer runs per PanelTimer; starting again first drops the previous timer.
    stop();
    // The closure holds the owner only weakly, so the timer does not keep the view alive.
    std::weak_ptr<ui::View> weak = owner;
    timer_ = ui::Application::getInstance().runLoop().addTimer(
        interval,
        [weak, tick = std::move(tick)](platform::Timer& timer) {
            auto self = weak.lock();
            // The timer ends itself once the owner is freed or out of any window, so tick never
            // runs for a freed or closed panel. timer_ stays set until stop, and isRunning then
            // reports false because the timer is invalid.
            if (!self || self->window() == nullptr) {
                timer.invalidate();
                return;
            }
            tick();
        },
        mode);
}

void PanelTimer::stop() {
    // Invalidating stops further firing, and the reset drops the reference. The destructor comes
    // through here too.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void removeHintBubble() {
    // Does nothing when the pop-view host is not a MainView.
    if (auto* scene = dynamic_cast<MainView*>(PopViewHost::getInstance())) scene->removeAlertMessageAtOnce();
}

std::string socialMarkName(int fromType) {
    const char* name = QYGlobal::networkIconName(fromType);
    // A null name becomes "", which socialMarkImage treats as no mark.
    return name != nullptr ? name : "";
}

ui::ImagePtr socialMarkImage(int fromType) {
    std::string name = socialMarkName(fromType);
    // Types without a name skip the image lookup and give nullptr.
    return name.empty() ? nullptr : ImageCache::loadNamed(name);
}

int PanelText::weightedLength(const std::string& text) {
    int halves = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // Reads the length of a UTF-8 sequence from its lead byte: 0xxxxxxx is 1, 110xxxxx 2,
        // 1110xxxx 3, 11110xxx 4. A stray continuation byte or an invalid byte counts as a
        // one-byte character.
        std::size_t bytes = byte < 0x80           ? 1
                            : (byte >> 5) == 0x6  ? 2
                            : (byte >> 4) == 0xE  ? 3
                            : (byte >> 3) == 0x1E ? 4
                                                  : 1;
        // Counts in half units: ASCII and two-byte characters add 1 half, three- and four-byte
        // characters add 2.
        halves += bytes == 3 ? 2 : bytes == 4 ? 2 : 1; // a four-byte character is two UTF-16 units
        // A sequence cut short at the end still ends the loop, because i then passes the size.
        i += bytes;
    }
    // Rounds halves up: "abc" is 3 halves and gives 2; one three-byte character plus "a" is also 3
    // halves and gives 2.
    return (halves + 1) / 2;
}
