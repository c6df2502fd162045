// The works file OBRAS, end to end from a small accounting database: whole
// files compared with stored ones, and the edges of its selection.

#include "core/db/firebird.h"
#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/text/cp1252.h"
#include "support/firebird_fixture.h"
#include "support/golden_file.h"
#include "support/qt_printers.h"
#include "support/writer_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorv8;
using quorv8::test::expectGolden;
using quorv8::test::goldenPath;
using quorv8::test::readAll;
using quorv8::test::records;

namespace
{

// Splits a produced file into records. It decodes CP1252 and returns an empty list unless the text
// ends in CRLF, so a file that lacks its final line break fails every size check. The last CRLF is
// chopped before splitting so no empty record trails: "A\r\nB\r\n" gives ["A", "B"], and empty
// bytes give none.
QStringList recordsOf(const QByteArray &bytes)
{
    const QString text = fromCp1252(bytes);
    if (!text.endsWith(QStringLiteral("\r\n")))
        return {};
    return text.chopped(2).split(QStringLiteral("\r\n"));
}

// The database is built once for the whole suite, so every test sees the same rows. A test that
// adds a row must delete it before it ends.
class Obras : public test::WriterTest
{
protected:
    static void SetUpTestSuite()
    {
        // Each row sits at an edge of the selection: another entity, a month outside the bimester,
        // the year before, a bimester's last day, and values that are negative, null, empty,
        // padded or too wide for their field.
        createDatabase({QStringLiteral(
            // Work 2 of the chamber, first bimester: a negative amount, empty
            // sources and city code, a line break in its remarks.
            "INSERT INTO QUORV_OBRA (CODIGO, DESCRICAO, OBJETIVO, LOCALIZACAO, CODCIDADE, FONTE1, "
            "VLR_FONTE1, FONTE2, VLR_FONTE2, FONTE3, VLR_FONTE3, VLRORCAMENTO, PROJETOEXISTENTE, "
            "OBS, EMPRESA, MES, ANO) VALUES (2, 'AMPLIAÇÃO DO PLENÁRIO', 'ACESSIBILIDADE', "
            "'RUA DO COMÉRCIO, 12', '', ' 7 ', -1.50, NULL, NULL, NULL, NULL, 0, NULL, "
            "'LINHA 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'LINHA 2', 2, '01', '2012');"
            // Work 3: second bimester; work 4: the year before.
            "INSERT INTO QUORV_OBRA (CODIGO, DESCRICAO, OBJETIVO, LOCALIZACAO, CODCIDADE, "
            "EMPRESA, MES, ANO) VALUES (3, 'PAVIMENTAÇÃO', 'MOBILIDADE', 'BAIRRO NOVO', "
            "'280670', 1, '03', '2012');"
            "INSERT INTO QUORV_OBRA (CODIGO, DESCRICAO, OBJETIVO, LOCALIZACAO, CODCIDADE, "
            "EMPRESA, MES, ANO) VALUES (4, 'PRAÇA', 'LAZER', 'CENTRO', '280670', 1, '02', "
            "'2011');"
            // Work 5: sixth bimester.
            "INSERT INTO QUORV_OBRA (CODIGO, DESCRICAO, OBJETIVO, LOCALIZACAO, CODCIDADE, "
            "EMPRESA, MES, ANO) VALUES (5, 'ILUMINAÇÃO', 'SEGURANÇA', 'AV. BRASIL', '280670', "
            "1, '12', '2012');"
            // Contract 2 of the chamber's work: no registration number, no
            // dates; contract 3 of work 1 in the second bimester; contract
            // 10000 with a code wider than its field.
            "INSERT INTO QUORV_CONTOBRA (CODIGO, CODOBRA, SERVICO, PROCLICIT, EMPRESA, CNPJ, "
            "NUMEROCONTRATO, VALORCONTRATO, EXECUTADOEXERCICIO, AEXECUTAR, INICIOCONTRATO, "
            "FIMCONTRATO, ART, ISS, CMA, INSS, FISCALCONTRATO, MES, ANO) VALUES (2, 2, "
            "'RAMPA DE ACESSO', '0007/2012', 'OBRAS & CIA', NULL, '7/2012', 8000.00, 0, 8000.00, "
            "NULL, NULL, NULL, NULL, 'CMA-1', -0.01, NULL, '01', '2012');"
            "INSERT INTO QUORV_CONTOBRA (CODIGO, CODOBRA, SERVICO, EMPRESA, CNPJ, MES, ANO) "
            "VALUES (3, 1, 'PINTURA', 'TINTAS LTDA', '11222333000181', '03', '2012');"
            "INSERT INTO QUORV_CONTOBRA (CODIGO, CODOBRA, SERVICO, EMPRESA, CNPJ, VALORCONTRATO, "
            "INICIOCONTRATO, MES, ANO) VALUES (10000, 1, 'FISCALIZAÇÃO', 'ENGENHARIA SA', "
            "'191', 1234567890.12, '01.02.2012', '02', '2012');"
            // Follow-ups: 2 in January (chamber), 3 in March, 4 in February of
            // the year before, 5 in November.
            "INSERT INTO QUORV_ACOMPOBRA (CODIGO, CODCONTOBRA, DATAEVENTO, RESPONSAVEIS, "
            "SITOBRA, JUSTIFICATIVA) VALUES (2, 2, '15.01.2012', 'MARIA', '1', 'AGUARDANDO OS');"
            "INSERT INTO QUORV_ACOMPOBRA (CODIGO, CODCONTOBRA, DATAEVENTO, RESPONSAVEIS, SITOBRA) "
            "VALUES (3, 1, '01.03.2012', 'PEDRO ALVES', '4');"
            "INSERT INTO QUORV_ACOMPOBRA (CODIGO, CODCONTOBRA, DATAEVENTO, RESPONSAVEIS, SITOBRA) "
            "VALUES (4, 1, '20.02.2011', 'PEDRO ALVES', '2');"
            "INSERT INTO QUORV_ACOMPOBRA (CODIGO, CODCONTOBRA, DATAEVENTO, RESPONSAVEIS, SITOBRA) "
            "VALUES (5, 1, '30.11.2012', 'PEDRO ALVES', '6');"
            // Additives: 2 of the chamber's contract with a negative value,
            // 3 of contract 1 on the last day of the bimester.
            "INSERT INTO QUORV_ADITOBRA (CODIGO, CODCONTOBRA, NUMEROADITIVO, DATAADITIVO, PRAZO, "
            "PRAZOADITADO, VALOR, ART, MOTIVO, VALORADITADO) VALUES (2, 2, '1', '31.01.2012', "
            "'30 DIAS', NULL, -1.50, NULL, 'SUPRESSÃO', -1.50);"
            "INSERT INTO QUORV_ADITOBRA (CODIGO, CODCONTOBRA, NUMEROADITIVO, DATAADITIVO, PRAZO, "
            "PRAZOADITADO, VALOR, ART, MOTIVO, VALORADITADO) VALUES (3, 1, '02', '29.02.2012', "
            "'180 DIAS', '30 DIAS', 120000.00, 'ART 1234567', 'ACRÉSCIMO', 30000.00);")});
    }
    static void TearDownTestSuite() { dropDatabase(); }

