// The tower scene's chrome: the money and goods bars, alerts and banners,
// the guide's hints, the mission button, the elevator's visitor task, the
// side buttons, the reward icon, floor effects and the views the scene
// shows for other libraries.
#include "shell/MainView.h"

#include "shell/AlertGuideView.h"
#include "shell/AlertView.h"
#include "shell/BuildCompleteView.h"
#include "shell/CitizenView.h"
#include "shell/CunstomButton.h"
#include "shell/ElevatorView.h"
#include "shell/FloorBarView.h"
#include "shell/FloorView.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MenuBar.h"
#include "shell/MenuView.h"
#include "shell/MusicEngine.h"
#include "shell/NotifyView.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"
#include "shell/QYGlobal.h"
#include "shell/SceneViewInterfaces.h"
#include "shell/SystemInfo.h"
#include "shell/TouchFilterView.h"

#include "controller/FileWriteQueue.h"

#include "model/Utils.h"

#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Path.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Width used to place views against the right edge: the mission button and the sale holder.
constexpr double kScreenWidth = 320;
// Text ids for the OK and Cancel captions, fetched through SystemInfo::getInfo and upper-cased
// before use.
constexpr int kOkTextId = 1025;
constexpr int kCancelTextId = 1026;
// Tag of the swinging arrow on a side button's board. startButtonAnimation checks for it so a
// board never gets two arrows.
constexpr int kArrowTag = 11;
// Tag of the count label inside the mission button, found again when only the count changes.
constexpr int kMissionCountTag = 2;
// Key of the timed hint removal on the run loop. The same key must be used to cancel it.
constexpr const char* kHintRemoval = "removeAlertMessage";
// Frame given to the touch filter while hint 14 shows.
const ui::Rect kShopHintFilter(35, 205, 248, 53);

// The application's run loop, which schedules and cancels the timed hint removal.
platform::RunLoop& loop() {
    return ui::Application::getInstance().runLoop();
}

// Builds the ButtonInfo that btnInfo sends to the controller, as if a button with this code and
// value had been tapped. For example, record(51, 0) is sent for a tap on the goods bar.
ButtonInfoPtr record(int code, int value) {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(code);
    info->setValue(value);
    return info;
}

// A missing image counts as 0 by 0, so a view framed from it gets an empty frame.
ui::Size imageSize(const ui::ImagePtr& image) {
    return image ? image->size() : ui::Size{0, 0};
}

// Only bytes below 0x80 are upper-cased, so "ok" becomes "OK" while multi-byte UTF-8 characters
// pass through unchanged.
std::string upperCased(std::string text) {
    for (char& c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) c = static_cast<char>(std::toupper(byte));
    }
    return text;
}

// The button's frame takes the size of the normal art. The highlighted art is optional and set
// only when named.
std::shared_ptr<CunstomButton> imageButton(const char* normal, const char* highlighted, ui::Point origin) {
    ui::ImagePtr art = ImageCache::loadNamed(normal);
    auto button = ui::make<CunstomButton>(ui::Rect(origin, imageSize(art)));
    button->setBackgroundImage(art, ui::Button::State::Normal);
    if (highlighted != nullptr)
        button->setBackgroundImage(ImageCache::loadNamed(highlighted), ui::Button::State::Highlighted);
    return button;
}

// The arrow beside a side button swings left and right for ever.
ui::AnimationPtr arrowSwing() {
    // Moves 5 points either side on x, taking 0.4 s each way and reversing, so one full swing
    // lasts 0.8 s.
    ui::AnimationPtr swing = ui::Animation::basic("transform.translation.x");
    swing->setFrom(-5.0);
    swing->setTo(5.0);
    swing->setAutoreverses(true);
    swing->setRepeatCount(ui::Animation::kForever);
    swing->setDuration(0.4);
    return swing;
}

// Moves a view vertically and keeps its x and size.
void setY(ui::View& view, double y) {
    ui::Rect f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}

// How far down a panel a hint's bubble view starts for its bubble to stand
// just under the panel's title (the bubble is 10 lower).
constexpr double kUnderPanelTitle = 36;

// Where a hint's bubble goes and what it says.
struct Hint {
    enum class Anchor { FloorBar, Panel, Scene, MenuBar };
    // Id of the bubble's text, looked up through SystemInfo::getInfo.
    int text;
    Anchor anchor;
    // Used only with Anchor::Panel, as the tag of the panel the bubble joins.
    int panelTag;
    // Both points are handed to AlertGuideView as given. The bubble is added to the anchor view,
    // so they are read in that view's coordinates.
    ui::Point point, point2;
    // Passed unchanged to AlertGuideView.
    int orientation;
    AlertGuideView::Fit fit = AlertGuideView::Fit::Board;
};

// Types 2 to 11, 13 and 14 have a bubble. Any other type gives nothing, which alertMessage still
// records as a shown, empty hint.
std::optional<Hint> hintOfType(int type) {
    using A = Hint::Anchor;
    switch (type) {
    case 2:
        return Hint{5001, A::FloorBar, 0, {85, 20}, {140, 0}, 2};
    case 3:
        return Hint{5002, A::Panel, 2010, {20, 280}, {50, 69}, 3};
    case 4:
        return Hint{5003, A::Scene, 0, {10, 42}, {35, 0}, 2};
    case 5:
        return Hint{5004, A::FloorBar, 0, {45, 20}, {172, 26}, 0};
    // The shop's empty staff places (the manager's, the buyer's, the
    // seller's, 86 apart): a snug bubble in the band between the panel's
    // title and the places' captions, its arrow down beside the empty
    // place's caption, onto its place; no caption or figure under either.
    case 6:
        return Hint{5005, A::Panel, 2006, {10, kUnderPanelTitle}, {83, 69}, 3, AlertGuideView::Fit::Snug};
    case 7:
        return Hint{5006, A::Panel, 2006, {65, kUnderPanelTitle}, {119, 69}, 3, AlertGuideView::Fit::Snug};
    case 8:
        return Hint{5007, A::Panel, 2006, {120, kUnderPanelTitle}, {150, 69}, 3, AlertGuideView::Fit::Snug};
    case 9:
        return Hint{5008, A::Panel, 2005, {65, 85}, {75, 0}, 2};
    case 10:
        return Hint{13005, A::MenuBar, 0, {15, -80}, {50, 69}, 3};
    case 11:
        return Hint{13006, A::MenuBar, 0, {125, -80}, {90, 69}, 3};
    // The staff choice's shops: under the list's first rows, pointing up at them,
    // clear of the title and the tabs.
    case 13:
        return Hint{5011, A::Panel, 2013, {65, 240}, {75, 0}, 2};
    case 14:
        return Hint{5012, A::Panel, 2029, {65, 120}, {75, 69}, 3};
    default:
        return std::nullopt;
    }
}

} // namespace

