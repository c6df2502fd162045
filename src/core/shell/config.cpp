/*
 * Reads an INI file into a list of lines, each keeping its own line terminator, and picks the
 * encoding once: UTF-8 when there is a byte-order mark or the non-ASCII bytes decode cleanly as
 * UTF-8, Windows-1252 otherwise. Lookups scan those lines with case-insensitive matching, and
 * setValue edits or inserts only the lines it needs, so toBytes reproduces every other line
 * unchanged in the same encoding. Configuration resolves which file to use, either the
 * process-wide override taken from --config or the file beside the executable. Every read loads
 * the file again, and setSiaiPath runs load, setValue and save in that order.
 */
#include "core/shell/config.h"

#include "core/text/cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace quorv8
{

// The QString is kept alongside what(), so message() returns the Portuguese text as given rather
// than a copy rebuilt from the std::string.
ConfigError::ConfigError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace
{

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Also true for empty input, so an empty file without a byte-order mark reads as Windows-1252.
bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The name is the trimmed text between the leading '[' and the first ']'; anything after ']' is
// ignored, so "[ZUVO] x" names ZUVO. A line starting with '[' but lacking ']' is body text, not a
// header.
bool isHeader(const QString &text, QString *name = nullptr)
{
    const QString t = text.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Key of a "key=value" line; null when the line holds none.
QString keyOf(const QString &text)
{
    // Only the first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return {};
    return text.left(eq).trimmed();
}

QString valueOf(const QString &text)
{
    // Called only for lines findKey matched, which always hold '='. A quote pair is dropped only
    // when both ends match: "\"x\"" gives x, but "\"x'" stays as written.
    QString v = text.mid(text.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

QString fileOf(const QString &path)
{
    // Absolute, native-separator form used in error messages, so the user sees which file failed.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString &overridePath()
{
    // Function-local static shared by the whole process; empty means no override.
    static QString path;
    return path;
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    // Copied because the byte-order mark is cut off before decoding.
    QByteArray body = bytes;
    if (body.startsWith(kUtf8Bom)) {
        ini.m_bom = true;
        body.remove(0, kUtf8Bom.size());
    }
    QString text;
    ini.m_encoding = Encoding::Cp1252;
    // Pure ASCII without a mark stays Windows-1252, where both decodings agree. Only non-ASCII
    // bytes that fail UTF-8 decoding fall back to Windows-1252.
    if (ini.m_bom || !isAscii(body)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString decoded = utf8(body);
        if (!utf8.hasError()) {
            text = decoded;
            ini.m_encoding = Encoding::Utf8;
        }
    }
    if (ini.m_encoding == Encoding::Cp1252)
        text = fromCp1252(body);

    // Each "\r\n", lone "\n" or lone "\r" ends a line and is stored in eol, so toBytes writes the
    // same terminators back. Example "a\r\nb" gives {"a","\r\n"} and {"b",""}. Text ending in a
    // terminator adds no empty trailing line.
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && text[i] != u'\n' && text[i] != u'\r')
            ++i;
        Line line{text.mid(start, i - start), {}};
        if (i < n) {
            if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                line.eol = QStringLiteral("\r\n");
            else
                line.eol = text[i];
        }
        // Skips one or two characters, the length of the stored terminator; an unterminated last
        // line adds zero and the loop ends at n.
        start = i + line.eol.size();
        ini.m_lines.append(line);
    }
    return ini;
}

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    // A missing file gives a default IniFile with no lines, Windows-1252 and no mark, so saving it
    // creates a new Windows-1252 file.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2")
                              .arg(fileOf(path), file.errorString()));
    return fromBytes(file.readAll());
}

// The first matching header wins; a later section with the same name is never read or written.
int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isHeader(m_lines[i].text, &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int h) const
{
    int i = h + 1;
    // Ends at the next header or at the end of the file.
    while (i < m_lines.size() && !isHeader(m_lines[i].text))
        ++i;
    return i;
}

int IniFile::findKey(int h, const QString &key) const
{
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        const QString k = keyOf(m_lines[i].text);
        // Lines without '=' have a null key and are skipped, so comments and blank lines never
        // match.
        if (!k.isNull() && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    const int h = findSection(section);
    if (h < 0)
        return {};
    const int k = findKey(h, key);
    return k < 0 ? QString() : valueOf(m_lines[k].text);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const int h = findSection(section);
    return h >= 0 && findKey(h, key) >= 0;
}

QString IniFile::newLineEol() const
{
    // New lines copy the file's first terminator, so a file using "\n" stays consistent.
    for (const auto &l : m_lines)
        if (!l.eol.isEmpty())
            return l.eol;
    return QStringLiteral("\r\n"); // the product's files are Windows files
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString eol = newLineEol();
    const int h = findSection(section);
    if (h >= 0) {
        const int k = findKey(h, key);
        if (k >= 0) {
            // Keeps the key's original spelling and case but replaces the spacing and any quotes
            // around the old value; the new value is written verbatim, without quotes.
            m_lines[k].text = keyOf(m_lines[k].text) + u'=' + value;
            return;
        }
        // After the section's last non-blank line, before any blank
        // separator lines.
        int at = sectionEnd(h);
        // Example: header at 0, key at 1, blank at 2, next header at 3. sectionEnd gives 3, at
        // backs up to 2, and the new key goes before the blank separator.
        while (at > h + 1 && m_lines[at - 1].text.trimmed().isEmpty())
            --at;
        Line line{key + u'=' + value, eol};
        // at - 1 is at least h, so this line exists. Only the file's last line lacks a terminator.
        // It gets one, and the new line becomes the unterminated last line, so the file still ends
        // without a newline.
        if (m_lines[at - 1].eol.isEmpty()) { // was the unterminated last line
            m_lines[at - 1].eol = eol;
            line.eol.clear();
        }
        m_lines.insert(at, line);
        return;
    }
    // A new section starts on a fresh line, after one blank separator unless the file already ends
    // with a blank line.
    if (!m_lines.isEmpty()) {
        if (m_lines.back().eol.isEmpty())
            m_lines.back().eol = eol;
        if (!m_lines.back().text.trimmed().isEmpty())
            m_lines.append({QString(), eol});
    }
    m_lines.append({u'[' + section + u']', eol});
    m_lines.append({key + u'=' + value, eol});
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const auto &l : m_lines)
        text += l.text + l.eol;
    // The byte-order mark is written back only when it was read. UTF-8 encoding never fails here.
    if (m_encoding == Encoding::Utf8)
        return (m_bom ? kUtf8Bom : QByteArray()) + text.toUtf8();
    // A Windows-1252 file cannot take characters outside that code page, so such a setValue fails
    // at save time.
    if (!fitsCp1252(text))
        throw ConfigError(QStringLiteral(
            "O texto contém caracteres que não podem ser gravados no arquivo de configuração "
            "(Windows-1252)!"));
    return toCp1252(text);
}

void IniFile::save(const QString &path) const
{
    // Encodes before opening, so a ConfigError from toBytes leaves the existing file untouched.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ConfigError(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                              .arg(fileOf(path), file.errorString()));
}

void Configuration::setFilePath(const QString &path)
{
    overridePath() = path;
}

QString Configuration::overrideFilePath()
{
    return overridePath();
}

bool Configuration::takeCommandLineOption(QStringList &args, QString *error)
{
    const auto missing = [error] {
        if (error)
            *error = QStringLiteral("A opção --config precisa do nome do arquivo de configuração!");
        return false;
    };
    // Starts at 1 to skip the program name. Every occurrence is removed and each one calls
    // setFilePath, so the last one wins. Example {prog, "--config", "a.ini", "x"} becomes {prog,
    // "x"}.
    for (int i = 1; i < args.size();) {
        const QString a = args.at(i);
        if (a == u"--config") {
            // "--config" as the last argument is an error. Earlier occurrences have already been
            // applied and removed.
            if (i + 1 >= args.size())
                return missing();
            setFilePath(args.at(i + 1));
            args.remove(i, 2);
        } else if (a.startsWith(u"--config=")) {
            // Nine characters is exactly "--config=" with nothing after it.
            if (a.size() == 9)
                return missing();
            setFilePath(a.mid(9));
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return true;
}

QString Configuration::findIn(const QString &dir)
{
    // QDir::Hidden includes hidden entries. An exact name is preferred, then the first
    // case-insensitive match in name order.
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (names.contains(fileName()))
        return QDir(dir).filePath(fileName());
    for (const QString &name : names)
        if (name.compare(fileName(), Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(name);
    return {};
}

QString Configuration::filePath()
{
    // A relative override is resolved against the current directory on every call.
    if (!overridePath().isEmpty())
        return QFileInfo(overridePath()).absoluteFilePath();
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString found = findIn(dir);
    return found.isEmpty() ? QDir(dir).filePath(fileName()) : found;
}

bool Configuration::fileExists()
{
    // False also when the path names a directory.
    return QFileInfo(filePath()).isFile();
}

QString Configuration::value(const QString &section, const QString &key)
{
    return read().value(section, key);
}

QString Configuration::siaiSection(const QString &year, const QString &cnpj)
{
    // Example: year "2024" and CNPJ "123" give section "SIAI2024 123".
    return QStringLiteral("SIAI") + year + u' ' + cnpj;
}

QString Configuration::siaiPath(const QString &year, const QString &cnpj)
{
    return value(siaiSection(year, cnpj), QStringLiteral("Caminho"));
}

void Configuration::setSiaiPath(const QString &year, const QString &cnpj, const QString &path)
{
    const QString file = filePath();
    // A missing file loads as empty, so the saved file then holds only this section. ConfigError
    // can come from load or save.
    IniFile ini = IniFile::load(file);
    ini.setValue(siaiSection(year, cnpj), QStringLiteral("Caminho"), path);
    ini.save(file);
}

} // namespace quorv8
