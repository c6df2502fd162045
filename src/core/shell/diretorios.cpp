/*
 * Maps short directory codes to paths. Each call builds Settings from a freshly loaded ZUVO
 * section, then uses server mode when Servidor is set and local mode otherwise. Server-mode
 * database paths are "server:base path" joined with the separator that SO_Servidor selects.
 * Local-mode paths and the DS-based server paths use backslashes. Some codes create their last
 * directory level through ensureDirectory, and the year arithmetic throws ConfigError when Ano or
 * the code's number is not an integer.
 */
#include "core/shell/diretorios.h"

#include "core/shell/config.h"

#include <QDir>

namespace quorv8
{

namespace
{

const QString kBackslash = QStringLiteral("\\");

// The label in what starts the error message, so the user sees which setting or code was wrong.
int toInteger(const QString &text, const QString &what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw ConfigError(
            QStringLiteral("%1: '%2' não é um número inteiro válido!").arg(what, text));
    return n;
}

// One level; the parent must exist.
void ensureDirectory(const QString &path)
{
    // Checked and created in the local form, while the message shows the product's path. mkdir
    // makes one level, so a missing parent also throws.
    const QString local = localPath(path);
    if (QDir(local).exists())
        return;
    if (!QDir().mkdir(local))
        throw ConfigError(QStringLiteral("Não é possível criar o diretório: ") + path);
}

QString withBackslash(const QString &path)
{
    // Always appends a backslash, whatever separator the server uses.
    return path.endsWith(kBackslash) ? path : path + kBackslash;
}

struct Settings {
    // Y is Ano, S and ST are the servers, C and CT the base paths, DS the server directory, RB and
    // RS their ZUVO_8 roots, and sep the server-side separator.
    QString Y, S, ST, C, CT, DS, RB, RS, sep;

    explicit Settings(const IniFile &ini)
    {
        const QString zuvo = QStringLiteral("ZUVO");
        Y = ini.value(zuvo, QStringLiteral("Ano"));
        S = ini.value(zuvo, QStringLiteral("Servidor"));
        ST = ini.value(zuvo, QStringLiteral("ServidorTABDEF"));
        // Both TABDEF fallbacks are applied here, so every later use sees a filled value whenever
        // the base setting exists.
        if (ST.isEmpty())
            ST = S;
        QString so = ini.value(zuvo, QStringLiteral("SO_Servidor"));
        if (so.isEmpty())
            so = QStringLiteral("WINDOWS");
        C = ini.value(zuvo, QStringLiteral("Caminho_Base_Dados"));
        DS = ini.value(zuvo, QStringLiteral("Diretorio_Servidor"));
        RB = rootDirectory(C);
        RS = rootDirectory(DS);
        CT = ini.value(zuvo, QStringLiteral("Caminho_Base_Dados_TABDEF"));
        if (CT.isEmpty())
            CT = RB;
        // Only the exact value "LINUX" selects "/". A missing value becomes WINDOWS and therefore
        // a backslash.
        sep = so == u"LINUX" ? QStringLiteral("/") : kBackslash;
    }

