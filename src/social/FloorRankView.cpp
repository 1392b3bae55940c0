/*
 * Shows the friends' ranking as a panel that slides up into view, loading its rows during init.
 * loadFriends sends the stored friend ids per network. rankingArrived turns the answer, plus the
 * player's own row, into rankList_, a shared list that the scroll view and drawing view read.
 * insertOneData and deleteOneData rebuild that list rather than change it. The panel blocks the
 * app's touch events from init until the slide ends. Server, login and Game Center answers go
 * through weakCall, so they do nothing once the panel is gone.
 */
#include "social/FloorRankView.h"

#include "social/DrawFloorView.h"
#include "social/FloorRankScrollView.h"
#include "social/GameCenterHelper.h"
#include "social/SocialViews.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"
#include "controller/NetCallBackItem.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"
#include "controller/SocialServices.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"

#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

namespace {

using platform::Value;

constexpr int kSina = 1;
constexpr int kTextLogout = 1092;
constexpr int kTextLogin = 1094;
constexpr double kParallax = 36;

// The ids a network stored: the keys of a dictionary, or `idKey` of every entry of a list, in order.
Value friendIds(const Value& stored, const char* idKey) {
    // List entries without idKey add nothing, so the result may be shorter than what was stored.
    Value ids = Value::Array{};
    if (stored.isDictionary()) {
        for (const auto& [key, entry] : stored.dictionary())
            ids.append(key);
        return ids;
    }
    for (const Value& entry : stored.array())
        if (entry.contains(idKey)) ids.append(entry[idKey].stringValue());
    return ids;
}

ui::ImagePtr bundleArt(const std::string& name) {
    return ui::Image::fromFile(QYGlobal::bundlePath() + "/" + QYGlobal::kArtFolder + "/" + name,
                               QYGlobal::scale());
}

template <typename Fn> auto weakCall(const std::shared_ptr<FloorRankView>& view, Fn fn) {
    return [weak = std::weak_ptr<FloorRankView>(view), fn](auto&&... args) {
        // Arguments reach fn only while the view still exists; otherwise the answer is dropped.
        if (auto self = weak.lock()) fn(*self, std::forward<decltype(args)>(args)...);
    };
}

} // namespace

FloorRankView::~FloorRankView() {
    releaseTouches();
}

void FloorRankView::releaseTouches() {
    // holdsTouches_ keeps the begin and end calls paired, so a release from both the slide's end
    // and the destructor stops ignoring events only once.
    if (!holdsTouches_) return;
    holdsTouches_ = false;
    ui::Application::getInstance().endIgnoringInteractionEvents();
}

// The given frame is ignored: the panel is always 320 wide and one screen high, at the origin.
void FloorRankView::init(const ui::Rect&) {
    ui::Application::getInstance().beginIgnoringInteractionEvents();
    holdsTouches_ = true;
    const double height = QYGlobal::height();
    View::init(ui::Rect(0, 0, 320, height));
    setTag(kTag);
    setBackgroundColor(ui::Color::white());

    ui::ImagePtr background = bundleArt(QYGlobal::isiPhone5() ? "rank_big_bkg_for5.png" : "rank_big_bkg.png");
    bigBkgView_ = ui::make<ui::ImageView>(background);
    // Starts 20 points to the left, matching the −20 that scrollViewDidScroll computes the
    // background's x from.
    bigBkgView_->setFrame(ui::Rect({-20, 0}, background ? background->size() : ui::Size{0, 0}));
    addSubview(bigBkgView_);

    scrollView_ = ui::make<FloorRankScrollView>(bounds());
    scrollView_->setDelegate(this);
    addSubview(scrollView_);

    errorLabel_ = ui::make<ui::Label>(ui::Rect(20, 120 + QYGlobal::gap() / 2, 280, 40));
    errorLabel_->setFont({"ArialRoundedMTBold", 14});
    errorLabel_->setTextColor(ui::Color{0.6, 0.1, 0.1, 1});
    errorLabel_->setTextAlignment(ui::TextAlignment::Center);
    errorLabel_->setNumberOfLines(2);
    errorLabel_->setText("好友排行加载失败，请稍后再试");
    errorLabel_->setHidden(true);
    addSubview(errorLabel_);

    ui::ImagePtr closeArt = ImageCache::loadNamed("qy_btn_taskClose1.png");
    auto closeButton =
        ui::make<CunstomButton>(ui::Rect({288, 2}, closeArt ? closeArt->size() : ui::Size{30, 30}));
    closeButton->setBackgroundImage(closeArt, ui::Button::State::Normal);
    closeButton->setBackgroundImage(ImageCache::loadNamed("qy_btn_taskClose2.png"),
                                    ui::Button::State::Highlighted);
    // The buttons hold the panel weakly, so they do not keep it alive.
    std::weak_ptr<View> weak = weak_from_this();
    closeButton->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<FloorRankView>(weak.lock())) self->close();
    });
    addSubview(closeButton);

    // Left of where the Sina Weibo button would stand.
    recommendButton_ = ui::make<CunstomButton>(ui::Rect(4, 8, 78, 30));
    recommendButton_->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_orange1.png", 10, 0),
                                         ui::Button::State::Normal);
    recommendButton_->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_orange2.png", 10, 0),
                                         ui::Button::State::Highlighted);
    recommendButton_->setTitle("推荐好友");
    recommendButton_->setTitleColor(ui::Color::white());
    recommendButton_->setTitleFont({"ArialRoundedMTBold", 13});
    recommendButton_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<FloorRankView>(weak.lock())) self->showRecommendedPlayers();
    });
    addSubview(recommendButton_);

    // loadFriends calls shared_from_this, so init must run on a panel already owned by a
    // shared_ptr.
    loadFriends();
}

