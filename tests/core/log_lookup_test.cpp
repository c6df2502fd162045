/*
 * Checks lookupErrorLog, which takes a result row's caption plus bimester, year and folder and
 * returns one of three outcomes. Open comes with the path of that writer's log. NotFound means the
 * caption belongs to a writer but no log exists for that period. Nothing means the caption is not
 * one that has a log. Each test gets its own temporary folder, given with a trailing slash, and
 * touch creates one-byte files in it.
 */
#include "core/generation/log_lookup.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using Outcome = ErrorLogLookup::Outcome;

namespace
{

class LogLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.reset(test::makeTempDir());
        ASSERT_TRUE(dir->isValid());
        folder = dir->path() + QLatin1Char('/');
    }
    // Creates or overwrites a one-byte file and returns its full path, which the lookup must give
    // back unchanged.
    QString touch(const QString &name)
    {
        QFile f(folder + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return folder + name;
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
};

// maximised is the flag the lookup must report for that writer's log: false for DES and REC, true
// for the other four.
struct WriterCase {
    const char *caption;    // row caption for bimester 03 of 2012
    const char *writtenLog; // as the writer names it
    bool maximised;
};

const WriterCase kWriters[] = {
    {"DES0312S.TXT", "log_erro_DES0312S.dat", false},
    {"REC0312S.TXT", "log_erro_REC0312S.dat", false},
    {"DPF0312S.TXT", "log_erro_DPF0312S.dat", true},
    {"EMP0312.TXT", "log_erro_EMP0312.dat", true},
    {"SUP0312.TXT", "log_erro_SUP0312.dat", true},
    {"LIC0312.TXT", "log_erro_LIC0312.dat", true},
};

} // namespace

TEST_F(LogLookup, EachWriterFindsItsLogWhateverTheLetterCase)
{
    for (const WriterCase &w : kWriters) {
        SCOPED_TRACE(w.caption);
        // Each iteration adds another log to the folder, so each lookup must pick only the file
        // for its own caption.
        const QString written = touch(QString::fromLatin1(w.writtenLog));
        const ErrorLogLookup r = lookupErrorLog(
            QString::fromLatin1(w.caption), QStringLiteral("03"), QStringLiteral("2012"), folder);
        EXPECT_EQ(r.outcome, Outcome::Open);
        EXPECT_EQ(r.path, written);
        EXPECT_EQ(r.maximised, w.maximised);
    }
}

TEST_F(LogLookup, UpperCaseLogIsFoundToo)
{
    // The log name is in upper case, unlike the writers' lower-case prefix. It must still be
    // found, and the path returned keeps the case as on disk.
    const QString written = touch(QStringLiteral("LOG_ERRO_EMP0312.dat"));
    const ErrorLogLookup r = lookupErrorLog(QStringLiteral("EMP0312.TXT"), QStringLiteral("03"),
                                            QStringLiteral("2012"), folder);
    EXPECT_EQ(r.outcome, Outcome::Open);
    EXPECT_EQ(r.path, written);
}

TEST_F(LogLookup, MissingLogIsReportedForEveryWriter)
{
    // A log of another period does not count.
    touch(QStringLiteral("log_erro_DES0311S.dat"));
    touch(QStringLiteral("log_erro_EMP0412.dat"));
    for (const WriterCase &w : kWriters) {
        SCOPED_TRACE(w.caption);
        const ErrorLogLookup r = lookupErrorLog(
            QString::fromLatin1(w.caption), QStringLiteral("03"), QStringLiteral("2012"), folder);
        EXPECT_EQ(r.outcome, Outcome::NotFound);
    }
    // The fixed text and caption for a missing log are also checked.
    EXPECT_EQ(QString::fromUtf8(kLogNotFoundText),
              QStringLiteral("Arquivo de Log não Encontrado!"));
    EXPECT_EQ(QString::fromUtf8(kLogNotFoundCaption), QStringLiteral("Erro"));
}

TEST_F(LogLookup, FilesWithoutLogAndForeignRowsOpenNothing)
{
    // Even when a file of that name lies in the folder.
    touch(QStringLiteral("log_erro_OBRAS.dat"));
    touch(QStringLiteral("log_erro_EMP0212.dat"));
    // Captions of other file kinds, an empty caption, and a writer's caption for another period,
    // in lower case or without the S, must all give Nothing rather than NotFound.
    const char *captions[] = {"OBRAS.TXT", "ANEXO21.TXT", "ANX42.TXT", "",
                              // another bimester, another year, different case, missing S
                              "EMP0212.TXT", "EMP0311.TXT", "emp0312.txt", "DES0312.TXT"};
    for (const char *caption : captions) {
        SCOPED_TRACE(caption);
        const ErrorLogLookup r = lookupErrorLog(QString::fromLatin1(caption), QStringLiteral("03"),
                                                QStringLiteral("2012"), folder);
        EXPECT_EQ(r.outcome, Outcome::Nothing);
    }
}

TEST_F(LogLookup, BackslashFolderIsReadAsSeparator)
{
#ifndef Q_OS_WIN
    const QString written = touch(QStringLiteral("log_erro_SUP0612.dat"));
    QString backslashed = folder;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const ErrorLogLookup r = lookupErrorLog(QStringLiteral("SUP0612.TXT"), QStringLiteral("06"),
                                            QStringLiteral("2012"), backslashed);
    EXPECT_EQ(r.outcome, Outcome::Open);
    EXPECT_EQ(r.path, written);
#endif
}
