#pragma once

#include "ui/ViewController.h"

#include "platform/Value.h"

// The root view controller: its view holds the tower scene. On the run
// loop's first turn it starts the controller, checks the save against the
// tables and starts the model; its first appearance fills the splash bar,
// closes the splash 0.1 s later and logs in to the game server.
class ViewController : public ui::ViewController {
  public:
    static constexpr const char* kResourceFailedText =
        "资源更新失败,确定后游戏将退出,请在有网络环境下再次尝试更新！";

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Makes the player's scene under the root view, starts the controller and
    // the start-up check of the save.
    void initGame();
    // The start-up check's answer: an error ends the game after its dialog;
    // anything else starts the model and logs in.
    static void resourceCheckBlock(const platform::Value& result);

    // The first-appearance work has run.
    bool isInited() const { return isInited_; }

    // Portrait only, never turning.
    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }
    static bool shouldAutorotate() { return false; }

  private:
    // The splash bar full, its closing 0.1 s later, the login, the friend lists.
    void firstAppearance();

    bool isInited_ = false;
};
