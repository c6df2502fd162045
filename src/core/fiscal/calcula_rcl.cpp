// The net current revenue statements of the previous and the current year.

#include "core/db/firebird.h"
#include "core/fiscal/tdm.h"
#include "core/interaction/interaction.h"

namespace quorv8::fiscal
{

// Sets up the in-memory tables and the default sources. m_dataDir gets a trailing slash because
// dataFilePath joins directory and file name by plain concatenation.
TDM::TDM(db::Connection &conexao, db::Connection *conexaoAnt, QString dataDir, Interaction *ui)
    : m_conexao(conexao), m_conexaoAnt(conexaoAnt), m_dataDir(std::move(dataDir)), m_ui(ui)
{
    if (!m_dataDir.isEmpty() && !m_dataDir.endsWith(u'/'))
        m_dataDir += u'/';
    // Both RCL tables share one field layout and one file name.
    cdsRCL.setFields(rclFields());
    cdsRCLant.setFields(rclFields());
    cdsRCL.setFileName(rclFileName());
    cdsRCLant.setFileName(rclFileName());
    CdsXML.setFields(despesaFields());
    CdsFrespa.setFields({{QStringLiteral("SEQ"), FieldType::Int32},
                         {QStringLiteral("VALOR"), FieldType::Fixed, 18, 2}});

    // The sources are built through these callables when they are needed, one for each connection.
    revenueSource = [](db::Connection &c) { return std::make_unique<GroupedRevenue>(c); };
    expenseSource = [](db::Connection &c, const QString &exclusion, const QDate &from,
                       const QDate &to) {
        return std::make_unique<GroupedExpense>(c, exclusion, from, to);
    };
}

TDM::~TDM() = default;

bool TDM::previousConnected() const
{
    return m_conexaoAnt && m_conexaoAnt->isOpen();
}

void TDM::Calcula_RCL()
{
    // 1.
    QString ano;
    {
        db::Statement qrCliente(m_conexao, QStringLiteral("select * from cadcli"));
        qrCliente.execute();
        if (qrCliente.next())
            ano = qrCliente.value(QStringLiteral("MEXER")).toString();
    }
    bool ok = false;
    // MEXER must parse as a year. The previous database's statement is labelled year - 1.
    const int year = ano.trimmed().toInt(&ok);
    if (!ok)
        throw FiscalError(QStringLiteral("O exercício da base de dados (CADCLI.MEXER = \"%1\") "
                                         "não é um ano: não é possível calcular a Receita "
                                         "Corrente Líquida.")
                              .arg(ano));

    // The sums of both databases first, so the gauge knows its length.
    const bool previous = previousConnected();
    std::unique_ptr<RevenueSource> previousSums;
    if (previous)
        previousSums = revenueSource(*m_conexaoAnt);
    const std::unique_ptr<RevenueSource> currentSums = revenueSource(m_conexao);

    int position = 0;
    // The gauge length is the sum of the steps of each statement to be built, and each count
    // depends on whether that database has patronal rows.
    int maximum = TRREO_ANX3_RCL::progressSteps(currentSums->patronalCount() > 0);
    if (previous)
        maximum += TRREO_ANX3_RCL::progressSteps(previousSums->patronalCount() > 0);
    // Each call from GeraQuadro advances the gauge by one step and lets the interface process
    // events. Without an interface, it only counts.
    const auto progressoREC = [&] {
        ++position;
        if (m_ui) {
            m_ui->progress(ProgressBar::CurrentFile, position, maximum);
            m_ui->processEvents();
        }
    };
    if (m_ui)
        m_ui->progress(ProgressBar::CurrentFile, 0, maximum);

    // Run on each database just before its statement is built, through Connection::execute, which
    // commits at once.
    const QString fundeb = QStringLiteral("UPDATE CADCLI SET RREO_RCL_FUNDEB = 'N'");
    TRREO_ANX3_RCL builder;

    // 2.
    if (previous) {
        m_conexaoAnt->execute(fundeb);
        builder.ano = QString::number(year - 1);
        builder.unidade = 1;
        // The table is emptied only when it is open; a closed table is left to GeraQuadro.
        if (cdsRCLant.isOpen())
            cdsRCLant.emptyTable();
        builder.GeraQuadro(cdsRCLant, *previousSums, m_dataDir, progressoREC);
    }

    // 3. The current year last: the saved file holds it.
    builder.ano = ano;
    m_conexao.execute(fundeb);
    builder.unidade = 1;
    if (cdsRCL.isOpen())
        cdsRCL.emptyTable();
    builder.GeraQuadro(cdsRCL, *currentSums, m_dataDir, progressoREC);
}

} // namespace quorv8::fiscal
