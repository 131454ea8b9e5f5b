/*
 * Qt 5.15 spellings of the version-dependent calls, with high-DPI scaling switched on by hand
 * before the application is made.
 */
#include "platform/qt_version.h"

#include <QAction>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QWidget>

namespace qtversion {

void prepareScaling()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // PassThrough keeps a fractional factor such as 1.5 instead of rounding it to a whole number.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

QString translationsPath()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

QStringList fontFamilies()
{
    return QFontDatabase().families();
}

QObjectList associatedObjects(const QAction* action)
{
    // Qt 5 records only widgets; they are copied into a QObjectList so that callers get the same
    // type as from Qt 6.
    QObjectList objects;
    for (QWidget* widget : action->associatedWidgets())
        objects.append(widget);
    return objects;
}

} // namespace qtversion