// ---- Menu bar and goods bar

void MainView::createMenuBar() {
    // The menu bar is added before the goods bar, so the goods bar is drawn above it.
    menuBar_ = ui::make<MenuBar>(this);
    addSubview(menuBar_);

    ui::ImagePtr barArt = ImageCache::loadNamed("qy_goods_bar.png");
    goodsbar_ = ui::make<ui::ImageView>(barArt);
    goodsbar_->setFrame(ui::Rect({0, 5}, imageSize(barArt)));
    goodsbar_->setUserInteractionEnabled(true);
    // The tap closure holds only a weak reference, so the goods bar never keeps the scene alive.
    std::weak_ptr<View> weak = weak_from_this();
    goodsbar_->addTapRecognizer([weak](ui::View&) {
        if (auto self = std::static_pointer_cast<MainView>(weak.lock())) self->goodsTap();
    });
    // The fill starts on the green art with the green tag. setGoods reads this tag to decide
    // whether the art must change.
    goodProgressView_ = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_goods_progress_green.png", 5, 0));
    // 12 points is the fill's smallest width; setGoods widens it as 12 + 77 × progress.
    goodProgressView_->setFrame(ui::Rect(32, 7.5, 12, 18));
    goodProgressView_->setTag(kGoodsFillGreenTag);
    goodsbar_->addSubview(goodProgressView_);
    goodsLable_ = ui::make<ui::Label>(ui::Rect(35, 10, 78, 16));
    goodsLable_->setFont({"Arial-BoldMT", 14});
    goodsLable_->setTextColor(ui::Color::white());
    goodsLable_->setTextAlignment(ui::TextAlignment::Center);
    goodsLable_->setBackgroundColor(ui::Color::clear());
    goodsLable_->setText("0");
    goodsbar_->addSubview(goodsLable_);
    addSubview(goodsbar_);
}

void MainView::goodsTap() {
    // Sends code 51 to the controller first. Then any guide hint is cleared at once, without
    // waiting for its timer.
    btnInfo(record(51, 0));
    if (guideAlert_) removeAlertMessageAtOnce();
}

void MainView::setGoods(int goods, float progress) {
    if (!goodProgressView_) return;
    // NaN counts as 0, and other values are clamped to 0..1.
    float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    // The width change animates only when progress moves by more than 0.1 since the last call. For
    // example, 0.50 after 0.45 jumps, and 0.50 after 0.30 animates.
    bool animated = std::fabs(goodsProgress_ - p) > 0.1f;
    auto setWidth = [&](double width, double duration) {
        ui::Rect f = goodProgressView_->frame();
        f.size.width = width;
        if (animated)
            ui::View::animate(duration, [&] { goodProgressView_->setFrame(f); });
        else
            goodProgressView_->setFrame(f);
    };
    auto setFill = [&](int tag, const char* art) {
        goodProgressView_->setTag(tag);
        goodProgressView_->setImage(QYGlobal::capImageNamed(art, 5, 0));
    };
    // For example, p = 0.5 gives a width of 50.5 and p = 0.95 gives 85.15. A full bar is 89, the
    // value used at 1.
    double width = 12 + 77 * static_cast<double>(p);
    // Empty progress hides the fill but keeps its width and tag.
    if (p <= 0) {
        goodProgressView_->setHidden(true);
    } else if (p < 0.9f) {
        goodProgressView_->setHidden(false);
        setWidth(width, 0.4);
        // The green art is swapped in only when another colour is showing.
        if (goodProgressView_->tag() != kGoodsFillGreenTag)
            setFill(kGoodsFillGreenTag, "qy_goods_progress_green.png");
    } else if (p < 1) {
        goodProgressView_->setHidden(false);
        setWidth(width, 0.6);
        setFill(kGoodsFillBrownTag, "qy_goods_progress_brown.png");
    } else {
        // At full, the width and the red art are set only on the change to red, so repeated full
        // calls leave the bar as it is.
        if (goodProgressView_->tag() != kGoodsFillRedTag) {
            setWidth(89, 0.4);
            setFill(kGoodsFillRedTag, "qy_goods_progress_red.png");
        }
        goodProgressView_->setHidden(false);
    }
    // Kept for the next call's animation check.
    goodsProgress_ = p;
    goodsLable_->setText(Utils::addThousandsSeparator(goods));
}

void MainView::showMenuView() {
    ui::make<MenuView>(this)->show();
}

// Before createMenuBar runs, these money calls are dropped.
void MainView::setGems(int gems) {
    if (menuBar_) menuBar_->setGems(gems);
}

void MainView::setCoins(int coins) {
    if (menuBar_) menuBar_->setCoins(coins);
}

void MainView::addCollectionCoinsAni(long long amount) {
    if (menuBar_) menuBar_->addCollectionAnimation(amount);
}

void MainView::addGemsAnimation(long long amount) {
    if (menuBar_) menuBar_->addGemsAnimation(amount);
}

void MainView::addCostGoodsAnimation(long long amount) {
    if (menuBar_) menuBar_->costGoodsAnimation(amount);
}

// ---- Alerts and banners

std::shared_ptr<AlertView> MainView::showAlertWithMessage(const std::string& message,
                                                          const std::string& applyButton,
                                                          const std::optional<std::string>& cancelButton,
                                                          int needGems) {
    // The scene is the delegate, so the click reaches alertViewDismissAlertView and goes to the
    // controller with the button's index and these gems as its value.
    auto alert = ui::make<AlertView>(message, this, applyButton, cancelButton);
    alert->show();
    alert->setGems(needGems);
    // Showing an alert also takes down the guide's view.
    GuideSeam::removeGuidView();
    return alert;
}

