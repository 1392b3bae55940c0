/*
 * Builds the share editor: a board with two grey rules, a title, an editable text over its
 * stretched background, a live counter, the picture scaled to 90 points wide, a two-line note, and
 * Cancel and Share buttons. calculateTextLength runs once at the end of init, again on each edit
 * through textViewDidChange, and again on setEditText. Each run keeps the counter and the Share
 * button's enabled state in step with the text. Both buttons pass their ButtonInfo through onClick
 * to the MainView scene after the keyboard is dismissed. init must run before show or any setter,
 * since those use the views it creates.
 */
#include "social/ShareView.h"

#include "panels/PanelKit.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <cmath>

namespace {

// A null image measures as zero size, which placeImage, the button size and the icon frame all
// rely on.
ui::Size sizeOf(const ui::ImagePtr& image) { return image ? image->size() : ui::Size{}; }

const ui::Color kDarkGrey = UIColorCreate::r(85, 85, 85);
const ui::Color kGreyTitle = UIColorCreate::r(160, 160, 160);
const ui::Color kRed = UIColorCreate::r(230, 30, 30);

} // namespace

namespace sharecount {

int textLength(const std::string& text) { return PanelText::weightedLength(text); }

// For example, a length of 141 shows "141/140" in red and disables the button with a grey title. A
// length of 140 shows "140/140" in dark grey and enables it, unless the text is empty.
void calculateTextLength(const std::string& text, ui::Label& counter, CunstomButton& shareButton) {
    const int length = textLength(text);
    counter.setText(std::to_string(length) + "/" + std::to_string(kLimit));
    counter.setTextColor(length > kLimit ? kRed : kDarkGrey);
    const bool sendable = !text.empty() && length <= kLimit;
    shareButton.setEnabled(sendable);
    shareButton.setTitleColor(sendable ? ui::Color::white() : kGreyTitle);
}

std::shared_ptr<ui::TextView> addTextView(ui::View& parent, const ui::Rect& frame, const std::string& text,
                                          ui::TextViewDelegate* delegate) {
    // The background goes in first and the text view at the same frame after it, so the text sits
    // on top; the text view's clear background lets the image show through.
    auto background = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_box_share_textEdit_bkg.png", 4, 4));
    background->setFrame(frame);
    parent.addSubview(background);
    auto textView = ui::make<ui::TextView>(frame);
    textView->setBackgroundColor({0, 0, 0, 0});
    textView->setFont({"ArialRoundedMTBold", 12});
    textView->setTextColor(UIColorCreate::lightBrown());
    textView->setText(text);
    textView->setDelegate(delegate);
    parent.addSubview(textView);
    return textView;
}

void addNetworkIcon(CunstomButton& shareButton, int type, ui::Point origin) {
    const char* icon = QYGlobal::networkIconName(type);
    // A network with no icon name gets no icon at all.
    if (icon == nullptr) return;
    ui::ImagePtr art = ImageCache::loadNamed(icon);
    auto iconView = ui::make<ui::ImageView>(art);
    iconView->setFrame(ui::Rect(origin, sizeOf(art)));
    // With interaction off, a tap on the icon reaches the share button underneath.
    iconView->setUserInteractionEnabled(false);
    shareButton.addSubview(iconView);
}

} // namespace sharecount

