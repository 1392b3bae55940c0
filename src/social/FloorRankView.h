#pragma once

#include "shell/SceneViewInterfaces.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollViewDelegate.h"
#include "ui/View.h"

#include "platform/Value.h"

#include <cstddef>
#include <memory>

class CunstomButton;
class FloorRankScrollView;

// The friends' ranking (view tag 2033): a full-screen view over the tower
// with a background that follows the street by 1/36 of its scroll, the
// skyline of the player's and the friends' towers, and a close button. It
// asks the game server (1025) for the floor counts of every friend the
// three social networks stored, adds the player's own row ("我") and hands
// the rows to the skyline. It slides in from the bottom in 0.15 s; every
// touch of the application waits until the slide has ended. The scene
// hands it the follows' rows through KeepsRankRows. It takes the first
// kMaxRows rows of the answer (refusing the rest with one error line): the
// skyline draws every tower at each of its pictures.
class FloorRankView : public ui::View, public ui::ScrollViewDelegate, public KeepsRankRows {
  public:
    static constexpr int kTag = 2033;
    static constexpr double kSlideDuration = 0.15;
    // The Sina Weibo button's tag.
    static constexpr int kSinaButtonTag = 10;
    // The most rows of the server's ranking the skyline shows: a few
    // thousand friends, far more than a player has.
    static constexpr std::size_t kMaxRows = 2000;

    ~FloorRankView() override;
    // The frame is always the screen; the ranking request goes out at once.
    void init(const ui::Rect& frame = {});
    void initWithFrame(const ui::Rect& frame) { init(frame); }

    // Below the screen, into the root view, up to y 0.
    void show();
    void close();
    void dismiss();
    // The ranking request with the stored friend ids of the three networks.
    void loadFriends();
    // Its answer (or failure): the server's rows and the player's own, or the error line.
    void rankingArrived(const platform::Value& answer);
    // A row first (a new follow) / the first row of that "u_id" gone (an unfollow).
    void insertOneData(const platform::Value& row) override;
    void deleteOneData(const std::string& uid) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // The game network: its achievements when a player is authenticated,
    // else an authentication that reloads the ranking. No control calls it.
    void gameCenterClick();
    void showAchievementsController();
    // The Sina Weibo button (tag 10): log out when logged in, else log in.
    // Only the login and logout themselves make it.
    void facebookIsLogined(bool logined);
    void login();
    void logout();
    // "推荐好友" at the top left: the players the server recommends (ButtonInfo 70, panel 2025).
    void showRecommendedPlayers();
    const std::shared_ptr<CunstomButton>& recommendButton() const { return recommendButton_; }

    const std::shared_ptr<ui::ImageView>& bigBkgView() const { return bigBkgView_; }
    const std::shared_ptr<FloorRankScrollView>& scrollView() const { return scrollView_; }
    const platform::Value& rankList() const { return *rankList_; }
    const std::shared_ptr<ui::Label>& errorLabel() const { return errorLabel_; }

  private:
    void releaseTouches();

    std::shared_ptr<ui::ImageView> bigBkgView_;
    std::shared_ptr<FloorRankScrollView> scrollView_;
    // The rows, shared with the skyline.
    std::shared_ptr<const platform::Value> rankList_ =
        std::make_shared<const platform::Value>(platform::Value::Array{});
    std::shared_ptr<ui::Label> errorLabel_;
    std::shared_ptr<CunstomButton> recommendButton_;
    bool holdsTouches_ = false;
};
