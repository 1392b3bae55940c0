/*
 * Builds the player card and keeps its account rows in step with the social bindings. update lays
 * out the whole card once, reading the name and invitation count from the record and the figure,
 * bindings and follower count from the controller singletons. setLoginState rebuilds one network's
 * row, and later calls to it replace the row's views by tag. Binding runs through
 * SocialBinding::start, while unbinding goes through a confirmation alert, then a server request,
 * then a local logout. Every closure holds the panel weakly, so an answer that arrives after the
 * panel has gone only skips the view updates.
 */
#include "panels/UserInfoView.h"

#include "panels/PanelKit.h"
#include "panels/SocialBinding.h"

#include "shell/AlertView.h"
#include "shell/CATextLayerCreate.h"
#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"
#include "controller/SocialServices.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayer.h"
#include "ui/TextLayout.h"

#include <cstdio>

namespace {

const ui::Color kInvitationColour = UIColorCreate::r(252, 88, 153);
const char* const kNetworkNames[] = {"", "新浪微博", "腾讯微博"};

// A missing image gives a zero-sized frame at the origin instead of a failure; touches pass
// through the view.
std::shared_ptr<ui::ImageView> imageViewAt(const std::string& name, ui::Point origin) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    view->setFrame(ui::Rect(origin, image ? image->size() : ui::Size{}));
    view->setUserInteractionEnabled(false);
    return view;
}

std::shared_ptr<ui::ImageView> stretchedAt(const std::string& name, double capLeft, double capTop,
                                           const ui::Rect& frame) {
    // The image is stretched between the caps, so the frame, not the image, sets the size.
    auto view = ui::make<ui::ImageView>(QYGlobal::capImageNamed(name, capLeft, capTop));
    view->setFrame(frame);
    view->setUserInteractionEnabled(false);
    return view;
}

const char* networkName(int type) {
    // Any type other than Tencent gets the Sina name, including types outside 1 and 2.
    return type == SocialBinding::kTencent ? kNetworkNames[2] : kNetworkNames[1];
}

} // namespace

std::shared_ptr<CunstomButton> UserInfoView::codeButton(const ui::Rect& frame, const std::string& normal,
                                                        const std::string& highlighted, int buttonIndex) {
    auto button = ui::make<CunstomButton>(frame);
    button->setBackgroundImage(ImageCache::loadNamed(normal), ui::Button::State::Normal);
    button->setBackgroundImage(ImageCache::loadNamed(highlighted), ui::Button::State::Highlighted);
    button->setTitleColor(ui::Color::white());
    button->btnInfo()->setButtonIndex(buttonIndex);
    // The closure that the button keeps holds the panel only weakly, so it does not keep the panel
    // alive; a tap after the panel is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<UserInfoView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    addSubview(button);
    return button;
}

