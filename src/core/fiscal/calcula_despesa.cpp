// The personnel expense statement of the last twelve months against the net
// current revenue.

#include "core/data/xml_data_file.h"
#include "core/db/firebird.h"
#include "core/fiscal/data_dir.h"
#include "core/fiscal/tdm.h"
#include "core/shell/funcoes.h"

#include <QFileInfo>
#include <QHash>

namespace quorv8::fiscal
{

namespace
{

// Field names of the statement table CdsXML: Tipo holds the line number as text, Total the sum of
// that line's month columns, and INSCEXERC the year-end payable figure written for December.
const QString kTipo = QStringLiteral("Tipo");
const QString kTotal = QStringLiteral("Total");
const QString kInscExerc = QStringLiteral("INSCEXERC");
const QString kDescricao = QStringLiteral("Descricao");

// Two-digit month column name: column 2 gives valor02 and column 13 gives valor13.
QString valorField(int column)
{
    return QStringLiteral("valor%1").arg(column, 2, 10, QChar(u'0'));
}

// The year-end payables of the statement's lines 1 to 11, in one query.
QString frespaQuery()
{
    // Characters 8 and 9 of CATEC_ANT hold the element code that the conditions test, and the
    // first three characters must be 3.1.
    const QString s8 = QStringLiteral("SUBSTRING(CATEC_ANT FROM 8 FOR 2)");
    const QString group = QStringLiteral("SUBSTRING(CATEC_ANT FROM 1 FOR 3) = '3.1'");
    const QString w2 = QStringLiteral("WHERE ") + group + QStringLiteral(" AND ") + s8 +
                       QStringLiteral(" NOT IN ('01','03','34')  ");
    const QString w3 = QStringLiteral("WHERE ") + group + QStringLiteral(" AND (") + s8 +
                       QStringLiteral(" = '01' OR ") + s8 + QStringLiteral(" = '03')  ");
    const auto only = [&](const char *code) {
        return QStringLiteral("WHERE ") + group + QStringLiteral(" AND ") + s8 +
               QStringLiteral(" = '") + QLatin1String(code) + QStringLiteral("'  ");
    };
    const QString w5 = QStringLiteral("WHERE ") + group + QStringLiteral(" AND ") + s8 +
                       QStringLiteral(" IN ('01','03','91','92','94')   ");
    const QString w11 =
        QStringLiteral("WHERE  ") +
        QStringLiteral(" (SUBSTRING(CATEC_ANT FROM 1 FOR 3)  = '3.1') AND  ") +
        QStringLiteral("((SUBSTRING(CATEC_ANT FROM 8 FOR 2) IN ('01','03','91','92','94')) or  ") +
        QStringLiteral(" (SUBSTRING(CATEC_ANT FROM 8 FOR 2)  = '94') OR  ") +
        QStringLiteral(" (SUBSTRING(CATEC_ANT FROM 8 FOR 2)  = '91') or  ") +
        QStringLiteral(" (SUBSTRING(CATEC_ANT FROM 8 FOR 2)  = '92')  or  ") +
        QStringLiteral(" ((SUBSTRING(CATEC_ANT FROM 8 FOR 2) = '01' OR SUBSTRING(CATEC_ANT FROM 8 "
                       "FOR 2) = '03')) or  ") +
        QStringLiteral(" ((SUBSTRING(CATEC_ANT FROM 8 FOR 2) = '01' OR SUBSTRING(CATEC_ANT FROM 8 "
                       "FOR 2) = '03')) OR  ") +
        QStringLiteral(" ((SUBSTRING(CATEC_ANT FROM 8 FOR 2) NOT IN ('01','03','34')) OR  ") +
        QStringLiteral(" ((SUBSTRING(CATEC_ANT FROM 8 FOR 2) = '01' OR SUBSTRING(CATEC_ANT FROM 8 "
                       "FOR 2) = '03'))  or  ") +
        QStringLiteral(" (SUBSTRING(CATEC_ANT FROM 8 FOR 2)  = '34'))) ");

    // One SELECT of the union: its SEQ plus its FROM and WHERE text. from1 and from2 differ only
    // in trailing spaces.
    struct Part {
        int seq;
        QString from, where;
    };
    const QString from2 = QStringLiteral("FROM FRESPA  ");
    const QString from1 = QStringLiteral("FROM FRESPA ");
    const Part parts[] = {{2, from2, w2},         {3, from2, w3},         {4, from1, only("34")},
                          {5, from1, w5},         {6, from2, only("94")}, {7, from2, only("91")},
                          {8, from2, only("92")}, {9, from2, w3},         {10, from2, w3},
                          {11, from2, w11}};

    // The first SELECT names the union's result columns SEQ and VALOR, and later aliases such as
    // NPROCESSADO do not change them. fillFrespa reads the columns by position in any case.
    QString sql = QStringLiteral(
        "SELECT DISTINCT CAST(1 AS INTEGER) AS SEQ, COALESCE(SUM(NPROCESSADO),0) AS VALOR  FROM "
        "FRESPA  WHERE (SUBSTRING(CATEC_ANT FROM 1 FOR 3) = '3.1') AND  ((SUBSTRING(CATEC_ANT "
        "FROM 8 FOR 2) NOT IN ('01','03','34')) OR  ((SUBSTRING(CATEC_ANT FROM 8 FOR 2) = '01' OR "
        "SUBSTRING(CATEC_ANT FROM 8 FOR 2) = '03'))  or   (SUBSTRING(CATEC_ANT FROM 8 FOR 2) = "
        "'34'))  ");
    // Each part is an aggregate without GROUP BY, so it yields exactly one row, and COALESCE turns
    // it into 0 when nothing matches. The union therefore returns one row for each SEQ from 1 to
    // 11.
    for (const Part &p : parts)
        sql += QStringLiteral("UNION ALL  ") + QStringLiteral("SELECT  ") +
               QStringLiteral("DISTINCT CAST(%1 AS INTEGER) AS SEQ, COALESCE(SUM(NPROCESSADO),0) "
                              "AS NPROCESSADO  ")
                   .arg(p.seq) +
               p.from + p.where;
    return sql;
}

} // namespace

// Columns valor02 to valor13 hold the twelve months. valor13 is the month asked for, and each
// lower column is one month earlier (see despesaColumnMonth).
QList<FieldDef> despesaFields()
{
    QList<FieldDef> f{{kDescricao, FieldType::String, 150}};
    for (int c = 2; c <= 13; ++c)
        f << FieldDef(valorField(c), FieldType::Float);
    f << FieldDef(kTipo, FieldType::String, 2) << FieldDef(kTotal, FieldType::Float)
      << FieldDef(kInscExerc, FieldType::Float);
    return f;
}

// Statement lines in print order. 14 is not among them, and despesaText gives it empty text.
const QList<int> &despesaLines()
{
    static const QList<int> lines{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16};
    return lines;
}

QString despesaText(int tipo)
{
    switch (tipo) {
    case 1:
        return QStringLiteral("DESPESA BRUTA COM PESSOAL (I)");
    case 2:
        return QStringLiteral("     Pessoal Ativo");
    case 3:
        return QStringLiteral("     Pessoal Inativo e Pensionistas");
    case 4:
        return QStringLiteral("     Outras despesas de pessoal decorrentes de contratos de "
                              "terceirização(art. 18, § 1º da LRF)");
    case 5:
        return QStringLiteral("DESPESAS NÃO COMPUTADAS (art. 19, § 1º da LRF) (II)");
    case 6:
        return QStringLiteral("     Indenizações por Demissão e Incentivos à Demissão Voluntária");
    case 7:
        return QStringLiteral("     Decorrentes Decisão Judiciais");
    case 8:
        return QStringLiteral("     Despesas de Exercícios Anteriores");
    case 9:
        return QStringLiteral("     Inativos e Pensionistas com Recursos Vinculados");
    case 10:
        return QStringLiteral("     Convocação Extraordinária (inciso II, § 6º, art. 57 da CF)");
    case 11:
        return QStringLiteral("DESPESA LÍQUIDA COM PESSOAL ( III ) = ( I-II )");
    case 12:
        return QStringLiteral("RECEITA CORRENTE LÍQUIDA - RCL ( IV )");
    case 13:
        return QStringLiteral("% DA DESPESA SOBRE A RCL ( V )");
    case 15:
        return QStringLiteral("LIMITE MAXIMO");
    case 16:
        return QStringLiteral("LIMITE PRUDENCIAL");
    default:
        return QString();
    }
}

// Maps a month column to its calendar month: column 13 is mes of ano, and each lower column steps
// back one month, wrapping into earlier years. Example: column 2 with mes 3 gives m = 3 - 11 = -8,
// which is raised to 4 while the year drops by one, so month 4 of ano - 1.
void despesaColumnMonth(int column, int mes, int ano, int *month, int *year)
{
    int m = mes - (13 - column);
    int y = ano;
    while (m <= 0) {
        m += 12;
        --y;
    }
    *month = m;
    *year = y;
}

// RCL value of one month, taken from the net line (kRclNetLine) of an RCL table whose columns are
// VALOR1 to VALOR12 without padding. Returns 0 when the table is closed or lacks that line.
double TDM::rclMonth(MemTable &rcl, int month)
{
    if (!rcl.isOpen() || !rcl.locate(QStringLiteral("SEQ"), kRclNetLine))
        return 0;
    return rcl.fieldByName(QStringLiteral("VALOR%1").arg(month)).asDouble();
}

// Writes one month cell of a line and creates the line on first use. Total grows by each posted
// value, so if each column is posted once after the table is emptied, Total equals the sum of the
// month columns. Example: posting 100 to column 13 and 80 to column 12 leaves Total at 180.
void TDM::post(int tipo, int column, double value)
{
    const QString t = QString::number(tipo);
    if (CdsXML.locate(kTipo, t)) {
        CdsXML.edit();
        CdsXML.setValue(kTotal, CdsXML.fieldByName(kTotal).asDouble() + value);
    } else {
        CdsXML.append();
        CdsXML.setValue(kTotal, value);
    }
    CdsXML.setValue(kDescricao, despesaText(tipo));
    CdsXML.setValue(kTipo, t);
    CdsXML.setValue(valorField(column), value);
    CdsXML.post();
}

// Reads back a posted month cell, or 0 when the line has not been posted.
double TDM::columnValue(int tipo, int column)
{
    if (!CdsXML.locate(kTipo, QString::number(tipo)))
        return 0;
    return CdsXML.fieldByName(valorField(column)).asDouble();
}

// Rebuilds CdsFrespa with one row for each statement line from 1 to 11, keeping the payable sum as
// an exact Decimal.
void TDM::fillFrespa()
{
    CdsFrespa.close();
    CdsFrespa.open();
    db::Statement q(m_conexao, frespaQuery());
    q.execute();
    while (q.next())
        CdsFrespa.appendRow({q.value(0).toInt(), QVariant::fromValue(q.value(1).toDecimal())});
}

// Fills CdsXML with the twelve months ending at Mes/Ano, one month per column from 13 down to 2.
// Expense lines come from the grouped sources and RCL lines from cdsRCL or cdsRCLant. Those tables
// are filled by Calcula_RCL; if they are not open, the RCL and its limits come out 0.
void TDM::Calcula_Despesa(const QString &Mes, const QString &Ano, const QString &)
{
    // 1.
    bool okYear = false, okMonth = false;
    // Both texts are trimmed before parsing, so " 3" counts as month 3. Anything outside 1 to 12
    // stops the run before CdsXML is touched.
    int Y = Ano.trimmed().toInt(&okYear);
    int M = Mes.trimmed().toInt(&okMonth);
    if (!okYear || !okMonth || M < 1 || M > 12)
        throw FiscalError(QStringLiteral("Mês \"%1\" ou exercício \"%2\" inválido para o cálculo "
                                         "da Despesa com Pessoal.")
                              .arg(Mes, Ano));
    // The loop counts M down, so the asked month is kept here for step 7.
    const int lastMonth = M;
    // N is the month column being filled, starting at the rightmost one, 13.
    int N = 13;

    // Resetting and emptying CdsXML limits post's Total accumulation to this run.
    CdsXML.setIndexFieldNames(QString());
    CdsXML.close();
    CdsXML.open();
    CdsXML.emptyTable();

    // 2.
    fillFrespa();

    // 3.
    QString tipoEntidade;
    {
        db::Statement q(m_conexao, QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA  IN "
                                                  "(SELECT CADCLI.EMPRESA FROM CADCLI)"));
        q.execute();
        if (q.next())
            tipoEntidade = q.value(QStringLiteral("TIPO")).toString().trimmed();
    }
    // For a chamber (TIPO 2) nothing is excluded. For any other entity, chamberExclusion removes
    // the chamber's companies from the expense query.
    const bool camara = tipoEntidade.toInt() == 2;
    const QString exclusion = camara ? QString() : chamberExclusion();
    m_camara = tipoEntidade == u"2";

