/*
 * Tests how MemTable saves and loads XML data-packet files, through saveToFile/loadFromFile and
 * through loadDataPacket/saveDataFile working on bytes. A table holding every field type must save
 * byte for byte as a golden file and load back the same, files in windows-1252 and in UTF-8 must
 * load to the same values whether or not their encoding is declared, and each load error must
 * carry the file name and the problem. Further tests cover a save that leaves an existing file
 * untouched when it fails, saving in index order while keeping filtered-out rows, and a change log
 * that loads as current values. The helpers below read and write raw bytes, so every file
 * comparison is exact.
 */
#include "core/data/memtable.h"
#include "core/data/xml_data_file.h"
#include "core/text/cp1252.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;

namespace
{

QString dataPath(const char *name)
{
    return QStringLiteral(QUORV8_TEST_DATA_DIR "/") + QLatin1String(name);
}

// If the file cannot be opened this records a failure that does not stop the test and returns an
// empty array, so the comparison that follows also fails.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return f.readAll();
}

// An ASSERT failing here returns only from this helper; the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

// Every field type, NULLs, markup characters, accents, negative amounts.
void fillAllTypes(MemTable &t)
{
    // CODIGO is marked required, so the golden round trip can check that the flag survives a save
    // and a load.
    FieldDef codigo("CODIGO", FieldType::Int32);
    codigo.required = true;
    // The last field name holds a space, and the two Fixed fields differ in width and decimals
    // (15,2 and 18,4).
    t.setFields({codigo,
                 {"PEQUENO", FieldType::Int16},
                 {"GRANDE", FieldType::Int64},
                 {"NOME", FieldType::String, 60},
                 {"VALOR", FieldType::Fixed, 15, 2},
                 {"TAXA", FieldType::Float},
                 {"DATA", FieldType::Date},
                 {"MOMENTO", FieldType::DateTime},
                 {"ATIVO", FieldType::Boolean},
                 {"OBS", FieldType::Memo},
                 {"VALOR ANTERIOR", FieldType::Fixed, 18, 4}});
    t.setParams({{"LCID", "1046"}});
    t.open();
    // The first row holds every markup character (& " < > ') that must be escaped inside an
    // attribute, plus a newline, a tab and a CRLF in the memo, and a time with 7 ms.
    t.appendRow({1, -5, Q_INT64_C(9000000000), QStringLiteral("Ação & \"aspas\" <tag> 'x' > y"),
                 QVariant::fromValue(dec("-1234.56")), 0.1, QDate(2012, 3, 15),
                 QDateTime(QDate(2012, 3, 15), QTime(14, 30, 5, 7)), true,
                 QStringLiteral("linha 1\nlinha 2\tfim\r\n"), QVariant::fromValue(dec("-0.0001"))});
    // The second row is NULL except for CODIGO, NOME (an empty string, which is not NULL) and a
    // small negative VALOR.
    t.appendRow(
        {2, {}, {}, QString(""), QVariant::fromValue(dec("-0.05")), {}, {}, {}, {}, {}, {}});
    // The third row holds limits: 32767 is the largest Int16, and ±9000000000 does not fit in 32
    // bits.
    t.appendRow({3, 32767, Q_INT64_C(-9000000000), QStringLiteral("São João d’Além"),
                 QVariant::fromValue(dec("0")), -2.5e-7, QDate(1999, 12, 31),
                 QDateTime(QDate(2000, 1, 1), QTime(0, 0)), false, QStringLiteral("Observação"),
                 QVariant::fromValue(dec("123456789.1234"))});
}

class XmlDataFileTest : public ::testing::Test
{
protected:
    std::unique_ptr<QTemporaryDir> dir{test::makeTempDir()};
    QString temp(const char *name) const { return dir->filePath(QLatin1String(name)); }
};

} // namespace

