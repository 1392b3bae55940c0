#pragma once

#include "shell/PopView.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Label;
class ScrollView;
} // namespace ui

// The credits (2014): who made the game, role by role.
class AboutUsView : public PopView {
  public:
    // Entries "role:person,person" separated by "|".
    static const char* const kCredits;

    struct Entry {
        std::string role;
        std::vector<std::string> people;
    };
    // An entry without ":" is a role with no people; empty entries and names are skipped.
    static std::vector<Entry> parseCredits(const std::string& text);

    void update(const platform::Value& info) override;
    void drawbackGround() override;
    bool needShadow() override { return false; }
    // Lays out the credits of `text` in the scroll view (replacing what it showed).
    void showCredits(const std::string& text);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // The role and person labels, top to bottom.
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }

  private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
};
