#pragma once

class QWidget;

// Centres a top-level window on the screen by its outer frame: now, by the frame of a 3-pixel
// border and a 23-pixel title bar that the windows are designed with, again whenever its size
// changes before the window manager has framed it, and then by the frame the window manager
// reports, after each move it makes until the window is first active. Along a side where the
// window is larger than the screen, its top-left corner goes to the start of the work area
// instead, so that its title bar stays within reach.
void centreOnScreen(QWidget& window);
