// Anexo 03 (monthly base of the net current revenue): the two months of the
// bimester and the updated forecast, summed over the accounting database,
// and the export of the previous year's months typed into the LC101 module.
// Rows are keyed by month (anomes) and line; existing rows are updated in
// place and none is ever deleted.

#include "core/db/firebird.h"
#include "core/shell/config.h"
#include "core/siai_import/anexo03_queries.h"
#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/statement_lines.h"

#include <functional>
#include <map>
#include <memory>

namespace quorv8::siai
{

namespace
{

// Target of every `RowSet::apply`; `anexo03` and `exportRclAnterior` write only here and only by
// update or append.
const QString kTable = QStringLiteral("tabanexo03movimento");
// Re-read at the start of each block, so every block works on the same ordered list of lines,
// without the lines whose ESFERA is 'E'.
const QString kLinesSql =
    QStringLiteral("select * from tabanexo03campos WHERE ESFERA <> 'E' ORDER BY CAMPO ASC");
const QString kMonthSql = QStringLiteral("select * from tabanexo03movimento where anomes = ?");
// Key columns handed to `SiaiLink::apply`, so a written row is matched on both its line and its
// month key.
const QStringList kKeys = {QStringLiteral("campo"), QStringLiteral("anomes")};

// The sums of the accounting database; each statement is prepared once and
// run for every month it is needed.
class Sums
{
public:
    // Keeps a reference to the connection, which must outlive this object; `importAnexo03` builds
    // it from `*job.conexao` inside its own scope.
    Sums(db::Connection &conexao, const QString &empresa) : m_conexao(conexao), m_empresa(empresa)
    {
    }
    Decimal valor(const QString &line, int month)
    {
        return run(anexo03Valor(line, month, m_empresa), QStringLiteral("VALOR"));
    }
    Decimal saldo(const QString &line, int month)
    {
        return run(anexo03Saldo(line, month, m_empresa), QStringLiteral("SALDO"));
    }

private:
    // An empty query (a line without a rule) gives the default Decimal without touching the
    // database. Statements are cached by SQL text; the month and entity are parameters, so the
    // same line reuses one prepared statement for both months, while VALOR and SALDO of a line
    // differ in text and get separate statements.
    Decimal run(const AccountingQuery &q, const QString &column)
    {
        if (q.isEmpty())
            return Decimal();
        std::unique_ptr<db::Statement> &st = m_statements[q.sql];
        if (!st)
            st = std::make_unique<db::Statement>(m_conexao, q.sql);
        st->execute(q.params);
        Decimal value;
        // When no row comes back, the value stays the default Decimal.
        if (st->next())
            value = st->value(column).toDecimal();
        // Closing after each read lets the cached statement be executed again on the next call.
        st->close();
        return value;
    }

    db::Connection &m_conexao;
    QString m_empresa;
    std::map<QString, std::unique_ptr<db::Statement>> m_statements;
};

// The court's lines, in the list's order.
struct Lines {
    QList<QVariant> campos; // as the list holds them
    QStringList codes;      // trimmed text

    int size() const { return int(campos.size()); }
};

// Keeps the raw CAMPO value for writing back and the trimmed text for the rule lookups, one entry
// per list row and in list order.
Lines readLines(SiaiLink &link)
{
    MemTable t;
    link.select(t, kLinesSql);
    Lines lines;
    const int campo = t.checkedFieldIndex(QStringLiteral("CAMPO"));
    for (int r = 0; r < t.recordCount(); ++r) {
        const QVariant v = t.valueAt(r, campo);
        lines.campos << v;
        lines.codes << v.toString().trimmed();
    }
    return lines;
}

// The values of one row set. Line "3", the net current revenue, is line
// "1" minus line "2"; a line without a rule gets 0.
QList<Decimal> valuesOf(const Lines &lines, const std::function<Decimal(const QString &)> &rule)
{
    QList<Decimal> values(lines.size());
    Decimal line1, line2;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &code = lines.codes[i];
        if (code == u"3" || !anexo03HasRule(code))
            continue;
        values[i] = rule(code);
        if (code == u"1")
            line1 = values[i];
        else if (code == u"2")
            line2 = values[i];
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.codes[i] == u"3")
            values[i] = line1 - line2;
    }
    return values;
}

