// The declared record layouts of the court files and the field encodings
// they drive.

#include "core/db/firebird.h"
#include "core/generation/court_record.h"
#include "core/generation/record_layout.h"
#include "core/generation/writers.h"
#include "support/qt_printers.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace quorv8;

namespace
{

// Every declaration is sound, and each record type has the length the
// court's layout gives it (with a four-character court code).
TEST(RecordLayouts, EveryCourtFileDeclaresItsRecordsWithTheirLengths)
{
    // Expected length of each record type, per court file key. For A42 the type 9 record is a
    // single character, and EMP expects 280 for all six of its types.
    const QMap<QString, QMap<QString, int>> lengths{
        {"A42", {{"0", 160}, {"1", 382}, {"2", 370}, {"3", 388}, {"4", 370}, {"9", 1}}},
        {"A21", {{"0", 250}, {"1", 435}, {"2", 165}, {"3", 265}, {"9", 250}}},
        {"DES", {{"0", 160}, {"1", 281}, {"2", 291}, {"3", 281}, {"4", 200}, {"9", 160}}},
        {"REC", {{"0", 160}, {"1", 280}, {"2", 160}, {"9", 160}}},
        {"DPF", {{"0", 160}, {"1", 160}, {"9", 160}}},
        {"LIC", {{"0", 250}, {"1", 290}, {"2", 271}, {"3", 291}, {"4", 277}, {"9", 250}}},
        {"EMP", {{"0", 280}, {"1", 280}, {"2", 280}, {"3", 280}, {"4", 280}, {"9", 280}}},
        {"SUP", {{"0", 240}, {"1", 301}, {"2", 240}, {"9", 240}}},
        {"OBRAS", {{"0", 160}, {"1", 683}, {"2", 795}, {"3", 530}, {"4", 562}, {"9", 160}}},
    };
    // Equal counts, together with the per-file comparison below, mean every court file needs a row
    // here. For an unlisted key, lengths.value gives an empty map.
    ASSERT_EQ(courtFiles().size(), lengths.size());
    for (const CourtFileInfo &info : courtFiles()) {
        // Tags each failure with the court file key, so a mismatch names its file.
        SCOPED_TRACE(info.key.toStdString());
        const FileLayout &layout = info.layout();
        EXPECT_EQ(layout.key, info.key);
        // A sound declaration yields an empty problems list: no gap or overlap between consecutive
        // fields.
        EXPECT_EQ(layout.problems(), QStringList());
        QMap<QString, int> declared;
        // Keyed by record type. If a type were declared twice, insert would keep only its last
        // length.
        for (const RecordLayout &r : layout.records)
            declared.insert(r.type, r.length());
        EXPECT_EQ(declared, lengths.value(info.key));
        // Only the header's court code may grow, and in the revenue file
        // the court revenue code.
        for (const RecordLayout &r : layout.records)
            for (const FieldLayout &f : r.fields)
                if (f.overflow == Overflow::Grow)
                    EXPECT_TRUE((r.type == u"0" && f.name == u"codorgao") ||
                                (info.key == u"REC" && r.type == u"2" && f.name == u"RECEITA"))
                        << r.type.toStdString() << " " << f.name.toStdString();
    }
}

TEST(RecordLayouts, ADeclarationWithAGapOrOverlapIsReported)
{
    using namespace layout;
    // Tracing the expected position: fixed(1) ends at 1, so code(3,...) leaves a gap where 2 was
    // due. code(3,2) covers 3-4, so code(4,...) overlaps where 5 was due. Counting resumes from
    // the declared field, so sequence(6) is accepted.
    const FileLayout broken{QStringLiteral("X"),
                            QStringLiteral("X"),
                            {header(QStringLiteral("0X"), 10),
                             record(QStringLiteral("1"), QStringLiteral("um"),
                                    {fixed(1, QStringLiteral("1")), code(3, 2, QStringLiteral("A")),
                                     code(4, 2, QStringLiteral("B")), sequence(6)}),
                             trailer(149)}};
    const QStringList problems = broken.problems();
    // Only record 1 is reported; the header and trailer add no entries.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0], "X registro 1 posição 3: esperava a posição 2");
    EXPECT_EQ(problems[1], "X registro 1 posição 4: esperava a posição 5");
}

// One record of every kind of field, encoded.
const RecordLayout &sampleRecord()
{
    using namespace layout;
    // Built once and returned by reference for every case. Its fields run contiguously from 1 to
    // 102, with the sequence filling 93-102, which is the encoded length checked below.
    static const RecordLayout r = record(QStringLiteral("1"), QStringLiteral("amostra"),
                                         {
                                             fixed(1, QStringLiteral("1")),
                                             run(2, 2, QStringLiteral("bim")),
                                             text(4, 5, QStringLiteral("NOME")),
                                             code(9, 4, QStringLiteral("CODIGO")),
                                             growing(code(13, 3, QStringLiteral("RECEITA"))),
                                             keepFirst(text(16, 6, QStringLiteral("OBJETO")), 4),
                                             withoutSeparators(code(22, 14, QStringLiteral("DOC"))),
                                             amount(36, QStringLiteral("V11")),
                                             amount(50, QStringLiteral("V18"), {}, 18),
                                             number(64, 5, QStringLiteral("CEP")),
                                             digits(69, 4, QStringLiteral("ID")),
                                             date(73, QStringLiteral("D")),
                                             date(83, QStringLiteral("E"), {}, NullDate::Epoch),
                                             sequence(93),
                                         });
    return r;
}

TEST(CourtRecordEncoding, EachKindOfFieldFollowsItsRule)
{
    // The run field at 2-3 takes its value from here rather than from the record, so it encodes as
    // 06 with nothing set on the record.
    RunFieldValues run;
    run.bim = QStringLiteral("06");
    struct Case {
        const char *name;
        std::function<void(CourtRecord &)> fill;
        int from, width; // 1-based position in the sample record
        QString expected;
    };
    // In cents, 123456789012 has 12 significant digits. At 11 the last one becomes 0
    // (00123456789010); at 18 it is kept. Both are right-aligned in 14 characters.
    const Decimal big = Decimal::fromString(QStringLiteral("1234567890.12"));
    // A negative amount puts the minus in the first of its 14 characters and zero-pads the cents,
    // so -1.5 gives -0000000000150. A number field pads 12-4 to 012-4, keeping the hyphen. The
    // Epoch date writes 30/12/1899 where the plain date leaves blanks.
    const Case cases[] = {
        {"run value", [](CourtRecord &) {}, 2, 2, "06"},
        {"text shorter than its field", [](CourtRecord &r) { r.set("NOME", "ANA"); }, 4, 5,
         "ANA  "},
        {"descriptive text cut at its field", [](CourtRecord &r) { r.set("NOME", "MARIA JOSÉ"); },
         4, 5, "MARIA"},
        {"control characters become blanks", [](CourtRecord &r) { r.set("NOME", "A\tB\nC"); }, 4, 5,
         "A B C"},
        {"NULL text is blank", [](CourtRecord &r) { r.setNull("NOME"); }, 4, 5, "     "},
        {"text keeps only its first characters",
         [](CourtRecord &r) { r.set("OBJETO", "ABCDEFGH"); }, 16, 6, "ABCD  "},
        {"document without separators", [](CourtRecord &r) { r.set("DOC", "12.345.678/0001-90"); },
         22, 14, "12345678000190"},
        {"amount at 11 significant digits", [&](CourtRecord &r) { r.set("V11", big); }, 36, 14,
         "00123456789010"},
        {"amount at 18 significant digits", [&](CourtRecord &r) { r.set("V18", big); }, 50, 14,
         "00123456789012"},
        {"negative amount",
         [](CourtRecord &r) { r.set("V11", Decimal::fromString(QStringLiteral("-1.5"))); }, 36, 14,
         "-0000000000150"},
        {"NULL amount is zero", [](CourtRecord &r) { r.setNull("V11"); }, 36, 14, "00000000000000"},
        {"number keeps other characters", [](CourtRecord &r) { r.set("CEP", "12-4"); }, 64, 5,
         "012-4"},
        {"digits", [](CourtRecord &r) { r.setInteger("ID", 7); }, 69, 4, "0007"},
        {"date", [](CourtRecord &r) { r.set("D", QDate(2012, 2, 29)); }, 73, 10, "29/02/2012"},
        {"NULL date is blank", [](CourtRecord &r) { r.setNull("D"); }, 73, 10, "          "},
        {"NULL date of the old date count", [](CourtRecord &r) { r.setNull("E"); }, 83, 10,
         "30/12/1899"},
        {"sequence", [](CourtRecord &) {}, 93, 10, "0000000042"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record per case, so no value set by an earlier case reaches the next.
        CourtRecord r(sampleRecord());
        c.fill(r);
        // -1 is never a valid growth, so the check below proves that encode wrote the value.
        int growth = -1;
        const QString text = r.encode(run, 42, &growth);
        // 102 is the end of the sequence field (93 + 10 - 1); no case here overflows a field.
        EXPECT_EQ(text.size(), 102);
        EXPECT_EQ(growth, 0);
        // from is 1-based, while QString::mid is 0-based.
        EXPECT_EQ(text.mid(c.from - 1, c.width), c.expected);
    }
}

TEST(CourtRecordEncoding, CodesAreNeverCut)
{
    RunFieldValues run;
    CourtRecord r(sampleRecord());
    // Six characters go into the four-wide CODIGO at 9-12. They are written whole, pushing every
    // later field two places right: 102 + 2 = 104.
    r.set("CODIGO", "123456");
    int growth = -1;
    QString text = r.encode(run, 1, &growth);
    EXPECT_EQ(text.mid(8, 6), "123456");
    EXPECT_EQ(text.size(), 104);
    EXPECT_EQ(growth, 0); // a code that does not fit is a fault, not growth

    CourtRecord grown(sampleRecord());
    // RECEITA is the growing field, width 3 at 13-15. Eight characters grow it by 5, which encode
    // reports through growth, and the record becomes 107 long.
    grown.set("RECEITA", "97210102");
    text = grown.encode(run, 1, &growth);
    EXPECT_EQ(text.mid(12, 8), "97210102");
    EXPECT_EQ(growth, 5);
    EXPECT_EQ(text.size(), 107);
}

TEST(CourtRecordEncoding, AFieldWrittenAsItIsTakesNoBlanks)
{
    using namespace layout;
    // asIs drops the padding, so the blanks field after CATEC starts right where the value ends.
    const RecordLayout r = record(
        QStringLiteral("4"), QStringLiteral("despesa"),
        {fixed(1, QStringLiteral("4 ")), asIs(code(3, 6, QStringLiteral("CATEC"))), blanks(9, 1)});
    CourtRecord complete(r), incomplete(r);
    complete.set("CATEC", "319011");
    incomplete.set("CATEC", "3190");
    // Six characters fill the field exactly and give the full 9. Four characters give 7, not 9.
    EXPECT_EQ(complete.encode({}, 1), "4 319011 ");
    EXPECT_EQ(incomplete.encode({}, 1), "4 3190 ");
}

TEST(CourtRecordEncoding, DatabaseValuesAreReadAsTheirFieldWants)
{
    CourtRecord r(sampleRecord());
    // set returns the record, so calls chain. Decimal(-123456, 2) is -1234.56, written as a sign
    // plus 13 zero-padded digits of cents. The qint64 is read as the digits field wants, and a
    // null QVariant blanks the text.
    r.set("V11", db::Value(QVariant::fromValue(Decimal(-123456, 2))))
        .set("D", db::Value(QVariant(QDate(2012, 1, 31))))
        .set("ID", db::Value(QVariant(qint64(12))))
        .set("NOME", db::Value(QVariant()));
    const QString text = r.encode({}, 1);
    EXPECT_EQ(text.mid(35, 14), "-0000000123456");
    EXPECT_EQ(text.mid(72, 10), "31/01/2012");
    EXPECT_EQ(text.mid(68, 4), "0012");
    EXPECT_EQ(text.mid(3, 5), "     ");
    // A name absent from the layout throws std::logic_error instead of being ignored.
    EXPECT_THROW(r.set("NAO_EXISTE", "x"), std::logic_error);
}

} // namespace
