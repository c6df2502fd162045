/*
 * Makes Brazilian Portuguese the default locale, then installs the first qtbase catalogue that
 * loads from the candidate folders.
 */
#include "gui/shell/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorv8::gui
{

bool installPortugueseTranslations(QCoreApplication *app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    const QStringList dirs{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // The folder beside the executable is tried before Qt's own, so a catalogue there wins.
    for (const QString &dir : dirs) {
        auto *qt = new QTranslator(app);
        if (qt->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(qt);
            return true;
        }
        // A translator that failed to load is freed instead of staying on as a child of app.
        delete qt;
    }
    return false;
}

} // namespace quorv8::gui
