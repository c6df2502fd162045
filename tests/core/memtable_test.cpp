/*
 * Tests MemTable, an in-memory table reached through a cursor. Fields are defined while the table
 * is closed; after open, rows come in either through appendRow or through append, setValue and
 * post. setIndexFieldNames orders the rows the cursor sees, and a filter hides rows without
 * removing them. Edits, deletions and insertions are logged against the values as first filled;
 * cancelUpdates rolls them back and mergeChangeLog accepts them. Close forgets the index but keeps
 * the filter, and loading a file forgets the index as well.
 */
#include "core/data/memtable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace quorv8;

namespace
{

// Builds a Decimal from Latin-1 text, so expected values are exact.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

// The values of one field over the visible rows, walking the cursor.
QStringList column(MemTable &t, const QString &field)
{
    QStringList out;
    // Walks from first until eof. A null value is written as "null" so it can be told apart from
    // an empty string.
    for (t.first(); !t.eof(); t.next())
        out.append(t.fieldByName(field).isNull() ? QStringLiteral("null")
                                                 : t.fieldByName(field).asString());
    return out;
}

// Turns string literals into a QStringList for comparisons.
template <class... T> QStringList list(T... items)
{
    return QStringList{QString::fromUtf8(items)...};
}

} // namespace

TEST(MemTableCursor, WalksEveryRowOnceAndReportsEofOnEmptyTables)
{
    MemTable t;
    t.setFields({{"N", FieldType::Int32}});
    t.open();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    // On an empty table recNo is -1 and fields read as null.
    EXPECT_EQ(t.recNo(), -1);
    EXPECT_TRUE(t.fieldByName("N").isNull());
    t.next();
    EXPECT_TRUE(t.eof());

    for (int i = 1; i <= 3; ++i)
        t.appendRow({i});
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(column(t, "N"), list("1", "2", "3"));
    // At the end the cursor stays on the last row.
    EXPECT_TRUE(t.eof());
    // After the walk eof is true, yet the cursor still reads the last row, 3.
    EXPECT_EQ(t.fieldByName("N").asInt(), 3);
    t.last();
    t.prior();
    EXPECT_EQ(t.fieldByName("N").asInt(), 2);
    EXPECT_TRUE(t.moveTo(0));
    // moveTo takes zero-based row numbers and returns false past the end. valueAt returns an
    // invalid QVariant for a missing row.
    EXPECT_FALSE(t.moveTo(3));
    EXPECT_EQ(t.valueAt(2, 0).toInt(), 3);
    EXPECT_FALSE(t.valueAt(3, 0).isValid());
}

TEST(MemTableFields, UnknownFieldsAreNamedInTheError)
{
    MemTable t;
    t.setObjectName("CdsXML");
    t.setFields({{"SEQ", FieldType::Int32}, {"Descricao", FieldType::String, 150}});
    t.open();
    // Field lookup ignores case and surrounding spaces.
    EXPECT_EQ(t.fieldIndex("descricao"), 1);
    EXPECT_EQ(t.fieldIndex(" SEQ "), 0);
    try {
        t.fieldByName("VALOR01");
        ADD_FAILURE();
    } catch (const DataError &e) {
        // The error message names both the field and the table's object name.
        EXPECT_EQ(e.message(), QStringLiteral("Campo \"VALOR01\" não encontrado na tabela CdsXML"));
    }
    // An index that names an unknown field is refused.
    EXPECT_THROW(t.setIndexFieldNames("SEQ;TIPO"), DataError);
    // Fields cannot be redefined while the table is open. Once it is closed, two names that differ
    // only in case are rejected.
    EXPECT_THROW(t.setFields({{"A", FieldType::Int32}}), DataError); // open
    t.close();
    EXPECT_THROW(t.setFields({{"A", FieldType::Int32}, {"a", FieldType::String}}), DataError);
}