    // Database year from CADCLI.MEXER: months of that year read cdsRCL, and all other months read
    // cdsRCLant. Stays 0 when CADCLI is empty.
    int exercicio = 0;
    {
        db::Statement qrCliente(m_conexao, QStringLiteral("select * from cadcli"));
        qrCliente.execute();
        if (qrCliente.next())
            exercicio = int(qrCliente.value(QStringLiteral("MEXER")).toString().trimmed().toInt());
    }

    // 4. Every month's figures come from one grouped pass per database.
    const QDate from = QDate(Y, M, 1).addMonths(-11);
    // Twelve-month window. Example: M 3 of Y runs from day 1 of month 4 of Y - 1 to the last day
    // of month 3 of Y.
    const QDate to(Y, M, UltimoDiaMes(M, Y));
    // One grouped query covers the whole window, so the loop only filters in memory.
    const std::unique_ptr<ExpenseSource> current = expenseSource(m_conexao, exclusion, from, to);
    std::unique_ptr<ExpenseSource> previous;
    ExpenseSource *sums = current.get();

    // Twelve passes, with N going from 13 to 2 and M stepping back from the asked month.
    while (N != 1) {
        // 4.1
        if (M == 0) {
            // M reaches 0 at most once in twelve steps, when the window crosses into the previous
            // year. From then on the previous database answers, if it is open, using the same
            // window. Otherwise the current source keeps answering, and step 7 may fill those
            // months from a file.
            M = 12;
            Y -= 1;
            if (previousConnected()) {
                previous = expenseSource(*m_conexaoAnt, exclusion, from, to);
                sums = previous.get();
            }
        }
        // 4.2
        double v[kExpenseQueries + 1] = {};
        for (int t = 1; t <= kExpenseQueries; ++t) {
            v[t] = sums->valor(t, Y, M);
            post(t, N, v[t]);
        }
        // 4.3
        post(11, N, v[1] - v[5]);
        // 4.4
        const double R = rclMonth(Y == exercicio ? cdsRCL : cdsRCLant, M);
        post(12, N, R);
        // 4.5
        const double x = columnValue(11, N);
        post(13, N, R == 0 ? 0.0 : x / R * 100);
        // 4.7
        const double r = columnValue(12, N);
        if (tipoEntidade == u"2") {
            post(15, N, r * 6 / 100);
            post(16, N, 5.7 * r / 100);
        } else {
            post(15, N, r * 54 / 100);
            post(16, N, 51.3 * r / 100);
        }
        // 4.8
        --N;
        --M;
    }

