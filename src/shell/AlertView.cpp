/*
 * Builds and shows the game's modal alert. It is a fixed board of three images, a message shown as
 * a label or a styled DrawText view, and one or two buttons whose taps come back to onClick
 * through a weak pointer. show puts a dim full-bounds view and then the alert on the window, and
 * pops the scale. removeFromSuperview takes both away, and the destructor removes the dim view if
 * it is still there. The newbie-guide query is a single process-wide function, read only when a
 * two-button alert is built.
 */
#include "shell/AlertView.h"

#include "shell/DrawText.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

#include <cmath>

namespace {

constexpr double kWidth = 320;
constexpr double kButtonY = 310;
constexpr double kButtonSpread = 58;
const ui::Rect kMessageFrame(50, 155, 220, 130);

// A function-local static, so the query exists before first use and is shared by every alert.
std::function<bool()>& needGuideQuery() {
    static std::function<bool()> query;
    return query;
}

void addImage(ui::View& to, ui::ImagePtr image, const ui::Rect& frame) {
    auto view = ui::make<ui::ImageView>(std::move(image));
    view->setFrame(frame);
    to.addSubview(view);
}

} // namespace

AlertView::~AlertView() {
    // The dim view is a sibling on the window, not a child, so it has to be removed on its own.
    if (parentView_) parentView_->removeFromSuperview();
}

void AlertView::setNeedGuide(std::function<bool()> query) {
    needGuideQuery() = std::move(query);
}

void AlertView::initWithMessage(const Message& message, AlertViewDelegate* delegate,
                                const std::string& applyTitle,
                                const std::optional<std::string>& cancelTitle) {
    ShowBaseView::init(ui::Rect(0, 0, kWidth, QYGlobal::height()));
    setBackgroundColor(ui::Color::clear());
    // Reset on every init, so an earlier setRemoveWhenClick does not carry over.
    removeWhenClick_ = true;
    delegate_ = delegate;

    drawBackGround();

    // Only a plain text creates messageLabel_, so setMessage changes nothing for a styled message.
    if (const auto* text = std::get_if<std::string>(&message)) {
        messageLabel_ = ui::make<ui::Label>(kMessageFrame);
        messageLabel_->setNumberOfLines(0);
        messageLabel_->setTextAlignment(ui::TextAlignment::Center);
        messageLabel_->setTextColor(ui::Color::black());
        messageLabel_->setFont({"Arial-BoldMT", 14});
        messageLabel_->setBackgroundColor(ui::Color::clear());
        messageLabel_->setText(*text);
        messageView_ = messageLabel_;
    } else {
        // The styled runs are copied, so centring them leaves the caller's string untouched.
        ui::AttributedString styled = std::get<ui::AttributedString>(message);
        styled.setAlignment(ui::TextAlignment::Center);
        messageView_ = ui::make<DrawText>(kMessageFrame, styled);
    }
    addSubview(messageView_);

    ui::ImagePtr blue = ImageCache::loadNamed("qy_btn_blue1.png");
    // Buttons are 90% of the blue art, truncated: 100×40 art gives 90×36. Missing art gives a zero
    // size.
    ui::Size size =
        blue ? ui::Size{std::trunc(blue->size().width * 0.9), std::trunc(blue->size().height * 0.9)}
             : ui::Size{};
    ui::Font font = prefersEnglish() ? ui::Font{"--unknown-1--", 16} : ui::Font{"ArialRoundedMTBold", 14};
    // The int cast and integer halving round down: a 90-wide button gives x = 230 / 2 = 115, and a
    // 91-wide one gives 229 / 2 = 114.
    double x = static_cast<int>(kWidth - size.width) / 2;
    // The single button is kept in no member, so applyButton_ stays null and setGems only stores
    // the amount.
    if (!cancelTitle) {
        addButton(x, size, applyTitle, font, "qy_btn_blue1.png", "qy_btn_blue2.png", kSingleTag);
        return;
    }
    // Apply sits 58 right of centre and cancel 58 left; for a 90-wide button that is x 173 and 57.
    applyButton_ = addButton(x + kButtonSpread, size, applyTitle, font, "qy_btn_blue1.png",
                             "qy_btn_blue2.png", kApplyTag);
    cancelButton_ = addButton(x - kButtonSpread, size, *cancelTitle, font, "qy_btn_disabled1.png",
                              "qy_btn_disabled2.png", kCancelTag);
    // A missing query counts as no guide and leaves cancel enabled.
    if (needGuideQuery() && needGuideQuery()()) cancelButton_->setEnabled(false);
}