TEST(MemTableFields, ValuesTakeTheFieldsTypes)
{
    MemTable t;
    t.setFields({{"I", FieldType::Int32},
                 {"P", FieldType::Int16},
                 {"V", FieldType::Fixed, 15, 2},
                 {"F", FieldType::Float},
                 {"D", FieldType::Date},
                 {"S", FieldType::String, 10},
                 {"B", FieldType::Boolean}});
    t.open();
    t.append();
    struct Case {
        const char *field;
        QVariant in;
        QString text; // asString afterwards
    };
    // Each case writes a value through setValue and reads it back as text. This shows the
    // conversion done on the way in: numbers from trimmed text, comma decimals, ISO and dd/MM/yyyy
    // dates, and S read as true.
    const Case cases[] = {
        {"I", QStringLiteral(" 42 "), "42"},
        {"I", 7.0, "7"},
        {"I", QVariant::fromValue(dec("12.00")), "12"},
        {"I", QString(""), ""}, // blank text clears a number
        {"V", QStringLiteral("12,5"), "12.50"},
        {"V", 0.125, "0.13"}, // half away from zero, not the binary double's 0.12
        {"V", -0.125, "-0.13"},
        {"V", 3, "3.00"},
        {"V", QVariant::fromValue(dec("-1.005")), "-1.01"},
        {"F", QStringLiteral("1,5"), "1.5"},
        {"F", QVariant::fromValue(dec("2.25")), "2.25"},
        {"D", QStringLiteral("15/03/2012"), "15/03/2012"},
        {"D", QStringLiteral("2012-03-15"), "15/03/2012"},
        {"D", QDateTime(QDate(2012, 3, 15), QTime(10, 0)), "15/03/2012"},
        {"S", 12, "12"},
        {"S", QVariant::fromValue(dec("1.50")), "1.50"},
        {"B", QStringLiteral("S"), "True"},
        {"B", 0, "False"},
    };
    for (const Case &c : cases) {
        t.setValue(c.field, c.in);
        EXPECT_EQ(t.fieldByName(c.field).asString(), c.text)
            << c.field << " " << c.in.toString().toStdString();
    }
    // Each value fails to fit its field: text that is not a number, a fraction for an integer,
    // 40000 for a 16-bit field, a malformed number, an impossible date, an unknown boolean word,
    // and 16 digits for a field of 15. Every error message must name the field.
    const std::pair<const char *, QVariant> bad[] = {
        {"I", QStringLiteral("doze")},
        {"I", 1.5},
        {"P", 40000},
        {"V", QStringLiteral("1.2.3")},
        {"D", QStringLiteral("31/02/2012")},
        {"B", QStringLiteral("talvez")},
        {"V", QStringLiteral("1234567890123456")},
    };
    for (const auto &[field, value] : bad) {
        try {
            t.setValue(field, value);
            ADD_FAILURE() << field << " took " << value.toString().toStdString();
        } catch (const DataError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(field))) << e.message().toStdString();
        }
    }
    t.setValue("V", QStringLiteral("10.10"));
    // 10.10 is stored as a fixed value equal to 10.1, and asInt drops the fraction.
    EXPECT_EQ(t.fieldByName("V").asDecimal(), dec("10.1"));
    EXPECT_DOUBLE_EQ(t.fieldByName("V").asDouble(), 10.1);
    EXPECT_EQ(t.fieldByName("V").asInt(), 10);
    t.setValue("S", QStringLiteral("abc"));
    // Text that is not a number cannot be read as an integer or a decimal.
    EXPECT_THROW(t.fieldByName("S").asInt(), DataError);
    EXPECT_THROW(t.fieldByName("S").asDecimal(), DataError);
}