std::shared_ptr<AlertView> MainView::showMessage(const std::string& message) {
    // -1 is stored as the gem count for a plain message.
    return showAlertWithMessage(message, upperCased(SystemInfo::getInfo(kOkTextId)), std::nullopt, -1);
}

std::shared_ptr<AlertView> MainView::showMessage(const std::string& message, std::shared_ptr<void> target,
                                                 std::function<void(AlertView&, int)> selector) {
    // No delegate here: the click goes only to the selector, called with the alert and the
    // button's tag.
    auto alert =
        ui::make<AlertView>(message, nullptr, upperCased(SystemInfo::getInfo(kOkTextId)), std::nullopt);
    alert->setTarget(std::move(target));
    alert->setSeletor(std::move(selector));
    alert->show();
    return alert;
}

std::shared_ptr<AlertView> MainView::showMessage(const std::string& message,
                                                 std::function<void(AlertView&, int)> block) {
    auto alert =
        ui::make<AlertView>(message, nullptr, upperCased(SystemInfo::getInfo(kOkTextId)), std::nullopt);
    alert->setClickBlock(std::move(block));
    alert->show();
    return alert;
}

std::shared_ptr<AlertView> MainView::showMessageWithCancel(const std::string& message) {
    // Reports -1 as the gem count, like the plain message.
    return showMessageWithCancel(message, -1);
}

std::shared_ptr<AlertView> MainView::showMessageWithCancel(const std::string& message,
                                                           std::shared_ptr<void> target,
                                                           std::function<void(AlertView&, int)> selector) {
    auto alert = ui::make<AlertView>(message, nullptr, upperCased(SystemInfo::getInfo(kOkTextId)),
                                     upperCased(SystemInfo::getInfo(kCancelTextId)));
    alert->setTarget(std::move(target));
    alert->setSeletor(std::move(selector));
    alert->show();
    return alert;
}

std::shared_ptr<AlertView> MainView::showMessageWithCancel(const std::string& message, int needGems) {
    return showAlertWithMessage(message, upperCased(SystemInfo::getInfo(kOkTextId)),
                                upperCased(SystemInfo::getInfo(kCancelTextId)), needGems);
}

namespace {

// The colour channels are clamped to 0..255 and scaled to 0..1. An empty font name leaves the font
// unset, and the size is passed as given.
ui::AttributedString styledText(const AttributedText& text) {
    auto colour = [](int r, int g, int b) {
        auto c = [](int v) { return std::clamp(v, 0, 255) / 255.0; };
        return ui::Color{c(r), c(g), c(b), 1};
    };
    ui::AttributedString styled(text.text,
                                {text.fontName.empty() ? std::optional<std::string>() : text.fontName,
                                 static_cast<double>(text.fontSize), colour(text.r, text.g, text.b)});
    for (const auto& run : text.runs)
        styled.addAttributes(run.start, run.length,
                             {run.fontName.empty() ? std::optional<std::string>() : run.fontName,
                              static_cast<double>(run.fontSize), colour(run.r, run.g, run.b)});
    return styled;
}

// Between the reset question's last line and the input under it.
constexpr double kResetMessageGap = 4;

// The reset field hands the return key back as the end of typing.
struct ResetFieldDelegate : ui::TextFieldDelegate {
    // The return key ends typing and drops the keyboard.
    bool textFieldShouldReturn(ui::TextField& field) override {
        field.resignFirstResponder();
        return true;
    }
};

} // namespace

std::shared_ptr<AlertView> MainView::showResetDialogAlert(const AttributedText& text, InputAnswer answer) {
    auto alert = ui::make<AlertView>(styledText(text), nullptr, upperCased(SystemInfo::getInfo(kOkTextId)),
                                     upperCased(SystemInfo::getInfo(kCancelTextId)));
    // The alert stays up after a click, and the selector below decides when it goes.
    alert->setRemoveWhenClick(false);
    ui::Rect frame = alert->frame();
    // The alert's top moves 30 up and its height grows by 30, leaving room for the input.
    alert->setFrame(ui::Rect(frame.origin.x, -30, frame.size.width, frame.size.height + 30));
    ui::ImagePtr input = QYGlobal::capImageNamed("qy_player_input.png", 10, 0);
    double height = input ? input->size().height : 0;
    auto box = ui::make<ui::ImageView>(input);
    // The input box sits at fixed coordinates inside the alert. The field below is inset 6 on x
    // and 4 on y, and is 134 wide against the box's 152.
    box->setFrame(ui::Rect(82, 249, 152, height));
    alert->addSubview(box);
    // The input stands in the lower part of the message's box: the message,
    // centred in its box, keeps the part above the input.
    if (const ui::ViewPtr& message = alert->messageView()) {
        ui::Rect area = message->frame();
        // For example, a message box starting at y 100 ends 4 above the input at 249, so its
        // height becomes 145.
        message->setFrame(ui::Rect(area.origin.x, area.origin.y, area.size.width,
                                   box->frame().origin.y - kResetMessageGap - area.origin.y));
    }
    auto field = ui::make<ui::TextField>(ui::Rect(88, 253, 134, height));
    field->setTag(kResetFieldTag);
    field->setTextAlignment(ui::TextAlignment::Center);
    field->setTextColor(ui::Color{1, 0, 0, 1});
    field->setFont({"ArialRoundedMTBold", 12});
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    auto delegate = std::make_shared<ResetFieldDelegate>();
    // The field takes a raw pointer to its delegate, so something else must own the delegate.
    field->setDelegate(delegate.get());
    alert->addSubview(field);
    alert->setTarget(delegate); // the alert keeps the field's delegate alive
    std::weak_ptr<ui::TextField> weakField = field;
    // The field is held weakly. If the field has gone, the typed word is empty.
    alert->setSeletor([answer = std::move(answer), weakField](AlertView& shown, int tag) {
        auto typed = weakField.lock();
        std::string word = typed ? typed->text() : std::string();
        if (tag == AlertView::kApplyTag && typed) typed->resignFirstResponder();
        // An answer returning true closes the alert. Without an answer, only cancel closes it, and
        // apply leaves it up.
        if (answer && answer(tag, word))
            shown.removeFromSuperview();
        else if (!answer && tag == AlertView::kCancelTag)
            shown.removeFromSuperview();
    });
    alert->show();
    return alert;
}