std::shared_ptr<CunstomButton> AlertView::addButton(double x, ui::Size size, const std::string& title,
                                                    const ui::Font& font, const char* normal,
                                                    const char* highlighted, int tag) {
    auto button = ui::make<CunstomButton>(ui::Rect({x, kButtonY}, size));
    button->setBackgroundImage(ImageCache::loadNamed(normal), ui::Button::State::Normal);
    button->setBackgroundImage(ImageCache::loadNamed(highlighted), ui::Button::State::Highlighted);
    // Every button, apply included, shows the disabled art when disabled.
    button->setBackgroundImage(ImageCache::loadNamed("qy_btn_disabled1.png"), ui::Button::State::Disabled);
    button->setTitle(title);
    button->setTitleFont(font);
    button->setTag(tag);
    // The button holds only a weak pointer, so there is no ownership cycle with the alert, and a
    // tap after the alert is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<AlertView>(weak.lock())) self->onClick(tapped);
    });
    addSubview(button);
    return button;
}

void AlertView::drawBackGround() {
    addImage(*this, QYGlobal::capImageNamed("qy_alert_bkg_title.png", 20, 20), ui::Rect(24, 152, 272, 158));
    addImage(*this, QYGlobal::capImageNamed("qy_alert_bkg_bottom.png", 20, 0), ui::Rect(24, 310, 272, 22));
    addImage(*this, ImageCache::loadNamed("qy_seperateLine.png"), ui::Rect(26, 295, 268, 2));
}

void AlertView::show() {
    const auto& window = ui::Application::getInstance().window();
    // Without a window nothing is added and the alert is not shown.
    if (!window) return;
    parentView_ = ui::make<ui::View>(bounds());
    parentView_->setBackgroundColor(ui::Color::black().withAlpha(0.4));
    // The dim view is added first so the alert lands above it; the dim view copies the alert's
    // bounds, the full-height column.
    window->addSubview(parentView_);
    window->addSubview(shared_from_this());

    // The scale goes from 0 to 1.2 at half time, then settles at 1.
    ui::AnimationPtr pop = ui::Animation::keyframe("transform.scale");
    pop->setValues({0.0, 1.2, 1.0});
    pop->setKeyTimes({0, 0.5, 1});
    pop->setBringsIntoSight(true);
    layer().addAnimation(pop, "ani");
}

void AlertView::setGems(int gems) {
    // Amounts below 1 are ignored and leave needGems_ as it was.
    if (gems < 1) return;
    needGems_ = gems;
    if (!applyButton_) return;
    if (ui::ImagePtr icon = ImageCache::loadNamed("qy_show_gems.png")) {
        ui::Size size = icon->size();
        auto view = ui::make<ui::ImageView>(icon);
        view->setFrame(ui::Rect(20, 5, size.width * 0.8, size.height * 0.8));
        applyButton_->addSubview(view);
    }
    applyButton_->setTitleFont({"ArialRoundedMTBold", 14});
    applyButton_->setTitle(std::to_string(gems));
    // The insets move the count to the right of the gem icon drawn at x 20.
    applyButton_->setTitleEdgeInsets({0, 40, 0, 10});
}

void AlertView::setMessage(const std::string& message) {
    if (messageLabel_) messageLabel_->setText(message);
}

void AlertView::removeFromSuperview() {
    // Holding a reference keeps the alert alive through its own removal from the window, which may
    // drop the last owner.
    auto keep = shared_from_this();
    if (parentView_) parentView_->removeFromSuperview();
    ShowBaseView::removeFromSuperview();
}

void AlertView::onClick(ui::Button& button) {
    auto keep = shared_from_this(); // a report may drop the owner's reference
    int tag = button.tag();
    // Calling a copy lets the callback replace or clear seletor_ while it runs.
    if (seletor_) {
        auto seletor = seletor_;
        seletor(*this, tag);
    } else if (clickBlock_) {
        // The block is cleared before the call, so it runs once, and a block set inside it
        // survives for the next tap.
        ClickCallback block = std::move(clickBlock_);
        clickBlock_ = nullptr;
        block(*this, tag);
    } else if (delegate_ != nullptr) {
        delegate_->alertViewDismissAlertView(*this, tag);
    }
    // Removal runs after the report, so the callback still sees the alert on screen.
    if (removeWhenClick_) removeFromSuperview();
}