TEST(MemTableIndex, OrdersStablyByTheIndexFieldsAndCloseForgetsThem)
{
    MemTable t;
    t.setFields({{"LINHA", FieldType::Int32}, {"NOME", FieldType::String, 10}});
    t.open();
    t.appendRow({2, "b"});
    t.appendRow({1, "z"});
    t.appendRow({2, "a"});
    t.appendRow({{}, "n"});
    t.appendRow({1, "a"});
    t.appendRow({2, "b"});
    t.appendRow({10, "c"});
    EXPECT_EQ(column(t, "NOME"), list("b", "z", "a", "n", "a", "b", "c"));

    // With LINHA as the index, null sorts first, numbers sort as numbers, and ties keep the order
    // in which they were added.
    t.setIndexFieldNames("LINHA");
    // NULL first; numbers as numbers (10 after 2); ties in the order added.
    EXPECT_EQ(column(t, "LINHA"), list("null", "1", "1", "2", "2", "2", "10"));
    EXPECT_EQ(column(t, "NOME"), list("n", "z", "a", "b", "a", "b", "c"));

    // The index list is split on semicolons, and spaces and case in the names are ignored.
    t.setIndexFieldNames("linha; nome");
    EXPECT_EQ(column(t, "NOME"), list("n", "a", "z", "a", "b", "b", "c"));

    // A posted row goes to its place in the index.
    t.append();
    t.setValue("LINHA", 1);
    t.setValue("NOME", "m");
    t.post();
    // With the index LINHA;NOME, the new row (1, m) lands right after (1, a), at zero-based
    // position 2.
    EXPECT_EQ(t.recNo(), 2);
    t.first();
    t.edit();
    // The first row is the null one. Giving it 3 moves it behind the three 2s, to position 6, and
    // the cursor follows it.
    t.setValue("LINHA", 3); // the NULL row moves behind the 2s
    t.post();
    EXPECT_EQ(t.fieldByName("NOME").asString(), "n");
    EXPECT_EQ(t.recNo(), 6);
    EXPECT_EQ(column(t, "NOME"), list("a", "m", "z", "a", "b", "b", "n", "c"));

    // Rows filled into an indexed table take their places too.
    t.appendRow({0, "zero"});
    t.appendRow({2, "a2"});
    t.first();
    EXPECT_EQ(t.fieldByName("NOME").asString(), "zero");

    // close forgets the index, so after reopening, rows stay in the order they were added.
    t.close();
    EXPECT_EQ(t.indexFieldNames(), QString());
    t.open();
    t.appendRow({2, "x"});
    t.appendRow({1, "y"});
    EXPECT_EQ(column(t, "NOME"), list("x", "y"));
}

TEST(MemTableIndex, ALaterFileIsNotOrderedByAnEarlierFilesIndex)
{
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    MemTable a;
    a.setFields({{"LINHARN", FieldType::Int32}});
    a.open();
    for (int n : {3, 1, 2})
        a.appendRow({n});
    a.saveToFile(dir->filePath("a.xml"));

    MemTable t;
    t.loadFromFile(dir->filePath("a.xml"));
    t.setIndexFieldNames("LINHARN");
    EXPECT_EQ(column(t, "LINHARN"), list("1", "2", "3"));
    // Loading a file also clears the index, so the file's own row order is shown again.
    t.loadFromFile(dir->filePath("a.xml"));
    EXPECT_EQ(t.indexFieldNames(), QString());
    EXPECT_EQ(column(t, "LINHARN"), list("3", "1", "2"));
}

TEST(MemTableSearch, FindKeySearchesTheIndexWithValuesOfAnyForm)
{
    MemTable t;
    t.setFields({{"LINHARN", FieldType::Int32},
                 {"COL", FieldType::String, 5},
                 {"V", FieldType::Fixed, 15, 2}});
    t.open();
    t.appendRow({13, "b", 1});
    t.appendRow({5, "b", 2});
    t.appendRow({11, "a", 3});
    t.appendRow({5, "a", 4});
    t.appendRow({5, "b", 5});
    // findKey needs an index and throws when there is none.
    EXPECT_THROW(t.findKey({5}), DataError); // no index

    t.setIndexFieldNames("LINHARN;COL");
    EXPECT_TRUE(t.findKey({QStringLiteral("11")})); // a line number as text
    EXPECT_EQ(t.fieldByName("V").asInt(), 3);
    // With only the first index field given, findKey lands on the first of the equal keys. Here
    // that is the row with V 4, since (5, a) sorts before (5, b).
    EXPECT_TRUE(t.findKey({5})); // first of the equal keys
    EXPECT_EQ(t.fieldByName("V").asInt(), 4);
    EXPECT_TRUE(t.findKey({5, "b"}));
    EXPECT_EQ(t.fieldByName("V").asInt(), 2);
    EXPECT_FALSE(t.findKey({12}));
    // A failed search leaves the cursor where it was.
    EXPECT_EQ(t.fieldByName("V").asInt(), 2); // cursor stays
    EXPECT_FALSE(t.findKey({5, "c"}));
    EXPECT_FALSE(t.findKey({14}));
    // The key must convert to the index field's type, and it may not hold more values than the
    // index has fields.
    EXPECT_THROW(t.findKey({QStringLiteral("cinco")}), DataError);
    EXPECT_THROW(t.findKey({5, "a", 1, 2}), DataError);
}