void UserInfoView::update(const platform::Value& info) {
    // Kept as myDic_ for the accessor; the later refresh reads only its own argument.
    myDic_ = info;
    setViewTitle("个人信息");
    if (const auto& title = viewTitle()) {
        ui::Rect frame = title->frame();
        // The shared title is moved 20 points up to sit on this card's taller board.
        frame.origin.y -= 20;
        title->setFrame(frame);
    }

    // The name plate.
    addSubview(stretchedAt("qy_name_label.png", 2, 12, ui::Rect(16, 61, 160, 25)));
    nameLayer_ = CATextLayerCreate::textLayerFrame(ui::Rect(35, 65, 150, 20), "ArialRoundedMTBold", 14,
                                                   ui::TextAlignment::Left, UIColorCreate::lightBrown());
    nameLayer_->setString(info["name"].stringValue());
    layer().addSublayer(nameLayer_);

    // The figure.
    addSubview(imageViewAt("qy_player_show_board.png", {29, 105}));
    // The figure starts as the player's current citizen; changeCitizen reuses the same layer on
    // later changes.
    changeCitizen(GameConvert::getInstance().getPlayerCitizenInfo());

    auto look =
        codeButton(ui::Rect(33, 215, 86.4, 27.9), "qy_btn_green1.png", "qy_btn_green2.png", kChangeLook);
    look->setTitle("更换形象");
    look->setTitleFont({"ArialRoundedMTBold", 14});
    addSubview(imageViewAt("qy_shop_sep.png", {20, 250}));

    // The invitations.
    ui::ImagePtr board = ImageCache::loadNamed("qy_text_board.png");
    // Only the width is stretched to 150; the height stays the image's own, or 0 when the image is
    // missing.
    addSubview(
        stretchedAt("qy_text_board.png", 15, 0, ui::Rect(124, 114, 150, board ? board->size().height : 0)));
    addSubview(imageViewAt("qy_text_line.png", {127, 151}));
    addSubview(imageViewAt("qy_flower.png", {125, 110}));
    auto caption = UILabelCreate::labelWithFrame(ui::Rect(140, 93, 50, 16), {"ArialRoundedMTBold", 14},
                                                 kInvitationColour, ui::TextAlignment::Left);
    caption->setText("请柬");
    addSubview(caption);
    auto fans = UILabelCreate::labelWithFrame(ui::Rect(156, 118, 100, 16), {"ArialRoundedMTBold", 14},
                                              kInvitationColour, ui::TextAlignment::Center);
    fans->setTag(kFansTag);
    fans->setText(info["fans"].stringValue());
    addSubview(fans);
    ui::ImagePtr plus = ImageCache::loadNamed("qy_btn_add1.png");
    // The button is sized by its normal image, so the frame and the artwork match.
    codeButton(ui::Rect({250, 111}, plus ? plus->size() : ui::Size{}), "qy_btn_add1.png", "qy_btn_add2.png",
               kBuyInvitations);

    // The followers and the introduction.
    const struct {
        const char* title;
        const char* normal;
        const char* highlighted;
        double x;
        int code;
    } small[] = {{"新粉丝", "qy_btn_r_orange1.png", "qy_btn_r_orange2.png", 138, kNewFollowers},
                 {"介绍", "qy_btn_r_green1.png", "qy_btn_r_green2.png", 224, kIntroduction}};
    for (const auto& b : small) {
        ui::ImagePtr image = ImageCache::loadNamed(b.normal);
        auto button = codeButton(ui::Rect({b.x, 171}, image ? image->size() : ui::Size{}), b.normal,
                                 b.highlighted, b.code);
        button->setTitle(b.title);
        button->setTitleFont({"ArialRoundedMTBold", 12});
    }

    // The accounts.
    SocialServices& social = ControllerSetup::socialServices();
    // Network type runs 1 then 2, and each row is stacked 46 points lower. For example, the icons
    // sit at y 255 and 301.
    for (int i = 0; i < 2; ++i) {
        int type = i + 1;
        addSubview(imageViewAt(type == SocialBinding::kSina ? "qy_icon_sina_big.png" : "qy_icon_tc_big.png",
                               {35, 255 + 46.0 * i}));
        // The grey line separates the two rows, so it is drawn only once, after the first.
        if (i == 0) addSubview(stretchedAt("qy_gray_line.png", 0, 0, ui::Rect(16, 296, 288, 2)));
        // The nickname comes from the stored profile and is shown only when the network is logged
        // in.
        setLoginState(social.isLogIn(type), type, social.userInfo(type)["name"].stringValue());
    }

    // The badge count comes from the 1026 info cached in NetManager, not from the panel's record.
    addFollowCount(NetManager::getInstance().info1026()["follow_count"].intValue());
}

void UserInfoView::updateAfterInited(const platform::Value& info) {
    // When no view has the tag, or it is not a label, the refresh is dropped. This path formats
    // the count through intValue, while update used the raw string.
    if (auto fans = std::dynamic_pointer_cast<ui::Label>(viewWithTag(kFansTag)))
        fans->setText(std::to_string(info["fans"].intValue()));
}

void UserInfoView::changeCitizen(const OCCitizenInfoPtr& citizen) {
    // The citizen layer is built and placed once; later calls only swap its info.
    if (!citizenLayer_) {
        citizenLayer_ = CitizenLayer::make(nullptr);
        ui::Rect frame = citizenLayer_->frame();
        citizenLayer_->setFrame(ui::Rect({50, 115}, frame.size));
        citizenLayer_->addDownBody();
        citizenLayer_->setRight();
        ui::Transform t = citizenLayer_->transform();
        // Scales the existing transform by 1.4 instead of replacing it, so anything setRight set
        // is kept.
        t.sx *= 1.4;
        t.sy *= 1.4;
        citizenLayer_->setTransform(t);
        layer().addSublayer(citizenLayer_);
    }
    citizenLayer_->setCitizenInfo(citizen);
}

