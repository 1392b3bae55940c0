#pragma once

#include "shell/LoadingBannerView.h"

#include <memory>
#include <string>

// The application window's two small banners as the controller asks for
// them: the art download's progress view and the automatic upload's banner.
// The controller decides the texts and when they go; these only show, set
// the label, fade and remove. It must outlive the fades it starts (the
// application keeps one for the whole run). Main thread.
class WindowBanners {
  public:
    WindowBanners() = default;
    WindowBanners(const WindowBanners&) = delete;
    WindowBanners& operator=(const WindowBanners&) = delete;

    // Sets the progress view's label; a new view is first added and faded in.
    void showResourceProcess(const std::string& text);
    // Fades the progress view out (0.4 s), then removes and forgets it.
    void removeResourceProcessView();
    // The upload banner with its text, unless one is shown.
    void showUploadingView(const std::string& text);
    // Puts the text (the upload's outcome) into the upload banner and stops
    // its indicator: the upload is over. The banner fades out 0.5 s later
    // over 0.4 s and is then removed and forgotten.
    void removeUploadView(const std::string& text);

    static constexpr double kUploadFadeDelay = 0.5;

    const std::shared_ptr<ResourceProcessView>& resourceProcessView() const { return resourceProcessView_; }
    const std::shared_ptr<UploadLoadingView>& uploadLoadingView() const { return uploadLoadingView_; }

  private:
    std::shared_ptr<ResourceProcessView> resourceProcessView_;
    std::shared_ptr<UploadLoadingView> uploadLoadingView_;
    // What a fade's end holds of these banners: gone with them.
    std::shared_ptr<WindowBanners*> self_ = std::make_shared<WindowBanners*>(this);
};
