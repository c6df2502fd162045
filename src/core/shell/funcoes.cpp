#include "core/shell/funcoes.h"

#include "core/shell/diretorios.h"

#include <QDate>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quorv8
{

int UltimoDiaMes(int month, int year)
{
    if (month < 1 || month > 12)
        throw std::out_of_range("UltimoDiaMes: month out of range");
    const QDate next = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    return next.addDays(-1).day();
}

double Arredonda(double value, int n)
{
    if (!std::isfinite(value))
        return value;
    n = std::clamp(n, 0, 18);

    // 18 significant digits of the value.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    std::string digits;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    if (exponent >= 18) // no fixed-point form; the text is the 18 digits
        return std::strtod(buf, nullptr) * (value < 0 ? -1 : 1);

    // Place the digits as integer part . fraction, then cut to n decimals
    // rounding the decimal text half away from zero.
    std::string intPart, frac;
    if (exponent >= 0) {
        intPart = digits.substr(0, exponent + 1);
        frac = digits.substr(exponent + 1);
    } else {
        intPart = "0";
        frac = std::string(-exponent - 1, '0') + digits;
    }
    const bool up = frac.size() > size_t(n) && frac[n] >= '5';
    frac.resize(n, '0');
    std::string number = intPart + frac;
    if (up) {
        int i = int(number.size()) - 1;
        while (i >= 0 && number[i] == '9')
            number[i--] = '0';
        if (i < 0)
            number.insert(number.begin(), '1');
        else
            ++number[i];
    }
    std::string text = number.substr(0, number.size() - n);
    if (n > 0)
        text += '.' + number.substr(number.size() - n);
    const double result = std::strtod(text.c_str(), nullptr);
    return result == 0 ? 0.0 : (value < 0 ? -result : result);
}

bool AnoBiSexto(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool ExecutaPrograma(const QString &commandLine)
{
    QProcess process;
#ifdef Q_OS_WIN
    // Hand the rest of the line to the program untouched, as CreateProcess
    // would, and give it a console of its own.
    const QString line = commandLine.trimmed();
    qsizetype split = line.startsWith(u'"') ? line.indexOf(u'"', 1) + 1 : line.indexOf(u' ');
    if (split <= 0)
        split = line.size();
    QString program = line.left(split);
    if (program.startsWith(u'"') && program.endsWith(u'"') && program.size() >= 2)
        program = program.mid(1, program.size() - 2);
    process.setProgram(program);
    process.setNativeArguments(line.mid(split).trimmed());
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NEW_CONSOLE; });
#else
    const QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    process.setProgram(parts.first());
    process.setArguments(parts.mid(1));
#endif
    return process.startDetached();
}

bool openLogFile(const QString &path)
{
#ifdef Q_OS_WIN
    return ExecutaPrograma(QStringLiteral("notepad.exe ") + path);
#else
    // xdg-open starts even where no viewer exists and then fails: wait a
    // moment for that answer. One still running has a viewer up.
    auto *opener = new QProcess;
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    opener->start(QStringLiteral("xdg-open"), {localPath(path)});
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return false;
    }
    if (!opener->waitForFinished(2000))
        return true;
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
#endif
}

} // namespace quorv8
