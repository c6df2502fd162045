#pragma once

// The bimester a run covers and the texts the writers derive from it.

#include <QDate>
#include <QString>

namespace quorv8
{

// "01" to "06" for the item index 0 to 5 of the bimester list; empty for
// any other index.
QString bimFromIndex(int index);

class Periodo
{
public:
    Periodo() = default;
    Periodo(int year, int bimester);
    // From the run's texts: `ano` "2012", `bim` "01". Invalid when either
    // is not a number or the bimester is not 1 to 6.
    static Periodo fromCodes(const QString &ano, const QString &bim);

    bool isValid() const { return m_year > 0 && m_bimester >= 1 && m_bimester <= 6; }
    int year() const { return m_year; }
    int bimester() const { return m_bimester; }

    QString bim() const;        // "01" .. "06"
    QString firstMonth() const; // "01", "03", ... "11"
    QString lastMonth() const;  // "02", "04", ... "12"
    // The two months as an SQL list: "'01','02'".
    QString monthList() const;

    QDate start() const; // first day of the bimester
    QDate end() const;   // last day of the bimester

    // dd.mm.yyyy, as the stored selections take them.
    QString startText() const;
    QString endText() const;
    // "'01.01.2012','29.02.2012'": the range the stored selections
    // RECEITA_NIVEL and DESPESA_NIVEL take.
    QString range() const;

private:
    int m_year = 0;
    int m_bimester = 0;
};

// Two last digits of the year ("2012" → "12").
QString yearDigits(const QString &ano);

// Court file name without ".TXT": prefix + bimester + year digits, and "S"
// for the Anexo 01 and 02 files ("DES0112S", "EMP0112").
QString courtFileName(const QString &prefix, const QString &bim, const QString &ano,
                      bool withS = false);

} // namespace quorv8
