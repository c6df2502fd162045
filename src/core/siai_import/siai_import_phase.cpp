/*
 * Runs the import of the selected annexes into the SIAI database, and startChecks must succeed
 * before run is called. startChecks asks the user to confirm and reads the CNPJ and year from
 * CADCLI to find the configured SIAI path. It then opens that database once to test that it can be
 * written, and checks each selected annex's statement file for the right bimester or semester and
 * unit. run builds one ImportJob and calls each selected annex's importer in the order of
 * siaiAnnexes, wrapping it in undoneOnError. It sorts each annex into imported, unchanged or not
 * run by whether the link's commit count rose, closing the link after every annex.
 */
#include "core/siai_import/siai_import_phase.h"

#include "core/siai_import/annexes.h"

#include "core/db/connection_errors.h"
#include "core/db/firebird.h"
#include "core/generation/generation_context.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"

#include <QFileInfo>

namespace quorv8::siai
{

namespace
{

const QString kAtencao = QStringLiteral("Atenção");

// Fields of the first row of a statement data file.
class FirstRow
{
public:
    // The constructor moves to the first row, so integer() and text() read the first record.
    explicit FirstRow(MemTable &table) : m_table(table) { m_table.first(); }
    bool has(const QString &field) const { return m_table.hasField(field); }
    // A file without rows reads as 0 / empty, which matches no period.
    qint64 integer(const QString &field)
    {
        m_table.requireFields({field});
        // An empty file gives 0, which equals no bimester from 1 to 6, so an empty statement fails
        // the period check before the unit check.
        return m_table.isEmpty() ? 0 : m_table.fieldByName(field).asInt();
    }
    QString text(const QString &field)
    {
        m_table.requireFields({field});
        return m_table.isEmpty() ? QString() : m_table.fieldByName(field).asString();
    }

private:
    MemTable &m_table;
};

QString dataDirectory()
{
    // A missing trailing slash is added because statement paths are built by plain concatenation
    // of the directory and the file name.
    QString dir = localPath(RetornaDiretorio(QStringLiteral("D")));
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

// Runs one block; an error leaves it saying which block failed and that it
// was undone. A lost accounting connection is said in words.
template <typename F> void undoneOnError(const QString &block, const db::Connection *conexao, F run)
{
    // Every std::exception is rethrown as a SiaiError that names the block; exceptions of any
    // other type pass through unchanged.
    try {
        run();
    } catch (const std::exception &e) {
        QString cause = QString::fromUtf8(e.what());
        // A lost connection is recognised only for a DbError and only when a connection is given;
        // its message is then replaced by the explanation that names the database.
        if (const auto *dbError = dynamic_cast<const db::DbError *>(&e);
            dbError && conexao && db::isConnectionLost(*dbError))
            cause = db::explainLostConnection(*dbError, conexao->params().database);
        throw SiaiError(block +
                        QStringLiteral(" foi interrompida por um erro e desfeita: os valores que o "
                                       "Siai tinha continuam como estavam.\r\r") +
                        cause);
    }
}

QString annexBlock(int annex)
{
    // The number is zero-padded to two digits, so annex 7 reads "Anexo 07".
    return QStringLiteral("A importação do Anexo %1 para o Siai").arg(annex, 2, 10, QChar(u'0'));
}

} // namespace

SiaiKey readSiaiKey(db::Connection &conexao)
{
    SiaiKey key;
    // Only the first CADCLI row is read; with no rows the key stays default-constructed, and the
    // path is looked up with empty values.
    db::Statement q(conexao, QStringLiteral("SELECT * FROM CADCLI"));
    q.execute();
    if (q.next()) {
        key.cnpj = q.value(QStringLiteral("CGC")).toString();
        key.ano = q.value(QStringLiteral("MEXER")).toString();
    }
    q.close();
    return key;
}

QString confirmationText()
{
    return QStringLiteral("Para efetuar a importação dos anexos para o Siai é necessário gerar "
                          "os anexos da RGF e RREO!!!") +
           QStringLiteral("\r") +
           QStringLiteral("Caso já tenha efetuado continue, caso contrário, efetue a geração!!!") +
           QStringLiteral("\r") + QStringLiteral("Deseja Continuar?");
}

QString pathMissingText()
{
    return QStringLiteral(
        "Caminho do banco do Siai não informado!!!Clique no botão \"Import.Siai\" e informe!!!");
}

QString pathInvalidText()
{
    return QStringLiteral(
        "Caminho do banco do Siai Inválido!!!Clique no botão \"Import.Siai\" e informe!!!");
}

SiaiImportPhase::SiaiImportPhase(db::Connection *conexao, QString configuredYear)
    : m_conexao(conexao), m_configuredYear(std::move(configuredYear))
{
    // Annex 3 runs as two blocks, each with its own message: the annex import commits its rows
    // first, then the previous-year export runs, so a failure in the export leaves the annex rows
    // committed.
    m_importers.insert(3, [](ImportJob &job) {
        undoneOnError(annexBlock(3), job.conexao, [&] { importAnexo03(job); });
        undoneOnError(QStringLiteral("A exportação da Receita Corrente Líquida do exercício "
                                     "anterior para o Anexo 03 do Siai"),
                      job.conexao, [&] { exportRclAnterior(job); });
    });
    m_importers.insert(5, importAnexo05);
    m_importers.insert(6, importAnexo06);
    m_importers.insert(7, importAnexo07);
    m_importers.insert(15, importAnexo15);
    m_importers.insert(12, importAnexo12);
    m_importers.insert(16, importAnexo16);
    m_importers.insert(11, importAnexo11);
    m_importers.insert(26, importAnexo26);
}

SiaiImportPhase::~SiaiImportPhase()
{
    close();
}

QList<int> SiaiImportPhase::runOrder()
{
    QList<int> order;
    for (const SiaiAnnexInfo &a : siaiAnnexes())
        order << a.number;
    return order;
}

// Inserting replaces any importer already set for that annex, including the defaults set by the
// constructor.
void SiaiImportPhase::setImporter(int annex, Importer importer)
{
    m_importers.insert(annex, std::move(importer));
}

bool SiaiImportPhase::startChecks(const RunInputs &inputs, GenerationContext &ctx)
{
    Interaction *ui = ctx.interaction;
    auto stop = [ui](const QString &text) {
        if (ui)
            ui->message(kAtencao, text, MessageIcon::Warning);
        return false;
    };
    // With no annexes selected there is nothing to check, and the phase lets the run continue.
    if (inputs.annexes.isEmpty())
        return true;

    // 1.
    if (!ui ||
        ui->question(QStringLiteral("Aviso"), confirmationText(), Answer::Yes) != Answer::Yes)
        return false;

    // 2, 3.
    const SiaiKey key = readSiaiKey(*m_conexao);
    // The SIAI path is configured per year and CNPJ, as read from the first CADCLI row.
    const QString path = Configuration::siaiPath(key.ano, key.cnpj);

    // 4, 5.
    if (path.trimmed().isEmpty())
        return stop(pathMissingText());
    // The path is converted to local form for the existence test, but probe.open receives it
    // exactly as configured.
    if (!QFileInfo(localPath(path)).isFile())
        return stop(pathInvalidText());
    // A file that is no database, or that cannot be written, is found now,
    // before any court file is written, not after.
    try {
        // The probe is a separate link, local to this block, that uses the phase link's lock wait.
        SiaiLink probe;
        probe.setLockWait(m_link.lockWait());
        probe.open(path);
        probe.checkWritable();
    } catch (const SiaiError &e) {
        // A SiaiError from opening or from the write test stops the checks with its own message;
        // other exceptions are not caught here.
        return stop(e.message());
    }

    // 6.
    m_dataDir = dataDirectory();
    // bimesterIndex is zero-based, so index 0 checks the statements of bimester 1.
    if (!checkStatements(inputs.annexes, inputs.bimesterIndex + 1, ui))
        return false;
    // The path is stored only when every check passes; run reads it again from the configuration
    // when it is empty.
    m_path = path;
    return true;
}

bool SiaiImportPhase::checkStatements(const QList<int> &annexes, int bimester, Interaction *ui)
{
    // Only dataDir is set in this job, because statementExists and loadStatement use nothing else.
    ImportJob job;
    job.dataDir = m_dataDir;
    auto stop = [ui](const QString &text) {
        if (ui)
            ui->message(kAtencao, text, MessageIcon::Warning);
        return false;
    };
    // A statement whose unidade is 1000 is refused; the court rows need values in units, as the
    // messages say.
    const qint64 thousands = 1000;

    if (annexes.contains(5)) {
        const QString period = QStringLiteral(
            "Para efetuar a importação para o Anexo 05 do Siai é necessário efetuar a Geração do "
            "Anexo 06 do RREO (Port.462) para o Bimestre de Referência!!!");
        if (!job.statementExists(QStringLiteral("RREO_ANX6.XML")))
            return stop(period);
        MemTable t;
        job.loadStatement(t, QStringLiteral("RREO_ANX6.XML"));
        FirstRow row(t);
        // The statement's bimester must equal the selected one, for example 2 when bimesterIndex
        // is 1.
        if (row.integer(QStringLiteral("bimestre")) != bimester)
            return stop(period);
        if (row.integer(QStringLiteral("unidade")) == thousands)
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 05 do Siai é necessário efetuar a "
                "Geração do Anexo 06 do RREO (Port.462) para o Bimestre de Referência em "
                "Unidade (R$ 1)!!!"));
    }