void FloorRankView::showRecommendedPlayers() {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(70);
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
}

void FloorRankView::show() {
    ui::ViewPtr root = socialRootView();
    // Starts one screen height down, below the visible area, and slides to y 0 over
    // kSlideDuration.
    setFrame(ui::Rect(0, QYGlobal::height(), 320, QYGlobal::height()));
    if (root) root->addSubview(shared_from_this());
    std::weak_ptr<View> weak = weak_from_this();
    ui::View::animateIntoSight(
        kSlideDuration, [this] { setFrame(ui::Rect(0, 0, 320, QYGlobal::height())); },
        [weak](bool) {
            // Touches come back only when the slide finishes.
            if (auto self = std::static_pointer_cast<FloorRankView>(weak.lock())) self->releaseTouches();
        });
}

void FloorRankView::close() {
    dismiss();
}

void FloorRankView::dismiss() {
    // Clears the Game Center friends callback before the panel goes.
    GameCenterHelper::getInstance().setFriendsBlock(nullptr);
    // Keeps the panel alive until dismiss returns, even if the superview held the last reference.
    auto keep = shared_from_this();
    removeFromSuperview();
}

void FloorRankView::loadFriends() {
    SocialServices& social = ControllerSetup::socialServices();
    Value ids = Value::Dictionary{};
    // Each network's ids go under their own key; the second network's ids are read from "openid".
    ids.set("1", friendIds(social.sinaBilateralFriends(), "id"));
    ids.set("2", friendIds(social.tcWeiboFriends(), "openid"));
    ids.set("3", friendIds(social.renrenFriends(), "id"));
    Value request = Value::Dictionary{};
    request.set("ids", ids);
    GameConvert::getInstance().showWaiting();
    auto self = std::static_pointer_cast<FloorRankView>(shared_from_this());
    NetManager::getInstance().sendPostRequest(
        request, ActionGetFriendTowers,
        weakCall(self, [](FloorRankView& view, const Value& answer) { view.rankingArrived(answer); }));
}

void FloorRankView::rankingArrived(const Value& answer) {
    // On an error the label shows and the previous rows stay drawn.
    if (answer.contains("net_error") || answer.contains("server_error")) {
        errorLabel_->setHidden(false);
        return;
    }
    errorLabel_->setHidden(true);
    // The player's own row follows the server's rows; without a list there is neither.
    Value rows = Value::Array{};
    if (answer["list"].isArray()) {
        // At most kMaxRows come from the server, so the own row makes one more.
        rows = AnswerLists::firstOf(answer["list"], kMaxRows, "rows of the friends' ranking");
        Value own = Value::Dictionary{};
        own.set("name", "我");
        own.set("type", "0");
        own.set("u_id", NetManager::getInstance().uid());
        // Stored as a string; DrawFloorView reads it back with intValue.
        own.set("floor_count", std::to_string(ControllerSetup::scene().floorCount()));
        rows.append(own);
    }
    // A new list is made each time, because the previous one may still be held by the drawing
    // view, which reads it as const.
    rankList_ = std::make_shared<const Value>(std::move(rows));
    scrollView_->update(rankList_);
}

void FloorRankView::insertOneData(const Value& row) {
    // The new row goes first; the drawing view then places it by its floor count, since update
    // sorts all rows.
    Value rows = Value::Array{};
    rows.append(row);
    for (const Value& kept : rankList_->array())
        rows.append(kept);
    rankList_ = std::make_shared<const Value>(std::move(rows));
    scrollView_->update(rankList_);
}

void FloorRankView::deleteOneData(const std::string& uid) {
    Value rows = Value::Array{};
    bool removed = false;
    for (const Value& kept : rankList_->array()) {
        // Removes only the first row with that uid; later duplicates stay.
        if (!removed && kept["u_id"].stringValue() == uid) {
            removed = true;
            continue;
        }
        rows.append(kept);
    }
    // No match leaves the list and the drawing as they were.
    if (!removed) return;
    rankList_ = std::make_shared<const Value>(std::move(rows));
    scrollView_->update(rankList_);
}