    // 5. A ratio of the totals, not a sum of the monthly ratios.
    const auto setRatioTotal = [this] {
        const double t11 = CdsXML.locate(kTipo, QStringLiteral("11"))
                               ? CdsXML.fieldByName(kTotal).asDouble()
                               : 0.0;
        const double t12 = CdsXML.locate(kTipo, QStringLiteral("12"))
                               ? CdsXML.fieldByName(kTotal).asDouble()
                               : 0.0;
        if (CdsXML.locate(kTipo, QStringLiteral("13"))) {
            CdsXML.edit();
            CdsXML.setValue(kTotal, t12 == 0 ? 0.0 : t11 / t12 * 100);
            CdsXML.post();
        }
    };
    setRatioTotal();

    // 6.
    if (Mes == u"12") {
        QHash<QString, double> inscritos;
        for (CdsFrespa.first(); !CdsFrespa.eof(); CdsFrespa.next())
            inscritos.insert(CdsFrespa.fieldByName(QStringLiteral("SEQ")).asString(),
                             CdsFrespa.fieldByName(QStringLiteral("VALOR")).asDouble());
        for (CdsXML.first(); !CdsXML.eof(); CdsXML.next()) {
            const auto it = inscritos.constFind(CdsXML.fieldByName(kTipo).asString());
            if (it == inscritos.constEnd())
                continue;
            CdsXML.edit();
            CdsXML.setValue(kInscExerc, *it);
            CdsXML.post();
        }
    }

