#pragma once

// The record layouts of the court files, declared as data.
//
// Each court file declares its record types field by field: name, position,
// width and encoding, with what a NULL becomes and what happens to a value
// longer than its field. Writers fill fields by name; the encoding, the
// widths and the structural check after writing all come from here, so a
// rule about a field is stated once.

#include <QHash>
#include <QList>
#include <QString>

namespace quorv8
{

enum class FieldKind {
    Fixed,    // a literal ("1", "2 ", "00", "0000000000")
    Blanks,   // blanks
    Run,      // a value of the run: ano, bim, tipo, codorgao, nomeorgao,
              // hora and data of generation
    Text,     // text, blank-filled on the right
    Amount,   // cents, zeros on the left, "-" first when negative
    Number,   // the text without "." and ",", zeros on the left
    Digits,   // an integer, zeros on the left
    Date,     // dd/mm/yyyy
    Sequence, // the record's line number in 10 digits
};

// What a value longer than its field becomes.
enum class Overflow {
    // Cut at the field's width: descriptive text (names, descriptions,
    // objects, reasons, histories). The court reads by position; a longer
    // value would shift every field after it.
    Cut,
    // Written whole: codes and numbers (a cut code is a different code).
    // The record is then longer than its layout, which the structural check
    // reports.
    Whole,
    // Written whole, and the record's length follows it: the few fields
    // whose length the court takes as it comes (the header's court code,
    // written as stored; the revenue file's court revenue code). At most one
    // per record type.
    Grow,
};

// What an empty date becomes.
enum class NullDate {
    Blanks, // ten blanks
    Epoch,  // "30/12/1899", day zero of the old date count
};

struct FieldLayout {
    QString name; // the column or value that fills it
    int position = 1;
    int width = 0;
    FieldKind kind = FieldKind::Text;
    Overflow overflow = Overflow::Whole;
    QString literal;         // Fixed: the text; Run: the run value's key
    int precision = 11;      // Amount: significant digits before rounding
    int keep = 0;            // Text: only the first `keep` characters count
    bool digitsOnly = false; // Text, Number: ".", "-" and "/" removed first
    bool pad = true;         // Text, Run: blank-filled to the width
    NullDate nullDate = NullDate::Blanks;
    QString description; // for the printed layout

    int end() const { return position + width - 1; }
};

struct RecordLayout {
    QString type; // the record type, its first character ("0" .. "9")
    QString description;
    QList<FieldLayout> fields;

    // Declared length in characters, without the line end.
    int length() const;
    // Index of the field `name`, -1 when there is none.
    int indexOf(const QString &name) const;
    bool hasSequence() const;

    // Used by the declarations below; builds the name index.
    void index();
    QHash<QString, int> byName;
};

struct FileLayout {
    QString key;                 // "EMP", as the command line names the file
    QString description;         // "EMPBBAA - Anexo 14: empenhos, pagamentos e anulações"
    QList<RecordLayout> records; // header first, trailer last

    const RecordLayout *record(QChar type) const;
    const RecordLayout &header() const { return records.first(); }
    const RecordLayout &trailer() const { return records.last(); }

    // Positions run from 1 without gap or overlap, widths are positive,
    // names are unique within a record, at most one field may grow, every
    // record starts with its type. Empty when the declaration is sound.
    QStringList problems() const;

    // The printed layout: per record type, position, width and content.
    QString describe() const;
};

// Building blocks of the declarations. Positions are written as in the
// court's layout tables, so a declaration can be read beside them.
namespace layout
{
FieldLayout fixed(int position, const QString &text, const QString &description = {});
FieldLayout blanks(int position, int width);
FieldLayout run(int position, int width, const QString &key, const QString &description = {});
// A descriptive text: cut at the field's width.
FieldLayout text(int position, int width, const QString &name, const QString &description = {});
// A code or number held as text: written whole.
FieldLayout code(int position, int width, const QString &name, const QString &description = {});
FieldLayout amount(int position, const QString &name, const QString &description = {},
                   int precision = 11);
FieldLayout number(int position, int width, const QString &name, const QString &description = {});
FieldLayout digits(int position, int width, const QString &name, const QString &description = {});
FieldLayout date(int position, const QString &name, const QString &description = {},
                 NullDate null = NullDate::Blanks);
FieldLayout sequence(int position);

FieldLayout keepFirst(FieldLayout f, int characters);
FieldLayout withoutSeparators(FieldLayout f);
FieldLayout cut(FieldLayout f);
// Written as it is, without blanks after a shorter value.
FieldLayout asIs(FieldLayout f);
FieldLayout growing(FieldLayout f);

RecordLayout record(const QString &type, const QString &description, QList<FieldLayout> fields);

// The header every court file starts with: tag, year, bimester, type, time
// and date of generation, the court code as stored (it lengthens the header
// when it has more than four characters), the name cut to 100, `blankCount`
// blanks and the sequence field.
RecordLayout header(const QString &tag, int blankCount);
// "9", `blankCount` blanks and the sequence field.
RecordLayout trailer(int blankCount);
} // namespace layout

} // namespace quorv8
