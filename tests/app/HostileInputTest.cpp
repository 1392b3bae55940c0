#include "AppTestSupport.h"

using namespace apptest;

// What comes from outside the game, at its worst within the bounds the game
// sets (a body of at most 16 MiB, say): a server's answer, a page, a
// picture, a set of art, clients of the login's listener, a file in the
// home. Each row sends one such input to the game as the program starts it
// and checks what the game keeps of it: what it refuses, what its caches
// and its disk hold, that the login still goes through, that the end still
// comes. The checks look at what the game holds, never at the clock.

namespace {

class HostileInputTest;

// One kind of input: `play` sets it up, plays it through the game and checks
// what the game kept.
struct HostileInput {
    const char* name;
    void (HostileInputTest::*play)();
};

class HostileInputTest : public AppTest, public ::testing::WithParamInterface<HostileInput> {
  public:
    // The rows, one member each.
};

const HostileInput kInputs[] = {
};

TEST_P(HostileInputTest, TheGameKeepsItsBounds) {
    (this->*GetParam().play)();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileInputTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) { return info.param.name; });

} // namespace
