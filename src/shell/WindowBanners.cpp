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
    resourceProcessView_->fadeOutAndRemove(0, [this, leaving] {
        if (resourceProcessView_ == leaving.lock()) resourceProcessView_.reset();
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
    uploadLoadingView_->fadeOutAndRemove(kUploadFadeDelay, [this, leaving] {
        if (uploadLoadingView_ == leaving.lock()) uploadLoadingView_.reset();
    });
}
