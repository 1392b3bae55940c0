#pragma once

#include "model/EventBase.h"

// The elevator visitor: one task at a time. While the player has started a
// task (pending), the next floor tap goes to the task instead of the floor.
class LetterSendTask : public EventBase {
  public:
    static LetterSendTask* getInstance();

    // Registers the one-second timer (once, when the tower is built).
    void registerTimer();
    // The start rule, once a second.
    void onTimerHandle() override;
    // A floor tapped while pending.
    void sendToFloor(int floorId);
    // Drops a task whose target floor or resident is gone (after staff moves
    // and shop rebuilds); force drops it whatever its state.
    void validateTask(int force);

    bool isPending() const { return pending; }
    void setPending(bool value) { pending = value; }

    void resetForTests() { pending = false; }

  private:
    LetterSendTask() = default;
    bool pending = false;
};