TEST_F(XmlDataFileTest, WritesEveryTypeAsTheGoldenFileAndReadsItBackIdentically)
{
    MemTable built;
    fillAllTypes(built);
    const QString first = temp("first.xml");
    built.saveToFile(first);
    const QByteArray golden = readBytes(dataPath("datapacket_all_types.xml"));
    // The saved bytes are printed on failure, so a difference from the golden file can be seen in
    // the test log.
    EXPECT_EQ(readBytes(first), golden) << readBytes(first).toStdString();

    MemTable loaded;
    loaded.loadFromFile(dataPath("datapacket_all_types.xml"));
    ASSERT_EQ(loaded.fieldCount(), built.fieldCount());
    for (int i = 0; i < built.fieldCount(); ++i) {
        EXPECT_EQ(loaded.fieldDef(i).name, built.fieldDef(i).name);
        EXPECT_EQ(loaded.fieldDef(i).type, built.fieldDef(i).type) << i;
        EXPECT_EQ(loaded.fieldDef(i).decimals, built.fieldDef(i).decimals) << i;
    }
    EXPECT_TRUE(loaded.fieldDef(0).required);
    ASSERT_EQ(loaded.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int f = 0; f < built.fieldCount(); ++f) {
            const QVariant a = built.valueAt(r, f), b = loaded.valueAt(r, f);
            EXPECT_EQ(isNullValue(a), isNullValue(b)) << r << "," << f;
            // Values are compared with compareFieldValues by field type and not as QVariants, so a
            // value that comes back in another representation still counts as equal.
            EXPECT_EQ(compareFieldValues(built.fieldDef(f).type, a, b), 0)
                << r << "," << f << ": " << fieldValueText(built.fieldDef(f), a).toStdString()
                << " vs " << fieldValueText(built.fieldDef(f), b).toStdString();
        }
    }
    // An empty text is a value, not NULL.
    loaded.moveTo(1);
    EXPECT_FALSE(loaded.fieldByName("NOME").isNull());
    EXPECT_TRUE(loaded.fieldByName("TAXA").isNull());

    const QString second = temp("second.xml");
    loaded.saveToFile(second);
    // Saving the loaded table again reproduces the golden bytes, so writing and reading are exact
    // inverses for these types.
    EXPECT_EQ(readBytes(second), golden);
}

TEST_F(XmlDataFileTest, ReadsAHandMadeWindows1252FileWithoutDeclaredEncoding)
{
    // The bytes really are ANSI: "Í" of LÍQUIDA would be two bytes in UTF-8.
    const QByteArray raw = readBytes(dataPath("statement_cp1252.xml"));
    // Guards that the data file's bytes are single-byte encoded, since the test is meant to cover
    // that case.
    ASSERT_TRUE(raw.contains("Emiss\xE3o"));

    MemTable t;
    t.loadFromFile(dataPath("statement_cp1252.xml"));
    EXPECT_EQ(t.fileName(), dataPath("statement_cp1252.xml"));
    ASSERT_EQ(t.recordCount(), 3);
    // VALOR keeps its width and decimals, and LINHARN keeps its width of 5, from the file's
    // metadata.
    const FieldDef &valor = t.fieldDef(t.checkedFieldIndex("VALOR"));
    EXPECT_EQ(valor.type, FieldType::Fixed);
    EXPECT_EQ(valor.size, 15);
    EXPECT_EQ(valor.decimals, 2);
    EXPECT_EQ(t.fieldDef(t.checkedFieldIndex("LINHARN")).size, 5);
    EXPECT_TRUE(t.fieldDef(0).required);
    const QList<std::pair<QString, QString>> params = {
        {"DEFAULT_ORDER", "1"}, {"PRIMARY_KEY", "1"}, {"LCID", "1046"}};
    // The params are kept in the order they appear in the file.
    EXPECT_EQ(t.params(), params);

    t.first();
    EXPECT_EQ(t.fieldByName("SEQ").asInt(), 1);
    // Field names are matched without regard to case, and a number field reads as text "5".
    EXPECT_EQ(t.fieldByName("linharn").asString(), "5");
    EXPECT_EQ(t.fieldByName("VALOR").asDecimal(), dec("1234567.89"));
    // asString of a Fixed field keeps the declared two decimals, as in "1234567.89".
    EXPECT_EQ(t.fieldByName("VALOR").asString(), "1234567.89");
    EXPECT_DOUBLE_EQ(t.fieldByName("EXER_ANT").asDouble(), 1500.5);
    EXPECT_EQ(t.fieldByName("DTEMISSAO").asDate(), QDate(2012, 3, 15));
    EXPECT_EQ(t.fieldByName("GERADO").asDateTime(),
              QDateTime(QDate(2012, 3, 15), QTime(14, 30, 5)));
    EXPECT_TRUE(t.fieldByName("CONSOLIDADO").asBool());
    EXPECT_EQ(t.fieldByName("OBS").asString(), QStringLiteral("Emissão & conferência"));

    t.next();
    EXPECT_EQ(t.fieldByName("DESCRICAO").asString(),
              QStringLiteral("  Dedução de Receita p/ Formação do FUNDEB"));
    EXPECT_EQ(t.fieldByName("VALOR").asDecimal(), dec("-98765.40"));
    EXPECT_EQ(t.fieldByName("VALOR").asString(), "-98765.40");
    EXPECT_TRUE(t.fieldByName("EXER_ANT").isNull());
    // A NULL field reads as 0 through asDouble, while isNull still reports it as NULL.
    EXPECT_EQ(t.fieldByName("EXER_ANT").asDouble(), 0);
    EXPECT_EQ(t.fieldByName("GERADO").asDateTime(),
              QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59, 999)));
    EXPECT_FALSE(t.fieldByName("CONSOLIDADO").asBool());

    t.next();
    EXPECT_EQ(t.fieldByName("DESCRICAO").asString(),
              QStringLiteral("Transferências \"Correntes\" <União>"));
    EXPECT_TRUE(t.fieldByName("LINHARN").isNull());
    EXPECT_TRUE(t.fieldByName("DTEMISSAO").isNull());
    EXPECT_DOUBLE_EQ(t.fieldByName("EXER_ANT").asDouble(), -0.25);
}

