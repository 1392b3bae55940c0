#pragma once

namespace platform {

// Work scheduled in Default waits while the player drags (Tracking); Common
// work runs in both. Tracking-only work runs only while tracking.
enum class RunLoopMode { Default, Tracking, Common };

} // namespace platform
