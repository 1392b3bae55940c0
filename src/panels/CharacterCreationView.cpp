/*
 * Builds the character creation screen: a name field, a pair of gender buttons that works as a
 * toggle, two boards each showing one offered look, and random and confirm buttons. The gender,
 * random and confirm buttons forward their ButtonInfo to the main view's scene, and new looks come
 * back through changeCitizens. Tapping a board records that look's citizen id and marks the board.
 * initCharacterCreationView must run once the view is owned by a shared_ptr, because it calls
 * shared_from_this, and it creates the boards through changeCitizens. citizenID_ stays 0 until a
 * board is tapped, and it returns to 0 when the gender changes or random is pressed.
 */
#include "panels/CharacterCreationView.h"

#include "panels/FormKit.h"
#include "panels/PanelKit.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/GameConvert.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

std::shared_ptr<ui::ImageView> imageAt(ui::View& parent, const ui::ImagePtr& image, const ui::Rect& frame) {
    auto view = ui::make<ui::ImageView>(image);
    view->setFrame(frame);
    view->setUserInteractionEnabled(false);
    parent.addSubview(view);
    return view;
}

ui::Size sizeOf(const std::string& name) {
    ui::ImagePtr image = ImageCache::loadNamed(name);
    return image ? image->size() : ui::Size{};
}

void sendToScene(const ButtonInfoPtr& info) {
    // Nothing is sent while there is no main view.
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
}

} // namespace

int CharacterCreationView::textLength(const std::string& text) {
    return PanelText::weightedLength(text);
}

void CharacterCreationView::initCharacterCreationView() {
    ShowBaseView::init(ui::Rect(0, 0, 320, QYGlobal::height()));
    drawBackGround();

    auto caption = UILabelCreate::labelWithFrame(ui::Rect(20, 168, 280, 14), {"ArialRoundedMTBold", 12},
                                                 UIColorCreate::r(49, 160, 208), ui::TextAlignment::Center);
    caption->setText("创建一个好听的名字吧，其他人看得到哦!");
    addSubview(caption);
    auto limit = UILabelCreate::labelWithFrame(ui::Rect(40, 188, 80, 12), {"ArialRoundedMTBold", 12},
                                               UIColorCreate::r(178, 178, 178), ui::TextAlignment::Left);
    limit->setText("20个字符以内");
    addSubview(limit);

    textField_ = formkit::addInput(*this, {36, 205}, {42, 208});
    textField_->setTextColor(UIColorCreate::r(178, 178, 178));
    textField_->setPlaceholder("请输入名字");
    textField_->setFont({"ArialRoundedMTBold", 12});
    textField_->setDelegate(this);

    // Male starts selected: its button shows the selected image and ignores taps, so only the
    // female button can change the gender at first.
    sex_ = kMale;
    // shared_from_this throws std::bad_weak_ptr if no shared_ptr owns this view yet; the button
    // handlers are wired to this pointer.
    auto self = std::static_pointer_cast<CharacterCreationView>(shared_from_this());
    maleButton_ = formkit::imageButton("qy_btn_male2.png", "", {200, 200}, kGender);
    maleButton_->btnInfo()->setValue(kMale);
    maleButton_->setUserInteractionEnabled(false);
    formkit::wire(*maleButton_, self, &CharacterCreationView::genderSelected);
    addSubview(maleButton_);
    femaleButton_ = formkit::imageButton("qy_btn_female1.png", "", {243, 200}, kGender);
    femaleButton_->btnInfo()->setValue(kFemale);
    formkit::wire(*femaleButton_, self, &CharacterCreationView::genderSelected);
    addSubview(femaleButton_);

    auto bottom = [&](const char* normal, const char* highlighted, bool right, int buttonIndex,
                      const char* title) {
        double width = sizeOf(normal).width;
        auto button =
            formkit::imageButton(normal, highlighted, {right ? 320 - width - 30 : 30, 376}, buttonIndex);
        button->setTitle(title);
        button->setTitleColor(ui::Color::white());
        button->setTitleFont({"ArialRoundedMTBold", 16});
        formkit::wire(*button, self, &CharacterCreationView::onClick);
        addSubview(button);
        return button;
    };
    randomButton_ = bottom("qy_btn_blue1.png", "qy_btn_blue2.png", false, kRandom, "随机");
    createButton_ = bottom("qy_btn_orange1.png", "qy_btn_orange2.png", true, kCreate, "确定");

    // The first pair is fetched directly for the default gender, without going through the scene.
    changeCitizens(GameConvert::getInstance().getCitizenWithGender(sex_, 2));
}

void CharacterCreationView::drawBackGround() {
    ui::ImagePtr back = QYGlobal::capImageNamed("qy_player_create_bkg.png", 80, 0);
    imageAt(*this, back, ui::Rect(0, 117, 320, back ? back->size().height : 0));
    imageAt(*this, ImageCache::loadNamed("qy_rect_bkg_shadow.png"),
            ui::Rect({-2, 170}, sizeOf("qy_rect_bkg_shadow.png")));
    imageAt(*this, ImageCache::loadNamed("qy_player_create_title.png"),
            ui::Rect({54, 26}, sizeOf("qy_player_create_title.png")));
    ui::Size shadow = sizeOf("qy_box_floor_shadow.png");
    imageAt(*this, ImageCache::loadNamed("qy_box_floor_shadow.png"),
            ui::Rect(5, 327, shadow.width + 14, shadow.height));
}

