/*
 * Reads and writes a table as an XML data packet. The packet has a DATAPACKET root holding
 * METADATA (FIELD definitions and PARAMS attributes) and ROWDATA, with one ROW element per row and
 * each value stored as an attribute. Loading picks the decoding from a UTF-16 byte order mark, the
 * declared encoding, or a UTF-8 check with Windows-1252 as fallback. DataPacketReader then sets
 * the fields before it reads the rows and folds pending-change rows into current values. Any
 * failure leaves the table closed and throws DataFileError naming the file. Writing orders the
 * live rows by the table's index fields, derives valid and distinct attribute names, and saves
 * through QSaveFile.
 */
#include "core/data/xml_data_file.h"

#include "core/data/data_error.h"
#include "core/data/memtable.h"
#include "core/text/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <climits>
#include <cmath>

namespace quorv8
{

namespace
{

// Pairs a file type name with the field type it loads as; several names may share one type.
struct TypeName {
    const char *name;
    FieldType type;
};

// The first name of each type is the one written for fields made here.
const TypeName kTypeNames[] = {
    {"string", FieldType::String},     {"i4", FieldType::Int32},
    {"i2", FieldType::Int16},          {"i8", FieldType::Int64},
    {"r8", FieldType::Float},          {"fixed", FieldType::Fixed},
    {"date", FieldType::Date},         {"dateTime", FieldType::DateTime},
    {"boolean", FieldType::Boolean},   {"bin.hex", FieldType::Memo},
    {"string.uni", FieldType::String}, {"i1", FieldType::Int16},
    {"ui1", FieldType::Int16},         {"ui2", FieldType::Int32},
    {"ui4", FieldType::Int64},         {"r4", FieldType::Float},
    {"fixedFMT", FieldType::Fixed},    {"SQLdateTime", FieldType::DateTime},
};

// Returns the name of the first entry with this type, so an Int16 field made here is written as i2
// and a String field as string. Returns an empty string when the type has no entry.
QString canonicalTypeName(FieldType type)
{
    for (const TypeName &t : kTypeNames) {
        if (t.type == type)
            return QLatin1String(t.name);
    }
    return {};
}

// Compares the name with every entry, ignoring case, so aliases such as ui4 load as Int64. Returns
// false and leaves *type untouched when nothing matches.
bool typeFromName(QStringView name, FieldType *type)
{
    for (const TypeName &t : kTypeNames) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            *type = t.type;
            return true;
        }
    }
    return false;
}

