/*
 * Qt 6 spellings; scaling needs no preparation, since Qt 6 already scales by the exact factor.
 */
#include "platform/qt_version.h"

#include <QAction>
#include <QFontDatabase>
#include <QLibraryInfo>

namespace qtversion {

void prepareScaling()
{
}

QString translationsPath()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QStringList fontFamilies()
{
    return QFontDatabase::families();
}

QObjectList associatedObjects(const QAction* action)
{
    return action->associatedObjects();
}

} // namespace qtversion