void FloorRankView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    ui::Rect frame = bigBkgView_->frame();
    // Moves the background by a 36th of the scroll: an offset of 360 puts it at x −30.
    frame.origin.x = -20 - scrollView.contentOffset().x / kParallax;
    bigBkgView_->setFrame(frame);
}

void FloorRankView::gameCenterClick() {
    // When signed in, it goes straight to achievements. Otherwise it signs in first and, on
    // success, reloads the ranking rather than showing achievements.
    if (GameCenterHelper::isAuthenticated()) {
        showAchievementsController();
        return;
    }
    auto self = std::static_pointer_cast<FloorRankView>(shared_from_this());
    GameCenterHelper::getInstance().authenticate(
        weakCall(self, [](FloorRankView& view, const GameCenterHelper::MaybeError& error) {
            // A failed sign-in changes nothing on screen.
            if (error) return;
            view.errorLabel_->setHidden(true);
            view.loadFriends();
        }));
}

void FloorRankView::showAchievementsController() {
    GameCenterHelper::getInstance().showAchievements();
}

void FloorRankView::facebookIsLogined(bool logined) {
    // Removing the previous button by its tag keeps repeated calls from stacking buttons.
    if (ui::ViewPtr old = viewWithTag(kSinaButtonTag)) old->removeFromSuperview();
    const std::string text = SystemInfo::getInfo(logined ? kTextLogout : kTextLogin);
    // These widths only bound the text measurement; the final width is set below.
    ui::Rect frame = logined ? ui::Rect(85, 8, 150, 40) : ui::Rect(70, 8, 180, 40);
    auto button = ui::make<CunstomButton>(frame);
    button->setTag(kSinaButtonTag);
    button->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_orange_long1.png", 58, 19),
                               ui::Button::State::Normal);
    button->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_orange_long2.png", 58, 19),
                               ui::Button::State::Highlighted);
    ui::ImagePtr iconArt = ImageCache::loadNamed("sina_icon.png");
    double iconWidth = iconArt ? iconArt->size().width : 0;
    auto icon = ui::make<ui::ImageView>(iconArt);
    icon->setFrame(ui::Rect({13, 9}, iconArt ? iconArt->size() : ui::Size{0, 0}));
    button->addSubview(icon);
    const ui::Font font{"ArialRoundedMTBold", 14};
    ui::Size textSize = ui::TextLayout::sizeWithFont(text, font, {frame.size.width, 40});
    auto label = ui::make<ui::Label>(ui::Rect({43, 11}, textSize));
    label->setFont(font);
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    button->addSubview(label);
    // The width fits the icon, the text and 47 points of margin, and the button is centred. Text
    // 80 wide and an icon 22 wide give 149, at x 85.5 in the 320-wide panel.
    frame.size.width = textSize.width + iconWidth + 47;
    frame.origin.x = (bounds().size.width - frame.size.width) / 2;
    button->setFrame(frame);
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak, logined](ui::Button&) {
        auto self = std::static_pointer_cast<FloorRankView>(weak.lock());
        if (!self) return;
        // The button's action is fixed when the button is made; facebookIsLogined replaces the
        // button when the state changes.
        if (logined)
            self->logout();
        else
            self->login();
    });
    addSubview(button);
}

void FloorRankView::login() {
    ui::ViewPtr button = viewWithTag(kSinaButtonTag);
    // Disabled while the login runs, so a second tap cannot start another.
    if (auto control = std::dynamic_pointer_cast<ui::Button>(button)) control->setEnabled(false);
    auto self = std::static_pointer_cast<FloorRankView>(shared_from_this());
    ControllerSetup::socialServices().logIn(
        kSina, false, weakCall(self, [](FloorRankView& view, bool loggedIn) {
            // Looked up again by tag, since by now the button may be a different one.
            if (auto control = std::dynamic_pointer_cast<ui::Button>(view.viewWithTag(kSinaButtonTag)))
                control->setEnabled(true);
            if (!loggedIn) return;
            // On success the button is redrawn as a logout button and the ranking is reloaded. The
            // game server login runs after the user info load answers, whether or not that load
            // succeeded.
            view.facebookIsLogined(true);
            view.errorLabel_->setHidden(true);
            view.loadFriends();
            ControllerSetup::socialServices().loadUserInfo(kSina,
                                                           [](bool) { NetManager::getInstance().login(); });
        }));
}

void FloorRankView::logout() {
    auto self = std::static_pointer_cast<FloorRankView>(shared_from_this());
    ControllerSetup::scene().showMessageWithCancel("您要注销新浪微博账号吗？",
                                                   weakCall(self, [](FloorRankView& view, int button) {
                                                       // Only the answer 4 logs out; any other answer
                                                       // leaves everything as it is.
                                                       if (button != 4) return;
                                                       ControllerSetup::socialServices().logOut(kSina);
                                                       view.facebookIsLogined(false);
                                                   }));
}
