/*
 * Drives the character creation view against the real controller and a logged-in server bridge. It
 * covers gender switching, picking one of two looks, random looks, name checks and name weighting,
 * and the later save that carries a new character to the server. SetUp logs in, routes codes 61 to
 * 63 to the controller and clears the created-player flag. It then has GameConvert show the view,
 * which each test reads back from the scene. Taps and typed text take the same paths as user
 * input, and the bridge's events and notifications record what the view sent.
 */
#include "PanelTestSupport.h"
#include "ServerBridge.h"

#include "panels/CharacterCreationView.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"

#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"

#include "model/General.h"

#include "ui/ImageView.h"

#include <filesystem>

namespace {

using paneltest::PanelTest;

// The character creation over the real controller: 61, 62 and 63 go to its switch.
struct CharacterCreationViewTest : PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        bridge = std::make_unique<paneltest::ServerBridge>(*scene, host->runLoop(), dirs.home());
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body.
        ASSERT_TRUE(bridge->login());
        game = &bridge->game;
        game->toController = {61, 62, 63};
        // Each test starts with no character created, so the acceptance test can see that a
        // successful creation sets the flag.
        General::userInfo[0].isCreatePlayer = false;
        GameConvert::getInstance().showPlayerCreateView();
        // The cast yields null if the scene holds no creation view, which is why every test opens
        // with ASSERT_TRUE(view).
        view = std::dynamic_pointer_cast<CharacterCreationView>(scene->playerCreateView());
    }
    void TearDown() override {
        // Released in reverse order of creation: first the view, then the bridge, then the base
        // fixture.
        view.reset();
        bridge.reset();
        PanelTest::TearDown();
    }
    // Ids of the offered looks in board order, with 0 for an empty slot, so a missing look still
    // keeps its place.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& look : view->citizenArray())
            out.push_back(look ? look->citizenId() : 0);
        return out;
    }
    // A board counts as chosen when it holds a subview tagged kMarkTag.
    static bool hasMark(ui::View& board) {
        return board.viewWithTag(CharacterCreationView::kMarkTag) != nullptr;
    }
    // Types into the name field as the window's keyboard does.
    void type(const std::string& text) {
        // Going through the first responder and insertText applies the field's typing limit, which
        // setText does not.
        view->textField()->becomeFirstResponder();
        view->textField()->insertText(text);
    }

    std::unique_ptr<paneltest::ServerBridge> bridge;
    paneltest::GameBridge* game = nullptr;
    std::shared_ptr<CharacterCreationView> view;
};

TEST_F(CharacterCreationViewTest, OpensWithTheMaleLooksAndSwitchesToTheFemaleOnes) {
    ASSERT_TRUE(view);
    EXPECT_EQ(view->tag(), 2023);
    EXPECT_EQ(view->frame(), (ui::Rect(0, 0, 320, 568)));
    // The view opens on sex 1 with the male button taking no touches, as the end of this test
    // shows for the female button once it is chosen.
    EXPECT_EQ(view->sex(), 1);
    EXPECT_FALSE(view->maleButton()->isUserInteractionEnabled());
    std::vector<int> male = ids();
    ASSERT_EQ(male.size(), 2u);
    EXPECT_NE(male[0], male[1]);
    // Male looks have odd ids and female looks even ones; the parity checks here and after the
    // switch rely on it.
    EXPECT_EQ(male[0] % 2, 1);
    EXPECT_EQ(male[1] % 2, 1);
    // Each of the two citizen layers shows the look at the same index of citizenArray.
    EXPECT_EQ(view->citizenLayer()->citizenInfo(), view->citizenArray()[0]);
    EXPECT_EQ(view->citizenLayer2()->citizenInfo(), view->citizenArray()[1]);

    // Tapping a board sets citizenID to that look and moves the mark to it, so at most one board
    // is marked.
    tap(*view->board2());
    EXPECT_EQ(view->citizenID(), male[1]);
    EXPECT_TRUE(hasMark(*view->board2()));
    EXPECT_FALSE(hasMark(*view->board1()));
    tap(*view->board1());
    EXPECT_EQ(view->citizenID(), male[0]);
    EXPECT_TRUE(hasMark(*view->board1()));
    EXPECT_FALSE(hasMark(*view->board2()));

    // Switching gender sends (61, 0), whose second value matches the new sex(). It also clears the
    // chosen look and the mark and loads two looks of the other parity.
    tap(*view->femaleButton());
    EXPECT_EQ(game->events, (std::vector<std::pair<int, int>>{{61, 0}}));
    EXPECT_EQ(view->sex(), 0);
    EXPECT_EQ(view->citizenID(), 0);
    EXPECT_FALSE(hasMark(*view->board1()));
    std::vector<int> female = ids();
    ASSERT_EQ(female.size(), 2u);
    EXPECT_NE(female[0], female[1]);
    EXPECT_EQ(female[0] % 2, 0);
    EXPECT_EQ(female[1] % 2, 0);
    EXPECT_FALSE(view->femaleButton()->isUserInteractionEnabled());
    EXPECT_TRUE(view->maleButton()->isUserInteractionEnabled());
    tap(*view->femaleButton()); // already chosen: takes no touches
    EXPECT_EQ(game->events.size(), 1u);
}

