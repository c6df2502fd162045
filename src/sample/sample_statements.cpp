/*
 * Builds a year's fiscal statement files as in-memory tables of typed fields and rows, and writes
 * them to disk. Facts indexes one YearData by sheet and commitment keys and sums revenue postings,
 * forecast changes, commitments, settlements, payments and cash movements through predicates on
 * revenue codes or expense categories. Builder holds a Facts for the current year and one for the
 * previous year, plus the bimester's Period, and turns those sums into one StatementFile per
 * statement. Net current revenue is computed on its own and reused by the personnel and debt
 * statements. Sums are kept in Cents and converted to reais only at the end, and saveStatement
 * moves a finished StatementFile into a MemTable and a data file.
 */
#include "sample/sample_statements.h"
#include "sample/sample_catalog.h"
#include "sample/sample_generator.h"

#include "core/data/memtable.h"
#include "core/data/xml_data_file.h"

#include <QDir>
#include <QSet>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace quorv8::sample
{

namespace
{

// Divides by 100, so 12345 becomes 123.45. Every sum below is accumulated in Cents and converted
// once, so no rounding creeps in while adding.
double reais(Cents c)
{
    return double(c) / 100.0;
}

// Rounds to two decimals, with halves going away from zero as std::round does: 3.14159 becomes
// 314.159, rounds to 314, and comes back as 3.14.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Every money cell of a statement row goes through here, so stored values carry at most two
// decimals.
QVariant amount(double v)
{
    return QVariant(round2(v));
}

using RevenuePred = std::function<bool(const RevenueSheet &)>;
using ExpensePred = std::function<bool(const ExpenseSheet &)>;

// The prefix is captured by value, so the returned predicate stays valid after the caller's string
// is gone.
RevenuePred codre(const QString &prefix)
{
    return [prefix](const RevenueSheet &s) { return s.codre.startsWith(prefix); };
}

// Sheets flagged extra are always rejected, so every predicate built here sees only budget sheets.
// payables() is the code that looks at the extra sheets.
ExpensePred catec(const QString &prefix)
{
    return [prefix](const ExpenseSheet &s) { return !s.extra && s.catec.startsWith(prefix); };
}

// Logical and of two expense predicates. b is called only when a passes.
ExpensePred both(ExpensePred a, ExpensePred b)
{
    return [a, b](const ExpenseSheet &s) { return a(s) && b(s); };
}

// Sums over one year's data.
class Facts
{
public:
    // The maps point into the vectors of y, and y is held by reference, so y must outlive the
    // Facts and its vectors must not be resized while it is used. A repeated ficha or pkemp keeps
    // the last element.
    explicit Facts(const YearData &y) : y(y)
    {
        for (const RevenueSheet &s : y.revenueSheets)
            revenueSheet[s.ficha] = &s;
        for (const ExpenseSheet &s : y.expenseSheets)
            expenseSheet[s.ficha] = &s;
        for (const Commitment &c : y.commitments)
            commitment[c.pkemp] = &c;
    }

    const YearData &y;
    // The sum methods look sheets up with at(), which throws std::out_of_range when a posting or
    // change names a ficha that has no sheet.
    std::unordered_map<int, const RevenueSheet *> revenueSheet;
    std::unordered_map<int, const ExpenseSheet *> expenseSheet;
    // Settlements and payment splits carry only pkemp, so they reach their expense sheet through
    // this map and then the commitment's ficha.
    std::unordered_map<int, const Commitment *> commitment;

    QDate start() const { return QDate(y.year, 1, 1); }

    // Both ends of the date range are included. A bimester range and a year-to-date range both
    // pass through here.
    double revenue(const RevenuePred &p, QDate from, QDate to) const
    {
        Cents t = 0;
        for (const RevenuePosting &r : y.revenuePostings)
            if (r.dtlan >= from && r.dtlan <= to && p(*revenueSheet.at(r.ficha)))
                t += r.varec;
        return reais(t);
    }
    // Has no date limit: it is the total of totor over the sheets that pass p.
    double forecastInitial(const RevenuePred &p) const
    {
        Cents t = 0;
        for (const RevenueSheet &s : y.revenueSheets)
            if (p(s))
                t += s.totor;
        return reais(t);
    }
    // Adds to the initial forecast every change dated on or before `to`, so changes made after the
    // report date are left out. There is no lower bound.
    double forecastUpdated(const RevenuePred &p, QDate to) const
    {
        Cents t = 0;
        for (const ForecastChange &c : y.revenueChanges)
            if (c.dtlan <= to && p(*revenueSheet.at(c.ficha)))
                t += c.valor;
        return forecastInitial(p) + reais(t);
    }
    // Initial appropriation: the total of dotac over the expense sheets that pass p.
    double dotInitial(const ExpensePred &p) const
    {
        Cents t = 0;
        for (const ExpenseSheet &s : y.expenseSheets)
            if (p(s))
                t += s.dotac;
        return reais(t);
    }
    // Works like forecastUpdated, but uses the expense changes and the initial appropriation.
    double dotUpdated(const ExpensePred &p, QDate to) const
    {
        Cents t = 0;
        for (const ForecastChange &c : y.expenseChanges)
            if (c.dtlan <= to && p(*expenseSheet.at(c.ficha)))
                t += c.valor;
        return dotInitial(p) + reais(t);
    }
    // Each commitment is matched to its sheet through its own ficha and summed by vadem when its
    // datae falls in the range.
    double committed(const ExpensePred &p, QDate from, QDate to) const
    {
        Cents t = 0;
        for (const Commitment &c : y.commitments)
            if (c.datae >= from && c.datae <= to && p(*expenseSheet.at(c.ficha)))
                t += c.vadem;
        return reais(t);
    }
    // Goes from the settlement to its commitment, then to the commitment's ficha and sheet. A
    // settlement whose pkemp has no commitment makes at() throw.
    double settled(const ExpensePred &p, QDate from, QDate to) const
    {
        Cents t = 0;
        for (const Settlement &s : y.settlements)
            if (s.datae >= from && s.datae <= to &&
                p(*expenseSheet.at(commitment.at(s.pkemp)->ficha)))
                t += s.vadem;
        return reais(t);
    }
    // Follows the same commitment path as settled() and sums the valor of each payment split dated
    // in the range.
    double paid(const ExpensePred &p, QDate from, QDate to) const
    {
        Cents t = 0;
        for (const PaymentSplit &s : y.paymentSplits)
            if (s.dtlan >= from && s.dtlan <= to &&
                p(*expenseSheet.at(commitment.at(s.pkemp)->ficha)))
                t += s.valor;
        return reais(t);
    }
    // Cash of the accounts that pass, moved up to `to`.
    double cash(const std::function<bool(const BankAccount &)> &p, QDate to) const
    {
        // The accounts that pass are collected first, so the loop over movements needs only one
        // set lookup per movement.
        QSet<QString> accounts;
        for (const BankAccount &a : y.bankAccounts)
            if (p(a))
                accounts.insert(a.conta);
        // Movements have no lower date bound, so the result is the accumulated balance of those
        // accounts through `to`, not a period flow.
        Cents t = 0;
        for (const CashMovement &m : y.cashMovements)
            if (m.dtlan <= to && accounts.contains(m.conta))
                t += m.valor;
        return reais(t);
    }
    // Leaves out every code starting with '9', which includes the 95 and 97 deduction codes.
    // Builder scales most of its balances from this value.
    double grossRevenue() const
    {
        return forecastInitial([](const RevenueSheet &s) { return !s.codre.startsWith('9'); });
    }
};

bool isDeduction(const RevenueSheet &s)
{
    return s.codre.startsWith("95") || s.codre.startsWith("97");
}

// The bimester b must be 1 to 6 so that 2*b is a valid month. For b = 3, bimStart is 1 May, bimEnd
// is 30 June and prevEnd is 30 April. For b = 1, prevEnd is 31 December of the year before.
struct Period {
    int year, bimester;
    QDate bimStart, bimEnd, prevEnd;
    Period(int y, int b)
        : year(y), bimester(b), bimStart(QDate(y, 2 * b - 1, 1)),
          bimEnd(QDate(y, 2 * b, QDate(y, 2 * b, 1).daysInMonth())),
          prevEnd(b == 1 ? QDate(y - 1, 12, 31)
                         : QDate(y, 2 * b - 2, QDate(y, 2 * b - 2, 1).daysInMonth()))
    {
    }
    QDate yearStart() const { return QDate(year, 1, 1); }
    // The same day one year earlier.
    QDate lastYear(QDate d) const
    {
        // The day is clamped to the length of the month a year earlier, so 29 February of a leap
        // year maps to 28 February.
        return QDate(d.year() - 1, d.month(),
                     std::min(d.day(), QDate(d.year() - 1, d.month(), 1).daysInMonth()));
    }
};

// str, i4 and r8 are shorthands for the three field kinds the statement files use: sized text,
// 32-bit integer and floating value.
FieldDef str(const QString &name, int size)
{
    return FieldDef(name, FieldType::String, size);
}
FieldDef i4(const QString &name)
{
    return FieldDef(name, FieldType::Int32);
}
FieldDef r8(const QString &name)
{
    return FieldDef(name, FieldType::Float);
}

// ------------------------------------------------- RREO Annex 3 (RCL)

struct RclLine {
    // The statement line number. netCurrentRevenue uses it as the key of its result.
    int seq;
    QString codre, nome;
    std::function<bool(const QString &codre, const QString &tipo)> filter; // empty: zero line
};

// The list is built once, on the first call. Seq 24 and 29 have no entry, so the result has no
// keys for them. The codre column is padded with spaces to ten characters.
const QList<RclLine> &rclLines()
{
    using F = std::function<bool(const QString &, const QString &)>;
    // Builds a filter that matches a revenue-code prefix and ignores tipo.
    auto like = [](const QString &p) -> F {
        return [p](const QString &c, const QString &) { return c.startsWith(p); };
    };
    static const QList<RclLine> lines = {
        {1, "10        ", "RECEITAS CORRENTES (I)", {}},
        {2, "11        ", "   Receita Tributária", {}},
        {3, "1112.02   ", "      IPTU", like("1112.02")},
        {4, "1113.05   ", "      ISS", like("1113.05")},
        {5, "1112.08   ", "      ITBI", like("1112.08")},
        {6, "1112.04   ", "      IRRF", like("1112.04")},
        {7, "1100.00   ", "      Outras Receitas Tributárias",
         [](const QString &c, const QString &) {
             return c.startsWith("11") && !c.startsWith("1112.02") && !c.startsWith("1113.05") &&
                    !c.startsWith("1112.08") && !c.startsWith("1112.04");
         }},
        {8, "12        ", "   Receita de Contribuições", like("12")},
        {9, "13        ", "   Receita Patrimonial", like("13")},
        {10, "14        ", "   Receita Agropecuária", like("14")},
        {11, "15        ", "   Receita Industrial", like("15")},
        {12, "16        ", "   Receita de Serviço", like("16")},
        {13, "17        ", "   Transferências Correntes", {}},
        {14, "1721.01.02", "      Cota-Parte do FPM", like("1721.01.02")},
        {15, "1722.01.01", "      Cota-Parte do ICMS", like("1722.01.01")},
        {16, "1722.01.02", "      Cota-Parte do IPVA", like("1722.01.02")},
        {17, "1721.01.05", "      Cota Parte do ITR", like("1721.01.05")},
        {18, "1721.36.00", "      Transf. da LC 87/1996", like("1721.36")},
        {19, "1722.01.04", "      Transf. da LC 61/1989", like("1722.01.04")},
        {20, "FUNDEF    ", "      Transferências do FUNDEB", like("1724")},
        {21, "17        ", "      Outras Transferências Correntes",
         [](const QString &c, const QString &) {
             static const QStringList listed = {"1721.01.02", "1722.01.01", "1722.01.02",
                                                "1721.01.05", "1722.01.04"};
             return c.startsWith("17") && !listed.contains(c.left(10)) &&
                    !c.startsWith("1721.36") && !c.startsWith("1724");
         }},
        {22, "19        ", "   Outras Receitas Correntes", like("19")},
        {23, "97        ", "DEDUÇÕES (II)", {}},
        {25, "1210.30.00", "   Contrib. Plano de Seg. Social Servidor",
         [](const QString &c, const QString &t) {
             // Three fixed contribution codes, plus any code under 12 whose sheet has tipo "CS".
             return c.startsWith("1210.29.07") || c.startsWith("1210.29.09") ||
                    c.startsWith("1210.29.11") || (c.startsWith("12") && t == "CS");
         }},
        {26, "1210.29.01", "     Patronal", like("1210.29.01")},
        {27, "1922.10   ", "   Compensação Financ. entre Regimes Previd.",
         [](const QString &c, const QString &t) {
             // Takes 1922.10, plus any code under 12 whose sheet has tipo "CF".
             return c.startsWith("1922.10") || (c.startsWith("12") && t == "CF");
         }},
        {28, "972       ", "   Dedução da Receita para Formação do FUNDEB",
         [](const QString &c, const QString &) {
             // Both deduction prefixes are included, so every posting that isDeduction selects
             // lands in this line.
             return c.startsWith("97") || c.startsWith("95");
         }},
        {30, "10        ", "RECEITAS CORRENTE LÍQUIDA (III)=(I)-(II)", {}},
    };
    return lines;
}

// Searches the lines in order. An unknown seq returns the first line (seq 1), so callers always
// get a valid reference.
const RclLine &rclLine(int seq)
{
    for (const RclLine &l : rclLines())
        if (l.seq == seq)
            return l;
    return rclLines().first();
}

// Adds the monthly lists named in `plus` and subtracts those in `minus`, one month at a time. A
// seq missing from m counts as twelve zeros, and each month is rounded afterwards. For example,
// plus {1} and minus {23}, with January values of 1000.00 and 150.00, gives 850.00.
QList<double> addLines(const QMap<int, QList<double>> &m, const QList<int> &plus,
                       const QList<int> &minus = {})
{
    QList<double> out(12, 0.0);
    for (int s : plus)
        for (int i = 0; i < 12; ++i)
            out[i] += m.value(s, QList<double>(12, 0.0)).at(i);
    for (int s : minus)
        for (int i = 0; i < 12; ++i)
            out[i] -= m.value(s, QList<double>(12, 0.0)).at(i);
    for (double &v : out)
        v = round2(v);
    return out;
}

} // namespace

// Returns twelve monthly values per statement line, keyed by seq. Postings are bucketed only by
// the month of dtlan, so y is expected to hold a single year of postings.
QMap<int, QList<double>> netCurrentRevenue(const YearData &y)
{
    // A posting whose ficha has no sheet makes sheet.at() throw below.
    std::unordered_map<int, const RevenueSheet *> sheet;
    for (const RevenueSheet &s : y.revenueSheets)
        sheet[s.ficha] = &s;
    QMap<int, QList<double>> out;
    for (const RclLine &l : rclLines()) {
        QList<double> months(12, 0.0);
        // Lines without a filter keep their twelve zeros here until the totals are filled in.
        if (l.filter) {
            // Sums are kept in Cents, one per month, with index 0 for January.
            std::vector<Cents> sums(12, 0);
            for (const RevenuePosting &r : y.revenuePostings) {
                const RevenueSheet &s = *sheet.at(r.ficha);
                if (l.filter(s.codre, s.tipo))
                    sums[r.dtlan.month() - 1] += r.varec;
            }
            // From seq 23 on, lines are deductions and are shown as positive amounts. abs is taken
            // on each monthly total, not on each posting, so postings totalling -1000.00 in March
            // give 1000.00 in months[2].
            const bool deduction = l.seq >= 23;
            for (int i = 0; i < 12; ++i)
                months[i] = round2(deduction ? std::abs(reais(sums[i])) : reais(sums[i]));
        }
        out.insert(l.seq, months);
    }
    out[2] = addLines(out, {3, 4, 5, 6, 7});
    out[13] = addLines(out, {14, 15, 16, 17, 18, 19, 20, 21});
    out[1] = addLines(out, {2, 8, 9, 10, 11, 12, 13, 22});
    out[23] = addLines(out, {25, 26, 27, 28});
    out[30] = addLines(out, {1}, {23});
    return out;
}

namespace
{

// ------------------------------------------------ RGF Annex 1 (personnel)

struct PersonnelRow {
    int seq;
    QString text;
};

// Monthly personnel expense lines of a year, the way the personnel
// statement sums settlements.
QMap<int, QList<double>> personnelExpense(const YearData &y)
{
    // The Facts index is used only to follow each settlement to its commitment and then to its
    // sheet.
    Facts f(y);
    // This is the type of the entity whose empresa equals settings.empresa, and it stays 0 when
    // none matches. Type 2 changes both the entity filter and the limit percentages below.
    int mainType = 0;
    std::unordered_map<int, int> entityType;
    for (const Entity &e : y.entities) {
        entityType[e.empresa] = e.tipo;
        if (e.empresa == y.settings.empresa)
            mainType = e.tipo;
    }
    auto element = [](const QString &catec) { return catec.mid(7, 2); };
    QMap<int, QList<double>> out;
    for (int seq = 1; seq <= 10; ++seq)
        out.insert(seq, QList<double>(12, 0.0));
    for (const Settlement &s : y.settlements) {
        const Commitment &c = *f.commitment.at(s.pkemp);
        const ExpenseSheet &sh = *f.expenseSheet.at(c.ficha);
        // A settlement counts only if its sheet is a budget sheet, its commitment's category is
        // under 3.1, and the commitment's tpem is not "RD".
        if (sh.extra || !c.catec.startsWith("3.1") || c.tpem == "RD")
            continue;
        // Unless the main entity is itself of type 2, settlements on sheets of type-2 entities are
        // skipped. entityType[] returns 0, and inserts it, for an empresa that is not in entities.
        if (mainType != 2 && entityType[sh.empresa] == 2)
            continue;
        const QString el = element(c.catec);
        // Elements 01, 03 and 05 are treated as retirees and pensioners in the line rules below.
        const bool retired = el == "01" || el == "03" || el == "05";
        const bool pr = sh.tipo == "PR";
        const double v = reais(s.vadem);
        // The month index comes from the settlement date, 0 to 11, in the same way as in
        // netCurrentRevenue.
        const int m = s.datae.month() - 1;
        QList<int> lines = {1};
        if (!(el == "34" || retired))
            lines << 2;
        if (retired && !sh.tipo.isEmpty() && !pr)
            lines << 3;
        if (el == "34")
            lines << 4;
        if (el == "91" || el == "92" || el == "94" ||
            ((el == "11" || el == "13") && c.tipo == "CE") || (retired && pr))
            lines << 5;
        if (el == "94" && !c.tipo.isEmpty() && c.tipo != "CE")
            lines << 6;
        if (el == "91")
            lines << 7;
        if (el == "92")
            lines << 8;
        if (retired && pr)
            lines << 9;
        if ((el == "11" || el == "13" || el == "94") && sh.tipo == "CE")
            lines << 10;
        for (int l : lines)
            out[l][m] += v;
    }
    // Rounding happens once, after every settlement has been added.
    for (auto &months : out)
        for (double &v : months)
            v = round2(v);
    out[11] = addLines(out, {1}, {5});
    const QList<double> rcl = netCurrentRevenue(y).value(30);
    out[12] = rcl;
    QList<double> ratio(12, 0.0), limit(12, 0.0), prudent(12, 0.0);
    for (int i = 0; i < 12; ++i) {
        // A month with zero RCL gets a ratio of 0 instead of dividing by zero. For example, 540.00
        // over an RCL of 1000.00 gives 54.00.
        ratio[i] = rcl[i] == 0 ? 0 : round2(out[11][i] / rcl[i] * 100.0);
        // The limits are 54% and 51.3% of RCL, or 6% and 5.7% when the main entity is of type 2.
        // An RCL of 1000.00 gives 540.00 and 513.00.
        limit[i] = round2(rcl[i] * (mainType == 2 ? 6.0 : 54.0) / 100.0);
        prudent[i] = round2(rcl[i] * (mainType == 2 ? 5.7 : 51.3) / 100.0);
    }
    out[13] = ratio;
    out[15] = limit;
    out[16] = prudent;
    return out;
}

// Returns an empty string for a seq that has no text.
QString personnelText(int seq)
{
    static const QMap<int, QString> texts = {
        {1, "DESPESA BRUTA COM PESSOAL (I)"},
        {2, "     Pessoal Ativo"},
        {3, "     Pessoal Inativo e Pensionistas"},
        {4, "     Outras despesas de pessoal decorrentes de contratos de terceirização(art. 18, § "
            "1º da LRF)"},
        {5, "DESPESAS NÃO COMPUTADAS (art. 19, § 1º da LRF) (II)"},
        {6, "     Indenizações por Demissão e Incentivos à Demissão Voluntária"},
        {7, "     Decorrentes Decisão Judiciais"},
        {8, "     Despesas de Exercícios Anteriores"},
        {9, "     Inativos e Pensionistas com Recursos Vinculados"},
        {10, "     Convocação Extraordinária (inciso II, § 6º, art. 57 da CF)"},
        {11, "DESPESA LÍQUIDA COM PESSOAL ( III ) = ( I-II )"},
        {12, "RECEITA CORRENTE LÍQUIDA - RCL ( IV )"},
        {13, "% DA DESPESA SOBRE A RCL ( V )"},
        {15, "LIMITE MAXIMO"},
        {16, "LIMITE PRUDENCIAL"},
    };
    return texts.value(seq);
}

// Appends VALOR01 to VALOR12, zero-padded to two digits, after the given fields. This matches the
// twelve amounts that each row appends after its leading columns.
QList<FieldDef> monthFields(QList<FieldDef> fields)
{
    for (int m = 1; m <= 12; ++m)
        fields << r8(QString("VALOR%1").arg(m, 2, 10, QChar('0')));
    return fields;
}

// Writes one row per RCL line in ascending seq, the order in which QMap iterates. Each row takes
// its code and name from rclLine.
StatementFile previousRcl(const YearData &prev)
{
    StatementFile f;
    f.name = "ANX3_RCL_P577_Dados.XML";
    f.fields = monthFields({i4("SEQ"), str("CODRE", 25), str("NOME", 80)});
    const QMap<int, QList<double>> rcl = netCurrentRevenue(prev);
    for (auto it = rcl.begin(); it != rcl.end(); ++it) {
        const RclLine &l = rclLine(it.key());
        QVariantList row{it.key(), l.codre, l.nome};
        for (double v : it.value())
            row << amount(v);
        f.rows << row;
    }
    return f;
}

StatementFile previousPersonnel(const YearData &prev)
{
    StatementFile f;
    // The file name takes the first three characters of the empresa number, so empresa 1 gives
    // "ANX1_DP_P632_Dados1.XML".
    f.name = QString("ANX1_DP_P632_Dados%1.XML")
                 .arg(QString::number(prev.settings.empresa).left(3).trimmed());
    f.fields = monthFields({i4("seq"), str("DESCRICAO", 150)});
    // Rows come out in QMap order: seq 1 to 13, then 15 and 16.
    const QMap<int, QList<double>> lines = personnelExpense(prev);
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        QVariantList row{it.key(), personnelText(it.key())};
        for (double v : it.value())
            row << amount(v);
        f.rows << row;
    }
    return f;
}

// ------------------------------------------------------- the RREO files

// The first row whose column `col` holds `key`.
QVariantList rowOf(const StatementFile &f, int col, const QVariant &key)
{
    // Compares with QVariant equality, so the key must have the type the column holds: int 28 for
    // the primary result, QString "13" for health. Returns an empty list when no row matches.
    for (const QVariantList &r : f.rows)
        if (r.at(col) == key)
            return r;
    return {};
}

// Builds the statement files from two years of data and a bimester. c and p are the Facts of the
// current and previous year, per holds the bimester's dates, and gross is the current year's gross
// revenue, from which most balances below are taken as fixed fractions.
class Builder
{
public:
    // Members are initialised in declaration order (cur, prev, c, p, per), so c and p are built
    // after the references they read. gross is set in the body, after c exists.
    Builder(const YearData &cur, const YearData &prev, int bimester)
        : cur(cur), prev(prev), c(cur), p(prev), per(cur.year, bimester)
    {
        gross = c.grossRevenue();
    }

    // The files come out in this fixed order, and the last two describe the previous year.
    QList<StatementFile> all()
    {
        return {nominalResult(),
                fiscalTarget(),
                primaryResult(),
                primaryTarget(),
                payables(),
                health(),
                debtBma(),
                debtAma(),
                education(),
                previousRcl(prev),
                previousPersonnel(prev)};
    }

private:
    const YearData &cur, &prev;
    Facts c, p;
    Period per;
    double gross = 0;

    // Only the sixth bimester closes the year, so the unprocessed-payable columns are filled only
    // then.
    bool last() const { return per.bimester == 6; }

    // Balances behind the nominal result and the debt statements.
    double debt(QDate t) const
    {
        // The opening balance is 12% of gross, and any date before the current year returns it
        // unchanged. Otherwise, settlements under category 4.6 from 1 January to t are subtracted.
        // With a gross of 1000000.00, the opening is 120000.00, and 10000.00 settled by t gives
        // 110000.00.
        const double start = gross * 0.12;
        if (t.year() < cur.year)
            return start;
        return start - c.settled(catec("4.6"), per.yearStart(), t);
    }
    double cashOf(QDate t, bool pension) const
    {
        // Accounts of empresa 4 make up the pension cash, and every other account counts as
        // general cash.
        const auto which = [pension](const BankAccount &a) { return (a.empresa == 4) == pension; };
        // The opening balance is 5% of gross for pension cash and 8% otherwise. In the current
        // year it is increased by the accumulated movements of the matching accounts through t.
        const double opening = gross * (pension ? 0.05 : 0.08);
        if (t.year() < cur.year)
            return opening;
        return opening + c.cash(which, t);
    }
    double processedPayables(QDate t) const
    {
        // The predicate accepts every sheet, extra ones included, and the 1900 start puts no real
        // lower bound on dates. The result is everything settled through t minus everything paid
        // through t.
        const ExpensePred all = [](const ExpenseSheet &) { return true; };
        return c.settled(all, QDate(1900, 1, 1), t) - c.paid(all, QDate(1900, 1, 1), t);
    }

    StatementFile nominalResult()
    {
        StatementFile f;
        f.name = "RREO_ANX6.XML";
        f.fields = {i4("bimestre"), i4("unidade"), str("LINHARN", 10), str("DESCRICAO", 120),
                    r8("exer_ant"), r8("bim_ant"), r8("bim_atual")};
        // The three columns are the end of last year, the end of the previous bimester and the end
        // of this bimester.
        const QDate dates[3] = {QDate(cur.year - 1, 12, 31), per.prevEnd, per.bimEnd};
        auto values = [&](int line, QDate t) -> double {
            // Every balance is recomputed for t on each call, and only the one that line asks for
            // is returned.
            const double dc = debt(t), cash = cashOf(t, false), haveres = gross * 0.02,
                         rpp = processedPayables(t);
            // Deductions are floored at zero: cash of 80000.00 plus haveres of 20000.00 minus
            // payables of 130000.00 would be -30000.00, so 0 is used.
            const double deductions = std::max(0.0, cash + haveres - rpp);
            const double dcl = dc - deductions;
            const double recognised = gross * 0.005;
            // The factor is 1.00 for dates in the previous year and 1.01 for dates in the current
            // year. With a gross of 1000000.00, this gives 400000.00 and 404000.00.
            const double pension = gross * 0.4 * (1.0 + 0.01 * (t.year() - cur.year + 1));
            const double pCash = cashOf(t, true), pInvest = gross * 0.15, pHaveres = gross * 0.002;
            const double pDeductions = pCash + pInvest + pHaveres;
            switch (line) {
            case 1:
                return dc;
            case 2:
                return deductions;
            case 3:
                return cash;
            case 4:
                return haveres;
            case 5:
                return rpp;
            case 6:
                return dcl;
            case 7:
                return 0;
            case 8:
                return recognised;
            case 9:
                return dcl - recognised;
            case 11:
                return pension;
            case 12:
                return pension * 0.95;
            case 14:
                return pDeductions;
            case 15:
                return pCash;
            case 16:
                return pInvest;
            case 17:
                return pHaveres;
            case 18:
                return 0;
            case 19:
                return 0;
            case 20:
                return pension - pDeductions;
            case 21:
                return 0;
            }
            return 0;
        };
        const double dflStart = values(9, dates[0]);
        for (int line = 1; line <= 21; ++line) {
            // Line 13 is left out: the court's line 13 then repeats line 11.
            if (line == 13)
                continue;
            // Each row holds the bimester, unit 1, the line number as text and its annex-05 name.
            QVariantList row{per.bimester, 1, QString::number(line), lineName("05", line)};
            if (line == 10) {
                // the nominal result is a flow: no balance at the start of the year
                row << QVariant() << amount(values(9, dates[1]) - dflStart)
                    << amount(values(9, dates[2]) - dflStart);
            } else {
                for (const QDate &t : dates)
                    row << amount(values(line, t));
            }
            f.rows << row;
        }
        return f;
    }

    StatementFile fiscalTarget()
    {
        StatementFile f;
        f.name = "ANX6_METAFISCAL.XML";
        f.fields = {str("descricao", 120), r8("valor")};
        // The target is minus 1.5% of gross: a gross of 1000000.00 gives -15000.00.
        f.rows << QVariantList{"META DE RESULTADO NOMINAL FIXADA NA LDO", amount(-gross * 0.015)};
        return f;
    }

    // One line of the primary result: revenue or expense.
    QVariantList revenueRow(int line, const QString &text, const RevenuePred &pred)
    {
        // The comparison column covers 1 January to the same calendar date one year earlier.
        const QDate lastYearEnd = per.lastYear(per.bimEnd);
        return {per.bimester,
                1,
                line == 0 ? QVariant() : QVariant(line),
                text,
                amount(c.forecastUpdated(pred, per.bimEnd)),
                amount(c.revenue(pred, per.bimStart, per.bimEnd)),
                amount(c.revenue(pred, per.yearStart(), per.bimEnd)),
                amount(0),
                amount(p.revenue(pred, QDate(prev.year, 1, 1), lastYearEnd)),
                amount(0)};
    }
    QVariantList expenseRow(int line, const QString &text, const ExpensePred &pred)
    {
        const QDate lastYearEnd = per.lastYear(per.bimEnd);
        const QDate prevStart(prev.year, 1, 1);
        // The year-to-date settlement total is reused for the unprocessed column. At the last
        // bimester, 500.00 committed and 420.00 settled gives 80.00; in any other bimester the
        // column is 0.
        const double settledYear = c.settled(pred, per.yearStart(), per.bimEnd);
        const double settledPrev = p.settled(pred, prevStart, lastYearEnd);
        return {per.bimester,
                1,
                line,
                text,
                amount(c.dotUpdated(pred, per.bimEnd)),
                amount(c.settled(pred, per.bimStart, per.bimEnd)),
                amount(settledYear),
                amount(last() ? c.committed(pred, per.yearStart(), per.bimEnd) - settledYear : 0),
                amount(settledPrev),
                amount(last() ? p.committed(pred, prevStart, lastYearEnd) - settledPrev : 0)};
    }

    StatementFile primaryResult()
    {
        StatementFile f;
        f.name = "RREO_ANX07_462.XML";
        f.fields = {i4("bimestre"),   i4("unidade"),
                    i4("LINHARN"),    str("DESCRICAO", 120),
                    r8("prev_atual"), r8("PERIODO"),
                    r8("acumulada"),  r8("rp_nao_processado"),
                    r8("acum_anter"), r8("rp_nao_processado_anter")};
        // Codes starting with '1' are current revenue.
        const RevenuePred current = [](const RevenueSheet &s) { return s.codre.startsWith('1'); };
        const RevenuePred deductions = isDeduction;
        const RevenuePred financial = codre("1325");
        // Primary current revenue is current revenue without the financial income under 1325, plus
        // the deduction codes.
        const RevenuePred primaryCurrent = [](const RevenueSheet &s) {
            return (s.codre.startsWith('1') && !s.codre.startsWith("1325")) || isDeduction(s);
        };
        const RevenuePred capital = codre("2");
        // Primary capital revenue is capital revenue without the codes under 21.
        const RevenuePred primaryCapital = [](const RevenueSheet &s) {
            return s.codre.startsWith('2') && !s.codre.startsWith("21");
        };
        const RevenuePred otherTax = [](const RevenueSheet &s) {
            return s.codre.startsWith("11") && !s.codre.startsWith("1112.02") &&
                   !s.codre.startsWith("1113.05") && !s.codre.startsWith("1112.08") &&
                   !s.codre.startsWith("1112.04");
        };
        const RevenuePred otherContrib = [](const RevenueSheet &s) {
            return s.codre.startsWith("12") && !s.codre.startsWith("1210");
        };
        const RevenuePred sundry = [](const RevenueSheet &s) {
            return (s.codre.startsWith("19") && !s.codre.startsWith("1931")) ||
                   s.codre.startsWith("16");
        };
        const RevenuePred otherCapitalTransfers = [](const RevenueSheet &s) {
            return s.codre.startsWith("24") && !s.codre.startsWith("2471");
        };
        // The header row's predicate rejects everything, so all of its amounts are zero.
        f.rows << revenueRow(0, "RECEITAS FISCAIS", [](const RevenueSheet &) { return false; });
        f.rows << revenueRow(1, lineName("06", 1),
                             [&](const RevenueSheet &s) { return current(s) || deductions(s); });
        f.rows << revenueRow(2, lineName("06", 2), codre("11"));
        f.rows << revenueRow(3, lineName("06", 3), codre("1112.02"));
        f.rows << revenueRow(4, lineName("06", 4), codre("1113.05"));
        f.rows << revenueRow(5, lineName("06", 5), codre("1112.08"));
        f.rows << revenueRow(6, lineName("06", 6), codre("1112.04"));
        f.rows << revenueRow(7, lineName("06", 7), otherTax);
        f.rows << revenueRow(8, lineName("06", 8), codre("12"));
        f.rows << revenueRow(9, lineName("06", 9), codre("1210"));
        f.rows << revenueRow(10, lineName("06", 10), otherContrib);
        f.rows << revenueRow(11, lineName("06", 11), [](const RevenueSheet &s) {
            return s.codre.startsWith("13") && !s.codre.startsWith("1325");
        });
        f.rows << revenueRow(12, lineName("06", 12), codre("13"));
        f.rows << revenueRow(13, lineName("06", 13), financial);
        // Transfers net of the FUNDEB deduction: two rows of the same line.
        f.rows << revenueRow(14, lineName("06", 14), codre("17"));
        // Both rows carry 14 in the line column, so a rowOf lookup on 14 would return only the
        // first of them.
        f.rows << revenueRow(14, "(-) Dedução da Receita para Formação do FUNDEB", deductions);
        f.rows << revenueRow(15, lineName("06", 15), [](const RevenueSheet &s) {
            return s.codre.startsWith("19") || s.codre.startsWith("16");
        });
        f.rows << revenueRow(16, lineName("06", 16), codre("1931"));
        f.rows << revenueRow(17, lineName("06", 17), sundry);
        f.rows << revenueRow(18, lineName("06", 18), primaryCurrent);
        f.rows << revenueRow(19, lineName("06", 19), capital);
        f.rows << revenueRow(20, lineName("06", 20), codre("21"));
        f.rows << revenueRow(21, lineName("06", 21), codre("23"));
        f.rows << revenueRow(22, lineName("06", 22), codre("22"));
        f.rows << revenueRow(23, lineName("06", 23), codre("24"));
        f.rows << revenueRow(24, lineName("06", 24), codre("2471"));
        f.rows << revenueRow(25, lineName("06", 25), otherCapitalTransfers);
        f.rows << revenueRow(26, lineName("06", 26), codre("25"));
        f.rows << revenueRow(27, lineName("06", 27), primaryCapital);
        f.rows << revenueRow(28, lineName("06", 28), [&](const RevenueSheet &s) {
            return primaryCurrent(s) || primaryCapital(s);
        });

        const ExpensePred none = [](const ExpenseSheet &) { return false; };
        f.rows << expenseRow(0, "DESPESAS FISCAIS", none);
        // expenseRow always writes its int line, so the header's 0 is cleared here to match the
        // blank line column of the revenue header.
        f.rows.last()[2] = QVariant();
        f.rows << expenseRow(29, lineName("06", 29), catec("3"));
        f.rows << expenseRow(30, lineName("06", 30), catec("3.1"));
        f.rows << expenseRow(31, lineName("06", 31), catec("3.2"));
        f.rows << expenseRow(32, lineName("06", 32), catec("3.3"));
        f.rows << expenseRow(33, lineName("06", 33), [](const ExpenseSheet &s) {
            return !s.extra && s.catec.startsWith('3') && !s.catec.startsWith("3.2");
        });
        f.rows << expenseRow(34, lineName("06", 34), catec("4"));
        f.rows << expenseRow(35, lineName("06", 35), catec("4.4"));
        f.rows << expenseRow(36, lineName("06", 36), catec("4.5"));
        f.rows << expenseRow(37, lineName("06", 37), none);
        f.rows << expenseRow(38, lineName("06", 38), none);
        f.rows << expenseRow(39, lineName("06", 39), catec("4.5"));
        f.rows << expenseRow(40, lineName("06", 40), catec("4.6"));
        f.rows << expenseRow(41, lineName("06", 41), [](const ExpenseSheet &s) {
            return !s.extra && s.catec.startsWith('4') && !s.catec.startsWith("4.6");
        });
        f.rows << expenseRow(42, lineName("06", 42), catec("9"));
        f.rows << expenseRow(44, lineName("06", 44), [](const ExpenseSheet &s) {
            return !s.extra && !s.catec.isEmpty() && !s.catec.startsWith("3.2") &&
                   !s.catec.startsWith("4.6");
        });
        // The primary result: revenue minus expense, column by column.
        QVariantList result = rowOf(f, 2, 28);
        const QVariantList &spending = f.rows.last();
        result[2] = 45;
        result[3] = lineName("06", 45);
        // Columns 4 to 9 hold the amounts, while the bimester and unit are kept from row 28.
        // Revenue of 1000.00 less expense of 900.00 gives 100.00.
        for (int col = 4; col < result.size(); ++col)
            result[col] = amount(result[col].toDouble() - spending[col].toDouble());
        f.rows << result;
        return f;
    }

    StatementFile primaryTarget()
    {
        StatementFile f;
        f.name = "ANX7_RP_P441.XML";
        f.fields = {str("NORDE", 1), str("DESCRICAO", 120), r8("valor01")};
        // The executive row is 0.8% of gross, the legislative row is zero, and the target is 1% of
        // gross.
        f.rows << QVariantList{"E", "PODER EXECUTIVO", amount(gross * 0.008)};
        f.rows << QVariantList{"L", "PODER LEGISLATIVO", amount(0)};
        f.rows << QVariantList{"M", "META DE RESULTADO PRIMÁRIO FIXADA NA LDO",
                               amount(gross * 0.01)};
        return f;
    }

    StatementFile payables()
    {
        StatementFile f;
        f.name = "RREO_ANX09_462.XML";
        f.fields = {i4("bim"),       i4("unidade"),   str("tipoentidade", 1), str("nome", 100),
                    r8("rp_ant"),    r8("rp_exer"),   r8("rp_canc"),          r8("rp_pago"),
                    r8("rp_apagar"), r8("rpn_ant"),   r8("rpn_exer"),         r8("rpn_canc"),
                    r8("rpn_pago"),  r8("rpn_apagar")};
        // Per entity: processed (settled before the year) and unprocessed
        // payables of earlier years, from the 3211 commitments.
        struct Sums {
            // Slots 0 to 4 hold the processed values in the order of the rp_ fields: earlier
            // years, last year, cancelled, paid, to pay. Slots 5 to 9 hold the same values for the
            // rpn_ fields.
            double v[10] = {};
        };
        std::map<int, Sums> byEntity;
        // A commitment counts as processed when it has a settlement dated before the current year.
        std::unordered_map<int, bool> processed;
        for (const Settlement &s : cur.settlements)
            if (s.datae.year() < cur.year)
                processed[s.pkemp] = true;
        for (const Commitment &cm : cur.commitments) {
            const ExpenseSheet &sh = *c.expenseSheet.at(cm.ficha);
            // Only extra sheets are read here, the payables carried over from earlier years, which
            // is the opposite of what every catec predicate selects.
            if (!sh.extra)
                continue;
            Sums &s = byEntity[sh.empresa];
            // The processed status is looked up on pkempa when it is set, otherwise on the
            // commitment's own pkemp.
            const int root = cm.pkempa != 0 ? cm.pkempa : cm.pkemp;
            const int base = processed.count(root) ? 0 : 5;
            // Positive amounts are payables. With current year Y, one dated in Y-2 or earlier goes
            // to the base slot, and one dated in Y-1 or later goes to base+1.
            if (cm.vadem > 0) {
                const bool older = cm.datae.year() < cur.year - 1;
                s.v[base + (older ? 0 : 1)] += reais(cm.vadem);
            } else if (cm.datae <= per.bimEnd) {
                s.v[base + 2] += -reais(cm.vadem);
            }
        }
        for (const PaymentSplit &ps : cur.paymentSplits) {
            const Commitment &cm = *c.commitment.at(ps.pkemp);
            const ExpenseSheet &sh = *c.expenseSheet.at(cm.ficha);
            if (!sh.extra || ps.dtlan > per.bimEnd)
                continue;
            // For payments, the processed status is looked up on the commitment's own pkemp rather
            // than on the root.
            const int base = processed.count(cm.pkemp) ? 0 : 5;
            byEntity[sh.empresa].v[base + 3] += reais(ps.valor);
        }
        Sums total;
        for (auto &[e, s] : byEntity) {
            // The amount still to pay is earlier plus last year minus cancelled minus paid: 500 +
            // 300 - 100 - 200 = 500.
            s.v[4] = s.v[0] + s.v[1] - s.v[2] - s.v[3];
            s.v[9] = s.v[5] + s.v[6] - s.v[7] - s.v[8];
            // The total is summed before any row is written. The byEntity[n] lookups in the rows
            // below insert empty Sums for entities without data, so the total is not affected.
            for (int i = 0; i < 10; ++i)
                total.v[i] += s.v[i];
        }
        auto row = [&](const QString &kind, const QString &name, const Sums &s) {
            QVariantList r{per.bimester, 1, kind.isEmpty() ? QVariant() : QVariant(kind), name};
            for (double v : s.v)
                r << amount(v);
            f.rows << r;
        };
        // Returns an empty name when no entity has that empresa.
        auto entityName = [&](int e) {
            for (const Entity &x : cur.entities)
                if (x.empresa == e)
                    return x.nome;
            return QString();
        };
        // The header rows carry zeros and a null kind column.
        row(QString(), "PODER EXECUTIVO", Sums());
        row("E", entityName(1), byEntity[1]);
        row("I", entityName(3), byEntity[3]);
        row("I", entityName(4), byEntity[4]);
        row(QString(), "PODER LEGISLATIVO", Sums());
        row("L", entityName(2), byEntity[2]);
        row(QString(), "TOTAL", total);
        return f;
    }

    // Health: revenue base and spending of the health fund.
    StatementFile health()
    {
        StatementFile f;
        f.name = "RREO_ANX16.XML";
        f.fields = {i4("bim"),          i4("unidade"),    str("LINHARN", 10), str("DESCRICAO", 150),
                    r8("prev_inicial"), r8("prev_atual"), r8("acumulada"),    r8("nprocessado"),
                    r8("perc")};
        const int kind = per.bimester; // the statement's period, as the other RREO files
        auto rev = [&](int line, const RevenuePred &pred) {
            // The last column is year-to-date over the updated forecast as a percentage, so 750.00
            // over 1000.00 gives 75.00. It is 0 when the updated forecast is zero.
            const double ini = c.forecastInitial(pred), upd = c.forecastUpdated(pred, per.bimEnd),
                         acc = c.revenue(pred, per.yearStart(), per.bimEnd);
            f.rows << QVariantList{kind,
                                   1,
                                   QString::number(line),
                                   lineName("12", line),
                                   amount(ini),
                                   amount(upd),
                                   amount(acc),
                                   amount(0),
                                   amount(upd == 0 ? 0 : acc / upd * 100.0)};
        };
        // Every expense line of this statement is limited to budget sheets of funcao "10".
        const ExpensePred healthFund = [](const ExpenseSheet &s) {
            return !s.extra && s.funcao == "10";
        };
        auto exp = [&](int line, const ExpensePred &pred) {
            const ExpensePred p2 = both(healthFund, pred);
            const double ini = c.dotInitial(p2), upd = c.dotUpdated(p2, per.bimEnd),
                         acc = c.settled(p2, per.yearStart(), per.bimEnd);
            // Unprocessed payables are committed minus settled for the year, and they are filled
            // only in the sixth bimester.
            const double np = last() ? c.committed(p2, per.yearStart(), per.bimEnd) - acc : 0;
            f.rows << QVariantList{kind,
                                   1,
                                   QString::number(line),
                                   lineName("12", line),
                                   amount(ini),
                                   amount(upd),
                                   amount(acc),
                                   amount(np),
                                   amount(upd == 0 ? 0 : acc / upd * 100.0)};
        };
        const RevenuePred taxes = [](const RevenueSheet &s) {
            return s.codre.startsWith("1112") || s.codre.startsWith("1113");
        };
        const RevenuePred transfers = [](const RevenueSheet &s) {
            for (const char *p :
                 {"1721.01.02", "1721.01.05", "1722.01.02", "1722.01.01", "1722.01.04", "1721.36"})
                if (s.codre.startsWith(p))
                    return true;
            return false;
        };
        // Own revenue is the taxes plus the codes under 1911 and 1931.
        const RevenuePred own = [&](const RevenueSheet &s) {
            return taxes(s) || s.codre.startsWith("1911") || s.codre.startsWith("1931");
        };
        rev(1, own);
        rev(2, taxes);
        rev(3, codre("1911"));
        rev(4, codre("1931"));
        // Line 5 with an empty year-to-date value.
        f.rows << QVariantList{kind,      1,          "5",       lineName("12", 5), amount(0),
                               amount(0), QVariant(), amount(0), amount(0)};
        rev(6, transfers);
        rev(7, codre("1721.01.02"));
        rev(8, codre("1721.01.05"));
        rev(9, codre("1722.01.02"));
        rev(10, codre("1722.01.01"));
        rev(11, codre("1722.01.04"));
        rev(12, codre("1721.36"));
        rev(13, [&](const RevenueSheet &s) { return own(s) || transfers(s); });
        rev(14, codre("1721.33"));
        rev(15, codre("1721.33"));
        rev(16, [](const RevenueSheet &) { return false; });
        rev(17, [](const RevenueSheet &) { return false; });
        rev(18, [](const RevenueSheet &) { return false; });
        // No line 19: the court line gets zeros.
        exp(20, [](const ExpenseSheet &) { return true; });
        exp(21, catec("3"));
        exp(22, catec("3.1"));
        exp(23, catec("3.2"));
        exp(24, catec("3.3"));
        exp(25, catec("4"));
        exp(26, catec("4.4"));
        exp(27, catec("4.5"));
        exp(28, catec("4.6"));
        const ExpensePred federal = [](const ExpenseSheet &s) { return s.fonte == "214"; };
        exp(29, federal);
        exp(30, [federal](const ExpenseSheet &s) { return !federal(s); });
        // The share of own revenue spent on health.
        const double base = rowOf(f, 2, QString("13")).at(6).toDouble();
        const double spent = f.rows.last().at(6).toDouble();
        f.rows << QVariantList{kind,
                               1,
                               "31",
                               lineName("12", 31),
                               amount(0),
                               amount(0),
                               amount(0),
                               amount(0),
                               amount(base == 0 ? 0 : spent / base * 100.0)};
        return f;
    }

    StatementFile debtBma()
    {
        StatementFile f;
        f.name = "P632AX02BMA.XML";
        f.fields = {str("tipogeracao", 1), i4("semestre"), i4("unidade"), str("ORDEM", 10),
                    str("DESCRICAO", 150), r8("Exer_ant"), r8("quadr1"),  r8("quadr2")};
        // Bimesters 1 to 3 belong to the first semester and 4 to 6 to the second.
        const int semester = per.bimester <= 3 ? 1 : 2;
        const QDate dates[3] = {QDate(cur.year - 1, 12, 31), QDate(cur.year, 6, 30),
                                QDate(cur.year, 12, 31)};
        const QMap<int, QList<double>> rclNow = netCurrentRevenue(cur),
                                       rclPrev = netCurrentRevenue(prev);
        auto rcl12 = [&](QDate t) {
            // twelve months ending with t's month
            double s = 0;
            const int m = t.year() < cur.year ? 0 : t.month();
            for (int i = 0; i < 12; ++i) {
                const int month = m - i;
                s += month >= 1 ? rclNow[30][month - 1] : rclPrev[30][month + 11];
            }
            return s;
        };
        auto value = [&](int key, QDate t) -> double {
            // Because taxes is 5% of debt minus precat, dc = contract + precat + taxes + social
            // adds up to exactly debt(t): 80% + 15% + 5%.
            const double contract = debt(t) * 0.8, precat = gross * 0.004, social = debt(t) * 0.15,
                         taxes = debt(t) * 0.05 - precat;
            const double dc = contract + precat + taxes + social;
            const double cash = cashOf(t, false), haveres = gross * 0.02,
                         rpp = processedPayables(t);
            const double deductions = std::max(0.0, cash + haveres - rpp);
            const double rcl = rcl12(t);
            switch (key) {
            case 1:
                return dc;
            case 2:
                return 0;
            case 3:
                return contract;
            case 4:
                return precat;
            case 5:
                return taxes + social;
            case 6:
                return taxes;
            case 7:
                return social;
            case 20:
                return social;
            case 21:
                return 0;
            case 22:
                return 0;
            case 23:
                return 0;
            case 30:
                return deductions;
            case 40:
                return cash;
            case 50:
                return haveres;
            case 60:
                return rpp;
            case 70:
                return gross * 0.003;
            case 80:
                return gross * 0.001;
            case 90:
                return 0;
            case 91:
                return gross * 0.002;
            case 92:
                return 0;
            case 93:
                return dc - deductions;
            case 94:
                return rcl;
            case 95:
                // Both percentages return 0 when RCL is zero. Keys 120 and 130 are 120% and 108%
                // of RCL.
                return rcl == 0 ? 0 : dc / rcl * 100.0;
            case 100:
                return rcl == 0 ? 0 : (dc - deductions) / rcl * 100.0;
            case 120:
                return rcl * 1.2;
            case 130:
                return rcl * 1.08;
            }
            return 0;
        };
        for (int key : {1,  2,  3,  4,  5,  6,  7,  20, 21, 22, 23,  30,  40,
                        50, 60, 70, 80, 90, 91, 92, 93, 94, 95, 100, 120, 130}) {
            // Each row holds the type "S", the semester, unit 1, the key as text and its name.
            QVariantList row{"S", semester, 1, QString::number(key), debtName(key)};
            row << amount(value(key, dates[0])) << amount(value(key, dates[1]));
            // The second semester is empty until it closes.
            row << (semester == 2 ? amount(value(key, dates[2])) : QVariant());
            f.rows << row;
        }
        return f;
    }

    StatementFile debtAma()
    {
        StatementFile f;
        f.name = "P632AX02AMA.XML";
        f.fields = {str("LINHAMA", 10), str("DESCRICAO", 150), r8("Exerc_ant"), r8("quad1"),
                    r8("quad2")};
        const int semester = per.bimester <= 3 ? 1 : 2;
        const QDate dates[3] = {QDate(cur.year - 1, 12, 31), QDate(cur.year, 6, 30),
                                QDate(cur.year, 12, 31)};
        auto value = [&](int key, QDate t) -> double {
            // The factor adds 1% per year offset and 0.5% per month, giving 1.06 for 31 December
            // of last year, 1.04 for 30 June and 1.07 for 31 December of this year.
            const double liability =
                gross * 0.4 * (1.0 + 0.01 * (t.year() - cur.year + 1) + 0.005 * t.month());
            const double cash = cashOf(t, true), invest = gross * 0.15, haveres = gross * 0.002;
            switch (key) {
            case 42:
                return liability;
            case 43:
                return liability * 0.95;
            case 44:
                return liability * 0.05;
            case 51:
                // Key 51 is the total deduction, and key 41 subtracts it from the liability.
                return cash + invest + haveres;
            case 45:
                return cash;
            case 46:
                return invest;
            case 48:
                return haveres;
            case 49:
                return 0;
            case 999999:
                return 0;
            case 41:
                return liability - (cash + invest + haveres);
            }
            return 0;
        };
        // Rows follow this key order, not numeric order, so 51 comes after 49 and 999999 comes
        // last.
        for (int key : {41, 42, 43, 44, 45, 46, 48, 49, 51, 999999}) {
            QVariantList row{QString::number(key), debtName(key)};
            row << amount(value(key, dates[0])) << amount(value(key, dates[1]));
            row << (semester == 2 ? amount(value(key, dates[2])) : QVariant());
            f.rows << row;
        }
        return f;
    }

    // Education: revenue of taxes, the FUNDEB and the spending on teaching.
    StatementFile education()
    {
        StatementFile f;
        f.name = "ANX10_577.XML";
        f.fields = {i4("QUADRO"),     i4("SEQ"),     str("NOME", 255), r8("PREV_INICIAL"),
                    r8("PREV_ATUAL"), r8("PERIODO"), r8("ACUMULADO"),  r8("PERCENTUAL"),
                    i4("LINHAMA"),    i4("LINHARR"), i4("BIM"),        i4("UNIDADE")};
        struct Values {
            // The four values are the initial forecast or appropriation, the updated one, the
            // bimester value and the year-to-date value.
            double ini = 0, upd = 0, bim = 0, acc = 0;
        };
        QMap<int, Values> v;
        auto rev = [&](int line, const RevenuePred &pred, double sign = 1.0) {
            v[line] = {sign * c.forecastInitial(pred), sign * c.forecastUpdated(pred, per.bimEnd),
                       sign * c.revenue(pred, per.bimStart, per.bimEnd),
                       sign * c.revenue(pred, per.yearStart(), per.bimEnd)};
        };
        // Each expense line is limited to budget sheets of funcao "12", and the bimester and
        // year-to-date values come from settlements.
        auto exp = [&](int line, const ExpensePred &pred) {
            const ExpensePred p2 =
                both([](const ExpenseSheet &s) { return !s.extra && s.funcao == "12"; }, pred);
            v[line] = {c.dotInitial(p2), c.dotUpdated(p2, per.bimEnd),
                       c.settled(p2, per.bimStart, per.bimEnd),
                       c.settled(p2, per.yearStart(), per.bimEnd)};
        };
        // Reads through v[], which inserts zeroed Values for lines not yet set, so each sum must
        // come after its parts, as the call order below keeps.
        auto sum = [&](int line, const QList<int> &plus, const QList<int> &minus = {}) {
            Values t;
            for (int l : plus) {
                t.ini += v[l].ini, t.upd += v[l].upd, t.bim += v[l].bim, t.acc += v[l].acc;
            }
            for (int l : minus) {
                t.ini -= v[l].ini, t.upd -= v[l].upd, t.bim -= v[l].bim, t.acc -= v[l].acc;
            }
            v[line] = t;
        };
        const RevenuePred none = [](const RevenueSheet &) { return false; };
        const ExpensePred nothing = [](const ExpenseSheet &) { return false; };
        rev(2, codre("1112.02"));
        rev(3, codre("1112.08"));
        rev(4, codre("1113.05"));
        rev(5, codre("1112.04"));
        rev(6, none);
        sum(1, {2, 3, 4, 5, 6});
        rev(8, codre("1721.01.02"));
        rev(9, codre("1722.01.01"));
        rev(10, codre("1721.36"));
        rev(11, codre("1722.01.04"));
        rev(12, codre("1721.01.05"));
        rev(13, codre("1722.01.02"));
        rev(14, none);
        sum(7, {8, 9, 10, 11, 12, 13, 14});
        sum(15, {1, 7});
        rev(16, isDeduction, -1.0);
        rev(18, codre("1724"));
        rev(19, none);
        rev(20, none);
        sum(17, {18, 19, 20});
        sum(21, {17}, {16});
        const ExpensePred fundeb60 = [](const ExpenseSheet &s) { return s.fonte == "118"; };
        const ExpensePred fundeb40 = [](const ExpenseSheet &s) { return s.fonte == "119"; };
        const ExpensePred infant = [](const ExpenseSheet &s) { return s.subfuncao == "365"; };
        const ExpensePred basic = [](const ExpenseSheet &s) { return s.subfuncao == "361"; };
        exp(23, both(fundeb60, infant));
        exp(24, both(fundeb60, basic));
        sum(22, {23, 24});
        exp(26, both(fundeb40, infant));
        exp(27, both(fundeb40, basic));
        sum(25, {26, 27});
        sum(28, {22, 25});
        exp(31, infant);
        exp(32, basic);
        exp(33, nothing);
        exp(35, nothing);
        exp(36, [](const ExpenseSheet &s) { return s.subfuncao != "365" && s.subfuncao != "361"; });
        sum(30, {31, 32, 33, 35, 36});
        sum(37, {30});
        sum(38, {17});
        sum(39, {37, 16}, {38});

        QMap<int, QString> names;
        for (const auto &[code, name] : educationNames())
            names[code] = name;
        int seq = 0;
        for (int line = 1; line <= 40; ++line) {
            // Line 34 (higher education) is not in the statement.
            if (line == 34)
                continue;
            const int block = line <= 15 ? 1 : (line <= 29 ? 2 : 3);
            double pct = 0;
            // value() returns zeroed Values for lines that were never filled, such as 29 and 40,
            // so their amount columns are zero.
            const Values &x = v.value(line);
            if (line == 29)
                pct = v[17].acc == 0 ? 0 : v[22].acc / v[17].acc * 100.0;
            else if (line == 40)
                pct = v[15].acc == 0 ? 0 : v[39].acc / v[15].acc * 100.0;
            else if (x.upd != 0)
                pct = x.acc / x.upd * 100.0;
            // Percentages keep more decimals than the court stores.
            f.rows << QVariantList{block,
                                   ++seq,
                                   names.value(line),
                                   amount(x.ini),
                                   amount(x.upd),
                                   amount(x.bim),
                                   amount(x.acc),
                                   QVariant(std::round(pct * 1e6) / 1e6),
                                   100 + line,
                                   line,
                                   per.bimester,
                                   1};
        }
        return f;
    }

    // Names for each education line except 34, which the loop above skips.
    static QList<std::pair<int, QString>> educationNames()
    {
        return {{1, "RECEITA DE IMPOSTOS"},
                {2, "Receita Resultante do IPTU"},
                {3, "Receita Resultante do ITBI"},
                {4, "Receita Resultante do ISS"},
                {5, "Receita Resultante do IRRF"},
                {6, "Receita Resultante do ITR"},
                {7, "RECEITA DE TRANSFERÊNCIAS CONSTITUCIONAIS E LEGAIS"},
                {8, "Cota-Parte FPM"},
                {9, "Cota-Parte ICMS"},
                {10, "ICMS-Desoneração - LC 87/1996"},
                {11, "Cota-Parte IPI-Exportação"},
                {12, "Cota-Parte ITR"},
                {13, "Cota-Parte IPVA"},
                {14, "Cota-Parte IOF-Ouro"},
                {15, "TOTAL DA RECEITA DE IMPOSTOS"},
                {16, "RECEITAS DESTINADAS AO FUNDEB"},
                {17, "RECEITAS RECEBIDAS DO FUNDEB"},
                {18, "Transferências de Recursos do FUNDEB"},
                {19, "Complementação da União ao FUNDEB"},
                {20, "Receita de Aplicação Financeira dos Recursos do FUNDEB"},
                {21, "RESULTADO LÍQUIDO DAS TRANSFERÊNCIAS DO FUNDEB"},
                {22, "PAGAMENTO DOS PROFISSIONAIS DO MAGISTÉRIO"},
                {23, "Com Educação Infantil"},
                {24, "Com Ensino Fundamental"},
                {25, "OUTRAS DESPESAS DO FUNDEB"},
                {26, "Com Educação Infantil"},
                {27, "Com Ensino Fundamental"},
                {28, "TOTAL DAS DESPESAS DO FUNDEB"},
                {29, "MÍNIMO DE 60% DO FUNDEB NA REMUNERAÇÃO DO MAGISTÉRIO"},
                {30, "DESPESAS COM AÇÕES TÍPICAS DE MDE"},
                {31, "Educação Infantil"},
                {32, "Ensino Fundamental"},
                {33, "Ensino Médio"},
                {35, "Ensino Profissional não Integrado ao Ensino Regular"},
                {36, "Outras"},
                {37, "TOTAL DAS DESPESAS COM AÇÕES TÍPICAS DE MDE"},
                {38, "DEDUÇÕES CONSIDERADAS PARA FINS DE LIMITE CONSTITUCIONAL"},
                {39, "TOTAL DAS DESPESAS PARA FINS DE LIMITE"},
                {40, "PERCENTUAL DE APLICAÇÃO EM MDE SOBRE A RECEITA DE IMPOSTOS"}};
    }

    // Both debt statements share these names, and an unknown key gives an empty string.
    static QString debtName(int key)
    {
        static const QMap<int, QString> names = {
            {1, "DÍVIDA CONSOLIDADA - DC (I)"},
            {2, "Dívida Mobiliária"},
            {3, "Dívida Contratual"},
            {4, "Precatórios posteriores a 05/05/2000 - Vencidos e não Pagos"},
            {5, "Parcelamento de Dívidas"},
            {6, "De Tributos"},
            {7, "De Contribuições Sociais"},
            {20, "Previdenciárias"},
            {21, "Demais Contribuições Sociais"},
            {22, "Do FGTS"},
            {23, "Outras Dívidas"},
            {30, "DEDUÇÕES (II)"},
            {40, "Ativo Disponível"},
            {50, "Haveres Financeiros"},
            {60, "(-) Restos a Pagar Processados"},
            {70, "OBRIGAÇÕES NÃO INTEGRANTES DA DC"},
            {80, "Precatórios anteriores a 05/05/2000"},
            {90, "Insuficiência Financeira"},
            {91, "Depósitos"},
            {92, "Outras Obrigações"},
            {93, "DÍVIDA CONSOLIDADA LÍQUIDA - DCL (III) = (I - II)"},
            {94, "RECEITA CORRENTE LÍQUIDA - RCL"},
            {95, "% da DC sobre a RCL (I / RCL)"},
            {100, "% da DCL sobre a RCL (III / RCL)"},
            {120, "LIMITE DEFINIDO POR RESOLUÇÃO DO SENADO FEDERAL - 120%"},
            {130, "LIMITE DE ALERTA (inciso III do § 1º do art. 59 da LRF)"},
            {41, "DÍVIDA CONSOLIDADA LÍQUIDA PREVIDENCIÁRIA (VI) = (IV - V)"},
            {42, "DÍVIDA CONSOLIDADA PREVIDENCIÁRIA (IV)"},
            {43, "Passivo Atuarial"},
            {44, "Demais Dívidas"},
            {45, "Ativo Disponível"},
            {46, "Investimentos"},
            {48, "Haveres Financeiros"},
            {49, "(-) Restos a Pagar Processados"},
            {51, "DEDUÇÕES (V)"},
            {999999, "OBRIGAÇÕES NÃO INTEGRANTES DA DC PREVIDENCIÁRIA"},
        };
        return names.value(key);
    }

    // Line texts, as the court's field lists word them.
    static QString lineName(const QString &annex, int line)
    {
        // The map is built once, on the first call. Keys are "annex/line" with the line counted
        // from 1 by position in each list, so "06/45" is the last entry of a06.
        static const QMap<QString, QString> names = [] {
            QMap<QString, QString> n;
            const QStringList a05 = {
                "DÍVIDA CONSOLIDADA (I)",
                "DEDUÇÕES (II)",
                "Ativo Disponível",
                "Haveres Financeiros",
                "(-) Restos a Pagar Processados",
                "DÍVIDA CONSOLIDADA LÍQUIDA (III) = (I - II)",
                "RECEITA DE PRIVATIZAÇÕES (IV)",
                "PASSIVOS RECONHECIDOS (V)",
                "DÍVIDA FISCAL LÍQUIDA (III + IV - V)",
                "RESULTADO NOMINAL",
                "DÍVIDA CONSOLIDADA PREVIDENCIÁRIA (VI)",
                "Passivo Atuarial",
                "Demais Dívidas",
                "DEDUÇÕES (VII)",
                "Ativo Disponível",
                "Investimentos",
                "Haveres Financeiros",
                "(-) Restos a Pagar Processados",
                "OBRIGAÇÕES NÃO INTEGRANTES DA DC",
                "DÍVIDA CONSOLIDADA LÍQUIDA PREVIDENCIÁRIA (VIII) = (VI - VII)",
                "PASSIVOS RECONHECIDOS"};
            for (int i = 0; i < a05.size(); ++i)
                n.insert(QString("05/%1").arg(i + 1), a05[i]);
            const QStringList a06 = {
                "RECEITAS CORRENTES (I)",
                "Receita Tributária",
                "IPTU",
                "ISS",
                "ITBI",
                "IRRF",
                "Outras Receitas Tributárias",
                "Receitas de Contribuições",
                "Receitas Previdenciárias",
                "Outras Receitas de Contribuições",
                "Receita Patrimonial Líquida",
                "Receita Patrimonial",
                "(-) Aplicações Financeiras",
                "Transferências Correntes",
                "Demais Receitas Correntes",
                "Dívida Ativa",
                "Diversas Receitas Correntes",
                "RECEITAS PRIMÁRIAS CORRENTES (II)",
                "RECEITAS DE CAPITAL (III)",
                "Operações de Crédito (IV)",
                "Amortização de Empréstimos (V)",
                "Alienação de Bens (VI)",
                "Transferências de Capital",
                "Convênios",
                "Outras Transferências de Capital",
                "Outras Receitas de Capital",
                "RECEITAS PRIMÁRIAS DE CAPITAL (VII) = (III - IV - V - VI)",
                "RECEITA PRIMÁRIA TOTAL (VIII) = (II + VII)",
                "DESPESAS CORRENTES (IX)",
                "Pessoal e Encargos Sociais",
                "Juros e Encargos da Dívida (X)",
                "Outras Despesas Correntes",
                "DESPESAS PRIMÁRIAS CORRENTES (XI) = (IX - X)",
                "DESPESAS DE CAPITAL (XII)",
                "Investimentos",
                "Inversões Financeiras",
                "Concessão de Empréstimos (XIII)",
                "Aquisição de Título de Capital já Integralizado (XIV)",
                "Demais Inversões Financeiras",
                "Amortização da Dívida (XV)",
                "DESPESAS PRIMÁRIAS DE CAPITAL (XVI) = (XII - XIII - XIV - XV)",
                "RESERVA DE CONTINGÊNCIA (XVII)",
                "META DE RESULTADO PRIMÁRIO FIXADA NO ANEXO DE METAS FISCAIS DA LDO",
                "DESPESA PRIMÁRIA TOTAL (XVIII) = (XI + XVI + XVII)",
                "RESULTADO PRIMÁRIO (VIII - XVIII)"};
            for (int i = 0; i < a06.size(); ++i)
                n.insert(QString("06/%1").arg(i + 1), a06[i]);
            const QStringList a12 = {
                "RECEITA DE IMPOSTOS LÍQUIDA (I)",
                "Impostos",
                "Multas, Juros de Mora e Outros Encargos dos Impostos",
                "Dívida Ativa dos Impostos",
                "Multas, Juros de Mora e Outros Encargos da Dívida Ativa",
                "RECEITA DE TRANSFERÊNCIAS CONSTITUCIONAIS E LEGAIS (II)",
                "Cota-Parte FPM",
                "Cota-Parte ITR",
                "Cota-Parte IPVA",
                "Cota-Parte ICMS",
                "Cota-Parte IPI-Exportação",
                "Compensações Financeiras Provenientes de Impostos e Transferências "
                "Constitucionais",
                "TOTAL DAS RECEITAS PARA APURAÇÃO DA APLICAÇÃO EM SAÚDE (III) = I + II",
                "RECEITAS ADICIONAIS PARA FINANCIAMENTO DA SAÚDE",
                "Provenientes da União",
                "Provenientes dos Estados",
                "Provenientes de Outros Municípios",
                "Receita de Operações de Crédito Vinculadas à Saúde",
                "Outras Receitas para Financiamento da Saúde",
                "DESPESAS COM SAÚDE (IV)",
                "DESPESAS CORRENTES",
                "Pessoal e Encargos Sociais",
                "Juros e Encargos da Dívida",
                "Outras Despesas Correntes",
                "DESPESAS DE CAPITAL",
                "Investimentos",
                "Inversões Financeiras",
                "Amortização da Dívida",
                "DESPESAS COM SAÚDE NÃO COMPUTADAS PARA FINS DE APURAÇÃO DO PERCENTUAL MÍNIMO (V)",
                "TOTAL DAS DESPESAS COM SAÚDE (VI) = (IV - V)",
                "PARTICIPAÇÃO DAS DESPESAS COM SAÚDE NA RECEITA DE IMPOSTOS E TRANSFERÊNCIAS (VI / "
                "III x 100)"};
            for (int i = 0; i < a12.size(); ++i)
                n.insert(QString("12/%1").arg(i + 1), a12[i]);
            return n;
        }();
        // A line with no entry gives an empty string, so the row is still written with a blank
        // description.
        return names.value(QString("%1/%2").arg(annex).arg(line));
    }
};

} // namespace

