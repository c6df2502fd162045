// Qt's own texts and the dates in Brazilian Portuguese: the standard buttons
// and dialogs, the calendar's names and the main window's caption.

#include "gui/shell/principal.h"
#include "gui/shell/translations.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

// Looks first in a translations folder beside the executable, then in Qt's own translations path,
// and returns true as soon as either holds the Brazilian Portuguese base catalogue. The dialog
// test compares this with what installPortugueseTranslations reports.
bool catalogueInstalled()
{
    for (const QString &dir :
         {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        if (QFile::exists(dir + QStringLiteral("/qtbase_pt_BR.qm")))
            return true;
    return false;
}

TEST(PortugueseTranslations, DatesAreWrittenAndNamedTheBrazilianWay)
{
    // The checks below expect the default QLocale to be Brazilian after this call. They read the
    // locale's own data rather than the catalogue, so this test does not skip when the catalogue
    // file is absent.
    installPortugueseTranslations(qApp);
    const QDate day(2026, 12, 13);
    // The short format puts the day first, then the month, then the four-digit year, separated by
    // slashes.
    EXPECT_EQ(QLocale().toString(day, QLocale::ShortFormat), QStringLiteral("13/12/2026"));
    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("dezembro"));
    QCalendarWidget calendar;
    // The calendar takes the default locale when it is built, so its short name for Monday (day 1)
    // shows that the installation also reaches widgets created afterwards.
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("seg."));

    // The caption's date of the installed program.
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    // The caption is expected to carry this file's modification time, so the file is left empty
    // and only its time is set.
    QFile exe(dir->filePath(QStringLiteral("quorv8")));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    // Reopened because setFileTime acts on an open file; the write-only open above only created
    // the file.
    ASSERT_TRUE(exe.open(QIODevice::ReadWrite));
    // The hour, minute and second are all different, so each two-digit field of the caption can be
    // told apart in the expected title.
    ASSERT_TRUE(exe.setFileTime(QDateTime(day, QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    exe.close();
    TFrmPrincipalquorv w;
    w.applyCaption(dir->path());
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("ZUVO 8.0 - MODULO QUORV - Atualizado dia 13/12/2026 05:06:07 - "
                             "Versão: 8.21.14.60"));
}

TEST(PortugueseTranslations, QtDialogsSpeakPortuguese)
{
    // Whether the catalogue is present decides both the expected return value of the installer and
    // whether the rest of the test can run.
    const bool installed = catalogueInstalled();
    EXPECT_EQ(installPortugueseTranslations(qApp), installed);
    if (!installed)
        GTEST_SKIP() << "Qt's Portuguese catalogue is not installed (Debian package "
                        "qt6-translations-l10n, see scripts/install-deps.sh)";

    // The standard buttons take their texts from the loaded catalogue, so Yes, No and Cancel must
    // come back translated, with the ampersand mnemonics the catalogue gives them.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Atenção"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));

    // The folder dialog of the main window's folder button.
    QFileDialog folder(nullptr, QStringLiteral("Selecione a Pasta onde os Arquivos Serão Gerados"));
    // Qt's own widget dialog is forced so that its buttons are QAbstractButton children that
    // findChildren can reach.
    folder.setOption(QFileDialog::DontUseNativeDialog);
    folder.setFileMode(QFileDialog::Directory);
    QStringList texts;
    for (QAbstractButton *b : folder.findChildren<QAbstractButton *>())
        texts << b->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Cancelar"))) << texts.join(u'|').toStdString();
    // Checking that the English text is absent catches an untranslated button sitting next to a
    // translated one.
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel"))) << texts.join(u'|').toStdString();
}

} // namespace
