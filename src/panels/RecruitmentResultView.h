#pragma once

#include "shell/PopView.h"

#include "platform/Value.h"

#include <memory>
#include <vector>

class CunstomButton;
namespace ui {
class ScrollView;
}

// The recruitment result panel (2010): the applicants of a bed as cards;
// the chosen card has a red border. Hire sends ButtonInfo 49 with the chosen
// card's number (from 1), a second tap on the chosen card does the same;
// clear sends 50. Both first take the guide's hint bubble away. With no
// applicant there is nothing to hire: the hire button is disabled.
class RecruitmentResultView : public PopView {
  public:
    static constexpr int kHire = 49;
    static constexpr int kClear = 50;

    void update(const platform::Value& info) override;
    void initList();
    void onSelect(CunstomButton& card);
    void onClick(CunstomButton& button);

    const platform::Value& citizenList() const { return citizenList_; }
    void setCitizenList(platform::Value list) { citizenList_ = std::move(list); }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    CunstomButton* selectedButton() const { return selectedButton_; }
    const std::shared_ptr<CunstomButton>& replyButton() const { return replyButton_; }
    const std::shared_ptr<CunstomButton>& clearButton() const { return clearButton_; }
    int selectIndex() const { return selectIndex_; }
    const std::vector<std::shared_ptr<CunstomButton>>& cards() const { return cards_; }

  private:
    void setChosen(CunstomButton& card, bool chosen);

    platform::Value citizenList_ = platform::Value::Array{};
    std::shared_ptr<ui::ScrollView> scrollView_;
    CunstomButton* selectedButton_ = nullptr; // one of cards_
    std::shared_ptr<CunstomButton> replyButton_;
    std::shared_ptr<CunstomButton> clearButton_;
    std::vector<std::shared_ptr<CunstomButton>> cards_;
    int selectIndex_ = 1;
};