    if (annexes.contains(6)) {
        const QString period = QStringLiteral(
            "Para efetuar a importação para o Anexo 06 do Siai é necessário efetuar a Geração do "
            "Anexo 07 do RREO (Port.462) para o Bimestre de Referência!!!");
        if (!job.statementExists(QStringLiteral("RREO_ANX07_462.XML")))
            return stop(period);
        MemTable t;
        job.loadStatement(t, QStringLiteral("RREO_ANX07_462.XML"));
        FirstRow row(t);
        if (row.has(QStringLiteral("bimestre"))) {
            if (row.integer(QStringLiteral("bimestre")) != bimester)
                return stop(period);
        } else if (ui) {
            // A file of an older RREO module: the user is told, the run goes on.
            ui->message(kAtencao,
                        QStringLiteral(
                            "Efetue a atualização do Módulo RREO e gere o Anexo VII novamente!!!"),
                        MessageIcon::Warning);
        }
        // The unit is checked even when the file lacks bimestre, so that file still has to carry
        // unidade.
        if (row.integer(QStringLiteral("unidade")) == thousands)
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 06 do Siai é necessário efetuar a "
                "Geração do Anexo 07 do RREO (Port.462) para o Bimestre de Referência em "
                "Unidade (R$ 1)!!!"));
    }

    if (annexes.contains(11)) {
        const QString period = QStringLiteral(
            "Para efetuar a importação para o Anexo 11 do Siai é necessário efetuar a Geração do "
            "Anexo 10 do RREO (Port.462) para o Bimestre de Referência!!!");
        if (!job.statementExists(QStringLiteral("ANX10_577.XML")))
            return stop(period);
        MemTable t;
        job.loadStatement(t, QStringLiteral("ANX10_577.XML"));
        FirstRow row(t);
        if (row.integer(QStringLiteral("BIM")) != bimester)
            return stop(period);
        if (row.integer(QStringLiteral("UNIDADE")) == thousands)
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 11 do Siai é necessário efetuar a "
                "Geração do Anexo 10 do RREO (Port.462) para o Bimestre de Referência em "
                "Unidade (R$ 1)!!!"));
    }

    if (annexes.contains(12)) {
        const QString period = QStringLiteral(
            "Para efetuar a importação para o Anexo 12 do Siai é necessário efetuar a Geração do "
            "Anexo 16 do RREO (Port.462) para o Bimestre de Referência!!!");
        if (!job.statementExists(QStringLiteral("RREO_ANX16.XML")))
            return stop(period);
        MemTable t;
        job.loadStatement(t, QStringLiteral("RREO_ANX16.XML"));
        FirstRow row(t);
        // The statement of the selected bimester, like the other annexes'.
        if (row.integer(QStringLiteral("bim")) != bimester)
            return stop(period);
        if (row.integer(QStringLiteral("unidade")) == thousands)
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 12 do Siai é necessário efetuar a "
                "Geração do Anexo 16 do RREO (Port.462) para o Bimestre de Referência em "
                "Unidade (R$ 1)!!!"));
    }

    // Anexo 16 is checked only at bimesters 3 and 6; at any other bimester its import returns
    // without touching the database, so no file is needed.
    if (annexes.contains(16) && (bimester == 3 || bimester == 6)) {
        if (!job.statementExists(QStringLiteral("P632AX02BMA.XML")))
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a "
                "Geração do Anexo 02 do RGF (Port.462) para o Bimestre de Referência!!!"));
        MemTable t;
        job.loadStatement(t, QStringLiteral("P632AX02BMA.XML"));
        FirstRow row(t);
        // tipogeracao must be S, and semestre must match: bimester 3 needs 1, bimester 6 needs 2.
        if (row.text(QStringLiteral("tipogeracao")).trimmed() != u"S")
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a "
                "Geração do Anexo 02 do RREO (Port.462) com o tipo Semestral!!!"));
        if (row.integer(QStringLiteral("semestre")) != (bimester == 3 ? 1 : 2))
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a "
                "Geração do Anexo 02 do RREO (Port.462) para o Semestre de Referência!!!"));
        if (row.integer(QStringLiteral("unidade")) == thousands)
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 16 do Siai é necessário efetuar a "
                "Geração do Anexo 02 do RREO (Port.462) para o Bimestre de Referência em "
                "Unidade (R$ 1)!!!"));
    }

    if (annexes.contains(7)) {
        if (!job.statementExists(QStringLiteral("RREO_ANX09_462.XML")))
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 07 do Siai é necessário efetuar a "
                "Geração do Anexo 09 da RREO (Port.462) para o Bimestre de Referência!!!"));
        MemTable t;
        job.loadStatement(t, QStringLiteral("RREO_ANX09_462.XML"));
        FirstRow row(t);
        if (row.integer(QStringLiteral("bim")) != bimester)
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 07 do Siai é necessário efetuar a "
                "Geração do Anexo 09 do RREO (Port.462) para o Bimestre de Referência!!!"));
        if (row.integer(QStringLiteral("unidade")) == thousands)
            return stop(QStringLiteral(
                "Para efetuar a importação para o Anexo 07 do Siai é necessário efetuar a "
                "Geração do Anexo 09 do RREO (Port.462) para o Bimestre de Referência em "
                "Unidade (R$ 1)!!!"));
    }
    return true;
}

