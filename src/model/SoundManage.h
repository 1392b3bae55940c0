#pragma once

#include <string>

// Asks the view to play a sound effect, at most once per second per sound.
namespace SoundManage {

void playEffect(const std::string& name);
// Forgets when each sound last played (for tests).
void clearForTests();

} // namespace SoundManage