    // Y - k as a decimal integer.
    QString yearMinus(int k) const
    {
        // Converts Y on every call, so only codes that subtract a year fail on a non-numeric Ano.
        // Example: Y "2024" and k 2 give "2022".
        return QString::number(toInteger(Y, QStringLiteral("Ano do arquivo de configuração")) - k);
    }
};

// k of the DA/BA codes: the integer after the two letters, 1 when none.
int yearsBack(const QString &code)
{
    const QString rest = code.mid(2);
    // Codes are already upper-cased. "DA" gives 1, "BA3" gives 3, and "DAX" throws.
    return rest.isEmpty() ? 1 : toInteger(rest, QStringLiteral("Código de diretório ") + code);
}

// 2, 3 or 4 for B2A, B3A, B4A; 0 otherwise.
int bnaYears(const QString &code)
{
    // Only the first three characters are checked, so "B2AX" also gives 2. The zero result lets
    // callers test it in the if-initialiser.
    const QString p = code.left(3);
    if (p == u"B2A")
        return 2;
    if (p == u"B3A")
        return 3;
    if (p == u"B4A")
        return 4;
    return 0;
}

QString serverMode(const Settings &s, const QString &code)
{
    const QString &Y = s.Y, &S = s.S, &C = s.C, &DS = s.DS, &sep = s.sep;
    // Exact D and B are checked before the DA and BA prefixes. Example: S "SRV", C "/dados/", Y
    // "2024", sep "/" and code "B" give "SRV:/dados/ARQ2024/".
    if (code == u"D")
        return DS + "ARQ" + Y + kBackslash;
    if (code == u"B")
        return S + ":" + C + "ARQ" + Y + sep;
    if (code.startsWith(u"DA"))
        return DS + "ARQ" + s.yearMinus(yearsBack(code)) + kBackslash;
    if (code.startsWith(u"BA"))
        return S + ":" + C + "ARQ" + s.yearMinus(yearsBack(code)) + sep;
    if (const int k = bnaYears(code))
        return S + ":" + C + "ARQ" + s.yearMinus(k) + sep;
    if (code == u"TD")
        return withBackslash(s.RS) + "TABDEF\\";
    if (code == u"TB") {
        const QString base = s.ST + ":" + s.CT;
        // A separator is added only when CT does not already end in a backslash. Example: ST "SRV"
        // and CT "C:\Z\" give "SRV:C:\Z\TABDEF" plus sep.
        return base + (base.endsWith(kBackslash) ? QString() : sep) + "TABDEF" + sep;
    }
    if (code == u"BK")
        return C + "ARQ" + Y + sep;
    if (code == u"BKA")
        return C + "ARQ" + s.yearMinus(1) + sep;
    if (code == u"BKT")
        return C + "ARQ" + Y + sep + "TEMP" + sep;
    if (code == u"BKAD" || code == u"BKAB") {
        const QString local = DS + "ARQ" + Y + "\\BCK\\";
        // Both codes create only the DS-side BCK directory, even BKAB, which returns the
        // server-side path.
        ensureDirectory(local);
        return code == u"BKAD" ? local : C + "ARQ" + Y + sep + "BCK" + sep;
    }
    if (code == u"AP")
        return DS;
    if (code == u"TPD" || code == u"TPB") {
        const QString local = DS + "ARQ" + Y + "\\TEMP\\";
        // As with BCK, only the DS-side TEMP directory is created for either code.
        ensureDirectory(local);
        return code == u"TPD" ? local : C + "ARQ" + Y + sep + "TEMP" + sep;
    }
    QString created;
    if (code == u"DE")
        created = DS + "ARQ" + Y + "\\EXPORTA\\";
    else if (code == u"DI")
        created = DS + "ARQ" + Y + "\\IMPORTA\\";
    else if (code == u"RTM")
        created = DS + "RTM\\";
    else if (code == u"EXE")
        return withBackslash(s.RS);
    else
        return {};
    ensureDirectory(created);
    return created;
}

QString localMode(const Settings &s, const QString &code)
{
    const QString &Y = s.Y, &C = s.C;
    // B, D and BK name the same current-year directory here.
    if (code == u"B" || code == u"D" || code == u"BK")
        return C + "ARQ" + Y + kBackslash;
    if (code.startsWith(u"BA") || code.startsWith(u"DA"))
        return C + "ARQ" + s.yearMinus(yearsBack(code)) + kBackslash;
    if (const int k = bnaYears(code))
        return C + "ARQ" + s.yearMinus(k) + kBackslash;
    if (code == u"AP")
        return C;
    if (code == u"EXE")
        return withBackslash(s.RB);
    QString created;
    // Unknown codes, including TD and TB, skip creation and fall through to TABDEF under the base
    // root.
    if (code == u"BKAD" || code == u"BKAB")
        created = C + "ARQ" + Y + "\\BCK\\";
    else if (code == u"TPB" || code == u"TPD")
        created = C + "ARQ" + Y + "\\TEMP\\";
    else if (code == u"DE")
        created = C + "ARQ" + Y + "\\EXPORTA\\";
    else if (code == u"DI")
        created = C + "ARQ" + Y + "\\IMPORTA\\";
    else if (code == u"RTM")
        created = C + "RTM\\";
    else
        return withBackslash(s.RB) + "TABDEF\\";
    ensureDirectory(created);
    return created;
}

} // namespace

QString localPath(const QString &path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString p = path;
    // Replaces only backslashes; drive letters and "server:" prefixes stay in the path.
    return p.replace(u'\\', u'/');
#endif
}

QString rootDirectory(const QString &path)
{
    const QString marker = QStringLiteral("ZUVO_8");
    const qsizetype at = path.indexOf(marker, 0, Qt::CaseInsensitive);
    // Example: "c:\zuvo_8\dados\" gives "c:\ZUVO_8", with no trailing separator.
    return at < 0 ? path : path.left(at) + marker;
}

QString RetornaDiretorio(const QString &code)
{
    const Settings s(Configuration::read());
    // Upper-casing makes "ba2" equal "BA2".
    const QString c = code.toUpper();
    return s.S.isEmpty() ? localMode(s, c) : serverMode(s, c);
}

} // namespace quorv8