    // Runs only the OBRAS file for one entity and a zero-based bimester index. The tests show
    // index 0 taking January and February, index 5 taking November and December, and entity 0
    // taking both entities' works.
    RunResult generate(int entityCode, int bimesterIndex)
    {
        RunInputs in;
        in.entityCode = entityCode;
        in.bimesterIndex = bimesterIndex;
        return WriterTest::generate(in, {CourtFile::Obras});
    }

    // Reads the file of the latest generate call from the writer fixture's output folder.
    QByteArray produced() const { return readAll(out.filePath(QStringLiteral("OBRAS.TXT"))); }

    // Compares the file with the stored one; QUORV8_UPDATE_GOLDEN=1 rewrites it.
    void expectGolden(const QString &golden)
    {
        // Fails before any rewrite, so an empty or absent file is never stored as the expected
        // one. The ASSERT ends only this helper, not the test.
        const QByteArray actual = produced();
        ASSERT_FALSE(actual.isEmpty());
        // With the variable set, the stored file is overwritten first, so the comparison below
        // passes against what was just written.
        if (qEnvironmentVariableIsSet("QUORV8_UPDATE_GOLDEN")) {
            QFile f(goldenPath(golden));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(actual);
        }
        EXPECT_EQ(actual, readAll(goldenPath(golden))) << golden.toStdString();
    }
};

TEST_F(Obras, ConsolidatedFirstBimesterMatchesStoredFile)
{
    // The service code 10000 does not fit its four positions: it is written
    // whole, and the check after writing reports the longer record.
    EXPECT_EQ(generate(0, 0), RunResult::WithErrors);
    expectGolden(QStringLiteral("OBRAS_bim1_consolidated.TXT"));
    ASSERT_EQ(ui.rows.size(), 1);
    EXPECT_EQ(ui.rows[0].name, QStringLiteral("OBRAS.TXT"));
    // Eleven records: the header, two works, three contracts, two follow-ups, two additives and
    // the trailer.
    EXPECT_EQ(ui.rows[0].lines, QStringLiteral("11"));
    EXPECT_EQ(ui.rows[0].state, FileState::WithErrors);
    // The entry names record type 2 at sequence 6, the sixth record. That is the overflowing
    // contract, one position longer than the 795 its type allows.
    EXPECT_EQ(fromCp1252(test::readAll(out.filePath(QStringLiteral("log_erro_OBRAS.dat")))),
              QStringLiteral("Registro:2 Sequência:6 Erro:4 Descrição do Erro: Informação do "
                             "Registro Inválida(Campo:TAMANHO DO REGISTRO: ESPERADO 795, "
                             "ENCONTRADO 796)\r\n"));

    // What the file holds, record type and identifiers.
    const QStringList records = recordsOf(produced());
    QStringList ids;
    // Type 1 records carry a six-digit work code and the others a four-digit code, so the
    // identifier is 7 or 5 characters long. The overflowing contract "210000…" shows as "21000",
    // and the trailer as "9" and four spaces.
    for (const QString &r : records)
        ids << r.left(r.startsWith(u'1') ? 7 : 5);
    // Contract 3 and follow-up 3 (March) and follow-up 4 (the year before) are absent. Additive 3,
    // dated 29 February, is kept.
    EXPECT_EQ(ids, QStringList({"0OBRA", "1000001", "1000002", "20001", "20002", "21000", "30001",
                                "30002", "40002", "40003", "9    "}));
}

// Entity 1 keeps work 1 and what hangs from it, and still fails on contract 10000. Entity 2 keeps
// only work 2 with its contract, follow-up and additive, and succeeds because the wide contract
// belongs to work 1.
TEST_F(Obras, OneEntityLeavesOutWhatBelongsToAnotherEntitysWorks)
{
    EXPECT_EQ(generate(1, 0), RunResult::WithErrors); // the service code 10000
    expectGolden(QStringLiteral("OBRAS_bim1_entity1.TXT"));
    const QStringList records = recordsOf(produced());
    ASSERT_EQ(records.size(), 7);
    EXPECT_TRUE(records[1].startsWith(QStringLiteral("1000001")));
    // A type 2 identifier is the contract code followed by its work's six-digit code: contract
    // 0001 of work 000001.
    EXPECT_TRUE(records[2].startsWith(QStringLiteral("20001000001")));
    EXPECT_TRUE(records[3].startsWith(QStringLiteral("210000000001")));
    EXPECT_TRUE(records[4].startsWith(QStringLiteral("300010001")));
    EXPECT_TRUE(records[5].startsWith(QStringLiteral("400030001")));
    // The trailer ends with the count of all seven records, header and trailer included, in ten
    // digits.
    EXPECT_EQ(records[6].right(10), QStringLiteral("0000000007"));

    EXPECT_EQ(generate(2, 0), RunResult::Success);
    const QStringList chamber = recordsOf(produced());
    ASSERT_EQ(chamber.size(), 6);
    EXPECT_TRUE(chamber[1].startsWith(QStringLiteral("1000002")));
    EXPECT_TRUE(chamber[2].startsWith(QStringLiteral("20002000002")));
    EXPECT_TRUE(chamber[3].startsWith(QStringLiteral("300020002")));
    EXPECT_TRUE(chamber[4].startsWith(QStringLiteral("400020002")));
    // The chamber's own court code and name head its file.
    EXPECT_EQ(chamber[0].mid(36, 4), QStringLiteral("0201"));
}

TEST_F(Obras, EmptyPeriodGivesHeaderAndTrailerOnly)
{
    // Index 4 covers September and October, and no row in the fixture falls there.
    EXPECT_EQ(generate(0, 4), RunResult::Success);
    expectGolden(QStringLiteral("OBRAS_bim5_empty.TXT"));
    const QStringList records = recordsOf(produced());
    ASSERT_EQ(records.size(), 2);
    // The trailer is the type, 149 spaces and a ten-digit count: 160 positions, the layout length
    // of type 9.
    EXPECT_EQ(records[1], u'9' + QString(149, u' ') + QStringLiteral("0000000002"));
    EXPECT_EQ(ui.rows.last().lines, QStringLiteral("2"));
}

TEST_F(Obras, SixthBimesterTakesNovemberAndDecember)
{
    EXPECT_EQ(generate(0, 5), RunResult::Success);
    const QStringList records = recordsOf(produced());
    ASSERT_EQ(records.size(), 4);
    // The header carries year 2012 and bimester 06. Only work 5 (December) and follow-up 5 (30
    // November) fall in the period, and the follow-up's date follows its own code and its
    // contract's code as dd/mm/yyyy.
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("0OBRAS     201206O")));
    EXPECT_TRUE(records[1].startsWith(QStringLiteral("1000005")));
    EXPECT_TRUE(records[2].startsWith(QStringLiteral("30005000130/11/2012")));
}

