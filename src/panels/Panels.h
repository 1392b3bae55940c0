#pragma once

// Makes the panels of this library openable by the scene: each class under
// its name in the scene's panel registry. Called once at start.
void registerPanels();
