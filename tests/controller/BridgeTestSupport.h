#pragma once

#include "ControllerTestSupport.h"

#include "controller/ViewEventDispatcher.h"

// The model's recording port, except that its view events go to the
// controller's dispatcher as they would in the game.
class DispatchingPort : public RecordingPort {
  public:
    void dispatchViewEvent(int id, int command, void* key, void* data) override {
        ::dispatchViewEvent(id, command, key, data);
    }
};

// A controller whose model posts its view events through the dispatcher to
// the recording scene; everything else leaving the model is recorded in `bridge`.
class BridgeTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ModelPort::install(&bridge);
    }

    DispatchingPort bridge;
};