    // 7.
    if (!previousConnected() && lastMonth != 12) {
        // With no previous database, the months before January came from the current source, and
        // the saved previous-year statement replaces them. December needs no merge because its
        // whole window lies in one year.
        mergePreviousYearFile(lastMonth);
        // The merged months changed lines 11 and 12.
        setRatioTotal();
    }
    CdsXML.first();
}

// Overwrites the previous-year month columns of CdsXML with figures from the company's saved
// statement file, which is looked up in the data directory without regard to case. Nothing changes
// when CADCLI's company has no TABEMPRESA row or the file is missing.
void TDM::mergePreviousYearFile(int mes)
{
    QString empresa;
    {
        db::Statement q(m_conexao, QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = "
                                                  "(SELECT CADCLI.EMPRESA FROM CADCLI) "));
        q.execute();
        if (!q.next())
            return;
        empresa = q.value(QStringLiteral("EMPRESA")).toString();
    }
    // The file name uses the first three characters of the company code, trimmed.
    const QString path =
        dataFilePath(m_dataDir, QStringLiteral("ANX1_DP_P632_Dados") + empresa.left(3).trimmed() +
                                    QStringLiteral(".XML"));
    if (!QFileInfo(path).isFile())
        return;

    MemTable CdsXML2;
    loadDataFile(CdsXML2, path);
    const int seqField = CdsXML2.checkedFieldIndex(QStringLiteral("seq"));
    // Columns valor02 .. valor(13 - mes) are months mes + 1 .. 12 of the
    // previous year.
    const int lastColumn = 13 - mes;
    // Rows whose seq matches no line of CdsXML are skipped.
    for (int row = 0; row < CdsXML2.recordCount(); ++row) {
        const QVariant seq = CdsXML2.valueAt(row, seqField);
        if (!CdsXML.locate(kTipo, seq.toString()))
            continue;
        CdsXML.edit();
        double total = CdsXML.fieldByName(kTotal).asDouble();
        for (int column = 2; column <= lastColumn; ++column) {
            // File columns count calendar months, so column c maps to VALOR(c + mes - 1). Example:
            // mes 3 gives lastColumn 10, column 2 reads VALOR04 and column 10 reads VALOR12.
            const int field = CdsXML2.fieldIndex(
                QStringLiteral("VALOR%1").arg(column + mes - 1, 2, 10, QChar(u'0')));
            if (field < 0)
                continue;
            const QVariant value = CdsXML2.valueAt(row, field);
            // A null cell keeps the figure already posted, and the total stays untouched.
            if (isNullValue(value))
                continue;
            const double fileValue = value.toDouble();
            // The month is replaced, so its former figure leaves the total.
            total += fileValue - CdsXML.fieldByName(valorField(column)).asDouble();
            CdsXML.setValue(valorField(column), Arredonda(fileValue, 4));
        }
        CdsXML.setValue(kTotal, total);
        CdsXML.post();
    }
}

} // namespace quorv8::fiscal
