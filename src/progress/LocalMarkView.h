#pragma once

#include "shell/SceneViewInterfaces.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include "platform/Value.h"

#include <memory>

// The sign-in view: the series' day over a list of every sign-in day with
// its reward and state (0 not reached "未登录", 1 claimable: a pulsing
// button, 2 claimed: a tick). A full-screen view the scene adds for button
// 76 and refreshes after each claim (`update`); a tap on a row sends
// ButtonInfo 77 with the row's day, the close button (tag 9999) takes the
// view away and clears the scene's mark view.
// Data: {"list": [{"day", "state", "reward", "type"}...], "seriesDay"}, texts.
class LocalMarkView : public ui::View,
                      public TakesUpdates,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 44;
    static constexpr int kCloseTag = 9999;

    void initWithData(const platform::Value& data);
    void init(const platform::Value& data) { initWithData(data); }
    // New data: the day text and the list.
    void update(const platform::Value& data) override;
    void onClose();

    // Rows of every fifth day are the special ones.
    static bool isSpecialRow(int row) { return (row + 1) % 5 == 0; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::Label>& dayLabel() const { return dayLabel_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

  private:
    void drawBackGroud();
    void setData(const platform::Value& data);
    // Fills a row's content view for one day.
    static void fillRow(ui::View& content, const platform::Value& entry, int row);

    platform::Value list_ = platform::Value::Array{};
    std::shared_ptr<ui::Label> dayLabel_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> closeButton_;
};
