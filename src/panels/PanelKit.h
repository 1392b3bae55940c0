#pragma once

#include "controller/ButtonInfo.h"

#include "ui/Button.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include "platform/RunLoopMode.h"
#include "platform/Timer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CunstomButton;

// The words of the panels: texts with values put in, titles, the time left
// of a sale, and the fonts that follow the player's preferred language.
class PanelText {
  public:
    // Every "%" of `text` replaced by `value`.
    static std::string replacePercent(const std::string& text, const std::string& value);
    // The text with its Latin letters upper-cased (other characters kept).
    static std::string upper(const std::string& text);
    // Seconds left as the shop shows them: "00:59", "59:59", "01:00:00", and
    // from 86401 s on days and started hours ("01天 01小时").
    static std::string timeText(int seconds);

    // The first entry of the user default "AppleLanguages" ("" without one).
    static std::string preferredLanguage();
    static bool prefersEnglish() { return preferredLanguage() == "en"; }
    // The font of titles and buttons: the system's fallback for English players.
    static std::string titleFont();
    // Whether captions take their larger size: English and both Chinese scripts.
    static bool largeCaptions();
    static double captionSize(double large, double small) { return largeCaptions() ? large : small; }
    // The length of a name or a message as the game counts it: a character
    // of the Chinese range (three UTF-8 bytes) counts 1, any other UTF-16
    // unit of the text 0.5 (an emoji, two units, counts 1), rounded up.
    static int weightedLength(const std::string& text);
};

// The panels' backgrounds, each piece inserted beneath what the panel holds.
class PanelBackground {
  public:
    struct Board {
        ui::Rect board;     // "qy_box_show_board.png", caps 20
        bool shadow = true; // "qy_box_shadow_floor.png" at (3, shadowY)
        double shadowY = 353;
        double titleY = 20;   // the title strip "qy_box_coment_title.png"
        double bottomY = 394; // the bottom strip "qy_box_coment_bottom1.png"
    };
    // A board over the brown fill between the title and the bottom strip.
    static void drawBoard(ui::View& panel, const Board& board);
    // The white list background of the full-height lists; on the tall screen
    // (`gap` > 0) the title strip and the fill move 30 down, the fill grows
    // by gap - 30 and the shadow and the bottom strip move by the gap.
    static void drawWhiteList(ui::View& panel, double gap, bool shadow = true);

  private:
    static void insertImage(ui::View& panel, const std::string& name, double capLeft, double capTop,
                            const ui::Rect& frame);
};

// A row of tab buttons: the shown tab carries the selected image; a tap on
// another swaps the images and calls back with its index. A tap on the shown
// tab does nothing. The panel plays its own click.
class TabStrip : public ui::View {
  public:
    struct Style {
        double x0 = 0, step = 0, y = 0, width = 0, height = 0;
        std::string selectedImage = "qy_btn_title_click3.png";
        std::string unselectedImage = "qy_btn_title_click4.png";
        std::string stripImage; // behind the tabs; "" none
        ui::Rect stripFrame;
        bool fullHeight = false; // a full-height panel's tabs sit 30 lower on the tall screen

        // The full-height panels' tabs on the title strip "qy_btn_titleBkg.png"
        // across (0, 50, 320, 34), 34 high at y 50.
        static Style onTitleStrip(double x0, double step, double width) {
            Style style;
            style.x0 = x0;
            style.step = step;
            style.y = 50;
            style.width = width;
            style.height = 34;
            style.stripImage = "qy_btn_titleBkg.png";
            style.stripFrame = ui::Rect(0, 50, 320, 34);
            style.fullHeight = true;
            return style;
        }
    };
    struct Tab {
        std::string title;
        ui::Color selectedColor = ui::Color::white();
        ui::Color unselectedColor = ui::Color::white();
    };

    void init(const Style& style, const std::vector<Tab>& tabs, int selected,
              std::function<void(int)> onChange);
    int selectedIndex() const { return selected_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    // Shows that tab without calling back.
    void select(int index);

  private:
    void tapped(int index);

    Style style_;
    std::vector<Tab> tabs_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    int selected_ = 0;
    std::function<void(int)> onChange_;
};

// Lists of the panels.
class PanelList {
  public:
    static constexpr const char* kTrailingIdentifier = "none";
    // A plain table: clear, no separators, no scroll indicators, fast
    // deceleration. A full-height panel's table on the tall screen moves 30
    // down and grows by gap - 30.
    static std::shared_ptr<ui::TableView> makeTable(const ui::Rect& frame, bool fullHeight = false);
    // The empty rows some lists add at their end: no selection, taps do nothing.
    static ui::TableViewCellPtr trailingCell(ui::TableView& table);
};

// The two action buttons of the floor panels on the line y 375.
class FloorPanelButtons {
  public:
    static constexpr double kY = 375;
    // The orange rebuild button with its icon and text 1009, left of centre
    // (centred when `alone`).
    static std::shared_ptr<CunstomButton> rebuildButton(int buttonIndex, int value, bool alone,
                                                        ui::Point iconOrigin = {6, 5});
    // A button of the image's size at (320 - width) / 2 + 70.
    static std::shared_ptr<CunstomButton>
    actionButton(const std::string& normal, const std::string& highlighted, int buttonIndex, int value);
    // Title font of the floor panels' buttons: 14 pt, 16 for English players.
    static void styleTitle(CunstomButton& button, const std::string& title);
};

// A repeating 1.0 s timer owned by a view: it never reaches a freed owner,
// and stops on its first tick after the owner has left the window (a closed
// panel). A panel hidden under another keeps its timers.
class PanelTimer {
  public:
    PanelTimer() = default;
    PanelTimer(const PanelTimer&) = delete;
    PanelTimer& operator=(const PanelTimer&) = delete;
    ~PanelTimer() { stop(); }

    void start(const std::shared_ptr<ui::View>& owner, std::function<void()> tick,
               platform::RunLoopMode mode = platform::RunLoopMode::Default, double interval = 1.0);
    void stop();
    bool isRunning() const { return timer_ && timer_->isValid(); }

  private:
    std::shared_ptr<platform::Timer> timer_;
};

// Removes the scene's guide hint bubble (view tag 20016) at once.
void removeHintBubble();

// The small mark of a friend's social network: 1 Sina Weibo, 2 Tencent
// Weibo, 3 Renren; none for anything else.
ui::ImagePtr socialMarkImage(int fromType);
std::string socialMarkName(int fromType);
