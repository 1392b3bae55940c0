/*
 * Builds a full-height popup that invites the player to follow another account and shows the
 * inviter's name and picture, a hint, a close button and a follow button. `init` must run first:
 * it stores the follow id and name, then builds the views, and `addFollowUI` reads both. The
 * picture arrives in two asynchronous steps. The helper's user-info lookup yields an address, and
 * `loadPicture` fetches and decodes it on the scene's download queue before handing it back to the
 * run loop. Every callback holds only a weak pointer, so a popup already removed ignores late
 * results. Each removal clears the waiting letter and cancels a pending fetch.
 */
#include "social/FollowView.h"

#include "social/SinaWeiboHelper.h"

#include "shell/DrawText.h"
#include "shell/IconList.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/ControllerSetup.h"

#include "model/LetterSendTask.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

// A null image yields a zero size, so a missing asset gives a zero-sized frame instead of a null
// dereference.
ui::Size sizeOf(const ui::ImagePtr& image) { return image ? image->size() : ui::Size{}; }

const ui::Font kFont{"ArialRoundedMTBold", 13};

} // namespace

void FollowView::init(const std::string& followId, const std::string& name, int type) {
    // The frame is 320 wide and as tall as the screen; the close button is placed from this
    // height.
    ShowBaseView::init(ui::Rect(0, 0, 320, QYGlobal::height()));
    uid_ = followId;
    name_ = name;
    type_ = type;
    drawBackGround();

    ui::AttributedString text;
    // The name is drawn in orange and the rest of the sentence in dark brown, both in the same
    // font.
    text.append(name, ui::AttributedString::Attributes::of(kFont, UIColorCreate::r(250, 136, 36)));
    text.append("邀请你关注TA的微博,关注成功后，送你1楼币哦!",
                ui::AttributedString::Attributes::of(kFont, UIColorCreate::darkBrown()));
    invitation_ = ui::make<DrawText>(ui::Rect(65, 166, 190, 40), text);
    invitation_->setBackgroundColor(ui::Color::clear());
    addSubview(invitation_);

    auto hint = UILabelCreate::labelWithFrame(ui::Rect(65, 331, 190, 40), kFont, UIColorCreate::r(250, 136, 36),
                                              ui::TextAlignment::Center);
    hint->setNumberOfLines(2);
    hint->setText("微博互粉后，TA将会出现在你的好友里，更多好友，更多精彩");
    addSubview(hint);

    ui::ImagePtr close = ImageCache::loadNamed("qy_btn_close1.png");
    ui::Size closeSize = sizeOf(close);
    // The button is centred at x = 160 - w/2 and sits one point above the bottom edge. For
    // example, a 40×40 image with a screen height of 568 gives x 140 and y 527.
    auto closeButton = ui::make<CunstomButton>(ui::Rect(160 - closeSize.width / 2,
                                                        frame().size.height - 1 - closeSize.height,
                                                        closeSize.width, closeSize.height));
    closeButton->setBackgroundImage(close);
    closeButton->setBackgroundImage(ImageCache::loadNamed("qy_btn_close2.png"), ui::Button::State::Highlighted);
    closeButton->setTag(kCloseTag);
    // The handler keeps only a weak reference, so the button does not keep the popup alive.
    // `static_pointer_cast` recovers the concrete type from the `View` pointer.
    std::weak_ptr<View> weak = weak_from_this();
    closeButton->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<FollowView>(weak.lock())) self->onClose();
    });
    addSubview(closeButton);
    // This must come after `uid_` and `name_` are set, since the follow UI and the lookup read
    // them.
    addFollowUI();
}

void FollowView::drawBackGround() {
    ui::ImagePtr board = QYGlobal::capImageNamed("qy_follow_bkg.png", 80, 100);
    auto boardView = ui::make<ui::ImageView>(board);
    // The board view is 15 points taller than the board image and starts at y 117.
    boardView->setFrame(ui::Rect(0, 117, 320, sizeOf(board).height + 15));
    addSubview(boardView);
    // The three decorations are drawn at their natural size at fixed origins, after the board so
    // they appear on top of it.
    const std::pair<const char*, ui::Point> pictures[] = {{"qy_rect_title.png", {47, 80}},
                                                          {"qy_sina_follow_title.png", {100, 118}},
                                                          {"qy_rect_bkg_shadow.png", {-2, 170}}};
    for (const auto& [name, origin] : pictures) {
        ui::ImagePtr image = ImageCache::loadNamed(name);
        auto view = ui::make<ui::ImageView>(image);
        view->setFrame(ui::Rect(origin, sizeOf(image)));
        addSubview(view);
    }
}

void FollowView::addFollowUI() {
    // The 44×44 frame holds the spinner at its centre (22,22). Later it holds the picture, inset 2
    // points at 40×40.
    photoFrame_ = ui::make<ui::View>(ui::Rect(136, 211, 44, 44));
    photoFrame_->setBackgroundColor(UIColorCreate::r(203, 241, 254));
    addSubview(photoFrame_);
    spinner_ = ui::make<QYLoadingView>(0);
    spinner_->showInView(*photoFrame_);
    spinner_->setCenter({22, 22});
    spinner_->startLoading();

    auto nameLabel = UILabelCreate::labelWithFrame(ui::Rect(50, 257, 220, 14), {"ArialRoundedMTBold", 14},
                                                   UIColorCreate::lightBrown(), ui::TextAlignment::Center);
    nameLabel->setText(name_);
    addSubview(nameLabel);
    // This first call creates the follow button; later calls only change its state and title.
    setFollowButtonEnable(true, "关注");

    SinaWeiboHelper* sina = SinaWeiboHelper::getInstance();
    // Without a helper no lookup is made, and the spinner keeps running.
    if (!sina) return;
    std::weak_ptr<View> weak = weak_from_this();
    sina->loadOtherUserInfo(uid_, [weak](const std::optional<ServiceError>& error, const platform::Value& result) {
        auto self = std::static_pointer_cast<FollowView>(weak.lock());
        if (!self) return; // closed meanwhile
        // On a transport error, or an answer whose "error" field is not null, the spinner is taken
        // away and the frame stays empty.
        if (error || !result["error"].isNull()) {
            self->spinner_->removeFromSuperview();
            return;
        }
        std::string url = result["profile_image_url"].stringValue();
        if (!url.empty()) self->loadPicture(url);
    });
}

