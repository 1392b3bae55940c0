/*
 * Builds the standard panel and manages its time on screen. initWithInfo sizes the panel and
 * initWithFrame lays the background, title and close button, then locks touches app-wide. pop
 * slides the panel up, adds a dim backdrop on the tall screen, and attaches the panel to the
 * host's root view and panel stack, hiding the previous top panel. Removal tells the delegate
 * once, drops the backdrop and releases the touch lock. holdsInteraction_ makes sure each
 * beginIgnoringInteractionEvents is matched by exactly one end, whether the slide ends, the panel
 * is removed or it is destroyed.
 */
#include "shell/PopView.h"

#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"
#include "shell/PopViewHost.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"

#include "ui/Application.h"
#include "ui/ImageView.h"

#include "platform/Log.h"

namespace {

constexpr double kPanelWidth = 320;
constexpr double kPanelHeight = 480;
// The one panel whose backdrop is darker than the others'.
constexpr int kDarkBackdropTag = 2029;

// A stretchable image of the bundle in a view of its own, at the back of `panel`.
void insertStrip(ui::View& panel, const std::string& name, double capLeft, double capTop,
                 const ui::Rect& frame) {
    // Index 0 puts each strip behind everything already there, so the strip inserted last ends up
    // furthest back.
    auto strip = ui::make<ui::ImageView>(QYGlobal::capImageNamed(name, capLeft, capTop));
    strip->setFrame(frame);
    panel.insertSubview(strip, 0);
}

} // namespace

PopView::~PopView() {
    // A panel destroyed mid-slide still ends the app-wide touch lock.
    releaseInteraction();
}

void PopView::initWithInfo(const platform::Value& info) {
    // On the tall screen a full-screen panel takes the whole height, for example 320 × 568;
    // otherwise it is 320 × 480.
    double height = QYGlobal::isiPhone5() && isNeedFullScreen() ? QYGlobal::height() : kPanelHeight;
    initWithFrame(ui::Rect(0, 0, kPanelWidth, height));
    update(info);
}

void PopView::initWithFrame(const ui::Rect& frame) {
    ShowBaseView::init(frame);
    drawbackGround();

    viewTitle_ = ui::make<ui::Label>(ui::Rect(0, 21, kPanelWidth, 30));
    viewTitle_->setTextAlignment(ui::TextAlignment::Center);
    viewTitle_->setBackgroundColor(ui::Color::clear());
    viewTitle_->setTextColor(UIColorCreate::darkRed());
    viewTitle_->setFont(prefersEnglish() ? ui::Font{"--unknown-1--", 16}
                                         : ui::Font{"ArialRoundedMTBold", 16});
    addSubview(viewTitle_);

    // No touches anywhere until the panel has slid in.
    ui::Application::getInstance().beginIgnoringInteractionEvents();
    // Paired with releaseInteraction, which the slide-in's completion, removal or the destructor
    // triggers.
    holdsInteraction_ = true;

    setClipsToBounds(true);

    ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_close1.png");
    ui::Size size = normal ? normal->size() : ui::Size{};
    closeButton_ = ui::make<CunstomButton>(
        ui::Rect((kPanelWidth - size.width) * 0.5, kPanelHeight - size.height - 1, size.width, size.height));
    closeButton_->setBackgroundImage(normal, ui::Button::State::Normal);
    closeButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_close2.png"),
                                     ui::Button::State::Highlighted);
    closeButton_->setTag(kCloseButtonTag);
    // A weak capture keeps the button, which the panel owns, from keeping the panel alive in turn.
    std::weak_ptr<View> weak = weak_from_this();
    closeButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<PopView>(weak.lock())) self->onClose();
    });
    addSubview(closeButton_);

    if (isNeedFullScreen()) {
        // Full-screen panels move the button down by the screen gap and the title 30 points down.
        closeButton_->setFrame(closeButton_->frame().offsetBy(0, QYGlobal::gap()));
        viewTitle_->setFrame(viewTitle_->frame().offsetBy(0, 30));
    }
}

void PopView::drawbackGround() {
    bool full = isNeedFullScreen();
    double gap = full ? QYGlobal::gap() : 0;
    // Because each strip goes to index 0, the final back-to-front order is background, bottom,
    // title, shadow, board. With a gap, the board and background grow by it and the shadow and
    // bottom strips move down by it.
    insertStrip(*this, "qy_box_show_board.png", 20, 20, ui::Rect(13, 56, 294, 314 + gap));
    if (needShadow()) {
        // Loaded only to read its size for the frame; insertStrip loads the image again.
        ui::ImagePtr shadow = QYGlobal::capImageNamed("qy_box_shadow_floor.png", 0, 0);
        ui::Size size = shadow ? shadow->size() : ui::Size{};
        insertStrip(*this, "qy_box_shadow_floor.png", 0, 0, ui::Rect({3, 353 + gap}, size));
    }
    insertStrip(*this, "qy_box_coment_title.png", 22, 0, ui::Rect(0, 20, kPanelWidth, 30));
    insertStrip(*this, "qy_box_coment_bottom1.png", 22, 0, ui::Rect(0, 394 + gap, kPanelWidth, 30));
    // From the bottom of the title strip to 2 points below the top of the bottom strip.
    insertStrip(*this, "qy_box_coment_bkg.png", 6, 0, ui::Rect(0, 50, kPanelWidth, 346 + gap));
}

