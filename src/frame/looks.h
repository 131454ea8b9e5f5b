#pragma once

#include "frame/definition.h"

#include <QCursor>
#include <QStringView>

class QWidget;

// The program's looks: the default GUI font, the icon, the window-face background.
void applyProgramLooks();
QCursor pointerCursor(Pointer pointer);
// A control's font and text colour as its definition gives them.
void applyLooks(QWidget& widget, const Start& start);
// Gives the widget's font OpenType shaping while `text`, what it shows, needs it, and takes it
// away again when the text no longer does.
void shapeWhenNeeded(QWidget& widget, QStringView text);
// A single-line edit box is at least one line of its font tall, plus its two edges.
int singleLineEditHeight(const QWidget& edit);
