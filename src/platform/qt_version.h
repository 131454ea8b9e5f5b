#pragma once

// The few calls that Qt 6 and Qt 5.15 (the 32-bit Windows build) spell differently, each Qt in
// one file that the build chooses: qt_version_6.cpp and qt_version_5.cpp.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;

namespace qtversion {

// Called before the QApplication is made: has Qt scale for the screen's DPI by the exact factor,
// as Qt 6 always does.
void prepareScaling();

// Where Qt's own translations are.
QString translationsPath();

// The font families installed.
QStringList fontFamilies();

// The menus and widgets an action has been added to.
QObjectList associatedObjects(const QAction* action);

} // namespace qtversion