// Checks strict UTF-8. Lead bytes C0, C1 and F5 to FF are refused, as are overlong forms,
// surrogates and code points above 10FFFF. Example: E2 82 AC takes the two-continuation branch,
// and cp builds to 0x20AC, which is at least 0x800, so the sequence passes.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, eight bytes at a time.
        while (end - p >= 8) {
            quint64 chunk;
            memcpy(&chunk, p, 8);
            // Any byte with its top bit set ends the fast path, so that byte is then checked on
            // its own.
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        quint32 cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte must be followed by all of its continuation bytes inside the buffer; a
        // sequence cut off at the end fails.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// Returns the encoding attribute of the XML declaration, looking only within the first 512 bytes.
// Returns empty when there is no declaration, no closing ?> within that range, or no encoding
// attribute.
QString declaredEncoding(const QByteArray &bytes)
{
    QByteArray head = bytes.left(512);
    // Skips a leading UTF-8 byte order mark so the declaration behind it is still found.
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3);
    if (!head.startsWith("<?xml"))
        return {};
    const int end = head.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto m = re.match(QString::fromLatin1(head.left(end)));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

struct Source {
    QByteArray utf8; // fed to the parser as bytes when set
    QString text;    // otherwise already decoded
    bool isBytes = false;
};

// Decides in this order: a UTF-16 byte order mark wins. With no declared encoding, valid UTF-8 is
// passed on as bytes and anything else is read as Windows-1252. A declared UTF-8 must validate.
// Names in the ansi list are read as Windows-1252, and other names go to QStringDecoder. Bad
// content or an unknown encoding throws DataFileError with the file name.
Source decode(const QByteArray &bytes, const QString &name)
{
    Source s;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                      : QStringDecoder::Utf16BE);
        // The two mark bytes are dropped before decoding.
        s.text = d.decode(bytes.mid(2));
        if (d.hasError())
            throw DataFileError(name, QStringLiteral("conteúdo UTF-16 inválido"));
        return s;
    }
    const QString encoding = declaredEncoding(bytes).toLower();
    if (encoding.isEmpty()) {
        if (isValidUtf8(bytes)) {
            s.utf8 = bytes;
            s.isBytes = true;
        } else {
            s.text = fromCp1252(bytes);
        }
        return s;
    }
    if (encoding == u"utf-8" || encoding == u"utf8") {
        if (!isValidUtf8(bytes))
            throw DataFileError(name,
                                QStringLiteral("o conteúdo não está em UTF-8 como declarado"));
        s.utf8 = bytes;
        s.isBytes = true;
        return s;
    }
    // Latin-1 files are in practice Windows-1252 (it only adds characters).
    static const QStringList ansi = {
        QStringLiteral("windows-1252"), QStringLiteral("cp1252"),    QStringLiteral("iso-8859-1"),
        QStringLiteral("iso8859-1"),    QStringLiteral("latin1"),    QStringLiteral("latin-1"),
        QStringLiteral("us-ascii"),     QStringLiteral("ascii"),     QStringLiteral("win-1252"),
        QStringLiteral("x-cp1252"),     QStringLiteral("iso_8859-1")};
    if (ansi.contains(encoding)) {
        s.text = fromCp1252(bytes);
        return s;
    }
    // The decoder gets the lower-cased name; an encoding Qt does not know leaves it invalid.
    QStringDecoder d(encoding.toLatin1().constData());
    if (!d.isValid())
        throw DataFileError(name, QStringLiteral("codificação \"%1\" não suportada").arg(encoding));
    s.text = d.decode(bytes);
    if (d.hasError())
        throw DataFileError(
            name, QStringLiteral("conteúdo inválido para a codificação \"%1\"").arg(encoding));
    return s;
}

// Reads exactly count decimal digits starting at position from. Fails if the text is too short or
// any of those characters is not a digit. Callers ask for at most four digits, so v stays small.
bool parseUnsigned(QStringView s, int from, int count, int *out)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (i >= s.size() || !s[i].isDigit())
            return false;
        v = v * 10 + (s[i].unicode() - u'0');
    }
    *out = v;
    return true;
}

// Accepts only yyyymmdd. Impossible dates such as 20120230 fail through isValid instead of being
// adjusted.
bool parseFileDate(QStringView s, QDate *out)
{
    int y, m, d;
    if (s.size() != 8 || !parseUnsigned(s, 0, 4, &y) || !parseUnsigned(s, 4, 2, &m) ||
        !parseUnsigned(s, 6, 2, &d))
        return false;
    *out = QDate(y, m, d);
    return out->isValid();
}

// yyyymmddThh:mm:ss followed by the milliseconds' digits, if any.
bool parseFileDateTime(QStringView s, QDateTime *out)
{
    QDate date;
    int h, mi, sec, ms = 0;
    if (s.size() < 17 || !parseFileDate(s.left(8), &date) || s[8] != u'T' ||
        !parseUnsigned(s, 9, 2, &h) || s[11] != u':' || !parseUnsigned(s, 12, 2, &mi) ||
        s[14] != u':' || !parseUnsigned(s, 15, 2, &sec))
        return false;
    // The milliseconds are padded on the right to three digits. Example: 20120315T14:30:055 has
    // one digit, 5, which becomes 500. More than three digits fail.
    const int msDigits = int(s.size()) - 17;
    if (msDigits > 0) {
        if (msDigits > 3 || !parseUnsigned(s, 17, msDigits, &ms))
            return false;
        for (int i = msDigits; i < 3; ++i)
            ms *= 10;
    }
    // QTime rejects out-of-range parts such as hour 25.
    const QTime time(h, mi, sec, ms);
    if (!time.isValid())
        return false;
    *out = QDateTime(date, time);
    return true;
}