TEST(MemTableSearch, LocateFindsTheFirstMatchInViewOrder)
{
    MemTable t;
    t.setFields({{"Tipo", FieldType::String, 2},
                 {"Total", FieldType::Float},
                 {"Nome", FieldType::String, 20}});
    t.open();
    t.appendRow({"1", 10.0, "Pessoal Ativo"});
    t.appendRow({"11", 20.0, "pessoal inativo"});
    t.appendRow({"2", 30.0, "Outras"});
    t.appendRow({{}, 40.0, "Sem tipo"});
    // locate searches in view order and stops at the first match. A null QVariant matches a null
    // field.
    EXPECT_TRUE(t.locate("Tipo", "2"));
    EXPECT_DOUBLE_EQ(t.fieldByName("Total").asDouble(), 30);
    EXPECT_TRUE(t.locate("TIPO", 11)); // a number for a text field
    EXPECT_DOUBLE_EQ(t.fieldByName("Total").asDouble(), 20);
    EXPECT_FALSE(t.locate("Tipo", "3"));
    EXPECT_DOUBLE_EQ(t.fieldByName("Total").asDouble(), 20);
    EXPECT_TRUE(t.locate("Tipo", QVariant()));
    EXPECT_DOUBLE_EQ(t.fieldByName("Total").asDouble(), 40);
    // Several fields take a semicolon list, with one value per field.
    EXPECT_TRUE(t.locate("Tipo;Total", {"1", 10}));
    EXPECT_FALSE(t.locate("Nome", "PESSOAL INATIVO"));
    EXPECT_TRUE(t.locate("Nome", "PESSOAL INATIVO", MemTable::CaseInsensitive));
    // PartialKey matches a prefix. The first row already matches case-insensitively, so recNo is
    // 0.
    EXPECT_TRUE(t.locate("Nome", "pessoal", MemTable::CaseInsensitive | MemTable::PartialKey));
    EXPECT_EQ(t.recNo(), 0);
}

TEST(MemTableFilter, ExpressionsSelectTheExpectedRows)
{
    MemTable t;
    t.setFields({{"CODRE", FieldType::String, 20},
                 {"NORDE", FieldType::String, 1},
                 {"LINHARN", FieldType::String, 5},
                 {"SEQ", FieldType::Int32},
                 {"VALOR", FieldType::Fixed, 15, 2},
                 {"DATA", FieldType::Date},
                 {"ATIVO", FieldType::Boolean}});
    t.open();
    t.appendRow({"9.1.0", "M", "5", 10, "100.50", QDate(2012, 1, 15), true});
    t.appendRow({"1.1.2", "m", "05", 20, "-3", QDate(2012, 2, 1), false});
    t.appendRow({"9_2", "A", "12", 30, "0", {}, {}});
    t.appendRow({"19.0", {}, {}, 40, {}, QDate(2011, 12, 31), true});
    t.appendRow({"O'Brien", "M", "5a", 50, "7.25", QDate(2012, 6, 30), false});

    struct Case {
        const char *filter;
        QStringList seqs;
    };
    // The cases cover LIKE with % and _, case-sensitive string equality, and numbers compared with
    // text fields and text with number fields (5 matches both "5" and "05"). They also cover AND
    // binding tighter than OR, NULL comparing false, NOT of NULL being true, IS NULL, IN lists,
    // doubled quotes, bracketed names, dates written two ways, and the empty filter keeping every
    // row.
    const Case cases[] = {
        {" CODRE LIKE '9%' ", list("10", "30")},
        {"CODRE LIKE '%.0'", list("10", "40")},
        {"CODRE LIKE '_.1%'", list("10", "20")},
        {"CODRE LIKE '9_2'", list("30")},
        {"CODRE NOT LIKE '9%'", list("20", "40", "50")},
        {"NORDE = 'M'", list("10", "50")},
        {"norde='M'", list("10", "50")},
        {"LINHARN = 5", list("10", "20")},
        {"LINHARN = '5'", list("10")},
        {"SEQ = 30", list("30")},
        {"SEQ <> 30", list("10", "20", "40", "50")},
        {"SEQ != 30", list("10", "20", "40", "50")},
        {"SEQ = '30'", list("30")},
        {"SEQ >= 30 AND SEQ < 50", list("30", "40")},
        {"SEQ <= 20 or SEQ > 40", list("10", "20", "50")},
        {"NOT (SEQ < 20 OR SEQ > 40)", list("20", "30", "40")},
        {"(NORDE = 'M') AND (SEQ > 10)", list("50")},
        {"NORDE = 'M' OR NORDE = 'A' AND SEQ > 40", list("10", "50")},
        {"VALOR > 0", list("10", "50")},
        {"VALOR = 100.5", list("10")},
        {"VALOR <= -3", list("20")},
        {"VALOR = 0", list("30")},
        {"NORDE IS NULL", list("40")},
        {"VALOR IS NOT NULL AND NOT ATIVO", list("20", "30", "50")}, // NOT of NULL is true
        {"NORDE <> 'M'", list("20", "30")},                          // NULL compares false
        {"DATA < '2012-01-01'", list("40")},
        {"DATA >= '15/01/2012' AND DATA <= '01/02/2012'", list("10", "20")},
        {"ATIVO", list("10", "40")},
        {"ATIVO = FALSE", list("20", "50")},
        {"CODRE = 'O''Brien'", list("50")},
        {"NORDE IN ('A', 'm')", list("20", "30")},
        {"SEQ NOT IN (10, 20, 30)", list("40", "50")},
        {"[SEQ] = 40", list("40")},
        {"", list("10", "20", "30", "40", "50")},
    };
    for (const Case &c : cases) {
        t.setFilter(QString::fromUtf8(c.filter));
        t.setFiltered(true);
        EXPECT_EQ(column(t, "SEQ"), c.seqs) << c.filter;
        EXPECT_EQ(t.recordCount(), c.seqs.size()) << c.filter;
        t.setFiltered(false);
        // Turning the filter off shows all five rows again.
        EXPECT_EQ(t.recordCount(), 5);
    }

    // With case-insensitive filtering, NORDE = 'M' also matches the lower-case m.
    t.setFilterCaseInsensitive(true);
    t.setFilter("NORDE = 'M'");
    t.setFiltered(true);
    EXPECT_EQ(column(t, "SEQ"), list("10", "20", "50"));
}

