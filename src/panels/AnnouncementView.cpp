/*
 * Shows the web page named by the panel info's "url" under its "title", with a custom close button
 * and a centred spinner driven by the web view's load callbacks. startLoading and loadFinished
 * keep at most one spinner: the first does nothing while one exists, and the second does nothing
 * without one. Repeated, finished or failed loads therefore never stack spinners or remove one
 * twice.
 */
#include "panels/AnnouncementView.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

bool AnnouncementView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void AnnouncementView::drawbackGround() {
    ui::ImagePtr title = ImageCache::loadNamed("qy_web_title.png");
    auto bar = ui::make<ui::ImageView>(title);
    // A missing image leaves a zero-size bar; inserting at index 0 keeps it behind the other
    // subviews.
    bar->setFrame(ui::Rect({0, 0}, title ? title->size() : ui::Size{}));
    insertSubview(bar, 0);
}

void AnnouncementView::update(const platform::Value& info) {
    viewTitle()->setFrame(ui::Rect(0, 12, 320, 20));
    viewTitle()->setFont({"ArialRoundedMTBold", 18});
    viewTitle()->setTextColor(ui::Color::white());
    setViewTitle(info["title"].stringValue());

    ui::ImagePtr close = ImageCache::loadNamed("qy_web_close1.png");
    closeButton()->setBackgroundImage(close);
    closeButton()->setBackgroundImage(ImageCache::loadNamed("qy_web_close2.png"),
                                      ui::Button::State::Highlighted);
    closeButton()->setFrame(ui::Rect({270, 0}, close ? close->size() : ui::Size{}));

    webView_ = ui::make<ui::WebView>(ui::Rect(0, 44, QYGlobal::width(), QYGlobal::height() - 44));
    webView_->setDelegate(this);
    // The web view goes below the close button so the page cannot cover it, and it starts 44
    // points down so the title bar stays visible.
    insertSubviewBelow(webView_, closeButton().get());
    webView_->loadRequest(info["url"].stringValue());
}

void AnnouncementView::startLoading() {
    if (activity_) return;
    activity_ = ui::make<QYLoadingView>(1);
    double w = activity_->frame().size.width;
    ui::Rect frame = activity_->frame();
    // Both offsets use the spinner's width, which centres a square spinner on the screen.
    frame.origin = {QYGlobal::width() / 2 - w / 2, QYGlobal::height() / 2 - w / 2};
    activity_->setFrame(frame);
    activity_->startLoading();
    addSubview(activity_);
}

void AnnouncementView::loadFinished() {
    if (!activity_) return;
    activity_->stopLoading();
    activity_->removeFromSuperview();
    activity_.reset();
}

void AnnouncementView::webViewDidStartLoad(ui::WebView&) {
    startLoading();
}
void AnnouncementView::webViewDidFinishLoad(ui::WebView&) {
    loadFinished();
}
void AnnouncementView::webViewDidFailLoad(ui::WebView&, const std::string&) {
    loadFinished();
}

void AnnouncementView::onClose() {
    loadFinished();
    // The load is stopped as well, so no late callback arrives for a closing panel.
    if (webView_) webView_->stopLoading();
    PopView::onClose();
}