void PopView::pop() {
    ui::Application& app = ui::Application::getInstance();
    // Played 0.1 s after the call, scheduled with this panel and "boxOpen" as the key.
    app.runLoop().performAfter(0.1, this, "boxOpen",
                               [] { MusicEngine::getInstance()->playAudioClip("boxOpen.wav"); });

    PopViewHost* host = PopViewHost::getInstance();
    ui::ViewPtr root = host != nullptr ? host->controllerView() : nullptr;
    // Without a root the panel still animates and is still pushed on the stack if a host exists,
    // but it is never added to a view.
    if (!root) platform::Log::error("a panel was opened with no scene to show it on");
    double screenHeight = QYGlobal::height();
    ui::Rect start = frame();
    // Starts just below the screen and keeps its x and size.
    start.origin.y = screenHeight;
    setFrame(start);

    if (QYGlobal::isiPhone5()) {
        parentView_ = ui::make<ui::View>(ui::Rect(0, screenHeight, kPanelWidth, screenHeight));
        parentView_->setBackgroundColor(ui::Color::black());
        // Reads the panel's tag at the time of pop, so the tag must be set before this call.
        parentView_->setAlpha(tag() == kDarkBackdropTag ? 0.75 : 0.4);
        setBackgroundColor(ui::Color::clear());
        if (root) root->addSubview(parentView_);
    }

    // Non-full-screen panels end bottom-aligned; for example, a 568-point screen gives y = 88.
    double endY = isNeedFullScreen() ? 0 : screenHeight - kPanelHeight;
    std::weak_ptr<View> weak = weak_from_this();
    // The panel comes into sight; its dimming backdrop, which takes the taps
    // around it, slides up with it all the same.
    ui::View::animateIntoSight(
        kSlideDuration,
        [&] {
            ui::Rect end = frame();
            end.origin.y = endY;
            setFrame(end);
        },
        [weak](bool) {
            // The touch lock lifts only when the slide finishes; if the panel is already gone, its
            // destructor has already released it.
            if (auto self = std::static_pointer_cast<PopView>(weak.lock())) self->releaseInteraction();
        });
    if (parentView_)
        ui::View::animate(kSlideDuration,
                          [&] { parentView_->setFrame(ui::Rect(0, 0, kPanelWidth, screenHeight)); });

    if (root) {
        if (parentView_)
            root->insertSubviewAbove(shared_from_this(), parentView_.get());
        else
            root->addSubview(shared_from_this());
    }

    if (host != nullptr) {
        auto& stack = host->viewList();
        // Only the previous top panel and its backdrop are hidden; they stay on the stack and in
        // the view tree.
        if (!stack.empty()) {
            const auto& top = stack.back();
            top->setHidden(true);
            if (top->parentView()) top->parentView()->setHidden(true);
        }
        stack.push_back(std::static_pointer_cast<PopView>(shared_from_this()));
    }
}

void PopView::removeFromSuperview() {
    auto keep = shared_from_this(); // the delegate may drop the last other reference
    // closed_ makes sure the delegate hears of the close once, even when removal is requested more
    // than once.
    if (!closed_) {
        closed_ = true;
        if (delegate_ != nullptr) delegate_->PopViewClosed(*this);
    }
    if (parentView_) parentView_->removeFromSuperview();
    // A panel that leaves before its slide-in ends must not leave the touches locked.
    releaseInteraction();
    ShowBaseView::removeFromSuperview();
}

void PopView::onClose() {
    if (PopViewHost* host = PopViewHost::getInstance()) {
        host->removeTouchFrame();
        host->hideWaiting();
    }
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    removeFromSuperview();
}

void PopView::setViewTitle(const std::string& title) {
    viewTitle_->setText(title);
}

void PopView::releaseInteraction() {
    // The guard makes this safe to call from the destructor, removal and the slide-in's completion
    // in any order; only the first call ends the ignoring.
    if (!holdsInteraction_) return;
    holdsInteraction_ = false;
    ui::Application::getInstance().endIgnoringInteractionEvents();
}