TEST(MemTableFilter, BadExpressionsAreRefusedAndKeepThePreviousFilter)
{
    MemTable t;
    t.setFields({{"SEQ", FieldType::Int32}, {"NOME", FieldType::String, 10}});
    t.open();
    t.appendRow({1, "a"});
    t.appendRow({2, "b"});
    t.setFilter("SEQ = 2");
    t.setFiltered(true);
    // Each bad expression throws and leaves the previous filter, SEQ = 2, in effect.
    const char *bad[] = {"SEQ = ",   "NOME LIKE 'a", "SEQ = 1 1",   "(SEQ = 1",
                         "SEQ == 1", "SEQ IS 1",     "SEQ = 1 AND", "# = 1"};
    for (const char *f : bad) {
        try {
            t.setFilter(QString::fromLatin1(f));
            ADD_FAILURE() << f;
        } catch (const DataError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Expressão de filtro inválida")))
                << e.message().toStdString();
        }
        EXPECT_EQ(t.filter(), "SEQ = 2");
        EXPECT_EQ(column(t, "SEQ"), list("2"));
    }
    try {
        // A filter that names an unknown field is refused too, and the message names that field.
        t.setFilter("LINHARN = 5");
        ADD_FAILURE();
    } catch (const DataError &e) {
        EXPECT_TRUE(e.message().contains("LINHARN")) << e.message().toStdString();
    }
}

