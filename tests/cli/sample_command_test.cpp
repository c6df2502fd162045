// quorv8 sample, run as the user runs it: the installation it builds is one
// that `quorv8 paths` finds complete, and bad input ends with a message and
// exit code 2.

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Exit code -1 stands for a run that did not end normally or never finished.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

ProcessResult runQuorv8(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QUORV8_EXECUTABLE), args);
    // Waits up to 300000 ms; on a timeout the expectation fails, and whatever output exists so far
    // is still returned.
    EXPECT_TRUE(p.waitForFinished(300000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns every line containing the text, trimmed, in output order; an empty list when none does.
QStringList linesWith(const QString &text, const QString &what)
{
    QStringList out;
    for (const QString &line : text.split('\n'))
        if (line.contains(what))
            out << line.trimmed();
    return out;
}

TEST(SampleCommand, BuildsAnInstallationThatPathsFindsComplete)
{
    std::unique_ptr<QTemporaryDir> tmp(quorv8::test::makeTempDir());
    const QString dir = tmp->filePath("demo");
    // A small scale and a fixed seed keep the run short and its data repeatable; the year and
    // bimester are given explicitly.
    const ProcessResult r = runQuorv8({"sample", "--dir", dir, "--year", "2012", "--scale", "0.05",
                                       "--seed", "3", "--bimester", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2º bimestre")) << r.out.toStdString();
    const QString ini = QDir(dir).filePath("zuvo.ini");
    ASSERT_TRUE(QFileInfo(ini).isFile());

    const ProcessResult paths = runQuorv8({"paths", "--config", ini});
    ASSERT_EQ(paths.exitCode, 0) << paths.err.toStdString();
    // Six lines must be marked as existing and none as missing, so the sample creates every folder
    // and database paths reports.
    EXPECT_EQ(linesWith(paths.out, "[existe]").size(), 6) << paths.out.toStdString();
    EXPECT_TRUE(linesWith(paths.out, "[não existe]").isEmpty()) << paths.out.toStdString();
    const QStringList present = linesWith(paths.out, "[existe]");
    // Each of the six labels appears exactly once among the existing lines; the year labels follow
    // from --year 2012.
    for (const char *label : {"D ", "B ", "BA ", "TD ", "Atual (2012)", "Anterior (2011)"}) {
        const QString l = QString::fromUtf8(label);
        EXPECT_EQ(std::count_if(present.begin(), present.end(),
                                [&](const QString &x) { return x.startsWith(l); }),
                  1)
            << label;
    }
    // No zuvo.ini.incompleto is left beside a completed installation.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath("zuvo.ini.incompleto")));

    // A second run over the same folder refuses and leaves it as it was.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // The second run omits --year, but the existing installation is refused before that matters;
    // the INI bytes are compared with those read before.
    const ProcessResult again = runQuorv8({"sample", "--dir", dir, "--scale", "0.05"});
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_TRUE(again.err.contains("Já existe uma instalação")) << again.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// The demo's road: every court file and every import of the program run on
// a fresh sample installation without any precondition refusing it.
TEST(SampleCommand, GenerateRunsEveryFileAndImportOnTheSample)
{
    std::unique_ptr<QTemporaryDir> tmp(quorv8::test::makeTempDir());
    const QString dir = tmp->filePath("demo");
    // Bimester 6 is used both to build the sample and to generate from it.
    ASSERT_EQ(
        runQuorv8({"sample", "--dir", dir, "--year", "2012", "--scale", "0.05", "--bimester", "6"})
            .exitCode,
        0);
    const QString out = tmp->filePath("arquivos");
    ASSERT_TRUE(QDir().mkpath(out));
    const ProcessResult r =
        runQuorv8({"generate", "--config", QDir(dir).filePath("zuvo.ini"), "--bimester", "6",
                   "--out", out, "--files", "all", "--annexes", "all", "--yes"});
    const std::string all = (r.out + r.err).toStdString();
    // Both 0 and 1 mean the files were written; only the exit codes for refused or failed runs
    // make the test fail.
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1)
        << all; // written, with or without logged data problems
    // No annex import was refused for lack of its statement file, and at least one import ran and
    // one court file was written.
    EXPECT_FALSE(r.out.contains("Para efetuar a importação para o Anexo")) << all;
    EXPECT_TRUE(r.out.contains("Importando Anx.")) << all;
    EXPECT_FALSE(QDir(out).entryList({"*.TXT"}, QDir::Files).isEmpty()) << all;
}

TEST(SampleCommand, BadArgumentsEndWithAMessage)
{
    std::unique_ptr<QTemporaryDir> tmp(quorv8::test::makeTempDir());
    const QString dir = tmp->filePath("x");
    struct Case {
        QStringList args;
        const char *message;
    };
    // Each case must exit 2 with its message on standard error; scales of 0 and "1,5" are refused
    // like a word, and bimester 7 and year "12" are out of range.
    const QList<Case> cases = {
        {{"sample"}, "--dir"},
        {{"sample", "--dir"}, "Falta o valor de --dir"},
        {{"sample", "--dir", dir, "--scale", "grande"}, "Escala inválida"},
        {{"sample", "--dir", dir, "--scale", "0"}, "Escala inválida"},
        {{"sample", "--dir", dir, "--scale", "1,5"}, "Escala inválida"},
        {{"sample", "--dir", dir, "--year", "12"}, "Exercício inválido"},
        {{"sample", "--dir", dir, "--bimester", "7"}, "Bimestre inválido"},
        {{"sample", "--dir", dir, "--deductions", "96"}, "Esquema de deduções inválido"},
        {{"sample", "--dir", dir, "--seed", "-1"}, "Semente inválida"},
        {{"sample", "--dir", dir, "--cidade", "x"}, "Argumento desconhecido"},
    };
    for (const Case &c : cases) {
        const ProcessResult r = runQuorv8(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message)))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // No case, not even those with a valid --dir, creates the folder.
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST(SampleCommand, FolderThatCannotBeCreatedIsReported)
{
    std::unique_ptr<QTemporaryDir> tmp(quorv8::test::makeTempDir());
    // A plain file named "arquivo" sits where the parent folder would be, so arquivo/demo cannot
    // be created.
    QFile plain(tmp->filePath("arquivo"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const ProcessResult r =
        runQuorv8({"sample", "--dir", tmp->filePath("arquivo/demo"), "--scale", "0.05"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Não foi possível criar a pasta")) << r.err.toStdString();
}

} // namespace
