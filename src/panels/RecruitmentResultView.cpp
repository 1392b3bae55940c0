/*
 * Shows a recruitment's applicants as cards in a scroll list, lets the player choose one and sends
 * the choice to the event delegate. update reads resultList and builds the list and the two bottom
 * buttons; initList then adds one card per applicant, with the first card chosen. selectIndex_ and
 * selectedButton_ track the chosen card, and the hire button's value follows selectIndex_, which
 * tells the delegate which applicant was picked. Tapping the card that is already chosen acts like
 * pressing hire.
 */
#include "panels/RecruitmentResultView.h"

#include "panels/PanelKit.h"
#include "panels/ResidentCard.h"

#include "shell/CunstomButton.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"

#include "controller/OCCitizenInfo.h"

#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace {

const ui::Color kBorder = UIColorCreate::r(225, 214, 192);
const ui::Color kChosenBorder = UIColorCreate::r(255, 0, 0);

} // namespace

void RecruitmentResultView::update(const platform::Value& info) {
    // A missing or non-array resultList becomes an empty list, which leaves no cards and hire
    // disabled.
    citizenList_ =
        info["resultList"].isArray() ? info["resultList"] : platform::Value(platform::Value::Array{});
    // Starts on the first card; onSelect compares each card's tag with this value.
    selectIndex_ = 1;
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1062)));

    scrollView_ = ResidentCard::makeList();
    addSubview(scrollView_);

    std::weak_ptr<View> weak = weak_from_this();
    // Both bottom buttons share this handler, which holds the panel weakly so the buttons do not
    // keep it alive.
    auto click = [weak](ui::Button& button) {
        if (auto self = std::static_pointer_cast<RecruitmentResultView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(button));
    };
    ui::ImagePtr orange = ImageCache::loadNamed("qy_btn_orange1.png");
    // If the orange image is missing, both buttons take the size 120 × 40.
    ui::Size size = orange ? orange->size() : ui::Size{120, 40};
    clearButton_ = ResidentCard::bottomButton(ui::Rect({40, 375}, size), "qy_btn_orange1.png",
                                              "qy_btn_orange2.png", "", 1070, kClear);
    clearButton_->setOnTouchUpInside(click);
    addSubview(clearButton_);
    // The buttons mirror each other: clear sits 40 from the left edge and hire 40 from the right,
    // so a 120-wide hire button lands at x 160.
    replyButton_ =
        ResidentCard::bottomButton(ui::Rect({320 - size.width - 40, 375}, size), "qy_btn_blue1.png",
                                   "qy_btn_blue2.png", "qy_btn_disabled.png", 1063, kHire);
    replyButton_->setOnTouchUpInside(click);
    addSubview(replyButton_);

    initList();
    if (GuideSeam::needGuide()) GuideSeam::showGuide(12, 0);
}

void RecruitmentResultView::setChosen(CunstomButton& card, bool chosen) {
    card.layer().setBorderColor(chosen ? kChosenBorder : kBorder);
}

void RecruitmentResultView::initList() {
    std::weak_ptr<View> weak = weak_from_this();
    int n = 0;
    for (const platform::Value& entry : citizenList_.array()) {
        ++n;
        auto resident = entry.objectAs<OCCitizenInfo>();
        // The content height grows with each card, so after the loop it fits all n cards.
        scrollView_->setContentSize({ResidentCard::kContentWidth, ResidentCard::contentHeight(n)});
        auto card = ResidentCard::makeCard(n);
        card->setOnTouchUpInside([weak](ui::Button& button) {
            if (auto self = std::static_pointer_cast<RecruitmentResultView>(weak.lock()))
                self->onSelect(static_cast<CunstomButton&>(button));
        });
        card->layer().setCornerRadius(8);
        card->layer().setBorderWidth(3);
        card->layer().setBorderColor(kBorder);
        card->layer().setBackgroundColor(UIColorCreate::r(251, 235, 176));
        // The first card starts chosen, matching selectIndex_ 1, and hire's value is set to match.
        if (n == 1) {
            setChosen(*card, true);
            selectedButton_ = card.get();
            replyButton_->btnInfo()->setValue(selectIndex_);
        }
        // The network mark appears only for applicants with a nonzero friendId; a fromType with no
        // mark yields a view with no image.
        if (resident && resident->friendId()) {
            auto mark = ui::make<ui::ImageView>(socialMarkImage(resident->fromType()));
            mark->setFrame(ui::Rect(17, 75, 15, 15));
            mark->setUserInteractionEnabled(false);
            card->addSubview(mark);
        }
        ResidentCard::fill(*card, resident);
        scrollView_->addSubview(card);
        cards_.push_back(card);
    }
    // Nobody to hire: the box holds no applicant for any number.
    replyButton_->setEnabled(!cards_.empty());
}

void RecruitmentResultView::onSelect(CunstomButton& card) {
    // A second tap on the chosen card hires at once by going through onClick with the hire button,
    // without playing the click sound below.
    if (card.tag() == selectIndex_) {
        onClick(*replyButton_);
        return;
    }
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    // selectedButton_ is a raw pointer; the card it points to stays alive because cards_ holds it.
    if (selectedButton_) setChosen(*selectedButton_, false);
    selectedButton_ = &card;
    setChosen(card, true);
    selectIndex_ = card.tag();
    replyButton_->btnInfo()->setValue(selectIndex_);
}

void RecruitmentResultView::onClick(CunstomButton& button) {
    // Any hint bubble is removed before the delegate acts.
    removeHintBubble();
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}
