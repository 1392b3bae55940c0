#pragma once

#include <functional>

// The newbie guide as the scene sees it: whether it runs, its step, showing
// a step's overlay and removing it. The guide installs itself at start; by
// default it does not run. Installing also tells AlertView whether the
// guide runs, so that both read one source.
class GuideSeam {
  public:
    struct Guide {
        std::function<bool()> needGuide;         // none: the guide does not run
        std::function<int()> guideStep;          // none: step 0
        std::function<void(int, int)> showGuide; // (step, variant); none: nothing shown
        std::function<void()> removeGuidView;    // none: nothing to remove
    };

    static void setGuide(Guide guide);
    static bool needGuide();
    static int guideStep();
    static void showGuide(int step, int step2);
    static void removeGuidView();
    // Forgets the installed guide (tests only).
    static void resetForTests();
};
