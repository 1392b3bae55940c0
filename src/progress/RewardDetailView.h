#pragma once

#include "shell/CunstomButton.h"
#include "shell/ShowBaseView.h"

#include "ui/TableView.h"

#include <memory>

// The 30-day rewards, one row of 44 points per day with its reward's text,
// over the dimmed tower; the close button (ButtonInfo 56) takes it away.
class RewardDetailView : public ShowBaseView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kCloseCode = 56;

    void init();
    void initRewardDetailView() { init(); }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<CunstomButton>& closeButton() const { return closeButton_; }

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<CunstomButton> closeButton_;
};
