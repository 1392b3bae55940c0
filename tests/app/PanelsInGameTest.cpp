#include "AppTestSupport.h"

#include "shell/FloorView.h"

using namespace apptest;

// The game as the program plays it: a tap on a floor opens its panel.
class PanelsInGameTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        writeTowerSave(); // a player with a character: no creation panel in the way
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
    }
};

TEST_F(PanelsInGameTest, ATapOnTheWarehouseOpensItsPanel) {
    ASSERT_TRUE(scene()->viewList().empty());
    host->tap(scene()->floorMap().at("2")->convertPoint({200, 60}, nullptr));
    host->advance(1);
    EXPECT_EQ(scene()->viewList().size(), 1u);
}