void MainView::alertViewDismissAlertView(AlertView& alertView, int buttonIndex) {
    // The button's index is the code, and the gems stored on the alert are the value.
    btnInfo(record(buttonIndex, alertView.needGems()));
}

void MainView::showNotification(const std::string& text) {
    ui::make<NotifyView>(text)->show();
}

// ---- Guide hints and the touch filter

bool MainView::alertMessage(int type, int value) {
    // Only one hint shows at a time. While one is recorded, later requests return false and show
    // nothing.
    if (guideAlert_) return false;
    std::optional<Hint> hint = hintOfType(type);
    if (!hint) {
        // Nothing to show, but it counts as the shown hint until it goes.
        guideAlert_ = ui::make<AlertGuideView>(ui::Point{0, 0}, ui::Point{0, 0}, 0, "");
    } else {
        // Hint 14 also blocks touches outside its area through the touch filter.
        if (type == 14) addTouchFrame(kShopHintFilter);
        auto bubble = ui::make<AlertGuideView>(hint->point, hint->point2, hint->orientation,
                                               SystemInfo::getInfo(hint->text), hint->fit);
        ui::View* anchor = nullptr;
        ui::ViewPtr panel;
        switch (hint->anchor) {
        case Hint::Anchor::FloorBar:
            anchor = floorBar(value);
            break;
        case Hint::Anchor::Panel:
            // The panel is held in a ViewPtr so the raw anchor stays valid while the bubble is
            // added.
            panel = getViewWithTag(hint->panelTag);
            anchor = panel.get();
            break;
        case Hint::Anchor::Scene:
            anchor = this;
            break;
        case Hint::Anchor::MenuBar:
            anchor = menuBar_.get();
            break;
        }
        // With no anchor, such as a missing floor bar or panel, the bubble is never added but is
        // still recorded below. It then blocks later hints until it is removed.
        if (anchor != nullptr) anchor->addSubview(bubble);
        guideAlert_ = bubble;
    }
    // A removal still pending from an earlier hint must not take this one.
    loop().cancel(this, kHintRemoval);
    // Hint 14 gets no timer and stays until it is removed by another call.
    if (type != 14) loop().performAfter(kHintDuration, this, kHintRemoval, [this] { removeAlertMessage(); });
    return true;
}

void MainView::removeAlertMessageAtOnce() {
    // The pending timer is dropped first, so it cannot fire later against a newer hint.
    loop().cancel(this, kHintRemoval);
    removeAlertMessage();
}

void MainView::addTouchFrame(const ui::Rect& frame) {
    // Any earlier filter is removed first, so at most one exists.
    removeTouchFrame();
    // The filter joins the controller's view, not the scene. Without that view, no filter is
    // added.
    ui::ViewPtr root = controllerView();
    if (!root) return;
    filterView_ = ui::make<TouchFilterView>(frame);
    root->addSubview(filterView_);
}

// ---- Mission button

void MainView::showMissonNotifyButton(int count) {
    if (ui::ViewPtr shown = viewWithTag(kMissionButtonTag)) {
        // A count of 0 removes the shown button. Any other count only rewrites its label.
        if (count == 0) {
            shown->removeFromSuperview();
            return;
        }
        if (auto label = std::dynamic_pointer_cast<ui::Label>(shown->viewWithTag(kMissionCountTag)))
            label->setText(std::to_string(count));
        return;
    }
    // With no button shown, counts below 1 add nothing.
    if (count < 1) return;
    ui::ImagePtr art = ImageCache::loadNamed("todoButton1.png");
    ui::Size size = imageSize(art);
    auto button = imageButton("todoButton1.png", "todoButton2.png",
                              {kScreenWidth - size.width + 8, QYGlobal::height() - 160});
    button->setTag(kMissionButtonTag);
    // onClick sends this index and value to the controller.
    button->btnInfo()->setButtonIndex(1);
    button->btnInfo()->setValue(27);
    button->setTitleColor(ui::Color::black());
    button->setTitleFont({"Arial-BoldMT", 14});
    button->setTitleEdgeInsets({16, 7, 2, 10});
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<MainView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    auto label = ui::make<ui::Label>(ui::Rect(3, 9, 40, 17));
    label->setFont({"ArialRoundedMTBold", 14});
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTag(kMissionCountTag);
    label->setText(std::to_string(count));
    button->addSubview(label);
    addBelowPanels(button);
}

void MainView::addBelowPanels(const ui::ViewPtr& view) {
    // When the front panel of viewList_ is the scene's subview, the view goes just below it so
    // panels stay on top. Otherwise it goes above everything.
    if (!viewList_.empty() && viewList_.front()->superview() == this)
        insertSubviewBelow(view, viewList_.front().get());
    else
        addSubview(view);
}

// ---- Elevator visitor task

void MainView::addTaskWith(OCCitizenInfoPtr info, const std::string& message, int floorNum, int type) {
    // Kept for addMessageShowView, which startTask calls later.
    showMessage_ = message;
    if (elevator_) elevator_->addTaskWith(info, floorNum, type);
}

// Turns touches on or off for every control the scene owns, including each side button, while a
// visitor task runs.
void MainView::setTaskControlsEnabled(bool enabled) {
    if (goodsbar_) goodsbar_->setUserInteractionEnabled(enabled);
    if (ui::ViewPtr roofButton = viewWithTag(kRoofButtonTag)) roofButton->setUserInteractionEnabled(enabled);
    if (ui::ViewPtr mission = viewWithTag(kMissionButtonTag)) mission->setUserInteractionEnabled(enabled);
    if (menuBar_) menuBar_->setUserInteractionEnabled(enabled);
    for (auto& [key, button] : buttonMap_) {
        button->setUserInteractionEnabled(enabled);
        // The arrow that calls for a tap swings where the task's box stands;
        // it waits, hidden, while the button takes no touches.
        if (ui::View* board = button->superview())
            if (ui::ViewPtr arrow = board->viewWithTag(kArrowTag)) arrow->setHidden(!enabled);
    }
}

void MainView::startTask() {
    // The old box is removed before the new one is added, so only one shows.
    removeMessageView();
    addMessageShowView();
    if (elevator_) elevator_->setIsTasking(true);
    setTaskControlsEnabled(false);
}

