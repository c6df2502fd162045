#pragma once

// The product's shared configuration file "zuvo.ini". This program keeps no
// settings of its own: every read opens the file anew, and the only key it
// ever writes is the SIAI path.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace quorv8
{

// A configuration problem the user must fix: an unreadable or unwritable
// configuration file, a year that is not a number, a directory that cannot
// be created. message() is Portuguese and ready to show.
class ConfigError : public std::runtime_error
{
public:
    explicit ConfigError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A small INI reader/writer that keeps every line it does not change, byte
// for byte. (QSettings would rewrite the whole file and escapes blanks and
// backslashes in section and key names.) Sections and keys are matched
// without regard to letter case, as the Windows profile functions do.
class IniFile
{
public:
    enum class Encoding { Cp1252, Utf8 };

    IniFile() = default;
    // Windows-1252 unless the bytes are valid UTF-8 holding something
    // beyond ASCII (or start with a UTF-8 byte-order mark).
    static IniFile fromBytes(const QByteArray &bytes);
    // A missing file reads as empty; an unreadable one throws ConfigError.
    static IniFile load(const QString &path);

    // Trimmed value of the first matching key of the first matching
    // section; one pair of enclosing quotes is dropped. Empty when absent.
    QString value(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const { return findSection(section) >= 0; }
    // Replaces the value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    Encoding encoding() const { return m_encoding; }
    QByteArray toBytes() const;
    // Writes through a temporary file, so a failure leaves the old file.
    void save(const QString &path) const;

private:
    struct Line {
        QString text;
        QString eol; // "\r\n", "\n", "\r" or empty for an unterminated last line
    };
    // Index of the section header line, -1 when absent.
    int findSection(const QString &section) const;
    // End (exclusive) of the section body starting after header line h.
    int sectionEnd(int h) const;
    int findKey(int h, const QString &key) const;
    QString newLineEol() const;

    QList<Line> m_lines;
    Encoding m_encoding = Encoding::Cp1252;
    bool m_bom = false;
};

class Configuration
{
public:
    static QString fileName() { return QStringLiteral("zuvo.ini"); }

    // Process-wide replacement of the file (command line --config FILE);
    // an empty path goes back to the file beside the executable.
    static void setFilePath(const QString &path);
    static QString overrideFilePath();
    // Takes "--config FILE" (or "--config=FILE") out of a program's
    // arguments (the first one, the program, is skipped) and sets the
    // override. False, with a message, when FILE is missing.
    static bool takeCommandLineOption(QStringList &args, QString *error = nullptr);

    // The configuration file in dir, its name matched without regard to
    // letter case; empty when there is none.
    static QString findIn(const QString &dir);
    // The override, else the file found beside the executable, else the
    // path it would have there.
    static QString filePath();
    static bool fileExists();

    // Read anew on every call; an empty value equals a missing key.
    static QString value(const QString &section, const QString &key);
    static QString zuvo(const QString &key) { return value(QStringLiteral("ZUVO"), key); }
    static IniFile read() { return IniFile::load(filePath()); }

    // SIAI database path, kept per fiscal year and entity CNPJ.
    static QString siaiSection(const QString &year, const QString &cnpj);
    static QString siaiPath(const QString &year, const QString &cnpj);
    // Writes only this key, keeping the rest of the file; throws ConfigError.
    static void setSiaiPath(const QString &year, const QString &cnpj, const QString &path);
};

} // namespace quorv8