// The rows of one anomes, indexed on CAMPO.
class RowSet
{
public:
    // Loads the rows already stored for this anomes and indexes them on CAMPO, so `set` can find a
    // line's existing row.
    RowSet(SiaiLink &link, const QString &anomes) : m_link(link), m_anomes(anomes)
    {
        link.select(m_table, kMonthSql, {anomes});
        m_table.setIndexFieldNames(QStringLiteral("CAMPO"));
    }

    // Updates the line's row or appends it.
    void set(const QVariant &campo, const Decimal &valor)
    {
        // Both the edit and the append path write the key fields, and the value is stored as a
        // double.
        if (m_table.findKey({campo}))
            m_table.edit();
        else
            m_table.append();
        m_table.setValue(QStringLiteral("campo"), campo);
        m_table.setValue(QStringLiteral("anomes"), m_anomes);
        m_table.setValue(QStringLiteral("valor"), valor.toDouble());
        m_table.post();
    }

    // Writes the whole buffer in one call, keyed by `kKeys`, then drops the CAMPO index.
    void apply()
    {
        m_link.apply(m_table, kTable, kKeys);
        m_table.setIndexFieldNames(QString());
    }

private:
    SiaiLink &m_link;
    QString m_anomes;
    MemTable m_table;
};

// Closes the link on every way out of the enclosing function, including the early returns and
// thrown errors.
struct LinkCloser {
    SiaiLink &link;
    ~LinkCloser() { link.close(); }
};

} // namespace

// Opens the SIAI link, asks before overwriting either month of the bimester, then writes the first
// month, the second month and the forecast row set inside one transaction.
void importAnexo03(ImportJob &job)
{
    SiaiLink &link = *job.link;
    LinkCloser closer{link};
    link.open(job.siaiPath);

    const QString m1 = job.month(1);
    const QString m2 = job.month(2);
    // The anomes keys are the month text followed by the year text; a row in either month triggers
    // the replace question.
    if (link.hasRows(QStringLiteral("select * from tabanexo03movimento where (ANOMES = ?) OR "
                                    "(ANOMES = ?)"),
                     {m1 + job.year, m2 + job.year})) {
        // Declining returns before any transaction or write, and the closer still closes the link.
        if (job.ask(QStringLiteral("Atenção"), replaceQuestion(3, job.bim), Answer::No,
                    MessageIcon::None) != Answer::Yes)
            return;
    }

    SiaiTransaction transaction(link);
    WaitWindow wait(job.ui, 3);
    Sums sums(*job.conexao, job.empresa);
    // The updated forecast is stored in the same table under a key of its own instead of a month.
    // For example, bimester 2 gives "PA02".
    const QString forecastKey = QStringLiteral("PA0") + QString::number(job.bimester());

    // First month.
    {
        const Lines lines = readLines(link);
        const QList<Decimal> valor =
            valuesOf(lines, [&](const QString &line) { return sums.valor(line, m1.toInt()); });
        RowSet rows(link, m1 + job.year);
        for (int i = 0; i < lines.size(); ++i) {
            rows.set(lines.campos[i], valor[i]);
            job.processEvents();
        }
        rows.apply();
    }

    // Second month and the updated forecast.
    {
        const Lines lines = readLines(link);
        const QList<Decimal> valor =
            valuesOf(lines, [&](const QString &line) { return sums.valor(line, m2.toInt()); });
        // The forecast is taken at the second month only, so it covers the changes booked in that
        // month.
        const QList<Decimal> saldo =
            valuesOf(lines, [&](const QString &line) { return sums.saldo(line, m2.toInt()); });
        RowSet rows(link, m2 + job.year);
        RowSet forecast(link, forecastKey);
        for (int i = 0; i < lines.size(); ++i) {
            rows.set(lines.campos[i], valor[i]);
            forecast.set(lines.campos[i], saldo[i]);
            job.processEvents();
        }
        rows.apply();
        forecast.apply();
    }
    // The commit comes after all three row sets have been applied, so the two months and the
    // forecast are committed together.
    transaction.commit();
}

