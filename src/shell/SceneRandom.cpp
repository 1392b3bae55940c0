/*
 * Gives the scene's cosmetic draws, taking any scripted values first and then a Mersenne Twister
 * seeded with a fixed number.
 */
#include "shell/SceneRandom.h"

#include <deque>
#include <random>

namespace {

struct Source {
    std::mt19937 generator{20130101u};
    std::deque<int> scripted;
};

Source& source() {
    static Source s;
    return s;
}

} // namespace

int SceneRandom::next() {
    Source& s = source();
    if (!s.scripted.empty()) {
        int draw = s.scripted.front();
        s.scripted.pop_front();
        // A scripted -5 comes out as 5, keeping results non-negative.
        return draw < 0 ? -draw : draw;
    }
    // Masking to 31 bits keeps the value within 0..2^31-1.
    return static_cast<int>(s.generator() & 0x7fffffffu);
}

void SceneRandom::seed(unsigned seed) {
    source().generator.seed(seed);
}

void SceneRandom::script(std::vector<int> draws) {
    source().scripted.assign(draws.begin(), draws.end());
}

void SceneRandom::resetForTests() {
    source().generator.seed(20130101u);
    source().scripted.clear();
}