void MainView::addMessageShowView() {
    const ui::Font font{"Arial-BoldMT", 14};
    // The text is measured within at most 210 by 70 points.
    ui::Size text = ui::TextLayout::sizeWithFont(showMessage_, font, {210, 70});
    // The box is 230 wide, with 6 points of padding above and below the text. For example, text
    // 150 by 34 gives a box 46 high and a label at x 40.
    auto box = ui::make<ui::View>(ui::Rect(45, 50, 230, text.height + 12));
    box->layer().setCornerRadius(8);
    box->setBackgroundColor(ui::Color{252 / 255.0, 236 / 255.0, 173 / 255.0, 1});
    box->layer().setBorderColor(ui::Color{0, 0, 0, 0.1});
    box->layer().setBorderWidth(3);
    box->setUserInteractionEnabled(false);
    auto label = ui::make<ui::Label>(ui::Rect((230 - text.width) / 2, 6, text.width, text.height));
    label->setFont(font);
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(showMessage_);
    box->addSubview(label);
    addSubview(box);
    showTaskMessageView_ = box;

    // The close button sits centred on the box's top-right corner.
    if (closeTaskButton_) closeTaskButton_->removeFromSuperview();
    closeTaskButton_ = imageButton("qy_btn_taskClose1.png", "qy_btn_taskClose2.png", {0, 0});
    // Centred at (275, 50), the top-right corner of the box at x 45, y 50, width 230.
    closeTaskButton_->setCenter({45 + 230, 50});
    closeTaskButton_->btnInfo()->setButtonIndex(54);
    std::weak_ptr<View> weak = weak_from_this();
    closeTaskButton_->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<MainView>(weak.lock()))
            self->taskClose(static_cast<CunstomButton&>(tapped));
    });
    addSubview(closeTaskButton_);
}

void MainView::taskClose(CunstomButton& button) {
    // Keeps the tapped button alive, since it is removed from its superview inside its own touch
    // handler.
    auto keep = button.shared_from_this();
    // The task ends before the button's code 54 is sent.
    endTask();
    btnInfo(static_cast<CunstomButton&>(button).btnInfo());
    if (closeTaskButton_) closeTaskButton_->removeFromSuperview();
    closeTaskButton_.reset();
}

void MainView::endTask() {
    if (elevator_) {
        elevator_->setIsTasking(false);
        // The car's visitor is removed, and the controls come back on.
        elevator_->removeCitizen(false);
    }
    removeMessageView();
    setTaskControlsEnabled(true);
}

void MainView::removeMessageView() {
    if (showTaskMessageView_) showTaskMessageView_->removeFromSuperview();
    showTaskMessageView_.reset();
}

void MainView::addElevatorToFloor(int floorNum, int type, int value) {
    // The close button and the message box go before the ride starts.
    if (closeTaskButton_) closeTaskButton_->removeFromSuperview();
    closeTaskButton_.reset();
    removeMessageView();
    FloorView* floor = floorView(floorNum);
    // Codes 55 and 53 are sent as on a finished ride, with endTask in between.
    if (floor == nullptr || !elevator_) {
        // No floor to ride to: the task still ends, so the model does not wait for ever.
        btnInfo(record(55, floorNum));
        endTask();
        btnInfo(record(53, 0));
        return;
    }
    // Example: with a screen height of 480 and the floor's point at y 300, the distance is 180.
    double distance = QYGlobal::height() - getFloorViewPointToMainViewByFloorNum(floorNum).y;
    double floorY = floor->frame().origin.y;
    // Taken before any snap below, so the return ride goes back to where the car stood.
    double startY = elevator_->frame().origin.y;
    // A car below the screen's bottom starts its ride from there.
    if (elevator_->frame().origin.y > floorY + distance) setY(*elevator_, floorY + distance);
    MusicEngine::getInstance()->playAudioClip("elevatorStart.wav");

    // The ride's length scales with the distance: |distance| / kRideSpeed.
    double duration = std::fabs(distance) / kRideSpeed;
    std::weak_ptr<View> weak = weak_from_this();
    ui::View::animate(
        duration, [&] { setY(*elevator_, floorY); },
        [weak, floorNum, type, value, startY, duration](bool) {
            auto self = std::static_pointer_cast<MainView>(weak.lock());
            if (!self) return;
            self->btnInfo(record(55, floorNum));
            const auto& visitor = self->elevator_->visitor();
            if (FloorView* arrived = self->floorView(floorNum); arrived != nullptr && visitor)
                arrived->addVisitor(visitor->citizenInfo(), type, value);
            self->endTask();
            ui::View::animate(
                duration, kRidePause, [&] { setY(*self->elevator_, startY); },
                [weak](bool) {
                    if (auto back = std::static_pointer_cast<MainView>(weak.lock()))
                        back->btnInfo(record(53, 0));
                });
        });
}

void MainView::removeTask() {
    // The car's visitor is removed, along with the elevator's notice, when one is shown.
    if (elevator_) elevator_->removeCitizen(false);
    if (ui::ViewPtr notice = viewWithTag(kElevatorNoticeTag)) notice->removeFromSuperview();
}

// ---- Side buttons

void MainView::addSideButton(const std::string& key, const char* icon, int code, int value) {
    // A key already in buttonMap_ is ignored.
    if (buttonMap_.count(key) > 0) return;
    ui::ImagePtr boardArt = ImageCache::loadNamed("qy_alert_board.png");
    auto board = ui::make<ui::ImageView>(boardArt);
    // Boards stack 37 apart from y 45, counting every key in buttonMap_, including the sale
    // button's. For example, with two keys present, the next board goes at y 119.
    board->setFrame(ui::Rect({2, 45 + 37 * static_cast<double>(buttonMap_.size())}, imageSize(boardArt)));
    board->setUserInteractionEnabled(true);
    auto button = imageButton(icon, nullptr, {5, 45});
    button->btnInfo()->setButtonIndex(code);
    button->btnInfo()->setValue(value);
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<MainView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    ui::Point centre = board->bounds().center();
    // Key "2" is nudged 2 right and 2 up from the board's centre.
    if (key == "2") centre = {centre.x + 2, centre.y - 2};
    button->setCenter(centre);
    board->addSubview(button);
    addBelowPanels(board);
    // Registering the button under its key lets the arrow, enabling and removal calls find it.
    buttonMap_[key] = button;
}