TEST_F(XmlDataFileTest, ReadsTheSameContentInUtf8AndKeepsItsFieldsOnSave)
{
    MemTable ansi, utf8;
    ansi.loadFromFile(dataPath("statement_cp1252.xml"));
    utf8.loadFromFile(dataPath("statement_utf8.xml"));
    ASSERT_EQ(utf8.recordCount(), ansi.recordCount());
    for (int r = 0; r < ansi.recordCount(); ++r)
        for (int f = 0; f < ansi.fieldCount(); ++f)
            EXPECT_EQ(fieldValueText(ansi.fieldDef(f), ansi.valueAt(r, f)),
                      fieldValueText(utf8.fieldDef(f), utf8.valueAt(r, f)));

    // Saved and read again: same fields (widths, memo subtype, params), same rows.
    const QString copy = temp("copy.xml");
    ansi.saveToFile(copy);
    const QByteArray saved = readBytes(copy);
    // A memo is saved as bin.hex with SUBTYPE Text and WIDTH 1, whatever width it was loaded with.
    EXPECT_TRUE(saved.contains("<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" "
                               "WIDTH=\"1\"/>"));
    EXPECT_TRUE(saved.contains("<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1046\"/>"));
    EXPECT_TRUE(saved.contains("VALOR=\"-98765.40\""));
    // The copy is written in UTF-8 even though it was loaded from a windows-1252 file.
    EXPECT_TRUE(saved.contains(QStringLiteral("Dedução").toUtf8()));
    MemTable again;
    again.loadFromFile(copy);
    again.saveToFile(temp("copy2.xml"));
    // Loading the copy and saving it again gives the same bytes, so a save followed by a load
    // changes nothing.
    EXPECT_EQ(readBytes(temp("copy2.xml")), saved);
}

