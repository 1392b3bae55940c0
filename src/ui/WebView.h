#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class HttpClient;
}

namespace ui {

class Label;
class ScrollView;
class WebView;

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView& view) { (void)view; }
    virtual void webViewDidFinishLoad(WebView& view) { (void)view; }
    virtual void webViewDidFailLoad(WebView& view, const std::string& error) { (void)view, (void)error; }
};

// A web page shown as its text: the page is fetched over http or https with
// the game's HTTP client and shown without its markup, in a scrolling
// column. It runs no script, follows no link and loads nothing else (no
// pictures, no styles). Any other address (file:, data:, javascript:...)
// fails at once without reading anything. An answer that is not 2xx fails;
// a body that is not text shows nothing.
class WebView : public View {
  public:
    WebView();
    ~WebView() override;
    void init(const Rect& frame = {});

    // The client every web view loads with; none (the default): every load fails.
    static void setHttpClient(platform::HttpClient* client);

    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }

    // Starts loading `url`, dropping a load still running. The delegate hears
    // the start and then the finish or the failure (for a refused address:
    // only the failure, before this returns).
    void loadRequest(const std::string& url);
    // Drops a running load: its answer is ignored and the delegate hears nothing more.
    void stopLoading();
    bool isLoading() const { return loading_; }
    const std::string& url() const { return url_; }
    // The text shown ("" before a page came).
    const std::string& pageText() const { return pageText_; }

    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

    // The readable text of an HTML page: no tags, scripts, styles or
    // comments; block ends as line ends; common entities decoded; runs of
    // white space as one space, no empty lines. "" when the body is not UTF-8 text.
    static std::string textOfPage(const std::string& body);

  private:
    void showText(const std::string& text);

    WebViewDelegate* delegate_ = nullptr;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> label_;
    std::string url_;
    std::string pageText_;
    bool loading_ = false;
    std::uint64_t generation_ = 0; // a load's answer counts only while it is the latest
};

} // namespace ui
