#pragma once

#include "shell/CunstomButton.h"
#include "shell/PopView.h"

#include "ui/TableView.h"

#include <memory>

// Panel 2025: players the server recommends, minus those the player knows
// through a social network, each with a follow button (72 with the
// player's u_id). A later answer replaces the list in place.
class RecommendFriendsView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 48;

    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void updateAfterInited(const platform::Value& info) override;
    void drawbackGround() override;
    void onClick(const ButtonInfoPtr& info);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const platform::Value& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    platform::Value list_ = platform::Value::Array{};
    std::shared_ptr<ui::TableView> tableView_;
};
