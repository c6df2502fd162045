#pragma once

// The annex imports of a generation run: the questions and checks at the
// start of the run, then one import block per ticked annex, in the fixed
// order, each in a transaction of its own on the SIAI database.

#include "core/generation/generation_run.h"
#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_link.h"

#include <QMap>
#include <QString>
#include <functional>

namespace quorv8
{

namespace db
{
class Connection;
}

namespace siai
{

// The SIAI path's section: CADCLI.MEXER and CADCLI.CGC of the accounting
// database, as stored.
struct SiaiKey {
    QString ano;
    QString cnpj;
};
// Throws DbError; empty values when CADCLI has no row.
SiaiKey readSiaiKey(db::Connection &conexao);

// The start-of-run messages.
QString confirmationText();
QString pathMissingText();
QString pathInvalidText();

class SiaiImportPhase : public ImportPhase
{
public:
    using Importer = std::function<void(ImportJob &)>;

    // configuredYear: Ano of the configuration file (the previous-year
    // export counts back from it); empty reads it when needed.
    explicit SiaiImportPhase(db::Connection *conexao, QString configuredYear = {});
    ~SiaiImportPhase() override;

    bool startChecks(const RunInputs &inputs, GenerationContext &ctx) override;
    void run(const RunInputs &inputs, GenerationContext &ctx) override;
    void close() noexcept override;

    // Annex numbers in the order the blocks run.
    static QList<int> runOrder();
    // Plugs in (or replaces) the importer of an annex.
    void setImporter(int annex, Importer importer);
    bool hasImporter(int annex) const { return m_importers.contains(annex); }

    // How long the imports wait for another program's lock on the SIAI
    // database.
    void setLockWait(int ms) { m_link.setLockWait(ms); }

    // The previous year's accounting database (Anexo 15 reads it when it is
    // open).
    void setConexaoAnt(db::Connection *conexaoAnt) { m_conexaoAnt = conexaoAnt; }

    // The SIAI path the start of the run found.
    QString siaiPath() const { return m_path; }

private:
    // False (after its message) when a statement data file does not fit.
    bool checkStatements(const QList<int> &annexes, int bimester, Interaction *ui);

    db::Connection *m_conexao;
    db::Connection *m_conexaoAnt = nullptr;
    QString m_configuredYear;
    QMap<int, Importer> m_importers;
    SiaiLink m_link;
    QString m_path;
    QString m_dataDir;
};

// The built-in importers (one source file each).
void importAnexo03(ImportJob &job);
// The previous year's net current revenue typed into the LC101 module.
void exportRclAnterior(ImportJob &job);
void importAnexo05(ImportJob &job);
void importAnexo06(ImportJob &job);
void importAnexo07(ImportJob &job);
// Computes the revenue and personnel expense statements first.
void importAnexo15(ImportJob &job);
void importAnexo12(ImportJob &job);
// Only in the third and sixth bimesters, which close a semester.
void importAnexo16(ImportJob &job);
void importAnexo11(ImportJob &job);
void importAnexo26(ImportJob &job);

} // namespace siai
} // namespace quorv8
