#pragma once

#include "controller/OCFloorInfo.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include "platform/Timer.h"

#include <array>
#include <memory>
#include <vector>

class FloorOpenView;
class ProgressView;
class QYProgressImageView;

// The transparent status strip over a floor: title, the countdown of a build
// or the bar of a shop's sale, dream-job stars, the state icon, a house's
// beds, a warehouse's level, the speed-up ring and the bursts of coins, gems
// and goods that fly from the floor to the menu bar. It takes no touches
// except while the speed-up ring plays; the state icon stays as it is then.
class FloorBarView : public ui::View {
  public:
    // The amounts at which a burst grows a size.
    static constexpr std::array<long long, 9> kThresholds = {0,      1000,   5000,    20000,   50000,
                                                             100000, 300000, 5000000, 10000000};
    static constexpr int kStarTag = 5;

    ~FloorBarView() override;

    void init(int type, const ui::Rect& frame);
    void initWithType(int type, const ui::Rect& frame) { init(type, frame); }

    void setTitle(const std::string& title);
    // An unopened floor of kind 4 or more gets its opening decorations once.
    void setFloorInfo(const OCFloorInfoPtr& info);
    // Plays the opening; the guide then shows its step 20 when it is past 18.
    void openFloor();
    // A build's countdown, or a shop's sale bar (1 - remaining / total).
    void setTotalTime(int total, int remain);
    // 0 none, 1 shop needs staff or goods, 2 income waiting, 3 building, 4 applicants.
    void setIconImage(int icon, int type);
    void setDreamCount(int count);
    void setCitizensCount(int count, int total);
    void setStorageLevel(int level);
    // The speed-up ring: fills 0.05 every 0.02 s, then shows state 3.
    void addSpeedOrderFinished();
    // Sprites fly from the floor to the menu bar: type 1 coins, 2 gems, 3 goods.
    void addCelectionAnimation(long long amount, int type);
    void addGoodsAnimation(long long amount);
    // Sprites of a burst of that amount: count, band width and vertical spread.
    struct BurstSize {
        int count;
        int width;
        int spread;
    };
    static BurstSize burstSize(long long amount);

    const OCFloorInfoPtr& floorInfo() const { return floorInfo_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& timerLabel() const { return timerLabel_; }
    const ui::ViewPtr& statesView() const { return statesView_; }
    const std::shared_ptr<FloorOpenView>& floorOpenView() const { return floorOpenView_; }
    const std::shared_ptr<ProgressView>& shopProgress() const { return shopProgress_; }
    const std::shared_ptr<ui::ImageView>& money() const { return money_; }
    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::ImageView>& iconBkg() const { return iconBkg_; }
    const std::shared_ptr<QYProgressImageView>& ring() const { return ring_; }

  private:
    int floorType() const;
    void ringTick();

    int type_ = 0;
    std::shared_ptr<ui::Label> titleLabel_, timerLabel_;
    ui::ViewPtr statesView_;
    std::shared_ptr<FloorOpenView> floorOpenView_;
    bool floorOpenMade_ = false;
    std::shared_ptr<ProgressView> shopProgress_;
    OCFloorInfoPtr floorInfo_;
    std::shared_ptr<ui::ImageView> icon_, iconBkg_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<QYProgressImageView> ring_;
    double ringProgress_ = 0;
    std::shared_ptr<ui::ImageView> money_;
};
