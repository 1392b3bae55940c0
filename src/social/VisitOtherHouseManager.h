#pragma once

#include "social/QYOtherUserInfo.h"

#include "model/FloorManage.h"

#include "platform/Value.h"

#include <memory>

class MainView;
class MainViewInterface;

// A look at a friend's tower: a second tower scene, built once from the
// friend's save as the game server returns it (1024), over everything
// until the player taps the go-home button. Nothing of the friend's tower
// runs or is saved. While its floors are built the model's lookups read the
// visited maps, the floor objects register nothing and the controller draws
// into the visit scene; the player's own tower runs no second from the
// start of the visit until 3 s after it was drawn.
//
// The visited floor objects and records belong to the visit and go at
// backHome. Reading the friend's residents and freeing them leaves the
// model's bookkeeping of the own tower (templates in use, friend lists and
// their candidates) as it was.
class VisitOtherHouseManager {
  public:
    static constexpr double kPauseSeconds = 3.0;

    static VisitOtherHouseManager& getInstance();
    // Ends a visit and forgets everything (tests only).
    static void resetForTests();
    // The game's end, while its run loop is still there: a visit in progress
    // goes home and its pending steps leave the loop.
    static void release();

    // Keeps the answer of 1024 ({"game_data", "name"}) for the title.
    void setData(const platform::Value& answer);
    // Builds and shows the visited save {"u", "f", "b"}; a visit already
    // shown ends first. A save without a floor that can be read shows nothing.
    void visit(const platform::Value& save);
    void drawScence();
    // The own tower again; the visit's scene, records and floor objects go.
    void backHome();

    bool isOtherScenseCreating() const { return creating_; }
    const std::shared_ptr<MainView>& otherScence() const { return otherScence_; }
    // The visit scene as the controller calls it; none while no visit is built.
    MainViewInterface* otherScenceCalls();
    QYOtherUserInfo* otherInfo() const { return otherInfo_.get(); }
    const platform::Value& otherData() const { return otherData_; }
    const platform::Value& data() const { return data_; }

    VisitOtherHouseManager(const VisitOtherHouseManager&) = delete;
    VisitOtherHouseManager& operator=(const VisitOtherHouseManager&) = delete;
    ~VisitOtherHouseManager();

  private:
    VisitOtherHouseManager();
    // Frees the visited floor objects and records; nothing they post on leaving reaches a scene.
    void freeVisit();
    void addTitle();

    std::unique_ptr<QYOtherUserInfo> otherInfo_;
    platform::Value otherData_;
    platform::Value data_;
    std::shared_ptr<MainView> otherScence_;
    std::unique_ptr<MainViewInterface> sceneCalls_;
    FloorManage::VisitFloors floors_;
    bool creating_ = false;
};
