/*
 * Builds a fading banner. init lays out the box, the indicator and the label and leaves the view
 * transparent. showOnWindow adds the view to the window and fades it in, and fadeOutAndRemove
 * fades it out and takes it down. setText and text use the label that init makes, so init comes
 * first.
 */
#include "shell/LoadingBannerView.h"

#include "shell/QYLoadingView.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/Application.h"
#include "ui/Window.h"

#include <utility>

void LoadingBannerView::init(double width, int spinnerTag, double labelWidth, const std::string& text) {
    ui::View::init(ui::Rect(150, 4, width, 20));
    setUserInteractionEnabled(false);
    setBackgroundColor(ui::Color::black().withAlpha(0.8));
    layer().setCornerRadius(5);
    setClipsToBounds(true);
    // It starts transparent so that showOnWindow's fade runs from 0 to 1.
    setAlpha(0);

    spinner_ = ui::make<QYLoadingView>(0);
    spinner_->setTag(spinnerTag);
    ui::Rect frame = spinner_->frame();
    // The indicator keeps its own size and is only moved to (4, 2).
    spinner_->setFrame(ui::Rect(4, 2, frame.size.width, frame.size.height));
    addSubview(spinner_);
    spinner_->startLoading();

    // The label begins 2 points right of the indicator: an indicator 16 wide at x 4 puts it at x
    // 22.
    const double labelX = spinner_->frame().origin.x + spinner_->frame().size.width + 2;
    label_ =
        UILabelCreate::labelWithFrame(ui::Rect(labelX, 4, labelWidth, 14), ui::Font{"ArialRoundedMTBold", 12},
                                      UIColorCreate::r(255, 253, 108), ui::TextAlignment::Left);
    label_->setTag(kLabelTag);
    label_->setText(text);
    addSubview(label_);
}

void LoadingBannerView::showOnWindow() {
    // Without a window the view is not added, but the fade still runs.
    if (const auto& window = ui::Application::getInstance().window()) window->addSubview(shared_from_this());
    ui::View::animate(kFadeDuration, [this] { setAlpha(1); });
}

void LoadingBannerView::setText(const std::string& text) {
    label_->setText(text);
}

const std::string& LoadingBannerView::text() const {
    return label_->text();
}

void LoadingBannerView::fadeOutAndRemove(double delay, std::function<void()> removed) {
    // The completion holds only a weak pointer, so it does not keep the banner alive; if the
    // banner is gone, only `removed` runs.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(
        kFadeDuration, delay, [this] { setAlpha(0); },
        [weak, removed = std::move(removed)](bool) {
            if (auto self = std::static_pointer_cast<LoadingBannerView>(weak.lock())) {
                self->spinner_->stopLoading();
                self->removeFromSuperview();
            }
            // `removed` is called whether or not the banner still existed.
            if (removed) removed();
        });
}
