/*
 * Implements the queries, the structural check and the printed description of the court layouts,
 * plus the builders that declarations use. The layout::record builder stores a record's fields and
 * calls index, which maps upper-cased names to field positions; indexOf and problems rely on that
 * map. problems walks each record's fields in order, tracking the next expected position. describe
 * prints each field's position range, its width and a text from kindText. header and trailer
 * assemble the type-0 and type-9 records.
 */
#include "core/generation/record_layout.h"

#include <QSet>

namespace quorv8
{

int RecordLayout::length() const
{
    // Takes the largest field end, not a sum, so an empty record gives 0. Example: fields 1-11 and
    // 12-15 give 15.
    int length = 0;
    for (const FieldLayout &f : fields)
        length = qMax(length, f.end());
    return length;
}

int RecordLayout::indexOf(const QString &name) const
{
    // index stores names upper-cased, so lookups ignore case; a name never indexed gives -1.
    return byName.value(name.toUpper(), -1);
}

bool RecordLayout::hasSequence() const
{
    for (const FieldLayout &f : fields)
        if (f.kind == FieldKind::Sequence)
            return true;
    return false;
}

void RecordLayout::index()
{
    byName.clear();
    for (int i = 0; i < fields.size(); ++i) {
        const FieldLayout &f = fields[i];
        // Fixed, Blanks and Sequence fields have no value to fill by name and stay out of the
        // index; Run fields are indexed by their key. A repeated name keeps the later field's
        // index.
        if (f.kind == FieldKind::Fixed || f.kind == FieldKind::Blanks ||
            f.kind == FieldKind::Sequence || f.name.isEmpty())
            continue;
        byName.insert(f.name.toUpper(), i);
    }
}

const RecordLayout *FileLayout::record(QChar type) const
{
    // Only a record's first character is compared, and the first matching record is returned.
    for (const RecordLayout &r : records)
        if (!r.type.isEmpty() && r.type.at(0) == type)
            return &r;
    return nullptr;
}

QStringList FileLayout::problems() const
{
    QStringList out;
    // Fewer than two records also fails, since a file needs both a header and a trailer.
    if (records.size() < 2 || records.first().type != u"0" || records.last().type != u"9")
        out << QStringLiteral("%1: o primeiro registro deve ser o tipo 0 e o último o tipo 9")
                   .arg(key);
    QSet<QString> types;
    for (const RecordLayout &r : records) {
        const QString where = QStringLiteral("%1 registro %2").arg(key, r.type);
        if (types.contains(r.type))
            out << where + QStringLiteral(": tipo declarado duas vezes");
        types.insert(r.type);
        // next is where the following field must start. A field at 12 of width 4 moves it to 16,
        // and any gap or overlap shows up as a mismatch.
        int next = 1;
        int growing = 0;
        QSet<QString> names;
        for (const FieldLayout &f : r.fields) {
            const QString at = where + QStringLiteral(" posição %1").arg(f.position);
            if (f.width <= 0)
                out << at + QStringLiteral(": largura %1").arg(f.width);
            if (f.position != next)
                out << at + QStringLiteral(": esperava a posição %1").arg(next);
            next = f.position + f.width;
            if (f.kind == FieldKind::Fixed && f.literal.size() != f.width)
                out << at + QStringLiteral(": texto fixo \"%1\" de largura %2")
                                .arg(f.literal)
                                .arg(f.width);
            // The sequence width is checked against 10, the width sequenceField pads to.
            if (f.kind == FieldKind::Sequence && f.width != 10)
                out << at + QStringLiteral(": sequência com largura %1").arg(f.width);
            if (f.overflow == Overflow::Grow)
                ++growing;
            // Only indexed names are checked, so unnamed fields and Fixed, Blanks and Sequence
            // fields never count as repeats.
            if (r.byName.contains(f.name.toUpper())) {
                if (names.contains(f.name.toUpper()))
                    out << at + QStringLiteral(": campo %1 repetido").arg(f.name);
                names.insert(f.name.toUpper());
            }
        }
        if (growing > 1)
            out << where + QStringLiteral(": mais de um campo pode crescer");
        // The first field must be a Fixed literal that begins with the record's type, as header
        // and trailer build it.
        if (r.fields.isEmpty() || r.fields.first().kind != FieldKind::Fixed ||
            !r.fields.first().literal.startsWith(r.type))
            out << where + QStringLiteral(": o registro deve começar pelo seu tipo");
        // Compares the count of indexed names with the distinct indexed names found among the
        // fields; the two can differ when fields were changed after index ran.
        if (r.byName.size() != names.size())
            out << where + QStringLiteral(": índice de campos desatualizado");
    }
    return out;
}

namespace
{

QString kindText(const FieldLayout &f)
{
    switch (f.kind) {
    case FieldKind::Fixed:
        return QStringLiteral("\"%1\"").arg(f.literal);
    case FieldKind::Blanks:
        return QStringLiteral("brancos");
    case FieldKind::Run:
        // Run fields are described by their key, with a generic text for keys not listed here.
        if (f.literal == u"hora")
            return QStringLiteral("hh:mm:ss");
        if (f.literal == u"data")
            return QStringLiteral("dd/mm/aaaa");
        if (f.literal == u"codorgao")
            return QStringLiteral("como cadastrado, sem brancos; outro tamanho muda o do "
                                  "registro");
        if (f.literal == u"nomeorgao")
            return QStringLiteral("primeiros 100 caracteres, completado com brancos");
        if (f.literal == u"tipo")
            return QStringLiteral("O ou R");
        return QStringLiteral("da geração");
    case FieldKind::Text: {
        QString t = f.overflow == Overflow::Cut ? QStringLiteral("texto, cortado na largura")
                    : f.overflow == Overflow::Grow
                        ? QStringLiteral("código, completado com brancos; um código mais longo "
                                         "é gravado inteiro e alonga o registro")
                        : QStringLiteral("código, completado com brancos");
        if (f.keep > 0)
            t += QStringLiteral(", primeiros %1 caracteres").arg(f.keep);
        if (f.digitsOnly)
            t += QStringLiteral(", sem \".\", \"-\" e \"/\"");
        // An unpadded Text field replaces the whole description, dropping the overflow and keep
        // notes built above.
        if (!f.pad)
            t = QStringLiteral("código como está, sem brancos");
        return t;
    }
    case FieldKind::Amount:
        return QStringLiteral("valor em centavos, zeros à esquerda, \"-\" primeiro se negativo "
                              "(%1 dígitos significativos)")
            .arg(f.precision);
    case FieldKind::Number:
        return f.digitsOnly ? QStringLiteral("número sem \".\", \",\", \"-\" e \"/\", zeros à "
                                             "esquerda")
                            : QStringLiteral("número sem \".\" e \",\", zeros à esquerda");
    case FieldKind::Digits:
        return QStringLiteral("inteiro, zeros à esquerda");
    case FieldKind::Date:
        // Epoch dates are described with the 30/12/1899 they take when empty.
        return f.nullDate == NullDate::Epoch ? QStringLiteral("data dd/mm/aaaa (vazia: 30/12/1899)")
                                             : QStringLiteral("data dd/mm/aaaa (vazia: brancos)");
    case FieldKind::Sequence:
        return QStringLiteral("número de sequência do registro");
    }
    return {};
}

} // namespace

QString FileLayout::describe() const
{
    QString out = description + u'\n';
    for (const RecordLayout &r : records) {
        out += QStringLiteral("\nRegistro %1 - %2 (%3 caracteres)\n")
                   .arg(r.type, r.description)
                   .arg(r.length());
        out += QStringLiteral("  posição   largura  conteúdo\n");
        for (const FieldLayout &f : r.fields) {
            QString what = f.description;
            // A Run field's name is only its key, so it is not repeated after the description.
            if (!f.name.isEmpty() && f.kind != FieldKind::Run)
                what = what.isEmpty() ? f.name : QStringLiteral("%1 (%2)").arg(what, f.name);
            what = what.isEmpty() ? kindText(f) : what + QStringLiteral(": ") + kindText(f);
            // The position range is left-aligned in nine columns (a negative width in
            // QString::arg) and the width right-aligned in seven: "1-11" then "     11".
            out += QStringLiteral("  %1 %2  %3\n")
                       .arg(QStringLiteral("%1-%2").arg(f.position).arg(f.end()), -9)
                       .arg(f.width, 7)
                       .arg(what);
        }
    }
    return out;
}

namespace layout
{

FieldLayout fixed(int position, const QString &text, const QString &description)
{
    FieldLayout f;
    f.position = position;
    // The width follows the literal, so a field built here passes the literal-width check in
    // problems.
    f.width = int(text.size());
    f.kind = FieldKind::Fixed;
    f.literal = text;
    f.description = description;
    return f;
}

FieldLayout blanks(int position, int width)
{
    FieldLayout f;
    f.position = position;
    f.width = width;
    f.kind = FieldKind::Blanks;
    return f;
}

FieldLayout run(int position, int width, const QString &key, const QString &description)
{
    FieldLayout f;
    f.name = key;
    f.position = position;
    f.width = width;
    f.kind = FieldKind::Run;
    // The key is kept both as the name, so the field is indexed and can be filled by key, and as
    // the literal, which kindText reads.
    f.literal = key;
    f.description = description;
    return f;
}

FieldLayout text(int position, int width, const QString &name, const QString &description)
{
    FieldLayout f;
    f.name = name;
    f.position = position;
    f.width = width;
    f.kind = FieldKind::Text;
    f.overflow = Overflow::Cut;
    f.description = description;
    return f;
}

FieldLayout code(int position, int width, const QString &name, const QString &description)
{
    // Same as text, but written whole when longer than its width.
    FieldLayout f = text(position, width, name, description);
    f.overflow = Overflow::Whole;
    return f;
}

FieldLayout amount(int position, const QString &name, const QString &description, int precision)
{
    FieldLayout f;
    f.name = name;
    f.position = position;
    // 14 matches AmountFieldWidth.
    f.width = 14;
    f.kind = FieldKind::Amount;
    f.precision = precision;
    f.description = description;
    return f;
}

FieldLayout number(int position, int width, const QString &name, const QString &description)
{
    FieldLayout f;
    f.name = name;
    f.position = position;
    f.width = width;
    f.kind = FieldKind::Number;
    f.description = description;
    return f;
}

FieldLayout digits(int position, int width, const QString &name, const QString &description)
{
    FieldLayout f = number(position, width, name, description);
    f.kind = FieldKind::Digits;
    return f;
}

FieldLayout date(int position, const QString &name, const QString &description, NullDate null)
{
    FieldLayout f;
    f.name = name;
    f.position = position;
    // Ten characters for dd/mm/yyyy.
    f.width = 10;
    f.kind = FieldKind::Date;
    f.nullDate = null;
    f.description = description;
    return f;
}

FieldLayout sequence(int position)
{
    FieldLayout f;
    f.position = position;
    // Ten, the width problems requires of a sequence field.
    f.width = 10;
    f.kind = FieldKind::Sequence;
    f.description = QStringLiteral("sequência");
    return f;
}

FieldLayout keepFirst(FieldLayout f, int characters)
{
    f.keep = characters;
    return f;
}

FieldLayout withoutSeparators(FieldLayout f)
{
    f.digitsOnly = true;
    return f;
}

FieldLayout cut(FieldLayout f)
{
    f.overflow = Overflow::Cut;
    return f;
}

FieldLayout asIs(FieldLayout f)
{
    f.pad = false;
    return f;
}

FieldLayout growing(FieldLayout f)
{
    f.overflow = Overflow::Grow;
    return f;
}

RecordLayout record(const QString &type, const QString &description, QList<FieldLayout> fields)
{
    RecordLayout r;
    r.type = type;
    r.description = description;
    r.fields = std::move(fields);
    // index must run after the fields are set. A record whose fields change later needs it again,
    // or indexOf and problems see the old names.
    r.index();
    return r;
}

RecordLayout header(const QString &tag, int blankCount)
{
    QString padded = tag;
    // The tag is padded to 11 so the year starts at position 12. A longer tag makes the Fixed
    // field wider, and problems then reports position 12 out of place.
    if (padded.size() < 11)
        padded += QString(11 - padded.size(), u' ');
    // Example: blankCount 20 puts the blanks at 141-160 and the sequence at 161-170, giving a
    // 170-character header.
    return record(QStringLiteral("0"), QStringLiteral("Cabeçalho"),
                  {
                      fixed(1, padded, QStringLiteral("tipo e nome do arquivo")),
                      run(12, 4, QStringLiteral("ano"), QStringLiteral("exercício")),
                      run(16, 2, QStringLiteral("bim"), QStringLiteral("bimestre")),
                      run(18, 1, QStringLiteral("tipo"),
                          QStringLiteral("tipo do arquivo (O original, R regeração)")),
                      run(19, 8, QStringLiteral("hora"), QStringLiteral("hora da geração")),
                      run(27, 10, QStringLiteral("data"), QStringLiteral("data da geração")),
                      growing(asIs(run(37, 4, QStringLiteral("codorgao"),
                                       QStringLiteral("código do órgão no Tribunal")))),
                      cut(run(41, 100, QStringLiteral("nomeorgao"),
                              QStringLiteral("nome da entidade ou do fundo"))),
                      blanks(141, blankCount),
                      sequence(141 + blankCount),
                  });
}

RecordLayout trailer(int blankCount)
{
    // Example: blankCount 159 puts the sequence at 161-170, the same length as a header with
    // blankCount 20.
    return record(QStringLiteral("9"), QStringLiteral("Finalizador"),
                  {fixed(1, QStringLiteral("9")), blanks(2, blankCount), sequence(2 + blankCount)});
}

} // namespace layout

} // namespace quorv8