void MainView::showLocalDayMarkButton() {
    addSideButton("1", "qy_local_day_mark.png", 76, 0);
}

void MainView::showTaskButton() {
    addSideButton("2", "qy_task_icon.png", 83, 0);
}

void MainView::showAnnouncementButton() {
    addSideButton("3", "qy_message_icon.png", 85, 1);
}

void MainView::showIAPRewardButton() {
    // Registered under key "4", so a second call does nothing.
    if (buttonMap_.count("4") > 0) return;
    ui::ImagePtr boardArt = ImageCache::loadNamed("qy_alert_board.png");
    ui::ImagePtr icon = ImageCache::loadNamed("qy_icon_sale.png");
    // An invisible holder of the board's size at the right edge.
    auto holder = ui::make<ui::ImageView>(boardArt);
    holder->setFrame(ui::Rect({kScreenWidth - imageSize(icon).width - 5, 40}, imageSize(boardArt)));
    // The board art is used only for the holder's size and is then cleared.
    holder->setImage(nullptr);
    holder->setUserInteractionEnabled(true);
    auto button = imageButton("qy_icon_sale.png", nullptr, {0, 0});
    button->btnInfo()->setButtonIndex(89);
    std::weak_ptr<View> weak = weak_from_this();
    button->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<MainView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    ui::Point centre = holder->bounds().center();
    // The icon sits 2 right of and 7 below the holder's centre, with the time label under it.
    button->setCenter({centre.x + 2, centre.y + 7});
    holder->addSubview(button);
    // setIAPTimeText writes here. removeButtonWithIndex("4") drops it.
    iapTimeLabel_ = ui::make<ui::Label>(ui::Rect(0, 33, 40, 14));
    iapTimeLabel_->setFont({"ArialRoundedMTBold", 12});
    iapTimeLabel_->setTextColor(ui::Color{1, 1, 0, 1});
    iapTimeLabel_->setTextAlignment(ui::TextAlignment::Center);
    iapTimeLabel_->setBackgroundColor(ui::Color::clear());
    holder->addSubview(iapTimeLabel_);
    addBelowPanels(holder);
    buttonMap_["4"] = button;
}

void MainView::showDailyAttendanceButton() {
    // This button is kept outside buttonMap_, so it is never restacked, animated or disabled with
    // the others.
    if (dailyAttendanceButton_) return;
    dailyAttendanceButton_ = imageButton("qy_button_mark.png", nullptr, {2, 52});
    dailyAttendanceButton_->btnInfo()->setButtonIndex(58);
    std::weak_ptr<View> weak = weak_from_this();
    dailyAttendanceButton_->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<MainView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    addBelowPanels(dailyAttendanceButton_);
}

void MainView::startButtonAnimation(const std::string& key) {
    auto it = buttonMap_.find(key);
    if (it == buttonMap_.end()) return;
    ui::View* board = it->second->superview();
    // Returns when there is no board or when an arrow is already there.
    if (board == nullptr || board->viewWithTag(kArrowTag)) return;
    ui::ImagePtr art = ImageCache::loadNamed("qy_arrow_animation.png");
    auto arrow = ui::make<ui::ImageView>(art);
    // The arrow stands at x 40, centred vertically on the board.
    arrow->setFrame(ui::Rect({40, (board->frame().size.height - imageSize(art).height) / 2}, imageSize(art)));
    arrow->setTag(kArrowTag);
    arrow->layer().addAnimation(arrowSwing(), "ani");
    // While the button takes no touches, for example during a visitor task, the arrow starts
    // hidden.
    arrow->setHidden(!it->second->isUserInteractionEnabled());
    board->addSubview(arrow);
}

void MainView::stopButtonAnimation(const std::string& key) {
    auto it = buttonMap_.find(key);
    if (it == buttonMap_.end() || it->second->superview() == nullptr) return;
    if (ui::ViewPtr arrow = it->second->superview()->viewWithTag(kArrowTag)) {
        arrow->layer().removeAllAnimations();
        arrow->removeFromSuperview();
    }
}

// Only existing arrows get a fresh swing. Boards without an arrow are skipped.
void MainView::restartAllButtonAnimation() {
    for (auto& [key, button] : buttonMap_) {
        ui::View* board = button->superview();
        ui::ViewPtr arrow = board != nullptr ? board->viewWithTag(kArrowTag) : nullptr;
        if (!arrow) continue;
        arrow->layer().removeAllAnimations();
        arrow->layer().addAnimation(arrowSwing(), "ani");
    }
}

