/*
 * Builds the RREO Annex 3 net current revenue statement into a MemTable. rclSteps lists the lines
 * and totals in build order, and each line carries a filter over a revenue sheet's code and mark.
 * GroupedRevenue reads the accounting database in three grouped queries. For each line it sums the
 * grouped rows that the line's filter takes and caches the result by SEQ. GeraQuadro walks the
 * steps, appending one row per line through GeraLinha and rewriting a total's own row through
 * CalculaTotal. CalculaTotal reads rows already written, so a total must come after every line its
 * formula names and after its own line.
 */
#include "core/fiscal/rreo_anx3_rcl.h"

#include "core/data/data_error.h"
#include "core/db/firebird.h"
#include "core/fiscal/data_dir.h"
#include "core/fiscal/sql_match.h"
#include "core/shell/funcoes.h"

#include <cmath>

namespace quorv8::fiscal
{

namespace
{

bool like(QStringView s, const char16_t *pattern)
{
    return sqlLike(s, QStringView(pattern));
}

// The conditions of the lines, as the product's statement states them in
// SQL over RECDIS.CODRE and RECDIS.TIPO.
bool iptu(QStringView c, QStringView)
{
    return like(c, u"1112.02%");
}
bool iss(QStringView c, QStringView)
{
    return like(c, u"1113.05%");
}
bool itbi(QStringView c, QStringView)
{
    return like(c, u"1112.08%");
}
bool irrf(QStringView c, QStringView)
{
    return like(c, u"1112.04%");
}
bool otherTaxes(QStringView c, QStringView)
{
    return like(c, u"11%") && !like(c, u"1112.02%") && !like(c, u"1113.05%") &&
           !like(c, u"1112.08%") && !like(c, u"1112.04%");
}
bool contributions(QStringView c, QStringView)
{
    return like(c, u"12%");
}
bool property(QStringView c, QStringView)
{
    return like(c, u"13%");
}
bool agriculture(QStringView c, QStringView)
{
    return like(c, u"14%");
}
bool industry(QStringView c, QStringView)
{
    return like(c, u"15%");
}
bool services(QStringView c, QStringView)
{
    return like(c, u"16%");
}
bool fpm(QStringView c, QStringView)
{
    return like(c, u"1721.01.02%");
}
bool icms(QStringView c, QStringView)
{
    return like(c, u"1722.01.01%");
}
bool ipva(QStringView c, QStringView)
{
    return like(c, u"1722.01.02%");
}
bool itr(QStringView c, QStringView)
{
    return like(c, u"1721.01.05%");
}
bool lc87(QStringView c, QStringView)
{
    return like(c, u"1721.36%");
}
bool lc61(QStringView c, QStringView)
{
    return like(c, u"1722.01.04%");
}
bool fundeb(QStringView c, QStringView)
{
    return like(c, u"1724%");
}
bool otherTransfers(QStringView c, QStringView)
{
    if (!like(c, u"17%") || like(c, u"1721.36%") || like(c, u"1724%"))
        return false;
    // SUBSTRING(RECDIS.CODRE FROM 1 FOR 10) NOT IN (...)
    const QStringView head = c.left(10);
    for (const char16_t *code :
         {u"1721.01.02", u"1722.01.01", u"1722.01.02", u"1721.01.05", u"1722.01.04"})
        if (sqlEquals(head, QStringView(code)))
            return false;
    return true;
}
bool otherCurrent(QStringView c, QStringView)
{
    return like(c, u"19%");
}
bool servantContribution(QStringView c, QStringView t)
{
    // A sheet counts either by one of three codes or, under group 12, by the mark CS. sqlEquals
    // ignores trailing blanks, so a mark stored as "CS " also counts.
    return like(c, u"1210.29.07%") || like(c, u"1210.29.09%") || like(c, u"1210.29.11%") ||
           (like(c, u"12%") && sqlEquals(t, u"CS"));
}
bool patronal(QStringView c, QStringView)
{
    return like(c, u"1210.29.01%");
}
bool compensation(QStringView c, QStringView t)
{
    return like(c, u"1922.10%") || (like(c, u"12%") && sqlEquals(t, u"CF"));
}
bool fundebDeduction(QStringView c, QStringView)
{
    return like(c, u"97%") || like(c, u"95%");
}

// Every line built here without a filter (1, 2, 13, 30) gets a total step later in rclSteps. That
// total overwrites the zero amounts GeraLinha gave it.
RclStep line(int seq, const char *codre, const char *nome, RevenueFilter filter = nullptr)
{
    return RclStep{RclStep::Kind::Line,
                   seq,
                   QString::fromUtf8(codre),
                   QString::fromUtf8(nome),
                   filter,
                   {},
                   false};
}

// A total step has no label, name or filter; GeraQuadro passes only its seq and formula to
// CalculaTotal.
RclStep total(int seq, const char *formula)
{
    return RclStep{RclStep::Kind::Total, seq, {}, {}, nullptr, QString::fromLatin1(formula), false};
}

const QString kValor = QStringLiteral("VALOR%1");
const QString kPrevAtual = QStringLiteral("PREV_ATUAL");

// Month 3 gives "VALOR3". rclFields, GeraLinha and CalculaTotal all build their month columns
// through this, so the names agree.
QString valorField(int month)
{
    return kValor.arg(month);
}

} // namespace

QString rclFileName()
{
    return QStringLiteral("RREO_ANX3_RCL.XML");
}

QList<FieldDef> rclFields()
{
    QList<FieldDef> f{{QStringLiteral("SEQ"), FieldType::Int32},
                      {QStringLiteral("CODRE"), FieldType::String, 25},
                      {QStringLiteral("NOME"), FieldType::String, 80},
                      {QStringLiteral("ANO"), FieldType::String, 4}};
    // The twelve month columns come after the four key columns, then PREV_ATUAL. This matches the
    // 13-slot arrays of GeraLinha and CalculaTotal, where index 12 is the forecast.
    for (int m = 1; m <= 12; ++m)
        f << FieldDef(valorField(m), FieldType::Float);
    f << FieldDef(kPrevAtual, FieldType::Float);
    return f;
}

const std::vector<RclStep> &rclSteps()
{
    static const std::vector<RclStep> steps = [] {
        // Built once, on the first call. Each total follows its inputs: 2 after 3 to 7, 13 after
        // 14 to 21, 1 after 2 and 13, 23 after 25 to 28, and 30 last, after 1 and 23.
        std::vector<RclStep> s{
            line(1, "10        ", "RECEITAS CORRENTES (I)"),
            line(2, "11        ", "   Receita Tributária"),
            line(3, "1112.02   ", "      IPTU", iptu),
            line(4, "1113.05   ", "      ISS", iss),
            line(5, "1112.08   ", "      ITBI", itbi),
            line(6, "1112.04   ", "      IRRF", irrf),
            line(7, "1100.00   ", "      Outras Receitas Tributárias", otherTaxes),
            total(2, "3+4+5+6+7+"),
            line(8, "12        ", "   Receita de Contribuições", contributions),
            line(9, "13        ", "   Receita Patrimonial", property),
            line(10, "14        ", "   Receita Agropecuária", agriculture),
            line(11, "15        ", "   Receita Industrial", industry),
            line(12, "16        ", "   Receita de Serviço", services),
            line(13, "17        ", "   Transferências Correntes"),
            line(14, "1721.01.02", "      Cota-Parte do FPM", fpm),
            line(15, "1722.01.01", "      Cota-Parte do ICMS", icms),
            line(16, "1722.01.02", "      Cota-Parte do IPVA", ipva),
            line(17, "1721.01.05", "      Cota Parte do ITR", itr),
            line(18, "1721.36.00", "      Transf. da LC 87/1996", lc87),
            line(19, "1722.01.04", "      Transf. da LC 61/1989", lc61),
            line(20, "FUNDEF    ", "      Transferências do FUNDEB", fundeb),
            line(21, "17        ", "      Outras Transferências Correntes", otherTransfers),
            total(13, "SOMA(14:21)"),
            line(22, "19        ", "   Outras Receitas Correntes", otherCurrent),
            total(1, "2+8+9+10+11+12+13+22+"),
            // Receives the FUNDEB transfers first; its total replaces them.
            line(23, "97        ", "DEDUÇÕES (II)", fundeb),
            line(25, "1210.30.00", "   Contrib. Plano de Seg. Social Servidor",
                 servantContribution),
            line(26, "1210.29.01", "     Patronal", patronal),
            line(27, "1922.10   ", "   Compensação Financ. entre Regimes Previd.", compensation),
            line(28, "972       ", "   Dedução da Receita para Formação do FUNDEB",
                 fundebDeduction),
            total(23, "25+26+27+28+"),
            line(30, "10        ", "RECEITAS CORRENTE LÍQUIDA (III)=(I)-(II)"),
            total(30, "1+23-"),
        };
        for (RclStep &step : s)
            step.onlyWithPatronal = step.kind == RclStep::Kind::Line && step.seq == 26;
        return s;
    }();
    return steps;
}

RevenueFilter rclFilter(int seq)
{
    for (const RclStep &step : rclSteps())
        if (step.kind == RclStep::Kind::Line && step.seq == seq)
            return step.filter;
    return nullptr;
}

bool isDeductionLine(int seq)
{
    return seq == 23 || (seq >= 25 && seq <= 28);
}

// ------------------------------------------------------------ grouped passes

GroupedRevenue::GroupedRevenue(db::Connection &connection)
{
    {
        // GROUP BY 1, 2, 3 keeps one row per month, code and mark, so each line later filters a
        // few grouped rows instead of querying the database again.
        db::Statement q(connection,
                        QStringLiteral("SELECT EXTRACT(MONTH FROM RECEIT.DTLAN) AS MES, "
                                       "RECDIS.CODRE, RECDIS.TIPO, SUM(RECEIT.VAREC) AS VALOR "
                                       "FROM RECEIT INNER JOIN RECDIS ON "
                                       "RECDIS.FICHA = RECEIT.FICHA GROUP BY 1, 2, 3"));
        q.execute();
        while (q.next()) {
            const int month = int(q.value(0).toInt());
            // A month outside 1 to 12 has no slot, and its postings are dropped.
            if (month >= 1 && month <= 12)
                m_postings[month - 1].push_back(
                    {q.value(1).toString(), q.value(2).toString(), q.value(3).toDecimal()});
        }
    }
    {
        db::Statement q(connection,
                        QStringLiteral("SELECT RECDIS.CODRE, RECDIS.TIPO, SUM(RECALP.VALOR) "
                                       "FROM RECALP INNER JOIN RECDIS ON "
                                       "RECDIS.FICHA = RECALP.FICHA GROUP BY 1, 2"));
        q.execute();
        while (q.next())
            m_changes.push_back(
                {q.value(0).toString(), q.value(1).toString(), q.value(2).toDecimal()});
    }
    {
        // COUNT(*) per code and mark lets the patronal count come from grouped rows: two matching
        // groups with counts 2 and 1 give m_patronal 3.
        db::Statement q(connection, QStringLiteral("SELECT CODRE, TIPO, SUM(TOTOR), COUNT(*) "
                                                   "FROM RECDIS GROUP BY 1, 2"));
        q.execute();
        while (q.next()) {
            Group g{q.value(0).toString(), q.value(1).toString(), q.value(2).toDecimal()};
            if (patronal(g.codre, g.tipo))
                m_patronal += q.value(3).toInt();
            m_sheets.push_back(std::move(g));
        }
    }
}

const GroupedRevenue::LineSums &GroupedRevenue::sums(int seq)
{
    // A line's sums are computed once and kept in m_lines. The month, forecast and change getters
    // all go through here, so reading all thirteen amounts of a line filters the grouped rows only
    // one time.
    auto it = m_lines.find(seq);
    if (it != m_lines.end())
        return *it;
    LineSums s;
    // A seq with no filter, whether a heading line or an unknown seq, caches all-zero sums.
    if (const RevenueFilter filter = rclFilter(seq)) {
        for (int m = 0; m < 12; ++m)
            for (const Group &g : m_postings[m])
                if (filter(g.codre, g.tipo))
                    s.months[m] += g.sum;
        for (const Group &g : m_changes)
            if (filter(g.codre, g.tipo))
                s.alteracao += g.sum;
        for (const Group &g : m_sheets)
            if (filter(g.codre, g.tipo))
                s.totor += g.sum;
    }
    // insert returns an iterator to the stored copy, and the returned reference points into it.
    return *m_lines.insert(seq, s);
}

Decimal GroupedRevenue::monthSum(int seq, int month)
{
    // month is 1-based; at() throws std::out_of_range for a month outside 1 to 12.
    return sums(seq).months.at(month - 1);
}

Decimal GroupedRevenue::initialForecastSum(int seq)
{
    return sums(seq).totor;
}

Decimal GroupedRevenue::forecastChangeSum(int seq)
{
    return sums(seq).alteracao;
}

double GroupedRevenue::month(int seq, int month)
{
    return monthSum(seq, month).toDouble();
}

double GroupedRevenue::initialForecast(int seq)
{
    return initialForecastSum(seq).toDouble();
}

double GroupedRevenue::forecastChange(int seq)
{
    return forecastChangeSum(seq).toDouble();
}

// ------------------------------------------------------------------ builder

int TRREO_ANX3_RCL::progressSteps(bool patronal)
{
    int lines = 0;
    for (const RclStep &step : rclSteps())
        if (step.kind == RclStep::Kind::Line && (patronal || !step.onlyWithPatronal))
            ++lines;
    return lines + 1;
}

void TRREO_ANX3_RCL::GeraQuadro(MemTable &CDS, RevenueSource &sums, const QString &dataDir,
                                const std::function<void()> &BARRAPROGRESSO)
{
    CDS.close();
    // Fields are set only on a table that has none, so a table that was given fields keeps them.
    if (CDS.fieldCount() == 0)
        CDS.setFields(rclFields());
    CDS.open();

    const auto advance = [&] {
        if (BARRAPROGRESSO)
            BARRAPROGRESSO();
    };
    for (const RclStep &step : rclSteps()) {
        if (step.kind == RclStep::Kind::Total) {
            CalculaTotal(QStringLiteral("SEQ"), step.seq, CDS, step.formula);
            continue;
        }
        if (step.onlyWithPatronal && sums.patronalCount() <= 0)
            continue;
        GeraLinha(step.seq, step.codre, CDS, step.filter, step.nome, sums);
        advance();
    }

    CDS.setIndexFieldNames(QStringLiteral("SEQ"));
    CDS.first();
    CDS.saveToFile(dataFilePath(dataDir, rclFileName()));
    // The last progress call comes only after the file is written; a failed save throws before it.
    advance();
}

void TRREO_ANX3_RCL::GeraLinha(int seq, const QString &codre, MemTable &CDS, RevenueFilter filter,
                               const QString &nome, RevenueSource &sums)
{
    if (!CDS.isOpen())
        CDS.open();
    // The amounts stay all zero when the line has no filter, so such a line is appended with zeros
    // until its total overwrites them.
    std::array<double, 13> amount{}; // twelve months and the forecast
    if (filter) {
        for (int m = 1; m <= 12; ++m)
            amount[m - 1] = sums.month(seq, m);
        // The current forecast is the initial forecast plus its changes: 1000 and -200 give 800.
        amount[12] = sums.initialForecast(seq) + sums.forecastChange(seq);
        if (isDeductionLine(seq))
            for (double &a : amount)
                a = std::fabs(a);
        // Each amount is divided by unidade before it goes to Arredonda with 2 decimals; with
        // unidade 1000, 1234567 becomes 1234.567 before that call.
        for (double &a : amount)
            a = Arredonda(a / unidade, 2);
    }
    CDS.append();
    CDS.setValue(QStringLiteral("SEQ"), seq);
    CDS.setValue(QStringLiteral("CODRE"), codre);
    CDS.setValue(QStringLiteral("NOME"), nome);
    CDS.setValue(QStringLiteral("ANO"), ano);
    for (int m = 1; m <= 12; ++m)
        CDS.setValue(valorField(m), amount[m - 1]);
    CDS.setValue(kPrevAtual, amount[12]);
    CDS.post();
}

void TRREO_ANX3_RCL::CalculaTotal(const QString &keyField, int seq, MemTable &CDS,
                                  const QString &formula)
{
    const auto bad = [&formula] {
        return DataError(QStringLiteral("Fórmula de total inválida: \"%1\"").arg(formula));
    };
    QString text = formula;
    // Only the first SOMA is expanded. "SOMA(14:21)" becomes "14+15+16+17+18+19+20+21+", and the
    // trailing '+' lets the loop below apply the last number.
    const qsizetype soma = text.indexOf(QStringLiteral("SOMA"));
    if (soma >= 0) {
        const qsizetype open = text.indexOf(u'(', soma);
        const qsizetype colon = text.indexOf(u':', open);
        const qsizetype close = text.indexOf(u')', colon);
        if (open < 0 || colon < 0 || close < 0)
            throw bad();
        bool okA = false, okB = false;
        const int a = text.mid(open + 1, colon - open - 1).trimmed().toInt(&okA);
        const int b = text.mid(colon + 1, close - colon - 1).trimmed().toInt(&okB);
        if (!okA || !okB)
            throw bad();
        QString list;
        // When a is greater than b the range yields no numbers, and the SOMA text is simply
        // removed.
        for (int n = a; n <= b; ++n)
            list += QString::number(n) + u'+';
        text.replace(soma, close - soma + 1, list);
    }

    const int key = CDS.checkedFieldIndex(keyField);
    QList<int> amountFields;
    for (int m = 1; m <= 12; ++m)
        amountFields << CDS.checkedFieldIndex(valorField(m));
    amountFields << CDS.checkedFieldIndex(kPrevAtual);

    std::array<double, 13> sum{};
    QString number;
    for (const QChar ch : std::as_const(text)) {
        if (ch.isDigit()) {
            number += ch;
            continue;
        }
        if (ch != u'+' && ch != u'-')
            throw bad();
        bool ok = false;
        const int line = number.toInt(&ok);
        if (!ok)
            throw bad();
        number.clear();
        const double sign = ch == u'+' ? 1.0 : -1.0;
        // Every row whose key equals the number counts, so two rows with the same SEQ both add,
        // and a number with no row adds nothing.
        for (int r = 0; r < CDS.recordCount(); ++r) {
            if (CDS.valueAt(r, key).toInt() != line)
                continue;
            for (int i = 0; i < 13; ++i)
                sum[i] += sign * CDS.valueAt(r, amountFields[i]).toDouble();
        }
    }

    if (!CDS.locate(keyField, seq))
        return;
    CDS.edit();
    // The sums are rounded to 2 decimals but not divided by unidade, since the lines they combine
    // were already divided.
    for (int i = 0; i < 13; ++i)
        CDS.setCurrentValue(amountFields[i], Arredonda(sum[i], 2));
    CDS.post();
}

} // namespace quorv8::fiscal
