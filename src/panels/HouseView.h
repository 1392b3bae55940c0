#pragma once

#include "panels/PanelKit.h"

#include "shell/PopView.h"

#include "ui/TableView.h"

#include <memory>
#include <string>

class CitizenLayer;
class CunstomButton;
class QYNumberView;
struct HouseBoxStruct;
namespace ui {
class ImageView;
class Layer;
class TextLayer;
} // namespace ui

// One bed of the house panel; a cell stays with the bed state it was made
// for: 1 a resident (figure, name, workplace, dream-job star, social mark),
// 2 empty, 3 advertised (a countdown that runs while the list scrolls), 4
// applicants waiting (a pulsing flag).
class HouseCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 50;

    // initWithCellType:reuseIdentifier:
    void init(int type, const std::string& reuseIdentifier);
    void initByType(int type);
    // Shows the bed's record.
    void update(const std::shared_ptr<HouseBoxStruct>& info);
    // The countdown: shows the time left, then counts it down; stops below 0.
    void onTimer();
    // The applicants' flag pulses 0.8 to 1.2 and back, forever.
    void addAnimation();

    int type() const { return type_; }
    const std::shared_ptr<HouseBoxStruct>& info() const { return info_; }
    bool timerRunning() const { return timer_.isRunning(); }
    const std::shared_ptr<CitizenLayer>& citizen() const { return citizen_; }
    const std::shared_ptr<ui::TextLayer>& label1() const { return label1_; }
    const std::shared_ptr<ui::TextLayer>& label2() const { return label2_; }
    const std::shared_ptr<ui::Layer>& starView() const { return starView_; }
    const std::shared_ptr<QYNumberView>& numberView() const { return numberView_; }
    const std::shared_ptr<ui::Layer>& facebookLogo() const { return facebookLogo_; }
    const std::shared_ptr<ui::ImageView>& animationView() const { return animationView_; }

  private:
    void showCountdown();
    std::shared_ptr<ui::TextLayer> makeLabel(const ui::Rect& frame, double large, double small);

    int type_ = 0;
    std::shared_ptr<HouseBoxStruct> info_;
    std::shared_ptr<CitizenLayer> citizen_;
    std::shared_ptr<ui::TextLayer> label1_, label2_;
    std::shared_ptr<ui::Layer> shadow_;
    std::shared_ptr<ui::Layer> houseTypeFlag_;
    std::shared_ptr<ui::ImageView> animationView_;
    std::shared_ptr<ui::Layer> starView_;
    std::shared_ptr<QYNumberView> numberView_;
    std::shared_ptr<ui::Layer> facebookLogo_;
    PanelTimer timer_;
};

// The house panel (2004): one row per bed; a tap on a row sends ButtonInfo
// 47 with the bed's number (from 1), the rebuild button 47 with 10.
class HouseView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kButtonIndex = 47;
    static constexpr int kRebuildValue = 10;

    void update(const platform::Value& info) override;
    void updateAfterInited(const platform::Value& info) override;
    // The guide's next step when it is past the house, then the usual close.
    void onClose() override;
    void onClick(CunstomButton& button);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const platform::Value& infoList() const { return infoList_; }
    void setInfoList(const platform::Value& list) { infoList_ = list; }
    const std::shared_ptr<CunstomButton>& rebuildButton() const { return rebuildButton_; }

  private:
    std::shared_ptr<ui::TableView> tableView_;
    platform::Value infoList_ = platform::Value::Array{};
    std::shared_ptr<CunstomButton> rebuildButton_;
};