void MainView::removeButtonWithIndex(const std::string& key) {
    auto it = buttonMap_.find(key);
    if (it == buttonMap_.end()) return;
    auto button = it->second;
    if (ui::View* board = button->superview()) {
        // Keeps the board alive while it leaves its superview, which takes the button with it.
        ui::ViewPtr keep = board->shared_from_this();
        board->removeFromSuperview();
    }
    button->layer().removeAllAnimations();
    buttonMap_.erase(it);
    // The sale holder stands apart from the left column, so removing it does not restack the
    // others.
    if (key == "4") {
        if (iapTimeLabel_) iapTimeLabel_->removeFromSuperview();
        iapTimeLabel_.reset();
        return;
    }
    // The others close up in the order of their keys as numbers, the sale holder too.
    std::vector<std::pair<int, ui::View*>> boards;
    // Keys are read as numbers, and a key that is not a number counts as 0. For example, removing
    // "2" from {"1", "2", "3"} moves "3" to y 82.
    for (auto& [k, b] : buttonMap_)
        boards.emplace_back(std::atoi(k.c_str()), b->superview());
    std::stable_sort(boards.begin(), boards.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ui::View::animate(kRestackDuration, [&] {
        for (size_t i = 0; i < boards.size(); ++i)
            if (boards[i].second != nullptr) setY(*boards[i].second, 45 + 37 * static_cast<double>(i));
    });
}

// ---- Reward icon and effects

void MainView::showRewardAnimation(int amount, int type) {
    // A new reward replaces any icon still waiting to fly.
    if (rewardIcon_) rewardIcon_->removeFromSuperview();
    rewardIcon_.reset();
    const auto& window = ui::Application::getInstance().window();
    if (!window) return;
    // Type 1 is coins, 2 is goods and 3 is gems. Any other type gets no art and shows only the
    // label.
    const char* name = type == 1   ? "qy_show_coin.png"
                       : type == 2 ? "qy_show_good.png"
                       : type == 3 ? "qy_show_gems.png"
                                   : "";
    ui::ImagePtr art = *name ? ImageCache::loadNamed(name) : nullptr;
    rewardIcon_ = ui::make<ui::ImageView>(art);
    rewardIcon_->setFrame(ui::Rect({130, 240}, imageSize(art)));
    // The type is kept in the tag for runRewardAnimation to choose the path.
    rewardIcon_->setTag(type);
    auto label = ui::make<ui::Label>(ui::Rect(40, 3, 0, 0));
    label->setFont({"ArialRoundedMTBold", 20});
    label->setTextColor(ui::Color{1, 0.5, 0, 1});
    label->setBackgroundColor(ui::Color::clear());
    label->setText("+ " + std::to_string(amount));
    label->sizeToFit();
    rewardIcon_->addSubview(label);
    // The icon and its label are centred together on x 160. For example, art 36 wide and a label
    // 40 wide give x 122.
    double x = 160 - (imageSize(art).width + label->frame().size.width) / 2;
    ui::Rect f = rewardIcon_->frame();
    f.origin.x = x;
    rewardIcon_->setFrame(f);
    window->addSubview(rewardIcon_);
}

void MainView::runRewardAnimation() {
    // Does nothing unless showRewardAnimation has set an icon.
    if (!rewardIcon_) return;
    double gap = QYGlobal::gap();
    ui::Path path;
    path.moveTo({0, 0});
    switch (rewardIcon_->tag()) {
    case 3:
        path.quadTo({100, -60}, {96, gap + 230});
        break; // to the gems
    case 2:
        path.quadTo({-100, 60}, {-115, -210});
        break; // up to the goods bar
    default:
        path.quadTo({-100, -60}, {-115, gap + 230});
        break; // to the coins
    }
    path.close();
    ui::AnimationPtr flight = ui::Animation::path("transform.translation", path);
    flight->setKeyTimes({0, 1});
    flight->setDuration(kRewardFlight);
    // The icon holds its end position after the flight, and onStop removes it.
    flight->setFillForwards(true);
    flight->setRemovedOnCompletion(false);
    std::weak_ptr<View> icon = rewardIcon_;
    flight->setOnStop([icon](ui::Animation&, bool) {
        if (auto view = icon.lock()) view->removeFromSuperview();
    });
    rewardIcon_->layer().addAnimation(flight, "ani");
    // The window still holds the flying icon. Dropping the pointer keeps a later reward from
    // removing it early.
    rewardIcon_.reset();
}

void MainView::addAnimationByType(int type, int floorNum, long long amount) {
    // A missing floor bar makes types 1, 6 and 7 do nothing. Other types than 1, 2, 3, 6 and 7 are
    // ignored.
    FloorBarView* bar = floorBar(floorNum);
    switch (type) {
    case 1:
        if (bar != nullptr) bar->addSpeedOrderFinished();
        break;
    case 2:
        if (menuBar_) menuBar_->addCoinsAnimation();
        break;
    case 3:
        if (menuBar_) menuBar_->addGemsAnimation();
        break;
    case 6:
        if (bar != nullptr) bar->addCelectionAnimation(amount, 1);
        break;
    case 7:
        if (bar != nullptr) bar->addGoodsAnimation(amount);
        break;
    default:
        break;
    }
}

// ---- Views shown for other libraries

void MainView::showBuildCompleteViewByFloorNum(int floorNum, int gemsCount) {
    // Only one build-complete view shows at a time.
    if (getViewWithTag(BuildCompleteView::kTag)) return;
    auto view = ui::make<BuildCompleteView>(floorNum);
    view->setTag(BuildCompleteView::kTag);
    view->setGemsCount(gemsCount);
    view->show();
    // When the guide is needed, it moves on to step 18.
    if (GuideSeam::needGuide()) GuideSeam::showGuide(18, 0);
}

namespace {

void showView(const ui::ViewPtr& view, const ui::ViewPtr& root) {
    // A view that shows itself gets the root. Any other view is added to the root, if there is
    // one.
    if (auto* shows = dynamic_cast<ShowsItself*>(view.get()))
        shows->show(root);
    else if (root)
        root->addSubview(view);
}

} // namespace

// Data: the rows of the notice.
void MainView::showFloorNotifyWith(const platform::Value& data) {
    ui::ViewPtr view = PanelRegistry::makeView("FloorNotifyView", {data, nullptr});
    ui::ViewPtr root = controllerView();
    if (!view || !root) return;
    root->addSubview(view);
    // Scales from 0 past 1.2 back to 1.
    ui::AnimationPtr pop = ui::Animation::keyframe("transform.scale");
    pop->setValues({0.0, 1.2, 1.0});
    pop->setKeyTimes({0, 0.5, 1});
    pop->setBringsIntoSight(true);
    view->layer().addAnimation(pop, "ani");
}

void MainView::showDailyAttendanceViewWithDay(int day, int /*type*/) {
    ui::ViewPtr view = PanelRegistry::makeView("DailyAttendanceView");
    if (!view) return;
    // Tagged so getViewWithTag can find it.
    view->setTag(2019);
    if (auto* marks = dynamic_cast<CountsDayMarks*>(view.get())) marks->setDayMarkCount(day);
    showView(view, controllerView());
}

void MainView::showPlayerCreateView() {
    // Only one creation view at a time. It is kept for the citizen and choice calls below until
    // closePlayerCreateView.
    if (playerCreateView_) return;
    ui::ViewPtr view = PanelRegistry::makeView("CharacterCreationView");
    ui::ViewPtr root = controllerView();
    if (!view || !root) return;
    playerCreateView_ = view;
    view->setTag(2023);
    root->addSubview(view);
}

void MainView::closePlayerCreateView() {
    if (playerCreateView_) playerCreateView_->removeFromSuperview();
    playerCreateView_.reset();
}

void MainView::changeCitizen(const OCCitizenInfoPtr& info) {
    if (auto* creation = dynamic_cast<ChangesCitizen*>(playerCreateView_.get()))
        creation->changeCitizen(info);
}

void MainView::changeCitizen(const std::vector<OCCitizenInfoPtr>& looks) {
    if (auto* creation = dynamic_cast<CreatesCharacter*>(playerCreateView_.get()))
        creation->changeCitizens(looks);
}

int MainView::playerCreateCitizenID() {
    auto* creation = dynamic_cast<const CreatesCharacter*>(playerCreateView_.get());
    // Gives 0 when no creation view is up or when the view does not create characters.
    return creation != nullptr ? creation->chosenCitizenID() : 0;
}

int MainView::playerCreateSex() {
    auto* creation = dynamic_cast<const CreatesCharacter*>(playerCreateView_.get());
    return creation != nullptr ? creation->chosenSex() : 0;
}

std::string MainView::playerCreateName() {
    auto* creation = dynamic_cast<const CreatesCharacter*>(playerCreateView_.get());
    return creation != nullptr ? creation->typedName() : std::string();
}

// Data: {"text", "type"}, with the picture to share.
void MainView::showShareViewWithUploadImage(const ui::ImagePtr& image, const std::string& text, int type) {
    // Only one share view at a time, kept until closeShareView.
    if (shareView_) return;
    platform::Value data = platform::Value::Dictionary{};
    data.set("text", text);
    data.set("type", type);
    ui::ViewPtr view = PanelRegistry::makeView("ShareView", {data, image});
    if (!view) return;
    shareView_ = view;
    showView(view, controllerView());
}

void MainView::closeShareView() {
    if (shareView_) shareView_->removeFromSuperview();
    shareView_.reset();
}

std::string MainView::shareText() {
    auto* editor = dynamic_cast<const EditsShare*>(shareView_.get());
    return editor != nullptr ? editor->editText() : std::string();
}

std::string MainView::shareImage() {
    auto* editor = dynamic_cast<const EditsShare*>(shareView_.get());
    // Writes the picture and returns its file name, or an empty string when there is no picture or
    // it cannot be written.
    return editor != nullptr ? writeSharePicture(editor->uploadImage()) : std::string();
}

std::string MainView::writeSharePicture(const ui::ImagePtr& image) {
    // With no image, the path stays empty, and no PNG is made.
    std::string path = image ? QYGlobal::fileApendDocumentsCreateIfNotExist(kShareImageFile) : std::string();
    std::optional<std::string> png = path.empty() ? std::nullopt : image->pngData();
    if (!png) {
        platform::Log::error(std::string("no share picture could be written to Documents/") +
                             kShareImageFile + "; nothing is posted");
        return {};
    }
    // Off the main thread; the upload reads it on its way to the file.
    FileWriteQueue::getInstance().write(path, std::move(*png));
    // A name relative to Documents, not the full path.
    return kShareImageFile;
}

// Data: {"followID", "name", "type"}.
void MainView::showFollowView(const std::string& followId, const std::string& name, int type,
                              const std::string& uid) {
    platform::Value data = platform::Value::Dictionary{};
    data.set("followID", followId);
    data.set("name", name);
    data.set("type", type);
    ui::ViewPtr view = PanelRegistry::makeView("FollowView", {data, nullptr});
    if (!view) return;
    // The server id is set only when the view accepts one.
    if (auto* server = dynamic_cast<KnowsServerID*>(view.get())) server->setServerID(uid);
    showView(view, controllerView());
}

// Data: the server's answer.
void MainView::showFollowAlertView(const platform::Value& info) {
    if (ui::ViewPtr view = PanelRegistry::makeView("FollowAlertView", {info, nullptr}))
        showView(view, controllerView());
}

void MainView::showRewardDetailsView() {
    ui::ViewPtr view = PanelRegistry::makeView("RewardDetailView");
    ui::ViewPtr root = controllerView();
    if (view && root) root->addSubview(view);
}

// Data: the sign-in marks.
void MainView::showLocalMarkView(const platform::Value& data) {
    ui::ViewPtr view = PanelRegistry::makeView("LocalMarkView", {data, nullptr});
    ui::ViewPtr root = controllerView();
    if (!view || !root) return;
    // Kept so updateLocalMarkView can reach it.
    markView_ = view;
    root->addSubview(view);
}

void MainView::updateLocalMarkView(const platform::Value& data) {
    if (auto* marks = dynamic_cast<TakesUpdates*>(markView_.get())) marks->update(data);
}

// Data: the offer.
void MainView::showDiscountView(const platform::Value& item) {
    ui::ViewPtr view = PanelRegistry::makeView("DiscountView", {item, nullptr});
    if (!view) return;
    // setRmainTime finds the offer by this tag.
    view->setTag(2037);
    showView(view, controllerView());
}

void MainView::setMoney(const std::string& money) {
    // Each call below looks up a view by its tag and drops the call when the view is missing or
    // lacks the needed interface.
    if (auto* store = dynamic_cast<ShowsMoney*>(getViewWithTag(3002).get())) store->setMoney(money);
}

void MainView::setFirstChargeFlag(bool flag) {
    if (auto* store = dynamic_cast<ShowsMoney*>(getViewWithTag(3002).get())) store->setFirstChargeFlag(flag);
}

void MainView::showStoreIndex(int index) {
    if (auto* store = dynamic_cast<TurnsPages*>(getViewWithTag(3002).get())) store->showIndex(index);
}

void MainView::setRmainTime(int seconds) {
    if (auto* popup = dynamic_cast<CountsDown*>(getViewWithTag(2037).get())) popup->setRmainTime(seconds);
}

void MainView::changePlayerCardCitizen(OCCitizenInfoPtr citizen) {
    if (auto* card = dynamic_cast<ShowsPlayerCard*>(getViewWithTag(2020).get())) card->changeCitizen(citizen);
}

void MainView::addFollowCount(int count) {
    if (auto* card = dynamic_cast<ShowsPlayerCard*>(getViewWithTag(2020).get())) card->addFollowCount(count);
}

void MainView::setFollowButtonEnable(bool enabled, const std::string& title) {
    if (auto* card = dynamic_cast<HasFollowButton*>(getViewWithTag(2011).get()))
        card->setFollowButtonEnable(enabled, title);
}
