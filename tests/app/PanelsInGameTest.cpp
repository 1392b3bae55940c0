#include "AppTestSupport.h"

#include "panels/Panels.h"

#include "shell/FloorView.h"

using namespace apptest;

// The game as the program plays it, with the panels registered.
class PanelsInGameTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        registerPanels();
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