std::shared_ptr<ui::ImageView> CharacterCreationView::makeBoard(double x, int tag,
                                                                std::shared_ptr<CitizenLayer>& figure) {
    auto board = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_player_create_board1.png"));
    board->setFrame(ui::Rect({x, 240}, sizeOf("qy_player_create_board1.png")));
    board->setTag(tag);
    board->setUserInteractionEnabled(true);
    // The tap handler holds only a weak pointer, so the board does not keep this view alive, and
    // taps after the view is gone do nothing.
    std::weak_ptr<ui::View> weak = weak_from_this();
    board->addTapRecognizer([weak](ui::View& tapped) {
        if (auto self = std::static_pointer_cast<CharacterCreationView>(weak.lock()))
            self->boardClick(tapped);
    });
    addSubview(board);
    // The figure starts empty and is filled later by setCitizenInfo; its transform is scaled 1.4
    // times on both axes.
    figure = CitizenLayer::make(nullptr);
    ui::Rect frame = figure->frame();
    frame.origin = {30, 12};
    figure->setFrame(frame);
    figure->addDownBody();
    figure->setRight();
    ui::Transform t = figure->transform();
    t.sx *= 1.4;
    t.sy *= 1.4;
    figure->setTransform(t);
    board->layer().addSublayer(figure);
    return board;
}

void CharacterCreationView::changeCitizens(const std::vector<OCCitizenInfoPtr>& looks) {
    citizenArray_ = looks;
    // The boards are made on the first call only; later calls just swap the looks shown and leave
    // citizenID_ as it was.
    if (!board1_) {
        board1_ = makeBoard(37, 1, citizenLayer_);
        board2_ = makeBoard(164, 2, citizenLayer2_);
    }
    // With fewer than two looks, the missing figure gets no citizen, and boardClick ignores taps
    // on its board.
    citizenLayer_->setCitizenInfo(looks.size() > 0 ? looks[0] : nullptr);
    citizenLayer2_->setCitizenInfo(looks.size() > 1 ? looks[1] : nullptr);
}

void CharacterCreationView::clearChoice() {
    citizenID_ = 0;
    for (const auto& board : {board1_, board2_}) {
        if (!board) continue;
        // The loop repeats until no view with the mark tag remains, so every mark is removed even
        // if a board carries several.
        while (ui::ViewPtr mark = board->viewWithTag(kMarkTag))
            mark->removeFromSuperview();
    }
}

void CharacterCreationView::boardClick(ui::View& board) {
    // The board tags are 1 and 2, so tag 2 maps to index 1; any other tag, or an empty look at
    // that index, is ignored.
    auto index = static_cast<std::size_t>(board.tag() - 1);
    if (index >= citizenArray_.size() || !citizenArray_[index]) return;
    clearChoice();
    citizenID_ = citizenArray_[index]->citizenId();
    ui::ImagePtr image = ImageCache::loadNamed("qy_player_create_board2.png");
    auto mark = imageAt(board, image, ui::Rect({0, 0}, image ? image->size() : ui::Size{}));
    mark->setTag(kMarkTag);
}

void CharacterCreationView::genderSelected(CunstomButton& button) {
    int value = button.btnInfo()->value();
    // Choosing the gender that is already selected changes nothing and sends nothing.
    if (value == sex_) return;
    clearChoice();
    sex_ = value;
    bool male = sex_ == kMale;
    maleButton_->setBackgroundImage(ImageCache::loadNamed(male ? "qy_btn_male2.png" : "qy_btn_male1.png"));
    femaleButton_->setBackgroundImage(
        ImageCache::loadNamed(male ? "qy_btn_female1.png" : "qy_btn_female2.png"));
    // Only the unselected gender's button takes taps, which makes the pair a toggle.
    maleButton_->setUserInteractionEnabled(!male);
    femaleButton_->setUserInteractionEnabled(male);
    // The scene receives the button's info, whose value holds the newly chosen gender.
    sendToScene(button.btnInfo());
}

void CharacterCreationView::onClick(CunstomButton& button) {
    if (button.btnInfo()->buttonIndex() == kRandom) {
        // The random button's info carries the current gender as its value.
        button.btnInfo()->setValue(sex_);
        // New looks replace the figures: a choice made on the old ones goes with them.
        clearChoice();
    }
    sendToScene(button.btnInfo());
}

bool CharacterCreationView::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange,
                                                            const std::string& replacement) {
    // Deletions always pass. Any insertion, even a long paste, passes while the current text
    // weighs less than kNameLimit, so a name can end above the limit: at weight 10, a
    // three-character paste is still accepted.
    return replacement.empty() || textLength(field.text()) < kNameLimit;
}

bool CharacterCreationView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Touches stop here: the tower beneath hears none.
void CharacterCreationView::touchesBegan(const ui::Touch&) {}
void CharacterCreationView::touchesMoved(const ui::Touch&) {}
// Lifting a touch ends editing in this view.
void CharacterCreationView::touchesEnded(const ui::Touch&) {
    ui::endEditing(*this);
}
