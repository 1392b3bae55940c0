#pragma once

namespace ui {

// Numbered as on the phone, where the game stores them as numbers.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

enum class LineBreakMode {
    WordWrap = 0,
    CharacterWrap = 1,
    Clip = 2,
    HeadTruncation = 3,
    TailTruncation = 4,
    MiddleTruncation = 5,
};

} // namespace ui
