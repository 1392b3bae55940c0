#pragma once

#include "shell/CunstomButton.h"
#include "shell/PopView.h"

#include "ui/TableView.h"

#include <memory>

// Panel 2026: the phone's contacts with a name and a mobile number, each
// with a "发送短信" button; the button or a tap on the row sends 74 with the
// contact's number, and the controller opens the text-message composer with
// the invitation. Two empty rows follow the last contact.
class AddressBookView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 70;
    static constexpr int kEmptyRows = 2;

    bool isNeedFullScreen() override;
    // Data: {"list": IphoneContact objects}.
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    // A row's send button.
    void onClick(const ButtonInfoPtr& info);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const platform::Value& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    // Tells the scene to invite the contact of that row.
    void invite(int row);

    platform::Value list_ = platform::Value::Array{};
    std::shared_ptr<ui::TableView> tableView_;
};
