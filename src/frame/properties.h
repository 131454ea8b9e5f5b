#pragma once

#include "base/text.h"
#include "frame/definition.h"
#include "frame/kinds.h"

#include <QWidget>

// The controls of the loaded windows as handlers reach them: by window and control name.
Value readProperty(WindowId window, const char* control, int property);
void writeProperty(WindowId window, const char* control, int property, const Value& value);
// Appends to an edit box at the end of its text, with no line break and no undo record.
void appendText(WindowId window, const char* control, const Text& text);

WId windowHandle(WindowId window);
