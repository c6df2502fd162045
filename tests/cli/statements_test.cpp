// `quorv8 statements`, as an accountant runs it on a sample installation:
// both revenue statements and the personnel expense statement on the
// terminal, the CSV files a spreadsheet in Portuguese opens as they are, and
// the same figures the Anexo 15 import writes into the SIAI database.

#include "support/qt_printers.h"
#include "support/quorv8_process.h"
#include "support/siai_fixture.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using quorv8::test::ProcessResult;
using quorv8::test::runQuorv8;

// The whole suite shares one sample installation, built once before the first test. Each test
// writes its outputs into its own folder of the same temporary directory (csv, csv15, out), so the
// tests do not depend on their order.
class Statements : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The temporary directory belongs to the suite and is deleted in TearDownTestSuite. The
        // sample goes into its sample subfolder.
        s_tmp = quorv8::test::makeTempDir();
        s_dir = s_tmp->filePath(QStringLiteral("sample"));
        // A fixed year, scale and seed make the sample's figures repeat from run to run. The tests
        // rely on bimester 2 of 2012: it names the files with 022012, selects BimReferencia
        // '201202' and ends the twelve months at 04/2012.
        const ProcessResult r = runQuorv8({"sample", "--dir", s_dir, "--year", "2012", "--scale",
                                           "0.05", "--seed", "7", "--bimester", "2"});
        ASSERT_EQ(r.exitCode, 0) << r.text().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_tmp;
        s_tmp = nullptr;
    }

    static QString ini() { return QDir(s_dir).filePath(QStringLiteral("zuvo.ini")); }

    static QTemporaryDir *s_tmp;
    static QString s_dir;
};

QTemporaryDir *Statements::s_tmp = nullptr;
QString Statements::s_dir;

// A file that cannot be opened reads as an empty array, so csvRows reports it through its
// byte-order mark check.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of a CSV file written for a Portuguese spreadsheet: checks the
// byte-order mark and the CRLF line ends on the way.
QList<QStringList> csvRows(const QString &path)
{
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << path.toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // mid(3) drops the three byte-order mark bytes checked above. The next check then requires
    // that removing every CRLF leaves no bare line feed.
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_FALSE(QString(text).remove(QStringLiteral("\r\n")).contains(u'\n'));
    QList<QStringList> rows;
    // SkipEmptyParts drops the empty piece after the final CRLF. Cells split on every semicolon
    // with no quoting, so a value holding one would shift the columns.
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << line.split(u';');
    return rows;
}

double amount(const QString &cell)
{
    return QString(cell).replace(u',', u'.').toDouble();
}

