#pragma once

#include "controller/ProgressServices.h"

// The controller's ProgressServices as this library fills them: the
// newbie guide's start goes to PlayerGuideManager. Calls not overridden
// here keep the base's do-nothing answers.
class GameProgressServices : public ProgressServices {
  public:
    static GameProgressServices& getInstance();

    void beginGuide(int step) override;
};

// What the application does once at start: the guide into the scene's guide
// seam and AlertView (one source for both), and the 30-day reward panels
// made openable by the scene by class name. The controller is handed
// `GameProgressServices::getInstance()` in its setup.
void installProgress();