TEST(MemTableFilter, SurvivesCloseAndAppliesToTheNextFill)
{
    MemTable t;
    t.setFields({{"NORDE", FieldType::String, 1}, {"valor01", FieldType::Float}});
    // The filter is set before open and survives close, so it applies to rows filled later.
    t.setFilter("NORDE = 'M'");
    t.setFiltered(true);
    t.open();
    t.appendRow({"A", 1.0});
    t.appendRow({"M", 2.0});
    t.first();
    EXPECT_DOUBLE_EQ(t.fieldByName("valor01").asDouble(), 2.0);
    // A new row that does not pass the filter leaves the view.
    t.append();
    t.setValue("NORDE", "B");
    t.post();
    // The posted B row is kept and counted as a change, but it is hidden from the view.
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.changeCount(), 1);
    t.close();
    t.open();
    t.appendRow({"M", 3.0});
    t.appendRow({"X", 4.0});
    EXPECT_EQ(t.recordCount(), 1);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(MemTableEditing, AppendInsertEditPostCancelAndDelete)
{
    MemTable t;
    FieldDef nome("NOME", FieldType::String, 20);
    nome.required = true;
    t.setFields({{"CODIGO", FieldType::Int32}, nome});
    // The newRecord signal fires on append, letting the handler set a default before any other
    // value is set.
    QObject::connect(&t, &MemTable::newRecord, [&t] { t.setValue("CODIGO", 0); });
    t.open();
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    EXPECT_THROW(t.setValue("NOME", "x"), DataError); // not editing
    EXPECT_THROW(t.edit(), DataError);                // nothing to edit

    t.append();
    EXPECT_EQ(t.state(), MemTable::State::Insert);
    EXPECT_EQ(t.fieldByName("CODIGO").asInt(), 0); // new-row default
    // A failed post leaves the row in Insert state so it can still be completed.
    EXPECT_THROW(t.post(), DataError);             // NOME required
    EXPECT_EQ(t.state(), MemTable::State::Insert);
    t.setValue("NOME", "primeiro");
    t.post();
    t.append();
    t.setValue("NOME", "terceiro");
    t.first(); // moving posts the pending row
    EXPECT_EQ(t.state(), MemTable::State::Browse);
    t.next();
    // insert places the new row before the current one.
    t.insert(); // before the current (terceiro)
    t.setValue("NOME", "segundo");
    t.post();
    EXPECT_EQ(column(t, "NOME"), list("primeiro", "segundo", "terceiro"));

    t.moveTo(1);
    t.edit();
    t.setValue("NOME", "SEGUNDO");
    // During an edit, valueAt already shows the buffered value; cancel restores the stored one.
    EXPECT_EQ(t.valueAt(1, 1).toString(), "SEGUNDO"); // the buffer shows
    t.cancel();
    EXPECT_EQ(t.fieldByName("NOME").asString(), "segundo");
    t.append();
    t.cancel();
    EXPECT_EQ(t.recordCount(), 3);

    t.moveTo(1);
    t.remove();
    EXPECT_EQ(t.fieldByName("NOME").asString(), "terceiro");
    t.remove();
    EXPECT_EQ(t.fieldByName("NOME").asString(), "primeiro"); // last row gone: back one
    t.remove();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_THROW(t.remove(), DataError);
    // Rows that were inserted and then deleted leave nothing in the change log.
    EXPECT_EQ(t.changeCount(), 0); // inserted and deleted: nothing to apply
}

TEST(MemTableChangeLog, LogsChangesAgainstTheValuesAsFilled)
{
    MemTable t;
    t.setFields({{"ID", FieldType::Int32}, {"NOME", FieldType::String, 20}});
    t.open();
    for (int i = 1; i <= 4; ++i)
        t.appendRow({i, QStringLiteral("n%1").arg(i)});
    EXPECT_EQ(t.changeCount(), 0);

    t.locate("ID", 2);
    t.edit();
    t.setValue("NOME", "mudado");
    t.post();
    t.edit();
    t.setValue("NOME", "mudado de novo");
    t.post();
    t.locate("ID", 3);
    t.edit(); // posted without a change: not logged
    t.post();
    t.locate("ID", 4);
    t.edit();
    t.setValue("NOME", "antes de excluir");
    t.post();
    t.remove();
    t.append();
    t.setValue("ID", 5);
    t.post();
    // There are three entries: row 2, modified twice, is logged once; row 4, edited and then
    // deleted, is logged as a deletion; and the appended row is logged as an insertion.
    EXPECT_EQ(t.changeCount(), 3);

    const QList<MemTable::Change> changes = t.pendingChanges();
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].status, MemTable::RowStatus::Modified);
    // original holds the value as filled, not the value after the first edit.
    EXPECT_EQ(changes[0].original[1].toString(), "n2"); // the first original value
    EXPECT_EQ(changes[0].values[1].toString(), "mudado de novo");
    EXPECT_EQ(changes[1].status, MemTable::RowStatus::Deleted);
    EXPECT_EQ(changes[1].original[1].toString(), "n4");
    EXPECT_EQ(changes[2].status, MemTable::RowStatus::Inserted);

    // cancelUpdates restores order, values and deleted rows.
    t.cancelUpdates();
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(column(t, "NOME"), list("n1", "n2", "n3", "n4"));

    t.first();
    t.remove();
    t.locate("ID", 3);
    t.edit();
    t.setValue("NOME", "ficou");
    t.post();
    // mergeChangeLog makes the current values the new baseline, so cancelUpdates afterwards
    // changes nothing.
    t.mergeChangeLog();
    EXPECT_EQ(t.changeCount(), 0);
    t.cancelUpdates(); // nothing left to undo
    EXPECT_EQ(column(t, "NOME"), list("n2", "ficou", "n4"));
}
