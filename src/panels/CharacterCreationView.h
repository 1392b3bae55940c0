#pragma once

#include "shell/SceneViewInterfaces.h"
#include "shell/ShowBaseView.h"

#include "ui/TextField.h"

#include <memory>
#include <vector>

class CitizenLayer;
class CunstomButton;
namespace ui {
class ImageView;
}

// The player's character is made once: a name, a gender and one of two
// offered looks. Over the whole screen, above the tower, with no close
// button; the controller checks and stores the choice on "确定" (62) and
// sends new looks for a gender (61) or "随机" (63).
class CharacterCreationView : public ShowBaseView, public ui::TextFieldDelegate, public CreatesCharacter {
  public:
    static constexpr int kGender = 61, kCreate = 62, kRandom = 63;
    static constexpr int kMale = 1, kFemale = 0;
    static constexpr int kMarkTag = 3;
    // Typing stops once the name weighs this much (deleting still works).
    static constexpr int kNameLimit = 11;

    // Builds the view and shows the first pair of looks.
    void initCharacterCreationView();
    void init() { initCharacterCreationView(); }

    // A new pair of looks (left, right).
    void changeCitizens(const std::vector<OCCitizenInfoPtr>& looks) override;
    int chosenCitizenID() const override { return citizenID_; }
    int chosenSex() const override { return sex_; }
    std::string typedName() const override { return textField_ ? textField_->text() : std::string(); }

    void genderSelected(CunstomButton& button);
    void boardClick(ui::View& board);
    void onClick(CunstomButton& button);
    static int textLength(const std::string& text);
    void drawBackGround();

    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;

    int sex() const { return sex_; }
    int citizenID() const { return citizenID_; }
    const std::vector<OCCitizenInfoPtr>& citizenArray() const { return citizenArray_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<CitizenLayer>& citizenLayer() const { return citizenLayer_; }
    const std::shared_ptr<CitizenLayer>& citizenLayer2() const { return citizenLayer2_; }
    const std::shared_ptr<ui::ImageView>& board1() const { return board1_; }
    const std::shared_ptr<ui::ImageView>& board2() const { return board2_; }
    const std::shared_ptr<CunstomButton>& maleButton() const { return maleButton_; }
    const std::shared_ptr<CunstomButton>& femaleButton() const { return femaleButton_; }
    const std::shared_ptr<CunstomButton>& randomButton() const { return randomButton_; }
    const std::shared_ptr<CunstomButton>& createButton() const { return createButton_; }

  private:
    void clearChoice();
    std::shared_ptr<ui::ImageView> makeBoard(double x, int tag, std::shared_ptr<CitizenLayer>& figure);

    int sex_ = kMale;
    int citizenID_ = 0;
    std::vector<OCCitizenInfoPtr> citizenArray_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<CitizenLayer> citizenLayer_, citizenLayer2_;
    std::shared_ptr<ui::ImageView> board1_, board2_;
    std::shared_ptr<CunstomButton> maleButton_, femaleButton_, randomButton_, createButton_;
};