void UserInfoView::addFollowCount(int count) {
    // The old badge is always removed first, so a count below 1 leaves no badge at all.
    if (banner_) banner_->removeFromSuperview();
    banner_.reset();
    bannerLabel_.reset();
    if (count < 1) return;
    // A count of 5 shows "5", while 150 shows "99", and 99 itself also shows "99".
    std::string text = count >= 100 ? "99" : std::to_string(count);

    ui::Font font{"ArialRoundedMTBold", 11};
    ui::Size textSize = ui::TextLayout::sizeWithFont(text, font, {0, 0});
    ui::ImagePtr image = ImageCache::loadNamed("qy_new_fans_banner.png");
    ui::Size imageSize = image ? image->size() : ui::Size{};
    double width = textSize.width + imageSize.width;
    banner_ = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_new_fans_banner.png", 9, 0));
    // The badge is centred on (192, 170) and is as wide as the text plus the image. For example,
    // text 14 wide with an image 30 wide gives width 44 at x 170.
    banner_->setFrame(ui::Rect(192 - width / 2, 170 - imageSize.height / 2, width, imageSize.height));
    banner_->setUserInteractionEnabled(false);
    bannerLabel_ =
        UILabelCreate::labelWithFrame(ui::Rect(imageSize.width / 2, (imageSize.height - textSize.height) / 2,
                                               textSize.width, textSize.height),
                                      font, ui::Color::white(), ui::TextAlignment::Center);
    bannerLabel_->setText(text);
    banner_->addSubview(bannerLabel_);
    addSubview(banner_);
}

void UserInfoView::setLoginState(bool bound, int type, const std::string& nickName) {
    // Removes the row's previous button (tag = type) and nickname (tag = type + 100), so repeated
    // calls never stack views.
    for (int tag : {type, type + 100})
        if (auto old = viewWithTag(tag)) old->removeFromSuperview();

    const char* normal = bound ? "qy_btn_bind_disabled1.png" : "qy_btn_bind_green1.png";
    const char* highlighted = bound ? "qy_btn_bind_disabled2.png" : "qy_btn_bind_green2.png";
    ui::ImagePtr image = ImageCache::loadNamed(normal);
    auto button =
        ui::make<CunstomButton>(ui::Rect({220, 214 + 46.0 * type}, image ? image->size() : ui::Size{}));
    button->setTag(type);
    button->setBackgroundImage(image, ui::Button::State::Normal);
    button->setBackgroundImage(ImageCache::loadNamed(highlighted), ui::Button::State::Highlighted);
    button->setTitleFont({"ArialRoundedMTBold", 14});
    button->setTitleColor(ui::Color::white());
    button->setTitle(bound ? "解绑" : "绑定");
    std::weak_ptr<View> weak = weak_from_this();
    // bound is captured when the row is built; after a state change the row is rebuilt, so a tap
    // always acts on the current state.
    button->setOnTouchUpInside([weak, bound](ui::Button& tapped) {
        auto self = std::static_pointer_cast<UserInfoView>(weak.lock());
        if (!self) return;
        if (bound)
            self->logout(static_cast<CunstomButton&>(tapped));
        else
            self->login(static_cast<CunstomButton&>(tapped));
    });
    addSubview(button);
    // An unbound row shows only the bind button and no nickname.
    if (!bound) return;
    auto nick =
        UILabelCreate::labelWithFrame(ui::Rect(80, 220 + 46.0 * type, 150, 16), {"ArialRoundedMTBold", 15},
                                      UIColorCreate::r(89, 164, 244), ui::TextAlignment::Left);
    nick->setTag(type + 100);
    nick->setText(nickName);
    addSubview(nick);
}

