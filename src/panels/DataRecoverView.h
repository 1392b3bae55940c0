#pragma once

#include "shell/PopView.h"

#include <memory>
#include <vector>

class CunstomButton;
namespace ui {
class TextView;
}

// The data backup panel (2035): back up the game to the server (87),
// restore the server's copy (88) and reset the game (93). The operations
// are the controller's; the panel only sends the buttons.
class DataRecoverView : public PopView {
  public:
    static constexpr int kBackup = 87, kRestore = 88, kReset = 93;

    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void initUI();
    void onClick(CunstomButton& button);
    void touchesEnded(const ui::Touch& touch) override;

    const std::vector<std::shared_ptr<CunstomButton>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::TextView>& hint() const { return hint_; }

  private:
    std::vector<std::shared_ptr<CunstomButton>> buttons_;
    std::shared_ptr<ui::TextView> hint_;
};
