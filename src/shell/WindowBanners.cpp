/*
 * Keeps at most one progress view and one upload banner on the window, and later fades each out.
 * The fade's closing callback holds only weak references: one to the banners object through self_,
 * one to the fading view. So it changes nothing once either of them is gone.
 */
#include "shell/WindowBanners.h"

#include "shell/QYLoadingView.h"

void WindowBanners::showResourceProcess(const std::string& text) {
    if (resourceProcessView_) {
        resourceProcessView_->setText(text);
        return;
    }
    resourceProcessView_ = ui::make<ResourceProcessView>(text);
    resourceProcessView_->showOnWindow();
}

void WindowBanners::removeResourceProcessView() {
    if (!resourceProcessView_) return;
    std::weak_ptr<ResourceProcessView> leaving = resourceProcessView_;
    // The pointer is reset only if it still names the fading view, so a view that
    // showResourceProcess makes during the fade stays kept.
    resourceProcessView_->fadeOutAndRemove(0, [banners = std::weak_ptr(self_), leaving] {
        std::shared_ptr<WindowBanners*> self = banners.lock();
        if (self && (*self)->resourceProcessView_ == leaving.lock()) (*self)->resourceProcessView_.reset();
    });
}

void WindowBanners::showUploadingView(const std::string& text) {
    if (uploadLoadingView_) return;
    uploadLoadingView_ = ui::make<UploadLoadingView>(text);
    uploadLoadingView_->showOnWindow();
}

void WindowBanners::removeUploadView(const std::string& text) {
    if (!uploadLoadingView_) return;
    uploadLoadingView_->setText(text);
    uploadLoadingView_->spinner()->stopLoading();
    std::weak_ptr<UploadLoadingView> leaving = uploadLoadingView_;
    uploadLoadingView_->fadeOutAndRemove(kUploadFadeDelay, [banners = std::weak_ptr(self_), leaving] {
        std::shared_ptr<WindowBanners*> self = banners.lock();
        if (self && (*self)->uploadLoadingView_ == leaving.lock()) (*self)->uploadLoadingView_.reset();
    });
}