// Plain "-123.45" straight into the field's scale; anything else goes the
// general way.
bool parseFileFixed(QStringView s, int decimals, Decimal *out)
{
    // Collects all digits into one integer, counts those after the point, then scales up to the
    // field's decimals. Example: -12.3 with 2 decimals gives units 123 and scale 1, one more
    // multiply gives 1230, and the result is Decimal(-1230, 2). Returning false sends the text to
    // the general parser.
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    std::int64_t units = 0;
    int scale = -1;
    bool digits = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.') {
            // A second decimal point makes the text not plain.
            if (scale >= 0)
                return false;
            scale = 0;
            continue;
        }
        if (!c.isDigit())
            return false;
        if (scale >= decimals) {
            return false; // more decimals than the field keeps: round the general way
        }
        // Stops before units * 10 + 9 could pass INT64_MAX.
        if (units > (INT64_MAX - 9) / 10)
            return false;
        units = units * 10 + (c.unicode() - u'0');
        digits = true;
        if (scale >= 0)
            ++scale;
    }
    // A sign or a point alone is not a number.
    if (!digits)
        return false;
    // scale stays -1 when the text has no point, so an integer is scaled by the full number of
    // decimals.
    for (int k = std::max(scale, 0); k < decimals; ++k) {
        if (units > INT64_MAX / 10)
            return false;
        units *= 10;
    }
    *out = Decimal(negative ? -units : units, decimals);
    return true;
}

} // namespace

// Parses a data packet into the table. read() walks the root's children. readMetadata() sets the
// fields and params and builds m_keys. readRows() needs that metadata first and maps each ROW's
// attributes to field values through parseValue(). Every problem ends in fail(), which throws
// DataFileError with the file name.
class DataPacketReader
{
public:
    DataPacketReader(MemTable &table, const QString &name) : m_table(table), m_name(name) {}

    void read(QXmlStreamReader &xml)
    {
        // An empty read means either bad XML, which checkXml reports, or a document with no
        // elements.
        if (!xml.readNextStartElement()) {
            checkXml(xml);
            fail(QStringLiteral("arquivo vazio ou sem elemento DATAPACKET"));
        }
        if (xml.name() != u"DATAPACKET")
            fail(QStringLiteral("o elemento raiz é \"%1\", e não DATAPACKET")
                     .arg(xml.name().toString()));
        bool metadata = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"METADATA") {
                readMetadata(xml);
                metadata = true;
            } else if (xml.name() == u"ROWDATA") {
                // Rows can only be mapped once the fields exist.
                if (!metadata)
                    fail(QStringLiteral("ROWDATA antes de METADATA"));
                readRows(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
        checkXml(xml);
        // Reads past the root's end so that malformed trailing content is still reported.
        while (!xml.atEnd())
            xml.readNext();
        checkXml(xml);
        if (!metadata)
            fail(QStringLiteral("sem a definição dos campos (METADATA)"));
    }

private:
    [[noreturn]] void fail(const QString &problem) const { throw DataFileError(m_name, problem); }

    // Reports parser errors with their line and column; CustomError is not reported.
    void checkXml(const QXmlStreamReader &xml) const
    {
        if (xml.hasError() && xml.error() != QXmlStreamReader::CustomError)
            fail(QStringLiteral("XML inválido na linha %1, coluna %2: %3")
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber())
                     .arg(xml.errorString()));
    }