TEST_F(XmlDataFileTest, DecodesByDeclarationOrByContent)
{
    const QString text = QStringLiteral("Ação São João – €");
    // Minimal packet whose only value is "@", replaced in each case by the encoded test text.
    const QByteArray body = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" "
                            "fieldtype=\"string\" WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA>"
                            "<ROWDATA><ROW N=\"@\"/></ROWDATA></DATAPACKET>";
    struct Case {
        const char *label;
        QByteArray declaration;
        QByteArray value;
    };
    // "€" and "–" have code points in windows-1252 but not in ISO-8859-1, yet the ISO-8859-1 case
    // expects them back, so that declaration must be read as windows-1252.
    const Case cases[] = {
        {"utf-8, no declaration", "<?xml version=\"1.0\"?>", text.toUtf8()},
        {"ansi, no declaration", "<?xml version=\"1.0\" standalone=\"yes\"?>", toCp1252(text)},
        {"no declaration at all", "", toCp1252(text)},
        {"utf-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", text.toUtf8()},
        {"windows-1252 declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
         toCp1252(text)},
        {"iso-8859-1 declared", "<?xml version='1.0' encoding='ISO-8859-1'?>", toCp1252(text)},
        {"utf-8 bom", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", text.toUtf8()},
    };
    for (const Case &c : cases) {
        QByteArray bytes = c.declaration + body;
        bytes.replace("@", c.value);
        MemTable t;
        // A failing case is reported with its label and the loop goes on to the next one.
        try {
            loadDataPacket(t, bytes, QStringLiteral("x.xml"));
        } catch (const DataError &e) {
            ADD_FAILURE() << c.label << ": " << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(t.fieldByName("N").asString(), text) << c.label;
    }

    // A declaration is honoured: ANSI bytes declared UTF-8 are refused.
    QByteArray lying = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body;
    lying.replace("@", toCp1252(text));
    MemTable t;
    EXPECT_THROW(loadDataPacket(t, lying, QStringLiteral("x.xml")), DataFileError);
}

TEST_F(XmlDataFileTest, FailuresNameTheFileAndTheProblem)
{
    const QByteArray good = readBytes(dataPath("statement_utf8.xml"));
    struct Case {
        const char *label;
        QByteArray bytes;
        QString expected; // part of the message besides the file name
    };
    // Cuts the file 30 bytes into the row with SEQ 2, and the newline added after <ROWDATA> sets
    // the line that the expected message names.
    QByteArray truncated = good.left(good.indexOf("<ROW RowState=\"4\" SEQ=\"2\"") + 30);
    truncated.replace("<ROWDATA>", "<ROWDATA>\n");
    QByteArray unknownType = good;
    // The replaced r8 type belongs to EXER_ANT, since the expected message names that field.
    unknownType.replace("fieldtype=\"r8\"", "fieldtype=\"currency\"");
    QByteArray badValue = good;
    badValue.replace("SEQ=\"2\"", "SEQ=\"dois\"");
    QByteArray badDate = good;
    // Month 13 is not a valid date.
    badDate.replace("DTEMISSAO=\"20111231\"", "DTEMISSAO=\"20111331\"");
    // Spellings a number parser takes for a float, that no amount is.
    auto amount = [&good](const char *value) {
        QByteArray bytes = good;
        bytes.replace("EXER_ANT=\"-0.25\"", QByteArray("EXER_ANT=\"") + value + '"');
        return bytes;
    };
    const Case cases[] = {
        {"NaN", amount("NaN"), QStringLiteral("valor \"NaN\" inválido para o campo EXER_ANT")},
        {"inf", amount("inf"), QStringLiteral("valor \"inf\" inválido para o campo EXER_ANT")},
        {"-inf", amount("-inf"), QStringLiteral("valor \"-inf\" inválido para o campo EXER_ANT")},
        {"Infinity", amount("Infinity"),
         QStringLiteral("valor \"Infinity\" inválido para o campo EXER_ANT")},
        {"malformed", truncated, QStringLiteral("XML inválido na linha 2")},
        {"unknown type", unknownType,
         QStringLiteral("tipo de campo \"currency\" desconhecido (campo EXER_ANT)")},
        {"bad integer", badValue, QStringLiteral("valor \"dois\" inválido para o campo SEQ")},
        {"bad date", badDate, QStringLiteral("valor \"20111331\" inválido para o campo DTEMISSAO")},
        {"not a data packet", "<?xml version=\"1.0\"?><html><body/></html>",
         QStringLiteral("DATAPACKET")},
        {"empty", " \n", QStringLiteral("arquivo vazio")},
        {"no fields", "<DATAPACKET><ROWDATA/></DATAPACKET>", QStringLiteral("METADATA")},
    };
    // Every broken version is written to the same path, and the thrown error must name that path
    // both in fileName() and in the message; the table must not be left open.
    for (const Case &c : cases) {
        const QString path = temp("broken.xml");
        writeBytes(path, c.bytes);
        MemTable t;
        try {
            t.loadFromFile(path);
            ADD_FAILURE() << c.label << ": loaded";
        } catch (const DataFileError &e) {
            EXPECT_EQ(e.fileName(), path) << c.label;
            EXPECT_TRUE(e.message().contains(path)) << c.label;
            EXPECT_TRUE(e.message().contains(c.expected))
                << c.label << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(t.isOpen()) << c.label;
    }

    const QString missing = temp("RREO_ANX6.XML");
    MemTable t;
    try {
        t.loadFromFile(missing);
        ADD_FAILURE() << "missing file loaded";
    } catch (const DataFileError &e) {
        // The whole message is checked, so its format for a missing file is fixed.
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Erro no arquivo de dados \"%1\": arquivo não encontrado").arg(missing));
    }
}

TEST_F(XmlDataFileTest, MissingFieldsNameTheFile)
{
    MemTable t;
    t.loadFromFile(dataPath("statement_utf8.xml"));
    // Required names are matched without regard to case, as fieldByName does.
    EXPECT_NO_THROW(t.requireFields({"SEQ", "linharn", "VALOR"}));
    try {
        // The error names the first required field that is missing.
        t.requireFields({"SEQ", "BIMESTRE"});
        ADD_FAILURE() << "no error";
    } catch (const DataFileError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro no arquivo de dados \"%1\": campo \"BIMESTRE\" "
                                              "não encontrado")
                                   .arg(dataPath("statement_utf8.xml")));
    }
    EXPECT_THROW(t.fieldByName("unidade"), DataFileError);
}

