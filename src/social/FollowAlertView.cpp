/*
 * Builds a popup from one server answer: a board with a title, three text strips built from the
 * answer's counts, the remaining count with a flower icon placed just after its text, a details
 * button and a close button. `init` must run before `show`, which attaches the popup to a root
 * view or the window and pops it in. The details button carries index 81 and the whole answer, and
 * `onClick` hands such a ButtonInfo to the main scene. Close only removes the popup from its
 * superview.
 */
#include "social/FollowAlertView.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "model/Utils.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

#include <algorithm>
#include <climits>

namespace {

// A missing image gives a zero size, so frames built from it collapse instead of dereferencing
// null.
ui::Size sizeOf(const ui::ImagePtr& image) { return image ? image->size() : ui::Size{}; }

// A count as the server may send it: a number, a decimal text, or nothing.
long long countOf(const platform::Value& value) {
    // Text keeps only its leading digits: "12a" gives 12, while "", "-5" and "abc" give 0.
    if (value.isNumber()) return value.longLongValue();
    const std::string text = value.stringValue();
    long long out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Stops before `out * 10 + 9` could pass LLONG_MAX and keeps the digits read so far, so a
        // very long digit string yields a prefix rather than overflowing.
        if (out > (LLONG_MAX - 9) / 10) break;
        out = out * 10 + (c - '0');
    }
    return out;
}

} // namespace

void FollowAlertView::init(const platform::Value& info) {
    // The popup is 320 wide and as tall as the screen, so it covers everything below it.
    ShowBaseView::init(ui::Rect(0, 0, 320, QYGlobal::height()));
    info_ = info;

    ui::ImagePtr board = QYGlobal::capImageNamed("qy_box_mark_bkg.png", 18, 220);
    auto boardView = ui::make<ui::ImageView>(board);
    boardView->setFrame(ui::Rect(0, 112, 320, sizeOf(board).height + 15));
    addSubview(boardView);
    ui::ImagePtr title = ImageCache::loadNamed("qy_follow_alert_title.png");
    auto titleView = ui::make<ui::ImageView>(title);
    titleView->setFrame(ui::Rect({51, 81}, sizeOf(title)));
    addSubview(titleView);

    // The handler holds only a weak pointer, because the popup owns the button and a strong
    // capture would keep both alive; a tap after the popup is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    ui::ImagePtr orange = ImageCache::loadNamed("qy_btn_orange1.png");
    ui::Size orangeSize = sizeOf(orange);
    // Centred on x 160, half of the 320-wide frame, e.g. a 100-wide image starts at x 110.
    closeButton_ = ui::make<CunstomButton>(ui::Rect(160 - orangeSize.width / 2, 371, orangeSize.width, orangeSize.height));
    closeButton_->setBackgroundImage(orange);
    closeButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_orange2.png"), ui::Button::State::Highlighted);
    closeButton_->setTitle("关闭");
    closeButton_->setTitleColor(ui::Color::white());
    // English players get the platform's default font.
    closeButton_->setTitleFont({prefersEnglish() ? "--unknown-1--" : "ArialRoundedMTBold", 18});
    closeButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<FollowAlertView>(weak.lock())) self->onClose();
    });
    addSubview(closeButton_);

    ui::ImagePtr details = ImageCache::loadNamed("qy_btn_details1.png");
    detailsButton_ = ui::make<CunstomButton>(ui::Rect({240, 334}, sizeOf(details)));
    detailsButton_->setBackgroundImage(details);
    detailsButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_details2.png"), ui::Button::State::Highlighted);
    detailsButton_->setTitle("关注详情");
    detailsButton_->setTitleColor(ui::Color::white());
    detailsButton_->setTitleFont({"ArialRoundedMTBold", 12});
    // The button's info carries index 81 and the whole answer, which `onClick` forwards to the
    // scene.
    detailsButton_->btnInfo()->setButtonIndex(81);
    detailsButton_->btnInfo()->setUserInfo(info);
    onClickGoesTo(*detailsButton_, *this);
    addSubview(detailsButton_);

    // One invitation is spent per new follower.
    std::string followed = std::to_string(std::max(0LL, countOf(info["follow_count"])));
    followLabel_ = textStrip(196, "刚刚" + followed + "人关注了您的微博哦!");
    spentLabel_ = textStrip(240, "本次共消耗了" + followed + "个请柬!");

    ui::Font remainFont{"ArialRoundedMTBold", 16};
    // Clamped to INT_MAX before narrowing to int, so a huge count cannot wrap; a negative count
    // passes through unchanged.
    std::string remain = "您目前还剩余" + Utils::addThousandsSeparator(
                                                        static_cast<int>(std::min<long long>(countOf(info["remain_flower_count"]), INT_MAX))) + "个";
    // The label is exactly as wide as its text, so the flower at x 24 + width sits right after the
    // last character whatever the number's length.
    double width = ui::TextLayout::sizeWithFont(remain, remainFont, {}).width;
    remainLabel_ = UILabelCreate::labelWithFrame(ui::Rect(24, 338, width, 16), remainFont, UIColorCreate::r(244, 73, 29),
                                                 ui::TextAlignment::Left);
    remainLabel_->setText(remain);
    addSubview(remainLabel_);
    ui::ImagePtr flower = ImageCache::loadNamed("qy_flower.png");
    auto flowerView = ui::make<ui::ImageView>(flower);
    flowerView->setFrame(ui::Rect({24 + width, 330}, sizeOf(flower)));
    addSubview(flowerView);
}

// Adds a 210-wide strip at x 55 and the given y, with a centred label 7 points down inside it, and
// returns the label so the caller can keep it.
std::shared_ptr<ui::Label> FollowAlertView::textStrip(double y, const std::string& text) {
    ui::ImagePtr strip = QYGlobal::capImageNamed("qy_follow_text_bkg.png", 15, 0);
    auto stripView = ui::make<ui::ImageView>(strip);
    stripView->setFrame(ui::Rect(55, y, 210, sizeOf(strip).height));
    addSubview(stripView);
    auto label = UILabelCreate::labelWithFrame(ui::Rect(0, 7, 210, 16), {"ArialRoundedMTBold", 12},
                                               UIColorCreate::lightBrown(), ui::TextAlignment::Center);
    label->setText(text);
    stripView->addSubview(label);
    return label;
}

void FollowAlertView::show(const ui::ViewPtr& root) {
    ui::ViewPtr self = shared_from_this();
    // The tag may be found anywhere under root, but it is used only when it is root's direct
    // child, since inserting below it needs a sibling.
    ui::ViewPtr creation = root ? root->viewWithTag(kCharacterCreationTag) : nullptr;
    if (creation && creation->superview() == root.get())
        root->insertSubviewBelow(self, creation.get());
    else if (root)
        root->addSubview(self);
    else if (const auto& window = ui::Application::getInstance().window())
        window->addSubview(self);
    // Runs even when neither a root nor a window was found, in which case the popup animates
    // without being attached.
    popIn("show");
}

void FollowAlertView::onClick(const ButtonInfoPtr& info) {
    // Without a scene instance the click is dropped.
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
}

void FollowAlertView::onClose() { removeFromSuperview(); }