TEST_F(Obras, EveryRecordHasItsLayoutLength)
{
    ASSERT_EQ(generate(0, 0), RunResult::WithErrors);
    // Expected length per record type. QMap::value gives 0 for any other first character, so an
    // unknown record type fails.
    const QMap<QChar, int> lengths{{u'0', 160}, {u'1', 683}, {u'2', 795},
                                   {u'3', 530}, {u'4', 562}, {u'9', 160}};
    for (const QString &r : recordsOf(produced())) {
        // The service code 10000 does not fit its 4 positions.
        const int extra = r.startsWith(QStringLiteral("210000")) ? 1 : 0;
        EXPECT_EQ(r.size(), lengths.value(r.at(0)) + extra) << r.left(20).toStdString();
    }
}

TEST_F(Obras, ACityCodeThatIsNoNumberStopsTheFile)
{
    // Work 6 is dated July and falls in the fourth bimester, index 3, so only that run meets its
    // non-numeric city code.
    database().runScript(QStringLiteral(
        "INSERT INTO QUORV_OBRA (CODIGO, DESCRICAO, OBJETIVO, LOCALIZACAO, CODCIDADE, EMPRESA, "
        "MES, ANO) VALUES (6, 'PONTE', 'TRAVESSIA', 'RIO', '28A', 1, '07', '2012');"));
    // The run fails outright, unlike the too-wide contract, which still yields a file. The last
    // message names the column and the quoted value, and no OBRAS.TXT is left.
    EXPECT_EQ(generate(0, 3), RunResult::Failed);
    const QString last = ui.texts().last();
    EXPECT_TRUE(last.contains(QStringLiteral("CODCIDADE"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("\"28A\""))) << last.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("OBRAS.TXT"))));
    // The row is removed because the whole suite shares the database. The checks above are
    // EXPECTs, so this line runs even when they fail.
    database().runScript(QStringLiteral("DELETE FROM QUORV_OBRA WHERE CODIGO = 6;"));
}

} // namespace