QList<StatementFile> buildStatements(const YearData &current, const YearData &previous,
                                     int bimester)
{
    // The Builder is a temporary, so its references to current and previous are used only during
    // this call.
    return Builder(current, previous, bimester).all();
}

// Names are cut to 150 characters to fit the NOMRE field, and mov is written as "1" or "0".
StatementFile courtRevenueCodeFile()
{
    StatementFile f;
    f.name = "CODRE_QUORV.XML";
    f.fields = {str("CODRE", 8), str("NOMRE", 150), str("MOV", 1)};
    for (const CourtCode &c : courtRevenueCodes())
        f.rows << QVariantList{c.codre, c.nomre.left(150), c.mov ? "1" : "0"};
    return f;
}

// Lists the same codes and truncated names as courtRevenueCodeFile, without the MOV column.
StatementFile classificationProposalFile()
{
    StatementFile f;
    f.name = "QUORV_REC2009.XML";
    f.fields = {str("CODRE", 8), str("NOMRE", 150)};
    for (const CourtCode &c : courtRevenueCodes())
        f.rows << QVariantList{c.codre, c.nomre.left(150)};
    return f;
}

// The table is opened before the rows are added, and each row's values must follow the order of
// file.fields. The file is written under dir using file.name.
void saveStatement(const StatementFile &file, const QString &dir)
{
    MemTable table(file.fields);
    table.open();
    for (const QVariantList &row : file.rows)
        table.appendRow(row);
    saveDataFile(table, QDir(dir).filePath(file.name));
}

} // namespace quorv8::sample
