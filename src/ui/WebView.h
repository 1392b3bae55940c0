#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class HttpClient;
class SerialQueue;
} // namespace platform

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
//
// The markup is stripped on the page queue, never on the main thread, and
// at most kMaxTextBytes of a page's text is kept: a longer page ends with
// the line kCutLine. The text is shown in pieces (blocks of at most
// kPieceLines whole lines and kPieceBytes, a longer line in parts, each part
// whole lines of its wrapping), each a label of its own: only the pieces in sight have a
// label, and the text is laid out from the top only as far as the view has
// reached (the height of the rest is guessed from what was laid out so far).
class WebView : public View {
  public:
    // Far more text than any page of the game's web host holds.
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;
    static constexpr std::size_t kPieceBytes = 1024;
    static constexpr std::size_t kPieceLines = 32; // lines of the text, before wrapping
    static constexpr const char* kCutLine = "（页面过长，后面的内容没有显示）";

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
    // The text shown ("" before a page came), kCutLine included.
    const std::string& pageText() const { return pageText_; }

    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    // The pieces of the text laid out so far, and the bytes of the text they hold (from the top).
    std::size_t laidOutCount() const { return pieces_.size(); }
    std::size_t laidOutBytes() const { return laidOutBytes_; }

    // The readable text of an HTML page: no tags, scripts, styles or
    // comments; block ends as line ends; common entities decoded; runs of
    // white space as one space, no empty lines. "" when the body is not
    // UTF-8 text. At most `maxBytes` of it, cut between two characters
    // (`cut`: there was more). `stop` is asked now and then while a long
    // body is read; once it answers true the reading ends with "".
    struct PageText {
        std::string text;
        bool cut = false;
    };
    static PageText textOfPage(std::string_view body, std::size_t maxBytes = kMaxTextBytes,
                               const std::function<bool()>& stop = {});

    // The one worker that strips the pages' markup; their text is handed
    // back on the run loop.
    static platform::SerialQueue& pageQueue();
    // Waits for the pages still being read (their results go to the run loop).
    static void resetForTests();

  private:
    // A block of the page's text: its bytes in pageText_, its place in the
    // content once laid out, and its label while it is in sight.
    struct Piece {
        std::size_t start = 0, length = 0;
        double top = 0, height = 0;
        std::shared_ptr<Label> label;
    };

    void readPage(std::string body);
    void showText(std::string text);
    // Lays out the text down to the bottom of the view, gives a label to
    // each piece in sight and takes it from the others.
    void showPiecesInSight();
    // Cuts the next piece from the text not laid out yet and finds its height.
    void layOutNextPiece(double width);

    WebViewDelegate* delegate_ = nullptr;
    std::shared_ptr<ScrollView> scrollView_;
    std::string url_;
    std::string pageText_;
    std::vector<Piece> pieces_; // the text from the top down to laidOutBytes_
    std::size_t laidOutBytes_ = 0;
    bool loading_ = false;
    std::uint64_t generation_ = 0; // a load's answer counts only while it is the latest
    // Set when the load is dropped: the page being read for it stops.
    std::shared_ptr<std::atomic<bool>> dropped_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace ui
