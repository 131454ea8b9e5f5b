#pragma once

#include "base/text.h"

// Shows a message box and returns the code of the button pressed (OK 0, Cancel 1, Abort 2,
// Retry 3, Ignore 4, Yes 5, No 6). `buttons` takes the message-box style bits.
int showMessage(const Text& text, int buttons = 0, const Text& title = "信息：");
