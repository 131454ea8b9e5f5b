/*
 * Installs Qt's Chinese catalogue; the translator is owned by the application and is deleted when
 * loading or installing fails.
 */
#include "frame/startup.h"

#include <QCoreApplication>
#include <QTranslator>

bool loadToolkitTexts(const QString& directory)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"), directory) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
