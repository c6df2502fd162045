/*
 * Reads a written court file line by line and records, up to a limit, each line's first fault into
 * a StructureReport. A line is checked in a fixed order: ending, forbidden bytes, header and
 * trailer placement, known type, exact length with any growth, then field contents by the layout.
 * After the loop the file must be non-empty and end with a type 9 record.
 */
#include "core/generation/structure_check.h"

#include <QFile>
#include <algorithm>

namespace quorv8
{

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes Windows-1252 leaves undefined, and control characters, which no
// court record may hold.
int firstBadByte(const QByteArray &content)
{
    for (int i = 0; i < content.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(content[i]);
        // Returns a 0-based index; the caller adds 1 to report the position.
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return i;
    }
    return -1;
}

QString fieldName(const FieldLayout &f)
{
    if (!f.name.isEmpty())
        return f.name.toUpper();
    if (f.kind == FieldKind::Sequence)
        return QStringLiteral("SEQUÊNCIA");
    if (f.kind == FieldKind::Blanks)
        return QStringLiteral("BRANCOS");
    return QStringLiteral("TEXTO FIXO");
}

// The first field of the record that does not hold what its kind allows;
// empty when every field does.
QString checkFields(const QByteArray &content, const RecordLayout &record, int growth, qint64 line)
{
    // Each field marked Overflow::Grow pushes every later field right by growth characters; the
    // grown field itself is still read at its declared width. With growth 3 after one such field,
    // a field declared at position 20 is read from index 22 and reported at position 23.
    int shift = 0;
    for (const FieldLayout &f : record.fields) {
        const int start = f.position - 1 + shift;
        const QByteArray v = content.mid(start, f.width);
        const QString where = QStringLiteral(" NA POSIÇÃO %1").arg(start + 1);
        bool ok = true;
        switch (f.kind) {
        case FieldKind::Fixed:
            ok = v == f.literal.toLatin1();
            break;
        case FieldKind::Blanks:
            ok = v.count(' ') == v.size();
            break;
        case FieldKind::Sequence:
            ok = v.size() == 10 && std::all_of(v.begin(), v.end(), isDigit) &&
                 v.toLongLong() == line;
            if (!ok)
                return QStringLiteral("SEQUÊNCIA %1: ESPERADO %2")
                    .arg(QString::fromLatin1(v))
                    .arg(line, 10, 10, QChar(u'0'));
            break;
        case FieldKind::Amount: {
            // An amount is 14 characters of digits, with an optional leading minus in place of the
            // first digit: "-0000000012345" passes, "   12345" fails.
            const int from = v.startsWith('-') ? 1 : 0;
            ok = v.size() == 14 && v.size() > from &&
                 std::all_of(v.begin() + from, v.end(), isDigit);
            break;
        }
        case FieldKind::Digits:
            ok = std::all_of(v.begin(), v.end(), isDigit);
            break;
        case FieldKind::Date:
            // Only the shape is checked, so any digits pass, and a date left all blanks is
            // allowed.
            ok = v == QByteArray(10, ' ') ||
                 (v.size() == 10 && isDigit(v[0]) && isDigit(v[1]) && v[2] == '/' &&
                  isDigit(v[3]) && isDigit(v[4]) && v[5] == '/' && isDigit(v[6]) && isDigit(v[7]) &&
                  isDigit(v[8]) && isDigit(v[9]));
            break;
        case FieldKind::Run:
        case FieldKind::Text:
        case FieldKind::Number:
            break;
        }
        if (!ok)
            return QStringLiteral("CONTEÚDO INVÁLIDO NO CAMPO %1%2: \"%3\"")
                .arg(fieldName(f), where, QString::fromLatin1(v));
        if (f.overflow == Overflow::Grow)
            shift += growth;
    }
    return {};
}

} // namespace

StructureReport checkCourtFileStructure(const QString &path, const FileLayout &layout,
                                        const QHash<qint64, int> &growth, int limit)
{
    StructureReport report;
    // Once `limit` faults are stored, further ones only increase `more`, so the report keeps the
    // first ones in file order.
    auto fault = [&](qint64 line, const QString &type, const QString &text) {
        if (report.faults.size() < limit)
            report.faults.append({line, type, text});
        else
            ++report.more;
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault(0, QStringLiteral("?"), QStringLiteral("ARQUIVO NÃO PODE SER LIDO DE VOLTA"));
        return report;
    }

    qint64 line = 0;
    QString lastType;
    while (!file.atEnd()) {
        // readLine keeps the newline; it is removed before the length check, so a record's length
        // excludes CR LF.
        QByteArray bytes = file.readLine();
        ++line;
        QByteArray content = bytes;
        QString ending;
        if (content.endsWith("\r\n")) {
            content.chop(2);
        } else if (content.endsWith('\n')) {
            content.chop(1);
            ending = QStringLiteral("LINHA TERMINADA SEM CR");
        } else {
            ending = QStringLiteral("ÚLTIMA LINHA SEM CR LF");
        }
        const QString type =
            content.isEmpty() ? QStringLiteral("?") : QString(QChar::fromLatin1(content[0]));
        // lastType is set even for faulty lines, so the final trailer check looks at whatever the
        // last line began with.
        lastType = type;
        if (!ending.isEmpty()) {
            fault(line, type, ending);
            continue;
        }
        const int bad = firstBadByte(content);
        if (bad >= 0) {
            fault(line, type,
                  QStringLiteral("CARACTERE INVÁLIDO (CÓDIGO %1) NA POSIÇÃO %2")
                      .arg(static_cast<unsigned char>(content[bad]))
                      .arg(bad + 1));
            continue;
        }
        if (line == 1 && type != u"0") {
            fault(line, type, QStringLiteral("O PRIMEIRO REGISTRO DEVE SER O CABEÇALHO (TIPO 0)"));
            continue;
        }
        // A type 9 record is allowed only when nothing follows it in the file.
        if (type == u"9" && !file.atEnd()) {
            fault(line, type, QStringLiteral("FINALIZADOR ANTES DO FIM DO ARQUIVO"));
            continue;
        }
        if (line > 1 && type == u"0") {
            fault(line, type, QStringLiteral("CABEÇALHO FORA DA PRIMEIRA LINHA"));
            continue;
        }
        const RecordLayout *record = content.isEmpty() ? nullptr : layout.record(type.at(0));
        if (!record) {
            fault(line, type, QStringLiteral("TIPO DE REGISTRO DESCONHECIDO"));
            continue;
        }
        // Lines missing from growth get 0: a header with growth 2 and layout length 100 must be
        // 102 bytes.
        const int grown = growth.value(line);
        const int expected = record->length() + grown;
        if (content.size() != expected) {
            fault(line, type,
                  QStringLiteral("TAMANHO DO REGISTRO: ESPERADO %1, ENCONTRADO %2")
                      .arg(expected)
                      .arg(content.size()));
            continue;
        }
        const QString problem = checkFields(content, *record, grown, line);
        if (!problem.isEmpty())
            fault(line, type, problem);
    }
    report.lines = line;
    if (line == 0)
        fault(0, QStringLiteral("?"), QStringLiteral("ARQUIVO VAZIO"));
    else if (lastType != u"9")
        fault(line, lastType, QStringLiteral("O ÚLTIMO REGISTRO DEVE SER O FINALIZADOR (TIPO 9)"));
    return report;
}

} // namespace quorv8
