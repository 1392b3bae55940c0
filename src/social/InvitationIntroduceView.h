#pragma once

#include "shell/CunstomButton.h"
#include "shell/PopView.h"

#include <memory>

// Panel 2027: what invitations (the flowers the follow recruitment spends)
// are, with a buy button (68) that opens the store on its invitation tab.
class InvitationIntroduceView : public PopView {
  public:
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void onClick(const ButtonInfoPtr& info);

    const std::shared_ptr<CunstomButton>& buyButton() const { return buyButton_; }

  private:
    std::shared_ptr<CunstomButton> buyButton_;
};
