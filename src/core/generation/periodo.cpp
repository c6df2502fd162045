/*
 * Turns a run's year and bimester into the month numbers, dates and quoted texts the writers use.
 * A Periodo built from invalid input keeps isValid false. Every derived text is then empty and
 * every date a null QDate.
 */
#include "core/generation/periodo.h"
#include "core/shell/funcoes.h"

namespace quorv8
{

QString bimFromIndex(int index)
{
    if (index < 0 || index > 5)
        return QString();
    // Index 0 gives "01" and 5 gives "06"; the single "0" prefix only fits these one-digit values.
    return QStringLiteral("0%1").arg(index + 1);
}

Periodo::Periodo(int year, int bimester) : m_year(year), m_bimester(bimester)
{
}

Periodo Periodo::fromCodes(const QString &ano, const QString &bim)
{
    bool okYear = false;
    bool okBim = false;
    const int year = ano.trimmed().toInt(&okYear);
    const int bimester = bim.trimmed().toInt(&okBim);
    // Only parse failures are caught here. A year of 0 or a bimester outside 1 to 6 still builds a
    // Periodo, which isValid then rejects.
    if (!okYear || !okBim)
        return Periodo();
    return Periodo(year, bimester);
}

static QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString Periodo::bim() const
{
    return isValid() ? twoDigits(m_bimester) : QString();
}

QString Periodo::firstMonth() const
{
    return isValid() ? twoDigits(2 * m_bimester - 1) : QString();
}

QString Periodo::lastMonth() const
{
    return isValid() ? twoDigits(2 * m_bimester) : QString();
}

QString Periodo::monthList() const
{
    if (!isValid())
        return QString();
    return u'\'' + firstMonth() + QStringLiteral("','") + lastMonth() + u'\'';
}

QDate Periodo::start() const
{
    return isValid() ? QDate(m_year, 2 * m_bimester - 1, 1) : QDate();
}

QDate Periodo::end() const
{
    if (!isValid())
        return QDate();
    // The bimester ends in an even month. February, April and June take their own last day, and
    // August, October and December have 31. Example: bimester 1 of 2012 ends 29.02.2012.
    const int month = 2 * m_bimester;
    int day = 31;
    if (month == 2)
        day = AnoBiSexto(m_year) ? 29 : 28;
    else if (month == 4 || month == 6)
        day = 30;
    return QDate(m_year, month, day);
}

static QString dottedDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.' +
           QString::number(date.year()).rightJustified(4, u'0');
}

QString Periodo::startText() const
{
    return dottedDate(start());
}

QString Periodo::endText() const
{
    return dottedDate(end());
}

QString Periodo::range() const
{
    if (!isValid())
        return QString();
    return u'\'' + startText() + QStringLiteral("','") + endText() + u'\'';
}

QString yearDigits(const QString &ano)
{
    return ano.mid(2, 2);
}

QString courtFileName(const QString &prefix, const QString &bim, const QString &ano, bool withS)
{
    return prefix + bim + yearDigits(ano) + (withS ? QStringLiteral("S") : QString());
}

} // namespace quorv8