    void readMetadata(QXmlStreamReader &xml)
    {
        QList<FieldDef> fields;
        QList<std::pair<QString, QString>> params;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"FIELDS") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"FIELD")
                        fields.append(readField(xml));
                    // Leaves the FIELD element after its attributes have been read, and skips any
                    // other child of FIELDS.
                    xml.skipCurrentElement();
                }
            } else if (xml.name() == u"PARAMS") {
                for (const QXmlStreamAttribute &a : xml.attributes())
                    params.append({a.qualifiedName().toString(), a.value().toString()});
                xml.skipCurrentElement();
            } else {
                xml.skipCurrentElement();
            }
        }
        checkXml(xml);
        if (fields.isEmpty())
            fail(QStringLiteral("nenhum campo definido"));
        // Problems the table finds with the field list become file errors that carry the file
        // name.
        try {
            m_table.setFields(fields);
        } catch (const DataError &e) {
            fail(e.message());
        }
        m_table.setParams(params);
        // m_keys[i] is the ROW attribute for field i. It is the file's attrname, because readField
        // keeps attrName separately only when a fieldname renamed the field.
        m_keys.clear();
        for (const FieldDef &f : fields)
            m_keys.append(f.attrName.isEmpty() ? f.name : f.attrName);
    }

    FieldDef readField(QXmlStreamReader &xml)
    {
        FieldDef f;
        QString attrName, fieldName, type;
        bool hasWidth = false;
        // Attribute names are matched ignoring case. Unknown attributes are kept in
        // extraAttributes so that saving writes them back.
        for (const QXmlStreamAttribute &a : xml.attributes()) {
            const QString key = a.qualifiedName().toString();
            const QString value = a.value().toString();
            const QString lower = key.toLower();
            if (lower == u"attrname")
                attrName = value;
            else if (lower == u"fieldname")
                fieldName = value;
            else if (lower == u"fieldtype")
                type = value;
            else if (lower == u"width") {
                // A WIDTH that is not a number is an error rather than zero.
                f.size = value.toInt(&hasWidth);
                if (!hasWidth)
                    fail(QStringLiteral("WIDTH \"%1\" inválido no campo %2").arg(value, attrName));
            } else if (lower == u"decimals") {
                bool ok = false;
                f.decimals = value.toInt(&ok);
                // DECIMALS must lie between 0 and 18.
                if (!ok || f.decimals < 0 || f.decimals > 18)
                    fail(QStringLiteral("DECIMALS \"%1\" inválido no campo %2")
                             .arg(value, attrName));
            } else if (lower == u"subtype")
                f.subtype = value;
            else if (lower == u"required")
                f.required = value.compare(u"true", Qt::CaseInsensitive) == 0;
            else
                f.extraAttributes.append({key, value});
        }
        if (attrName.isEmpty())
            fail(QStringLiteral("campo sem o atributo attrname"));
        if (type.isEmpty())
            fail(QStringLiteral("campo %1 sem o atributo fieldtype").arg(attrName));
        if (!typeFromName(type, &f.type))
            fail(
                QStringLiteral("tipo de campo \"%1\" desconhecido (campo %2)").arg(type, attrName));
        // The type's spelling is kept so that a save writes it back as read, alias included.
        f.fileType = type;
        // When fieldname is given, it names the field and attrname is kept for the rows and for
        // saving.
        f.name = fieldName.isEmpty() ? attrName : fieldName;
        if (!fieldName.isEmpty())
            f.attrName = attrName;
        return f;
    }

    // A file saved with its change log pending marks rows with RowState:
    // 2 deleted, 1 the original of a modified row, 8 its new values that
    // follow it. The table takes the current values: deleted rows are left
    // out and new values overlay the original.
    void readRows(QXmlStreamReader &xml)
    {
        const QList<FieldDef> &fields = m_table.fields();
        const int count = int(fields.size());
        // Holds the state of the previous ROW, needed to pair new values with the original row
        // just before them.
        int previousState = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"ROW") {
                xml.skipCurrentElement();
                continue;
            }
            QVariantList values(count);
            int next = 0;
            int rowState = 0;
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute &a : attributes) {
                const QStringView key = a.name();
                int index = -1;
                // Attributes usually follow field order, so the field after the last match is
                // tried before a full search.
                if (next < count && key == m_keys[next]) {
                    index = next;
                } else {
                    for (int i = 0; i < count; ++i) {
                        if (key == m_keys[i]) {
                            index = i;
                            break;
                        }
                    }
                }
                // Attributes that match no field are ignored, except RowState.
                if (index < 0) {
                    if (key == u"RowState")
                        rowState = a.value().toInt();
                    continue;
                }
                values[index] = parseValue(fields[index], a.value(), xml);
                next = index + 1;
            }
            // Leaves the ROW element; any child elements are ignored.
            xml.skipCurrentElement();
            // A deleted row is not added, but its state still becomes previousState.
            if (rowState & 2) {
                previousState = rowState;
                continue;
            }
            // A row flagged 8 that directly follows one flagged 1 overwrites the original's
            // values, but only for the attributes it carries. Without that pairing the row is
            // added as a row of its own.
            if ((rowState & 8) && (previousState & 1) && !m_table.m_rows.empty()) {
                QVariantList &current = m_table.m_rows.back()->values;
                for (int i = 0; i < count; ++i) {
                    if (values[i].isValid())
                        current[i] = values[i];
                }
            } else {
                m_table.addRowTrusted(std::move(values));
            }
            previousState = rowState;
        }
        checkXml(xml);
    }

    // Tries the file's own format for each type first. When that fails, the text goes to
    // toFieldValue, and a DataError from it becomes a file error naming the field and the XML
    // line.
    QVariant parseValue(const FieldDef &f, QStringView text, const QXmlStreamReader &xml) const
    {
        bool ok = false;
        switch (f.type) {
        case FieldType::String:
        case FieldType::Memo:
            return text.toString();
        case FieldType::Int16:
        case FieldType::Int32: {
            const int n = text.toInt(&ok);
            // An Int16 value outside -32768..32767 goes on to the general conversion.
            if (ok && (f.type == FieldType::Int32 || (n >= -32768 && n <= 32767)))
                return n;
            break;
        }
        case FieldType::Int64: {
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return n;
            break;
        }
        case FieldType::Float: {
            const double d = text.toDouble(&ok);
            // NaN and infinity go on to the general conversion.
            if (ok && std::isfinite(d))
                return d;
            break;
        }
        case FieldType::Fixed: {
            Decimal d;
            if (parseFileFixed(text, f.decimals, &d))
                return QVariant::fromValue(d);
            break;
        }
        case FieldType::Date: {
            QDate d;
            if (parseFileDate(text, &d))
                return d;
            break;
        }
        case FieldType::DateTime: {
            QDateTime d;
            if (parseFileDateTime(text, &d))
                return d;
            break;
        }
        case FieldType::Boolean:
            if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
                return true;
            if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
                return false;
            break;
        }
        // Unusual spellings ("1,5", "2012-03-15", exponents) the general way.
        try {
            return toFieldValue(f, text.toString());
        } catch (const DataError &) {
            fail(QStringLiteral("valor \"%1\" inválido para o campo %2 (linha %3)")
                     .arg(text.toString(), f.name)
                     .arg(xml.lineNumber()));
        }
    }

    MemTable &m_table;
    QString m_name;
    QStringList m_keys;
};