TEST_F(XmlDataFileTest, SavingReplacesTheFileOnlyWhenComplete)
{
    const QString path = temp("out.xml");
    writeBytes(path, "previous");
    MemTable empty; // no fields: nothing to write
    // A table without fields cannot be saved, and the file already at the path keeps its bytes.
    EXPECT_THROW(saveDataFile(empty, path), DataFileError);
    EXPECT_EQ(readBytes(path), QByteArray("previous"));

    MemTable t;
    fillAllTypes(t);
    // A folder that does not exist is not created; the save throws.
    EXPECT_THROW(t.saveToFile(dir->filePath("no/such/dir/out.xml")), DataFileError);
}

TEST_F(XmlDataFileTest, SavesInIndexOrderWithoutDeletedOrFilteredOutRowsLost)
{
    MemTable t;
    t.setFields({{"SEQ", FieldType::Int32}, {"NOME", FieldType::String, 10}});
    t.open();
    t.appendRow({3, "c"});
    t.appendRow({1, "a"});
    t.appendRow({2, "b"});
    t.appendRow({4, "d"});
    // With an index on SEQ and the filter SEQ > 2 active, first() goes to SEQ 3, the lowest SEQ
    // that passes the filter, and that row is removed.
    t.setIndexFieldNames("SEQ");
    t.setFilter("SEQ > 2");
    t.setFiltered(true);
    t.first();
    t.remove(); // SEQ 3
    const QString path = temp("ordered.xml");
    t.saveToFile(path);
    MemTable back;
    back.loadFromFile(path);
    QList<int> seqs;
    for (back.first(); !back.eof(); back.next())
        seqs.append(int(back.fieldByName("SEQ").asInt()));
    // The save writes rows in index order and keeps the filtered-out rows 1 and 2, dropping only
    // the removed row.
    EXPECT_EQ(seqs, (QList<int>{1, 2, 4}));
}

TEST_F(XmlDataFileTest, APendingChangeLogInTheFileLoadsAsTheCurrentValues)
{
    // The row with RowState 8 carries only NOME, and its value replaces that of the row before it;
    // the row with RowState 2 must not appear after loading.
    const QByteArray bytes =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"SEQ\" fieldtype=\"i4\"/><FIELD attrname=\"NOME\" fieldtype=\"string\" "
        "WIDTH=\"10\"/></FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 8 4 1 0\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"1\" SEQ=\"1\" NOME=\"antes\"/><ROW RowState=\"8\" NOME=\"depois\"/>"
        "<ROW RowState=\"2\" SEQ=\"2\" NOME=\"excluido\"/>"
        "<ROW RowState=\"4\" SEQ=\"3\" NOME=\"novo\"/><ROW SEQ=\"4\" NOME=\"igual\"/>"
        "</ROWDATA></DATAPACKET>";
    MemTable t;
    loadDataPacket(t, bytes, QStringLiteral("log.xml"));
    QStringList rows;
    for (t.first(); !t.eof(); t.next())
        rows.append(t.fieldByName("SEQ").asString() + u'=' + t.fieldByName("NOME").asString());
    EXPECT_EQ(rows, (QStringList{"1=depois", "3=novo", "4=igual"}));
    // No changes are left pending after the load: the log's rows become plain current values.
    EXPECT_EQ(t.changeCount(), 0);
}
