#pragma once

#include <chrono>

// Stops the text caret blinking once no key, mouse button or change of focus has come for
// `after`, leaving it shown, and starts it again at the next one, as GNOME does
// (gtk-cursor-blink-timeout). A caret left blinking wakes the program twice a second for as
// long as the window stays open.
void stopCaretBlinkingWhenIdle(std::chrono::milliseconds after);
