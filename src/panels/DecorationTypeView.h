#pragma once

#include "shell/PopView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include "platform/Value.h"

#include <memory>
#include <vector>

class CunstomButton;

// The renovation kind chooser (2029): four large buttons over a dark screen,
// 1 shop, 2 house, 3 warehouse, 4 limited-time shop. A tap sends
// ButtonInfo 78 with the kind and clears the guide's hint bubble and touch
// filter; the model then opens the renovation panel on top. No board.
class DecorationTypeView : public PopView {
  public:
    static constexpr int kTag = 2029;
    static constexpr int kButtonIndex = 78;

    void update(const platform::Value& info) override;
    // One button per kind of the list.
    void initUI();
    void onClick(CunstomButton& button);
    // No background: the panel's own dark colour shows.
    void drawbackGround() override {}

    const platform::Value& list() const { return list_; }
    const std::vector<std::shared_ptr<CunstomButton>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& pictures() const { return pictures_; }

  private:
    platform::Value list_ = platform::Value::Array{};
    std::vector<std::shared_ptr<CunstomButton>> buttons_;
    std::vector<std::shared_ptr<ui::Label>> labels_;
    std::vector<std::shared_ptr<ui::ImageView>> pictures_;
};
