/*
 * A full-width overlay shown when a floor's building is done: a continue button under the floor
 * with a gem icon and a count. A tap on the button hands it to the scene's onClick, carrying index
 * 8 and the floor's number. A touch anywhere else sends the scene a ButtonInfo with index 42 and
 * the view's tag. Either way the overlay removes itself. show adds it to the scene's controller
 * view, and only when the scene has been made.
 */
#include "shell/BuildCompleteView.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/ShowBaseView.h"
#include "shell/SystemInfo.h"

#include "ui/ImageView.h"
#include "ui/Touch.h"

#include <cctype>

namespace {

// The SystemInfo text id of the button's title.
constexpr int kTextContinue = 1033;

std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void BuildCompleteView::init(int floorNum) {
    View::init(ui::Rect(0, 0, 320, QYGlobal::height()));
    setExclusiveTouch(true);
    setTag(kTag);
    floorNum_ = floorNum;
    MainView* scene = MainView::instanceIfMade();
    // Without a scene the floor's point is (0, 0), so the button sits at y 40.
    ui::Point p = scene != nullptr ? scene->getFloorViewPointToMainViewByFloorNum(floorNum) : ui::Point{0, 0};

    button_ = ui::make<CunstomButton>(ui::Rect(75, p.y + 40, 180, 40));
    button_->btnInfo()->setButtonIndex(8);
    button_->btnInfo()->setValue(floorNum);
    button_->setTitle(upperCase(SystemInfo::getInfo(kTextContinue)));
    button_->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_orange_long1.png", 58, 19),
                                ui::Button::State::Normal);
    button_->setBackgroundImage(QYGlobal::capImageNamed("qy_btn_orange_long2.png", 58, 19),
                                ui::Button::State::Highlighted);
    button_->setTitleEdgeInsets({4, 50, 0, 0});
    button_->setTitleFont(ShowBaseView::prefersEnglish() ? ui::Font{"--unknown-1--", 16}
                                                         : ui::Font{"ArialRoundedMTBold", 14});
    // The view owns the button and the button owns this handler, so a strong capture would keep
    // the overlay alive.
    std::weak_ptr<View> weak = weak_from_this();
    button_->setOnTouchUpInside([weak](ui::Button&) {
        if (auto self = std::static_pointer_cast<BuildCompleteView>(weak.lock())) self->onClick();
    });
    addSubview(button_);

    ui::ImagePtr gem = ImageCache::loadNamed("qy_gems1.png");
    // The gem is shown at 70% size and centred in the 40-point button: a 30-point-high image
    // becomes 21 high at y 9.5.
    ui::Size size = gem ? ui::Size{gem->size().width * 0.7, gem->size().height * 0.7} : ui::Size{0, 0};
    auto icon = ui::make<ui::ImageView>(gem);
    icon->setFrame(ui::Rect(3, (40 - size.height) / 2, size.width, size.height));
    button_->addSubview(icon);
    gemsCount_ = ui::make<ui::Label>(ui::Rect(33, (40 - 20) / 2.0, 40, 20));
    gemsCount_->setFont({"ArialRoundedMTBold", 14});
    gemsCount_->setTextColor(ui::Color::white());
    gemsCount_->setBackgroundColor(ui::Color::clear());
    gemsCount_->setTextAlignment(ui::TextAlignment::Left);
    button_->addSubview(gemsCount_);
}

void BuildCompleteView::setGemsCount(int gems) {
    // Needs init to have made the label; 12 gems show as "x12".
    gemsCount_->setText("x" + std::to_string(gems));
}

void BuildCompleteView::show() {
    MainView* scene = MainView::instanceIfMade();
    ui::ViewPtr root = scene != nullptr ? scene->controllerView() : nullptr;
    // shared_from_this needs the view to be owned by a std::shared_ptr.
    if (root) root->addSubview(shared_from_this());
}

void BuildCompleteView::onClick() {
    // Removing the view from its superview may drop its last owner, so this reference holds it
    // until the method returns.
    auto keep = shared_from_this();
    if (MainView* scene = MainView::instanceIfMade()) scene->onClick(*button_);
    removeFromSuperview();
}

void BuildCompleteView::touchesEnded(const ui::Touch& touch) {
    // Touches inside the button are left to the button's own handler.
    if (button_->frame().contains(touch.locationInView(this))) return;
    auto keep = shared_from_this();
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(42);
    // The tag is kTag, set in init.
    info->setValue(tag());
    if (MainView* scene = MainView::instanceIfMade()) scene->btnInfo(info);
    removeFromSuperview();
}