void UserInfoView::login(CunstomButton& button) {
    // The button stays disabled until the flow answers or fails, so a second tap cannot start a
    // second login.
    button.setEnabled(false);
    // The button's tag is the network type set by setLoginState.
    int type = button.tag();
    // The button and the panel are reached only while they are still there.
    auto weakButton =
        std::weak_ptr<CunstomButton>(std::static_pointer_cast<CunstomButton>(button.shared_from_this()));
    std::weak_ptr<View> weak = weak_from_this();
    // Re-enables only if the button still exists; after the row is rebuilt this does nothing.
    auto enableAgain = [weakButton] {
        if (auto b = weakButton.lock()) b->setEnabled(true);
    };
    SocialBinding::Flow flow;
    flow.network = type;
    flow.bindWhateverTheProfile = true;
    // The refusal text names the network: Sina for type kSina, Tencent for anything else.
    flow.refusedText = type == SocialBinding::kSina ? "认证失败，此新浪账号已经绑定其他账号!"
                                                    : "认证失败，此腾讯微博已经绑定其他账号!";
    // A login that failed or was cancelled says so, as the recruitment's does.
    flow.loginFailed = [enableAgain, type] {
        enableAgain();
        SocialBinding::notify(SocialBinding::loginFailedText(type));
    };
    flow.answered = enableAgain;
    // A successful bind rebuilds the row as bound with the name the flow returns, if the panel
    // still exists.
    flow.bound = [weak, type](const std::string& name) {
        if (auto self = std::static_pointer_cast<UserInfoView>(weak.lock()))
            self->setLoginState(true, type, name);
    };
    SocialBinding::start(std::move(flow));
}

void UserInfoView::logout(CunstomButton& button) {
    int type = button.tag();
    std::string question = std::string("您要退出绑定") + networkName(type) + "账号吗？";
    auto self = std::static_pointer_cast<UserInfoView>(shared_from_this());
    std::weak_ptr<View> weak = self;
    // The panel passes itself to the alert, but the answer is routed through a weak reference, so
    // a closed panel ignores it.
    auto alert =
        MainView::getInstance()->showMessageWithCancel(question, self, [weak](AlertView& a, int index) {
            if (auto panel = std::static_pointer_cast<UserInfoView>(weak.lock()))
                panel->alertViewCallBack(a, index);
        });
    // The alert's tag carries the network type to alertViewCallBack.
    if (alert) alert->setTag(type);
}

void UserInfoView::alertViewCallBack(AlertView& alert, int buttonIndex) {
    // Any button index other than 4 leaves the binding untouched.
    if (buttonIndex != 4) return;
    int type = alert.tag();
    std::string network = networkName(type);
    platform::Value profile = ControllerSetup::socialServices().userInfo(type);
    platform::Value data = platform::Value::Dictionary{};
    data.set("type", std::to_string(type));
    // The id falls back to an empty string when the profile is not a dictionary, has no id, or has
    // a null id.
    data.set("id", profile.isDictionary() && profile.contains("id") && !profile["id"].isNull()
                       ? profile["id"]
                       : platform::Value(""));
    std::weak_ptr<View> weak = weak_from_this();
    NetManager::getInstance().sendRequest(
        data, ActionUnbindSocialAccount,
        [weak, type, network](const platform::Value& answer) {
            // Network errors are checked before server errors, and only a clean answer reaches the
            // success path.
            if (SocialBinding::isNetError(answer)) {
                SocialBinding::notify(network + "退出失败，网络出错");
                return;
            }
            if (SocialBinding::isServerError(answer)) {
                SocialBinding::notify(network + "退出失败，未知错误");
                return;
            }
            SocialBinding::notify(network + "退出成功!");
            // The local logout happens even if the panel has closed; only the row rebuild depends
            // on the panel.
            ControllerSetup::socialServices().logOut(type);
            if (auto self = std::static_pointer_cast<UserInfoView>(weak.lock()))
                self->setLoginState(false, type, "");
        },
        // The answer says its own failure text.
        platform::Value(platform::Value::Dictionary{{"failedShowTips", false}}));
}

void UserInfoView::onClick(CunstomButton& button) {
    // Without an event delegate the tap is ignored; otherwise the delegate receives the code set
    // in codeButton.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

// The card's board is taller than a panel's and its title strip at the top
// edge; the floor shadow lies under the board, as under every panel's.
void UserInfoView::drawbackGround() {
    PanelBackground::drawBoard(*this, {ui::Rect(13, 46, 294, 355), needShadow(), 353, 0, 394});
}
