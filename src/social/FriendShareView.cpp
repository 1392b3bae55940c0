/*
 * Builds the panel that offers to post a prefilled message mentioning a friend. `update` stores
 * the data and builds the UI once. The message is made from the friend's name, an optional friend
 * id and the game's current share content and link. The text view reports each edit, and each edit
 * recounts the length and updates the label and share button. `share` reads the edited text at tap
 * time, hands it to the scene and closes the panel; `skip` only closes it.
 */
#include "social/FriendShareView.h"

#include "social/ShareView.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"

namespace {

ui::Size imageSize(const ui::ImagePtr& image) {
    return image ? image->size() : ui::Size{};
}

} // namespace

void FriendShareView::update(const platform::Value& info) {
    data_ = info;
    setViewTitle("分享");
    initUI();
}

void FriendShareView::initUI() {
    const int type = data_["type"].intValue();
    const platform::Value content = GameConvert::getInstance().getWeiboContent();
    // The link ends in "?" so that the title and image parameters can be appended directly.
    const std::string link = ControllerSetup::current().settings.gameHost() + "/www/qiyuntower.php?";
    const std::string tail = " " + content["sendContent"].stringValue() + " " + link +
                             "title=" + std::to_string(content["sendId"].intValue()) + "&image=1";
    const std::string name = data_["name"].stringValue();
    // Type 3 adds the friend id in parentheses. For example, name "A", id "7" and sendId 5 give
    // "@A(7) <content> <host>/www/qiyuntower.php?title=5&image=1".
    shareString_ =
        type == 3 ? "@" + name + "(" + data_["friendId"].stringValue() + ")" + tail : "@" + name + tail;

    ui::ImagePtr picture = ImageCache::loadNamed(kShareImage);
    const ui::Size pictureSize = imageSize(picture);
    shareImageView_ = ui::make<ui::ImageView>(picture);
    // The picture is shown at 40% of its natural size.
    shareImageView_->setFrame(ui::Rect(33, 100, pictureSize.width * 0.4, pictureSize.height * 0.4));
    addSubview(shareImageView_);

    textView_ = sharecount::addTextView(*this, ui::Rect(171, 100, 121, 176), shareString_, this);

    wordCountLabel_ = UILabelCreate::labelWithFrame(ui::Rect(220, 262, 70, 12), {"ArialRoundedMTBold", 12},
                                                    UIColorCreate::r(85, 85, 85), ui::TextAlignment::Right);
    addSubview(wordCountLabel_);

    auto hint = UILabelCreate::labelWithFrame(ui::Rect(34, 298, 252, 52), {"ArialRoundedMTBold", 14},
                                              UIColorCreate::lightBlue(), ui::TextAlignment::Left);
    hint->setNumberOfLines(0);
    hint->setText(SystemInfo::getInfo(2042));
    addSubview(hint);

    // The handlers capture a weak pointer, so the buttons do not keep the panel alive.
    // `dynamic_pointer_cast` yields null for any other type.
    std::weak_ptr<View> weak = weak_from_this();
    ui::ImagePtr grey = ImageCache::loadNamed("qy_btn_disabled1.png");
    skipButton_ = ui::make<CunstomButton>(ui::Rect({35, 373}, imageSize(grey)));
    skipButton_->setBackgroundImage(grey);
    skipButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_disabled2.png"),
                                    ui::Button::State::Highlighted);
    skipButton_->setTitle("跳过");
    skipButton_->setTitleColor(ui::Color::white());
    skipButton_->setTitleFont({"ArialRoundedMTBold", 14});
    skipButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::dynamic_pointer_cast<FriendShareView>(weak.lock())) self->skip();
    });
    addSubview(skipButton_);

    ui::ImagePtr orange = ImageCache::loadNamed("qy_btn_orange1.png");
    shareButton_ =
        ui::make<CunstomButton>(ui::Rect({320 - imageSize(grey).width - 35, 373}, imageSize(orange)));
    shareButton_->setTag(10);
    shareButton_->setBackgroundImage(orange);
    shareButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_orange2.png"),
                                     ui::Button::State::Highlighted);
    shareButton_->setTitle("分享");
    shareButton_->setTitleFont({"ArialRoundedMTBold", 14});
    shareButton_->btnInfo()->setButtonIndex(79);
    shareButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::dynamic_pointer_cast<FriendShareView>(weak.lock())) self->share();
    });
    // The network icon is placed 13,10 inside the button.
    sharecount::addNetworkIcon(*shareButton_, type, {13, 10});
    addSubview(shareButton_);

    // The text is counted once up front, so the label and button match the prefilled text before
    // any edit.
    sharecount::calculateTextLength(textView_->text(), *wordCountLabel_, *shareButton_);
}

void FriendShareView::share() {
    ButtonInfoPtr info = shareButton_->btnInfo();
    // The type and the edited text are read when the button is tapped, so the player's changes are
    // what get sent.
    info->setType(data_["type"].intValue());
    info->setUserInfo(platform::Value::Dictionary{{"msg", textView_->text()}, {"image", kShareImage}});
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
    removeFromSuperview();
}

void FriendShareView::skip() {
    removeFromSuperview();
}

void FriendShareView::textViewDidChange(ui::TextView& view) {
    sharecount::calculateTextLength(view.text(), *wordCountLabel_, *shareButton_);
}

// A touch outside the text ends the editing.
void FriendShareView::touchesEnded(const ui::Touch& touch) {
    // A touch outside the text view's frame dismisses the keyboard, and the base class still
    // handles the touch afterwards.
    if (!textView_->frame().contains(touch.locationInView(this))) textView_->resignFirstResponder();
    PopView::touchesEnded(touch);
}
