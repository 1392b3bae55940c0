#pragma once

#include "shell/PopView.h"

#include <memory>
#include <vector>

class CunstomButton;
namespace ui {
class Label;
class ScrollView;
} // namespace ui

// The settings (3003): four switches (music, sound, local messages, backup)
// that report every flip (27 with the switch's type and its new state), the
// link rows (rate, data backup, feedback, recommended apps, announcements,
// notices, credits) and the maker's logo and line.
class SettingView : public PopView {
  public:
    static constexpr int kSwitch = 27;
    // Switch types of 27.
    static constexpr int kSound = 1, kMusic = 2, kBackup = 3, kLocalMessage = 4;

    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void addTop();
    void addBottom();
    void addCopyRight();

    // The switches and the link rows.
    void soundClick(CunstomButton& button);
    void musicClick(CunstomButton& button);
    void messageClick(CunstomButton& button);
    void backupClick(CunstomButton& button);
    void evaluateClick(CunstomButton& button);
    void aboutClick(CunstomButton& button);

    const platform::Value& settingDic() const { return settingDic_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }
    // Rows 0 music, 1 sound, 2 local messages, 3 backup.
    const std::vector<std::shared_ptr<CunstomButton>>& switches() const { return switches_; }
    // Whether that switch shows on (its tick visible).
    bool isOn(std::size_t row) const;
    // The link rows top to bottom.
    const std::vector<std::shared_ptr<CunstomButton>>& links() const { return links_; }

  private:
    void flip(CunstomButton& button, int type);
    void send(CunstomButton& button);

    platform::Value settingDic_ = platform::Value::Dictionary{};
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> versionLabel_;
    std::vector<std::shared_ptr<CunstomButton>> switches_;
    std::vector<ui::ViewPtr> ticks_;
    std::vector<std::shared_ptr<CunstomButton>> links_;
};