void exportRclAnterior(ImportJob &job)
{
    if (job.ask(QString(),
                QStringLiteral("Deseja Exportar a Receita Corrente Líquida do Exercício Anterior "
                               "Digitada na LC101?"),
                Answer::Yes) != Answer::Yes)
        return;

    const QString fileName = QStringLiteral("ANX3_RCL_P577_Dados.XML");
    // Without the statement, the warning is shown only when there is an interface, and the
    // function returns before opening the link.
    if (!job.statementExists(fileName)) {
        if (job.ui)
            job.ui->message(QStringLiteral("AVISO"),
                            QStringLiteral("Dados para Receita Corrente Líquida não encontrado. "
                                           "Acesse o módulo LC101 e digite os dados do Anexo 3"),
                            MessageIcon::Error);
        return;
    }
    MemTable xml;
    job.loadStatement(xml, fileName);
    // Looks up statement rows by their SEQ column, which `anexo03StatementSeq` maps to Anexo 03
    // lines.
    const LineIndex bySeq(xml, QStringLiteral("SEQ"));

    // The year comes from the first source that parses as a number: the job's configured year,
    // then the "Ano" setting, then `job.year`. If none parses, the function throws.
    QString ano = job.configuredYear.trimmed();
    if (ano.isEmpty())
        ano = Configuration::zuvo(QStringLiteral("Ano")).trimmed();
    bool ok = false;
    int year = ano.toInt(&ok);
    if (!ok)
        year = job.year.trimmed().toInt(&ok);
    if (!ok)
        throw SiaiError(QStringLiteral("O exercício \"%1\" não é um ano válido: não é possível "
                                       "exportar a Receita Corrente Líquida do exercício anterior.")
                            .arg(ano));
    const QString previous = QString::number(year - 1);

    SiaiLink &link = *job.link;
    LinkCloser closer{link};
    link.open(job.siaiPath);

    // Only the twelve months of the previous year count as its rows.
    QStringList marks;
    // Twelve `?` marks and twelve zero-padded keys; month 3 gives "03" followed by the previous
    // year.
    QVariantList months;
    for (int m = 1; m <= 12; ++m) {
        marks << QStringLiteral("?");
        months << QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')) + previous;
    }
    if (link.hasRows(QStringLiteral("select * from tabanexo03movimento where anomes IN (%1)")
                         .arg(marks.join(QStringLiteral(","))),
                     months)) {
        const QString question =
            QStringLiteral("Existem valores informados do exercício anterior no Anexo 03 do Siai "
                           "para o Bimestre ") +
            job.bim + QStringLiteral(" (exercício ") + previous + QStringLiteral(")") +
            QStringLiteral("!!!") + QStringLiteral("\r") + QStringLiteral("Deseja substituir?");
        if (job.ask(QStringLiteral("Atenção"), question, Answer::No, MessageIcon::None) !=
            Answer::Yes)
            return;
    }

    // One transaction covers all twelve months, and the commit comes only after the last month is
    // applied.
    SiaiTransaction transaction(link);
    for (int m = 1; m <= 12; ++m) {
        WaitWindow wait(job.ui, 3);
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
        // The statement holds one column per month, VALOR01 to VALOR12.
        const QString field = QStringLiteral("VALOR") + mm;
        const Lines lines = readLines(link);
        const QList<Decimal> values = valuesOf(lines, [&](const QString &line) {
            // A line that has no SEQ (0), or whose SEQ is not in the statement (-1), gets the
            // default Decimal.
            const int row = bySeq.first(anexo03StatementSeq(line));
            return row >= 0 && anexo03StatementSeq(line) > 0 ? statementAmount(xml, row, field)
                                                             : Decimal();
        });
        // Each month of the previous year becomes its own row set, keyed by the zero-padded month
        // followed by the year.
        RowSet rows(link, mm + previous);
        for (int i = 0; i < lines.size(); ++i) {
            rows.set(lines.campos[i], values[i]);
            job.processEvents();
        }
        rows.apply();
    }
    transaction.commit();
}

} // namespace quorv8::siai
