#pragma once

#include "frame/frame.h"

// The program's four windows as the frame loads them.
extern const WindowDefinition mainWindow;
extern const WindowDefinition checklistWindow;
extern const WindowDefinition deductionWindow;
extern const WindowDefinition sortWindow;

inline const WindowSet programWindows{&mainWindow, &checklistWindow, &deductionWindow, &sortWindow};

// The class's score, which the windows share: 0 at start, added to by the checklist, taken
// from and added to by the deductions, shown and set back to 0 by the main window. Every
// amount is a multiple of 0.5, so it always holds one exactly.
inline double classScore = 0;
