#pragma once

#include "shell/CitizenLayer.h"
#include "shell/PopView.h"

#include "platform/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CunstomButton;
namespace ui {
class ScrollView;
}

// The famous residents panel (2031): the famous residents the server offers
// and the tower lacks, as cards with figure, skills, dream job, price in
// gems and a "new" or "hot" mark. Card 1 starts chosen; a tap on another
// card chooses it, a second tap on the chosen card buys, as does the buy
// button (ButtonInfo 84: type the card's number, value the template id,
// value2 the price). A figure whose art is missing offers a download on its
// card and cannot be bought until the art arrived.
//
// Per card the art is "0" present, "1" missing (download offered), "2"
// downloading; a card whose figure has not reported counts as present.
// Inside card n: the download button has tag n + 1000, its hint picture
// n + 3000, the spinner n + 20.
class FamousView : public PopView, public CitizenImageDowloadDelegate {
  public:
    static constexpr int kButtonIndex = 84;

    ~FamousView() override;

    void update(const platform::Value& info) override;
    void initList();
    void onSelect(CunstomButton& card);
    void onClick(CunstomButton& button);

    void citizenImageShouldDownload(bool missing, CitizenLayer& figure) override;
    void citizenDowloadSuccess(CitizenLayer& figure) override;
    void citizenDowloadFailed(CitizenLayer& figure) override;

    void download(CunstomButton& button);
    void showDownloadButton(int n);
    void removeDownloadButton(int n);
    void showLoading(int n);
    void removeLoading(int n);
    // The failure alert's button: nothing more to do.
    void alertView(int index) { (void)index; }

    const platform::Value& data() const { return data_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    int selectIndex() const { return selectIndex_; }
    CunstomButton* selectedButton() const { return selectedButton_; }
    const std::shared_ptr<CunstomButton>& replyButton() const { return replyButton_; }
    const std::vector<std::shared_ptr<CunstomButton>>& cards() const { return cards_; }
    // The card's art state ("0", "1", "2"), "" before its figure reported.
    std::string downloadState(int n) const;
    // The card's mark ("qy_famous_new.png", "qy_famous_hot.png"), "" none.
    std::string markName(int n) const;

  private:
    struct CardArt {
        std::string state;
        std::shared_ptr<CitizenLayer> figure;
    };
    static int cardOf(const CitizenLayer& figure);
    CunstomButton* card(int n) const;
    const platform::Value& offer(int n) const;
    void setBackground(CunstomButton& card, bool chosen);

    platform::Value data_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    int selectIndex_ = 1;
    CunstomButton* selectedButton_ = nullptr; // one of cards_
    std::shared_ptr<CunstomButton> replyButton_;
    std::vector<std::shared_ptr<CunstomButton>> cards_;
    std::vector<std::shared_ptr<CitizenLayer>> figures_;
    std::vector<std::string> marks_;
    std::map<int, CardArt> citizenDownloadState_;
};
