#pragma once

#include "shell/PopView.h"

#include "ui/TableView.h"

#include <memory>

// The task list (2028): the visible tasks, done ones first, and the offer
// walls; a row sends ButtonInfo 75 with the task id as value, the row kind
// as type and the wall index as value2.
class TaskListView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kTag = 2028;
    static constexpr int kButtonIndex = 75;

    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void updateAfterInited(const platform::Value& info) override;
    void drawbackGround() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const platform::Value& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    void keepList(const platform::Value& info);

    platform::Value list_ = platform::Value::Array{};
    std::shared_ptr<ui::TableView> tableView_;
};
