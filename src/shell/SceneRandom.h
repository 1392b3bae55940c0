#pragma once

#include <vector>

// The one source of the scene's cosmetic randomness: where figures stand and
// walk, how the warehouse car runs, how bursts and balloons scatter. Apart
// from the model's pool, so that looks never change the game. Seedable, and
// tests may script the next draws. Main thread only.
class SceneRandom {
  public:
    // A non-negative number, as rand() gives.
    static int next();
    static void seed(unsigned seed);
    // The next draws, in order, before the generator is used again.
    static void script(std::vector<int> draws);
    // A fixed seed and no scripted draws (tests only).
    static void resetForTests();
};