// Closes the table and records the file name before parsing, so the name is set even when loading
// fails. The table is opened only after a complete read, and any exception closes it again before
// being rethrown.
void loadDataPacket(MemTable &table, const QByteArray &bytes, const QString &name)
{
    table.close();
    table.setFileName(name);
    try {
        // Content made only of whitespace counts as empty.
        if (bytes.trimmed().isEmpty())
            throw DataFileError(name, QStringLiteral("arquivo vazio"));
        const Source source = decode(bytes, name);
        QXmlStreamReader xml;
        // Raw UTF-8 is left for the XML reader to decode; other encodings were already turned into
        // text.
        if (source.isBytes)
            xml.addData(source.utf8);
        else
            xml.addData(source.text);
        DataPacketReader(table, name).read(xml);
        table.open();
    } catch (...) {
        table.close();
        throw;
    }
}

// A missing file and an unreadable file get separate messages. Each case first closes the table
// and sets its file name, as loadDataPacket does for bad content.
void loadDataFile(MemTable &table, const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        table.close();
        table.setFileName(path);
        throw DataFileError(path, QStringLiteral("arquivo não encontrado"));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        table.close();
        table.setFileName(path);
        throw DataFileError(
            path, QStringLiteral("não foi possível ler o arquivo (%1)").arg(file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    loadDataPacket(table, bytes, path);
}

// --- Writing -----------------------------------------------------------------

namespace
{

// Escapes text for an attribute value in double quotes. Newline, carriage return and tab are
// written as character references, because an XML reader turns literal ones inside attributes into
// spaces.
void appendEscaped(QString &out, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\n':
            out += QLatin1String("&#10;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        case u'\t':
            out += QLatin1String("&#9;");
            break;
        default:
            // Other control characters cannot be written in XML 1.0.
            out += c.unicode() < 0x20 ? QChar(u' ') : c;
        }
    }
}

void appendAttribute(QString &out, QStringView name, QStringView value)
{
    out += u' ';
    out += name;
    out += QLatin1String("=\"");
    appendEscaped(out, value);
    out += u'"';
}

// True for a name that starts with a letter or underscore, contains only letters, digits, _, - and
// ., and does not start with xml in any letter case.
bool isXmlName(const QString &name)
{
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_'))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

// Gives every field a usable and distinct attribute name: the attrname, or else the field name.
// Other characters become _, and a leading _ is added when needed. Example: Unit Price becomes
// Unit_Price, 1st becomes _1st, and a second A becomes A2.
QStringList attributeNames(const QList<FieldDef> &fields)
{
    QStringList names;
    for (const FieldDef &f : fields) {
        QString n = !f.attrName.isEmpty() ? f.attrName : f.name;
        if (!isXmlName(n)) {
            QString fixed;
            for (const QChar c : n)
                fixed += (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') ? c : u'_';
            if (fixed.isEmpty() || !(fixed[0].isLetter() || fixed[0] == u'_') ||
                fixed.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
                fixed.prepend(u'_');
            n = fixed;
        }
        const QString base = n;
        // Counts up from 2 until the name is unused, which also covers names that clash only after
        // repair.
        for (int i = 2; names.contains(n); ++i)
            n = base + QString::number(i);
        names.append(n);
    }
    return names;
}

// Writes each type in the form that parseValue's fast parsers read back first.
QString fileValue(const FieldDef &f, const QVariant &v)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return v.toString();
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return formatDouble(v.toDouble());
    case FieldType::Fixed:
        return v.value<Decimal>().toString();
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::DateTime:
        // Three millisecond digits follow the seconds with no separator, matching
        // parseFileDateTime.
        return v.toDateTime().toString(QStringLiteral("yyyyMMdd'T'HH:mm:sszzz"));
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return v.toString();
}

} // namespace

class DataPacketWriter
{
public:
    static QByteArray write(const MemTable &table)
    {
        const QList<FieldDef> &fields = table.fields();
        // Rows marked Deleted are left out, so the file holds only current values and no change
        // log.
        std::vector<const MemTable::Row *> rows;
        rows.reserve(table.m_rows.size());
        for (const auto &r : table.m_rows) {
            if (r->status != MemTable::RowStatus::Deleted)
                rows.push_back(r.get());
        }
        // With index fields set, the rows are written in index order.
        if (!table.m_indexFields.isEmpty())
            std::sort(rows.begin(), rows.end(),
                      [&table](const auto *a, const auto *b) { return table.rowLess(a, b); });

        // keys[i] is the attribute name used for field i in both FIELD and ROW.
        const QStringList keys = attributeNames(fields);
        QString out;
        out.reserve(qsizetype(256 + fields.size() * 80 + rows.size() * (16 + fields.size() * 24)));
        out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<DATAPACKET Version=\"2.0\">\n<METADATA><FIELDS>\n");
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            out += QLatin1String("<FIELD");
            appendAttribute(out, u"attrname", keys[i]);
            // fieldname is written only when the attribute name differs from the field name, which
            // is the case readField maps back.
            if (keys[i] != f.name)
                appendAttribute(out, u"fieldname", f.name);
            appendAttribute(out, u"fieldtype",
                            f.fileType.isEmpty() ? canonicalTypeName(f.type) : f.fileType);
            if (f.required)
                appendAttribute(out, u"required", u"true");
            for (const auto &[k, v] : f.extraAttributes)
                appendAttribute(out, k, v);
            QString subtype = f.subtype;
            // A memo made here, with no type or subtype taken from a file, is marked as text.
            if (f.type == FieldType::Memo && subtype.isEmpty() && f.fileType.isEmpty())
                subtype = QStringLiteral("Text");
            if (!subtype.isEmpty())
                appendAttribute(out, u"SUBTYPE", subtype);
            // DECIMALS is written for a Fixed field that has decimals, or for any Fixed field made
            // here.
            if (f.type == FieldType::Fixed && (f.decimals > 0 || f.fileType.isEmpty()))
                appendAttribute(out, u"DECIMALS", QString::number(f.decimals));
            int width = f.size;
            if (f.type == FieldType::String && width <= 0) {
                // A text field needs a width: the longest value.
                width = 1;
                for (const auto *r : rows)
                    width = std::max(width, int(r->values[i].toString().size()));
            }
            if (width > 0)
                appendAttribute(out, u"WIDTH", QString::number(width));
            out += QLatin1String("/>\n");
        }
        out += QLatin1String("</FIELDS><PARAMS");
        // Writes the PARAMS pairs in their stored order, as readMetadata collected them.
        for (const auto &[k, v] : table.params())
            appendAttribute(out, k, v);
        out += QLatin1String("/></METADATA>\n<ROWDATA>\n");
        for (const auto *r : rows) {
            out += QLatin1String("<ROW");
            for (int i = 0; i < fields.size(); ++i) {
                const QVariant &v = r->values[i];
                // Null values get no attribute, so readRows leaves them as an invalid QVariant.
                if (isNullValue(v))
                    continue;
                if (fields[i].type == FieldType::String || fields[i].type == FieldType::Memo)
                    appendAttribute(out, keys[i], *static_cast<const QString *>(v.constData()));
                else
                    appendAttribute(out, keys[i], fileValue(fields[i], v));
            }
            out += QLatin1String("/>\n");
        }
        out += QLatin1String("</ROWDATA>\n</DATAPACKET>\n");
        return out.toUtf8();
    }
};

QByteArray dataPacket(const MemTable &table)
{
    // A packet without fields could not be read back, because reading requires at least one field.
    if (table.fields().isEmpty())
        throw DataError(QStringLiteral("A tabela não tem campos definidos"));
    return DataPacketWriter::write(table);
}

// DataFileError passes through unchanged, and any other DataError gets the path attached.
// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// leaves the old file as it was.
void saveDataFile(const MemTable &table, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = dataPacket(table);
    } catch (const DataFileError &) {
        throw;
    } catch (const DataError &e) {
        throw DataFileError(path, e.message());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw DataFileError(
            path, QStringLiteral("não foi possível gravar o arquivo (%1)").arg(file.errorString()));
}

} // namespace quorv8