TEST_F(Statements, PrintsBothYearsAndWritesTheCsvFiles)
{
    const QString csv = s_tmp->filePath(QStringLiteral("csv"));
    const ProcessResult r = runQuorv8({QStringLiteral("statements"), QStringLiteral("--config"),
                                       ini(), QStringLiteral("--bimester"), QStringLiteral("2"),
                                       QStringLiteral("--csv"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.text().toStdString();
    // Both years of the net current revenue, the twelve months 05/2011 to 04/2012 that bimester 2
    // closes, and the two limits. The prudential limit is 95 % of the maximum (54,00 × 0,95 =
    // 51,30).
    for (const char *text :
         {"Receita Corrente Líquida de 2011 (RREO Anexo 3)",
          "Receita Corrente Líquida de 2012 (RREO Anexo 3)",
          "Despesa com Pessoal dos últimos doze meses até 04/2012", "05/2011", "04/2012",
          "RECEITAS CORRENTE LÍQUIDA (III)=(I)-(II)", "% da despesa sobre a RCL",
          "Limite máximo (54,00 % da RCL)", "Limite prudencial (51,30 % da RCL)"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(text))) << text;

    // An optional minus, a decimal comma, exactly two decimals and no thousands separator:
    // "-600000,00" matches, while "1.234,56" and "12,5" do not.
    const QRegularExpression amountCell(QStringLiteral("^-?[0-9]+,[0-9]{2}$"));
    for (const char *year : {"2011", "2012"}) {
        const QList<QStringList> rows =
            csvRows(QDir(csv).filePath(QStringLiteral("RCL_%1.csv").arg(year)));
        // A header and 28 rows whose SEQ goes from 1 to 30, so the numbering skips some values.
        ASSERT_EQ(rows.size(), 1 + 28) << year;
        EXPECT_EQ(rows[0].join(u';'),
                  QStringLiteral("SEQ;CODRE;NOME;ANO;VALOR1;VALOR2;VALOR3;VALOR4;VALOR5;VALOR6;"
                                 "VALOR7;VALOR8;VALOR9;VALOR10;VALOR11;VALOR12;PREV_ATUAL"));
        EXPECT_EQ(rows[1][0], QStringLiteral("1"));
        EXPECT_EQ(rows.last()[0], QStringLiteral("30"));
        EXPECT_EQ(rows.last()[3], QString::fromLatin1(year));
        // Columns 4 to 16 are VALOR1 to VALOR12 and PREV_ATUAL. SEQ, CODRE, NOME and ANO before
        // them are not amounts.
        for (const QStringList &row : rows.mid(1))
            for (int c = 4; c < 17; ++c)
                EXPECT_TRUE(amountCell.match(row.value(c)).hasMatch())
                    << row.value(c).toStdString();
    }
    const QList<QStringList> despesa =
        csvRows(QDir(csv).filePath(QStringLiteral("DESPESA_PESSOAL_022012.csv")));
    ASSERT_EQ(despesa.size(), 1 + 15);
    EXPECT_EQ(despesa[0].join(u';'),
              QStringLiteral("Descricao;valor02;valor03;valor04;valor05;valor06;valor07;valor08;"
                             "valor09;valor10;valor11;valor12;valor13;Tipo;Total;INSCEXERC"));
    EXPECT_EQ(despesa[1][0], QStringLiteral("DESPESA BRUTA COM PESSOAL (I)"));
    // Columns 1 to 12 are valor02 to valor13 and column 14 is Total. Column 13, Tipo, is the key
    // the next test matches against the SIAI rows.
    for (const QStringList &row : despesa.mid(1)) {
        for (int c = 1; c <= 12; ++c)
            EXPECT_TRUE(amountCell.match(row.value(c)).hasMatch()) << row.value(c).toStdString();
        EXPECT_TRUE(amountCell.match(row.value(14)).hasMatch());
        EXPECT_TRUE(row.value(15).isEmpty()); // payables only in December
    }
    // A positive gross total shows the sample has personnel expense at all, which the format
    // checks alone would not catch.
    EXPECT_GT(amount(despesa[1][14]), 0.0);
}

// What the statements command shows is what the Anexo 15 import stores.
TEST_F(Statements, ShowTheFiguresTheAnexo15ImportWrites)
{
    const QString csv = s_tmp->filePath(QStringLiteral("csv15"));
    const ProcessResult shown = runQuorv8({QStringLiteral("statements"), QStringLiteral("--config"),
                                           ini(), QStringLiteral("--bimester"), QStringLiteral("2"),
                                           QStringLiteral("--csv"), csv});
    ASSERT_EQ(shown.exitCode, 0) << shown.text().toStdString();
    const QString out = s_tmp->filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const ProcessResult run =
        runQuorv8({QStringLiteral("generate"), QStringLiteral("--config"), ini(),
                   QStringLiteral("--bimester"), QStringLiteral("2"), QStringLiteral("--out"), out,
                   QStringLiteral("--annexes"), QStringLiteral("15"), QStringLiteral("--yes")});
    ASSERT_EQ(run.exitCode, 0) << run.text().toStdString();

    // Keyed by the Tipo column. QMap::insert keeps the last Total for a repeated Tipo, and a Tipo
    // missing here reads as 0.0 below.
    QMap<QString, double> totals; // Tipo -> Total
    for (const QStringList &row :
         csvRows(QDir(csv).filePath(QStringLiteral("DESPESA_PESSOAL_022012.csv"))).mid(1))
        totals.insert(row.value(13), amount(row.value(14)));
    const QString siaiPath = QDir(s_dir).filePath(QStringLiteral("ZUVO_8/SIAI/Siai.sqlite"));
    ASSERT_TRUE(QFile::exists(siaiPath));
    quorv8::test::SqliteFile siai(siaiPath);
    const QList<QVariantList> rows = siai.rows(QStringLiteral(
        "SELECT Campo, ult12mes FROM TABANEXO15MOVIMENTO WHERE BimReferencia = '201202'"));
    // lineOf maps the SIAI Campo to the statement's Tipo. Campo 10 and any other Campo absent from
    // it are skipped. Campos 12 and 13 are both compared with Tipo 11, and Tipo 14 with none. For
    // instance, Campo 16 must hold Tipo 15's Total.
    ASSERT_EQ(rows.size(), 17);
    const QMap<QString, QString> lineOf{{"1", "1"},   {"2", "2"},   {"3", "3"},   {"4", "4"},
                                        {"5", "5"},   {"6", "6"},   {"7", "7"},   {"8", "8"},
                                        {"9", "9"},   {"11", "10"}, {"12", "11"}, {"13", "11"},
                                        {"14", "12"}, {"15", "13"}, {"16", "15"}, {"17", "16"}};
    for (const QVariantList &row : rows) {
        const QString campo = row[0].toString();
        if (!lineOf.contains(campo))
            continue;
        EXPECT_NEAR(row[1].toDouble(), totals.value(lineOf.value(campo)), 1e-6)
            << campo.toStdString();
    }
}

// Each case must end with exit code 2 and its Portuguese message on standard error. The cases are
// a missing bimester, one out of range, --bimester without a value, an unknown option and a
// configuration file that does not exist.
TEST_F(Statements, BadInputEndsWithAMessageAndExitCode2)
{
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"statements", "--config", ini()}, "Informe o bimestre"},
        {{"statements", "--config", ini(), "--bimester", "7"}, "--bimester deve ser"},
        {{"statements", "--config", ini(), "--bimester"}, "Falta o valor de --bimester"},
        {{"statements", "--config", ini(), "--bimester", "1", "--xls", "x"}, "Opção desconhecida"},
        {{"statements", "--config", s_tmp->filePath("nada.ini"), "--bimester", "1"},
         "Arquivo de configuração não encontrado"},
    };
    for (const auto &c : cases) {
        const ProcessResult r = runQuorv8(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.text().toStdString();
    }
}

} // namespace