// The inviter's picture, fetched and decoded on the scene's resident download
// queue; it comes back on the main thread, and only to a popup still there.
void FollowView::loadPicture(const std::string& url) {
    // Addresses that `IconList` does not accept as pictures are dropped before any network work.
    if (!IconList::isPictureAddress(url)) return;
    const auto& scene = MainView::getInstance();
    if (!scene) return;
    platform::HttpClient::Config config = platform::HttpClient::Config::fromSettings(ControllerSetup::current().settings);
    // The body is capped at `kMaxPictureBytes` (1 MiB).
    config.maxBodyBytes = kMaxPictureBytes;
    // The job captures only copies of the address and settings, since it runs on the queue away
    // from the view.
    auto job = [url, config] {
        platform::HttpClient::Request request = platform::HttpClient::Request::get(url);
        request.followRedirects = true;
        platform::HttpClient::Result result = platform::HttpClient::fetch(request, config);
        // A failed fetch or an empty body yields null, which `done` treats as "no picture".
        return result.succeeded() && !result.body.empty()
                   ? IconList::pictureOf(result.body, IconList::kInviterPicture)
                   : nullptr;
    };
    std::weak_ptr<View> weak = weak_from_this();
    // `done` is given the application's run loop, so it touches the views there. It stops the
    // spinner whether or not an image came back.
    auto done = [weak](ui::ImagePtr image) {
        auto self = std::static_pointer_cast<FollowView>(weak.lock());
        if (!self) return;
        self->spinner_->stopLoading();
        self->spinner_->removeFromSuperview();
        if (!image) return; // not a picture: the frame stays empty
        self->photoView_ = ui::make<ui::ImageView>(image);
        self->photoView_->setFrame(ui::Rect(2, 2, 40, 40));
        self->photoFrame_->addSubview(self->photoView_);
    };
    // `this` is the job's key, which lets `removeFromSuperview` cancel it with `cancel(this)`.
    scene->citizenDownloadQueue().async(this, std::move(job), ui::Application::getInstance().runLoop(),
                                        std::move(done));
}

void FollowView::setServerID(const std::string& uid) {
    serverID_ = uid;
    // If the button already exists, its user info is kept in step; otherwise the button picks up
    // `serverID_` when it is created.
    if (followButton_) followButton_->btnInfo()->setUserInfo(platform::Value(uid));
}

void FollowView::setFollowButtonEnable(bool enabled, const std::string& title) {
    if (!followButton_) {
        ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_follow.png");
        ui::Size size = sizeOf(normal);
        // The button is centred horizontally at y 286, using the width of its normal image.
        followButton_ = ui::make<CunstomButton>(ui::Rect(160 - size.width / 2, 286, size.width, size.height));
        followButton_->setBackgroundImage(normal);
        followButton_->setBackgroundImage(ImageCache::loadNamed("qy_btn_follow_disable.png"),
                                          ui::Button::State::Disabled);
        followButton_->setTitleColor(UIColorCreate::r(122, 177, 61));
        followButton_->setTitleFont({"ArialRoundedMTBold", 14});
        followButton_->setTitleEdgeInsets({0, 15, 0, 0});
        auto icon = ui::make<ui::ImageView>(ImageCache::loadNamed("sina_icon.png"));
        icon->setFrame(ui::Rect(7, 6, 15, 15));
        followButton_->addSubview(icon);
        followButton_->btnInfo()->setButtonIndex(69);
        followButton_->btnInfo()->setKey(uid_);
        followButton_->btnInfo()->setUserInfo(platform::Value(serverID_));
        // Taps on the follow button are routed to this view rather than through a touch handler.
        onClickGoesTo(*followButton_, *this);
        addSubview(followButton_);
    }
    followButton_->setEnabled(enabled);
    followButton_->setTitle(title);
}

void FollowView::show(const ui::ViewPtr& root) {
    // The pop-in runs first. With no root and no window, the popup is not attached anywhere.
    popIn("show");
    if (root)
        root->addSubview(shared_from_this());
    else if (const auto& window = ui::Application::getInstance().window())
        window->addSubview(shared_from_this());
}

void FollowView::onClick(const ButtonInfoPtr& info) {
    // The current `serverID_` is stamped at tap time, so an id set after the button was built is
    // still sent.
    info->setUserInfo(platform::Value(serverID_));
    // The strong reference keeps the view alive through the scene call and its own removal, even
    // if the parent held the last reference.
    auto keep = shared_from_this();
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
    removeFromSuperview();
}

void FollowView::onClose() { removeFromSuperview(); }

void FollowView::removeFromSuperview() {
    // Both close and follow end here, so every removal clears the waiting letter.
    if (LetterSendTask* task = LetterSendTask::getInstance()) task->clearLetter();
    // The picture's fetch, if it still waits, goes with the popup.
    if (MainView* scene = MainView::instanceIfMade()) scene->citizenDownloadQueue().cancel(this);
    ShowBaseView::removeFromSuperview();
}
