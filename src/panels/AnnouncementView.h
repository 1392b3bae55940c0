#pragma once

#include "shell/PopView.h"

#include "ui/WebView.h"

#include <memory>

class QYLoadingView;

// The announcement page (2036): a page of the game's web host under a title
// bar with a close button, and a spinner while it loads. As high as the
// screen on the tall screen.
class AnnouncementView : public PopView, public ui::WebViewDelegate {
  public:
    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    // Stops the spinner and the load, then closes as every panel does.
    void onClose() override;

    void startLoading();
    void loadFinished();

    void webViewDidStartLoad(ui::WebView& view) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoad(ui::WebView& view, const std::string& error) override;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    // The spinner while a page loads, else none.
    const std::shared_ptr<QYLoadingView>& activity() const { return activity_; }

  private:
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<QYLoadingView> activity_;
};