TEST_F(CharacterCreationViewTest, RandomAsksForLooksOfTheGenderAndClearsTheChoice) {
    ASSERT_TRUE(view);
    // A look is chosen first so the test can see that random clears it.
    tap(*view->board1());
    tap(*view->randomButton());
    // Random sends 63 with the current sex, 1 here, and the new looks keep the male parity.
    EXPECT_EQ(game->events, (std::vector<std::pair<int, int>>{{63, 1}}));
    EXPECT_EQ(view->citizenID(), 0);
    EXPECT_FALSE(hasMark(*view->board1()));
    for (int id : ids())
        EXPECT_EQ(id % 2, 1);
}

TEST_F(CharacterCreationViewTest, ConfirmChecksTheLookAndTheName) {
    ASSERT_TRUE(view);
    // With no look chosen, create stops at the look check and posts only that notice, before any
    // name is examined.
    tap(*view->createButton());
    EXPECT_EQ(game->notifications, (std::vector<std::string>{"请选择一个形象!"}));
    tap(*view->board1());
    // The names hold a digit, a single letter, 21 letters, an inner space, or Chinese mixed with
    // letters. Each one must give the format notice while the view stays open.
    for (const char* name : {"ab1", "a", "abcdefghijklmnopqrstu", "张 三", "张三ab"}) {
        game->notifications.clear();
        view->textField()->setText(name);
        tap(*view->createButton());
        EXPECT_EQ(game->notifications, (std::vector<std::string>{"名字格式不正确"})) << name;
        EXPECT_EQ(scene->playerCreateView(), view) << name;
    }
    // No refused attempt sets isCreatePlayer.
    EXPECT_FALSE(General::userInfo[0].isCreatePlayer);
}

TEST_F(CharacterCreationViewTest, AnAcceptedCreationStoresTheCharacterAndCloses) {
    ASSERT_TRUE(view);
    tap(*view->femaleButton());
    tap(*view->board2());
    int look = view->citizenID();
    // The outer spaces are trimmed and the stored name is 张三, whereas an inner space was refused
    // in the previous test.
    view->textField()->setText("  张三  ");
    tap(*view->createButton());
    const UserInfo& user = General::userInfo[0];
    EXPECT_TRUE(user.isCreatePlayer);
    EXPECT_EQ(user.playerName, "张三");
    EXPECT_EQ(user.playerCitizenID, look);
    // The female side chosen above is stored as the letter f.
    EXPECT_EQ(user.playerGender, "f");
    // On success the view leaves both the scene's creation slot and its superview.
    EXPECT_FALSE(scene->playerCreateView());
    EXPECT_FALSE(view->superview());
    EXPECT_TRUE(game->notifications.empty());
    // Creating a character writes no save file by itself.
    EXPECT_FALSE(std::filesystem::exists(JsonData::getInstance().getFile()));
    // The server hears of the character once a save holds it: a new
    // player's tower (as the start wrote it) is saved at the guide's end.
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    // The first save is made while the guide is unfinished, and it sends no 1002 request.
    EXPECT_TRUE(bridge->requestsOf("1002").empty());
    // Marking the guide done is what lets saveGameData send the character.
    General::userInfo[0].guideFlag = kGuideDone;
    GameConvert::getInstance().saveGameData();
    ASSERT_TRUE(bridge->waitUntil([&] { return !bridge->requestsOf("1002").empty(); }));
    // The 1002 payload carries name, gender and look, with the look id as a string.
    EXPECT_EQ(bridge->requestsOf("1002")[0].dataFor("1002"),
              (platform::Value(platform::Value::Dictionary{
                  {"name", "张三"}, {"gender", "f"}, {"citizen_id", std::to_string(look)}})));
}

TEST_F(CharacterCreationViewTest, TypingStopsOnceTheNameWeighsEleven) {
    ASSERT_TRUE(view);
    for (int i = 0; i < 10; ++i)
        type("张");
    type("张"); // ten weigh 10: one more is still taken
    EXPECT_EQ(CharacterCreationView::textLength(view->textField()->text()), 11);
    // Once the text weighs 11, both another 张 and a single letter are refused.
    type("张");
    type("a");
    EXPECT_EQ(CharacterCreationView::textLength(view->textField()->text()), 11);
    // Deleting is not held back by the limit: one 张 fewer brings the weight back to 10.
    view->textField()->deleteBackward();
    EXPECT_EQ(CharacterCreationView::textLength(view->textField()->text()), 10);

    view->textField()->setText("");
    // Of twenty-two letters typed one at a time, twenty-one stay; as with 张 above, the stroke
    // after the limit is reached is refused.
    for (int i = 0; i < 22; ++i)
        type("a");
    EXPECT_EQ(view->textField()->text(), std::string(21, 'a'));
    // A long paste in one change is taken while the text before it is light.
    view->textField()->setText("");
    type(std::string(40, 'b'));
    EXPECT_EQ(view->textField()->text().size(), 40u);
}

TEST_F(CharacterCreationViewTest, TouchesEndEditingAndStayOnTheView) {
    ASSERT_TRUE(view);
    type("a");
    // A tap at (160, 40) resigns the name field and sends nothing to the controller.
    host->tap({160, 40});
    EXPECT_FALSE(view->textField()->isFirstResponder());
    EXPECT_TRUE(game->events.empty());
}

} // namespace