void ShareView::init(const std::string& editText, const ui::ImagePtr& uploadImage, int type) {
    // The view is 320 points wide and as tall as QYGlobal::height() reports.
    ShowBaseView::init(ui::Rect(0, 0, 320, QYGlobal::height()));

    auto board = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_box_share_bkg.png", 7, 7));
    board->setFrame(ui::Rect(7, 98, 306, 160));
    addSubview(board);
    for (double y : {115.0, 224.0}) {
        auto rule = ui::make<ui::View>();
        rule->setFrame(ui::Rect(8, y, 304, 2));
        rule->setBackgroundColor(UIColorCreate::r(232, 232, 232));
        rule->setUserInteractionEnabled(false);
        addSubview(rule);
    }
    auto title = UILabelCreate::labelWithFrame(ui::Rect(20, 102, 100, 12),
                                               {prefersEnglish() ? "--unknown-1--" : "ArialRoundedMTBold", 12},
                                               UIColorCreate::lightBrown(), ui::TextAlignment::Left);
    title->setText(SystemInfo::getInfo(1101));
    addSubview(title);

    textView_ = sharecount::addTextView(*this, ui::Rect(120, 124, 180, 70), editText, this);

    wordCountLabel_ = UILabelCreate::labelWithFrame(ui::Rect(224, 180, 70, 12), {"ArialRoundedMTBold", 12}, kDarkGrey,
                                                    ui::TextAlignment::Right);
    addSubview(wordCountLabel_);

    uploadImageView_ = ui::make<ui::ImageView>(uploadImage);
    addSubview(uploadImageView_);
    placeImage();

    label_ = UILabelCreate::labelWithFrame(ui::Rect(22, 199, 276, 24), {"ArialRoundedMTBold", 10},
                                           UIColorCreate::lightBlue(), ui::TextAlignment::Left);
    label_->setNumberOfLines(2);
    label_->setText(SystemInfo::getInfo(2042));
    addSubview(label_);

    const ui::Size orange = sizeOf(ImageCache::loadNamed("qy_btn_orange1.png"));
    // The buttons take 70% of the orange image, rounded down: a 120×40 image gives 84×28, and a
    // missing image gives a zero size.
    const ui::Size buttonSize{std::floor(orange.width * 0.7), std::floor(orange.height * 0.7)};
    // The buttons own this handler, so capturing the view weakly keeps them from holding it alive;
    // once the view is gone, a tap does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    auto tapped = [weak](ui::Button& button) {
        if (auto self = std::static_pointer_cast<ShareView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(button).btnInfo());
    };

    cancelButton_ = ui::make<CunstomButton>(ui::Rect({50, 230}, buttonSize));
    cancelButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_disabled1.png"));
    cancelButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_disabled2.png"), ui::Button::State::Highlighted);
    cancelButton_->setTitle(SystemInfo::getInfo(1102));
    cancelButton_->setTitleColor(ui::Color::white());
    cancelButton_->setTitleFont({"ArialRoundedMTBold", 14});
    cancelButton_->btnInfo()->setButtonIndex(59);
    cancelButton_->setOnTouchUpInside(tapped);
    addSubview(cancelButton_);

    shareButton_ = ui::make<CunstomButton>(ui::Rect({185, 230}, buttonSize));
    shareButton_->setTag(10);
    shareButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_orange1.png"));
    shareButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_orange2.png"), ui::Button::State::Highlighted);
    shareButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_disabled1.png"), ui::Button::State::Disabled);
    shareButton_->setTitle(SystemInfo::getInfo(1101));
    shareButton_->setTitleFont({"ArialRoundedMTBold", 14});
    // The 13-point left inset makes room for the network icon placed at (6, 4).
    shareButton_->setTitleEdgeInsets({0, 13, 0, 0});
    shareButton_->btnInfo()->setButtonIndex(60);
    // The network type travels as the button's value, so whoever handles button 60 learns which
    // network to post to.
    shareButton_->btnInfo()->setValue(type);
    shareButton_->setOnTouchUpInside(tapped);
    sharecount::addNetworkIcon(*shareButton_, type, {6, 4});
    addSubview(shareButton_);

    // Sets the counter and the Share button's state for the starting text before any edit.
    sharecount::calculateTextLength(textView_->text(), *wordCountLabel_, *shareButton_);
}

// 90 points wide at (16, 124), keeping the picture's proportions.
void ShareView::placeImage() {
    const ui::Size size = sizeOf(uploadImageView_->image());
    // A 180×120 picture is shown at 90×60; a null or zero-width image gets height 0 instead of a
    // division by zero.
    const double height = size.width > 0 ? 90 * size.height / size.width : 0;
    uploadImageView_->setFrame(ui::Rect(16, 124, 90, height));
}

void ShareView::show(const ui::ViewPtr& root) {
    ui::ViewPtr self = shared_from_this();
    // With no root the view goes on the application window; with neither it is not attached, yet
    // popIn still runs.
    if (root)
        root->addSubview(self);
    else if (const auto& window = ui::Application::getInstance().window())
        window->addSubview(self);
    popIn("ani");
}

void ShareView::setEditText(const std::string& text) {
    // The counter is recomputed here so that a text set from code updates it just as a typed one
    // does.
    textView_->setText(text);
    sharecount::calculateTextLength(text, *wordCountLabel_, *shareButton_);
}

void ShareView::setUploadImage(const ui::ImagePtr& image) {
    uploadImageView_->setImage(image);
    // The frame is recomputed because the new picture may have other proportions.
    placeImage();
}

void ShareView::onClick(const ButtonInfoPtr& info) {
    // The keyboard is dismissed before the scene handles the button; with no MainView, the tap
    // only dismisses it.
    textView_->resignFirstResponder();
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
}

void ShareView::textViewDidChange(ui::TextView& view) {
    sharecount::calculateTextLength(view.text(), *wordCountLabel_, *shareButton_);
}

// A touch outside the text ends the editing.
void ShareView::touchesEnded(const ui::Touch& touch) {
    // The text view's frame is in this view's coordinates, so the touch is located in this view
    // before the test; the base class still gets every touch.
    if (!textView_->frame().contains(touch.locationInView(this))) textView_->resignFirstResponder();
    ShowBaseView::touchesEnded(touch);
}