void SiaiImportPhase::run(const RunInputs &inputs, GenerationContext &ctx)
{
    ImportJob job;
    job.link = &m_link;
    job.conexao = m_conexao;
    job.conexaoAnt = m_conexaoAnt;
    job.ui = ctx.interaction;
    job.siaiPath = m_path;
    // run may be called without startChecks having set the directory or the path; either one is
    // then derived here.
    job.dataDir = m_dataDir.isEmpty() ? dataDirectory() : m_dataDir;
    job.year = ctx.ano;
    job.bim = ctx.bim;
    // An empty entity becomes "0", which the job treats as all entities.
    job.empresa = ctx.empresa.isEmpty() ? QStringLiteral("0") : ctx.empresa;
    job.filtro = ctx.filtro;
    job.configuredYear = m_configuredYear;
    if (job.siaiPath.isEmpty()) {
        const SiaiKey key = readSiaiKey(*m_conexao);
        job.siaiPath = Configuration::siaiPath(key.ano, key.cnpj);
    }

    RunRecord &record = ctx.record;
    // annexesNotRun starts as every selected annex that has an importer, in run order; each annex
    // is removed when it starts, so after a failure the list holds those never attempted.
    record.annexesNotRun.clear();
    for (int annex : runOrder())
        if (inputs.annexes.contains(annex) && m_importers.contains(annex))
            record.annexesNotRun << annex;

    // The loop iterates over a copy because the list shrinks inside it.
    for (int annex : QList<int>(record.annexesNotRun)) {
        record.annexesNotRun.removeOne(annex);
        const Importer &importer = m_importers[annex];
        // Success is judged by commits: an importer that returns without committing, for example
        // when the user keeps the existing rows, is counted as unchanged.
        const int commitsBefore = m_link.commitCount();
        try {
            // Annex 3's importer already wraps each of its two blocks in undoneOnError, so it is
            // called without a second wrapper.
            if (annex == 3)
                importer(job); // two blocks, each says which failed
            else
                undoneOnError(annexBlock(annex), m_conexao, [&] { importer(job); });
        } catch (...) {
            // Anexo 03 commits its own rows before the previous-year export.
            if (m_link.commitCount() > commitsBefore) {
                // A commit before the failure means the annex rows were saved, so the annex counts
                // as imported and the failed block is recorded as the export.
                record.annexesImported << annex;
                record.failedBlock = QStringLiteral("a exportação da Receita Corrente Líquida do "
                                                    "exercício anterior (Anexo 03)");
            } else {
                record.failedBlock = QStringLiteral("Anexo %1").arg(annex, 2, 10, QChar(u'0'));
            }
            // The link is closed before rethrowing, and the annexes not yet attempted remain in
            // annexesNotRun.
            m_link.close();
            throw;
        }
        (m_link.commitCount() > commitsBefore ? record.annexesImported : record.annexesUnchanged)
            << annex;
        m_link.close();
    }
}

void SiaiImportPhase::close() noexcept
{
    // The destructor also calls this, so the link is closed when the phase goes away.
    m_link.close();
}

} // namespace quorv8::siai
