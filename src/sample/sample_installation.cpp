/*
 * Builds a complete sample installation in a folder: it validates the options, writes a
 * provisional configuration, generates three fiscal years in memory and loads the last two into
 * accounting databases, then writes the court tables, the bimester statements and an SIAI SQLite
 * database. Undo records each file and folder of the run and removes them when it is destroyed
 * before done() is called, so any thrown error leaves nothing behind. ConfigOverride points the
 * configuration at the provisional file while paths are resolved. That file gets its real name
 * only after every step has succeeded, and configuration, database and data errors all leave as
 * SampleError.
 */
#include "sample/sample.h"
#include "sample/sample_database.h"
#include "sample/sample_generator.h"
#include "sample/sample_resources.h"
#include "sample/sample_statements.h"

#include "core/data/data_error.h"
#include "core/db/firebird.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cmath>

namespace quorv8::sample
{

// Past years get the last bimester and future years the first. For the current year it is the last
// bimester finished before the current month, never less than 1: in July (7 - 1) / 2 = 3, since
// May–June is complete. In January or February the division gives 0, which is raised to 1.
int defaultBimester(int year, const QDate &today)
{
    if (year < today.year())
        return 6;
    if (year > today.year())
        return 1;
    return std::max(1, (today.month() - 1) / 2);
}

namespace
{

// The configuration override points at the installation being built for
// as long as this lives.
class ConfigOverride
{
public:
    // The previous override is saved before it is replaced, so the destructor restores it even
    // when an exception unwinds through the scope.
    explicit ConfigOverride(const QString &file) : m_saved(Configuration::overrideFilePath())
    {
        Configuration::setFilePath(file);
    }
    ~ConfigOverride() { Configuration::setFilePath(m_saved); }

private:
    QString m_saved;
};

// Files and folders made by this run, removed again when it fails.
class Undo
{
public:
    // Files go before folders, each in reverse order of recording, so children are removed before
    // their parents. QDir::rmdir removes only empty folders, so a folder still holding files the
    // run did not record stays.
    ~Undo()
    {
        if (m_done)
            return;
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it)
            QFile::remove(*it);
        for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it)
            QDir().rmdir(*it);
    }
    // Callers record a path before creating the file, so a file left half written by a failing
    // step is removed too.
    void file(const QString &path) { m_files << path; }
    // Creates the folder and its missing parents, remembering each.
    void mkpath(const QString &path)
    {
        // Walks up from the absolute path and prepends every ancestor that does not exist, so the
        // list runs from outermost to innermost. It stops at the filesystem root, where the parent
        // equals the path. Example: with /a present, /a/b/c gives [/a/b, /a/b/c].
        QStringList missing;
        QString p = QDir(QDir::cleanPath(path)).absolutePath();
        while (!QFileInfo(p).exists()) {
            missing.prepend(p);
            const QString parent = QFileInfo(p).path();
            if (parent == p)
                break;
            p = parent;
        }
        for (const QString &m : missing) {
            if (!QDir().mkdir(m))
                throw SampleError(QStringLiteral("Não foi possível criar a pasta %1!")
                                      .arg(QDir::toNativeSeparators(m)));
            // A folder is recorded only after mkdir succeeds, so folders that already existed are
            // never removed.
            m_dirs << m;
        }
    }
    // Called only once the last step has succeeded. From then on the destructor leaves every
    // recorded path in place.
    void done() { m_done = true; }

private:
    QStringList m_files, m_dirs;
    bool m_done = false;
};

void check(const SampleOptions &o)
{
    if (o.dir.trimmed().isEmpty())
        throw SampleError(QStringLiteral("Informe a pasta da instalação (--dir)!"));
    if (o.year < 1990 || o.year > 2100)
        throw SampleError(
            QStringLiteral("Exercício inválido: %1 (informe um ano entre 1990 e 2100)!")
                .arg(o.year));
    // The range test is negated so that a NaN scale, which fails every comparison, is rejected
    // too.
    if (!(o.scale >= kMinScale && o.scale <= kMaxScale))
        throw SampleError(QStringLiteral("Escala inválida: %1 (informe um número entre %2 e %3)!")
                              .arg(o.scale)
                              .arg(kMinScale)
                              .arg(kMaxScale));
    if (o.deductionScheme != 95 && o.deductionScheme != 97)
        throw SampleError(QStringLiteral("Esquema de deduções inválido: %1 (informe 95 ou 97)!")
                              .arg(o.deductionScheme));
    if (o.bimester < 1 || o.bimester > 6)
        throw SampleError(
            QStringLiteral("Bimestre inválido: %1 (informe de 1 a 6)!").arg(o.bimester));
}

// Adds the native separator only when it is missing, so the database base path written to the
// configuration always ends with exactly one.
QString withSeparator(const QString &nativeDir)
{
    const QString sep = QDir::separator();
    return nativeDir.endsWith(sep) ? nativeDir : nativeDir + sep;
}

// Runs the schema and field-list scripts as one transaction on a named QSQLITE connection. The
// first failing statement stops the run, its error and first 200 characters are kept, and
// everything is rolled back.
void createSiaiDatabase(const QString &path)
{
    const QString script = resourceText(QStringLiteral(":/quorv8/sample/siai_schema.sql")) + "\n" +
                           resourceText(QStringLiteral(":/quorv8/sample/siai_fieldlists.sql"));
    const QString name = QStringLiteral("quorv8-sample-siai");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            db.transaction();
            QSqlQuery q(db);
            for (const QString &statement : db::splitScript(script)) {
                if (!q.exec(statement)) {
                    error = q.lastError().text() + "\n" + statement.left(200);
                    break;
                }
            }
            q.finish();
            if (error.isEmpty())
                db.commit();
            else
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw SampleError(QStringLiteral("Não foi possível criar a base do SIAI %1: %2")
                              .arg(QDir::toNativeSeparators(path), error));
}

// Hands a year's open payables to the next year's generation as its carried-in list.
std::vector<CarriedPayable> carried(const YearData &y)
{
    return y.carriedOut;
}

void refuseExisting(const QString &clientName)
{
    if (QFileInfo::exists(clientName))
        throw SampleError(QStringLiteral("A base de dados %1 já existe; escolha outra pasta!")
                              .arg(QDir::toNativeSeparators(clientName)));
}

// Both years' databases start from the same empty schema: it is created
// once and the file copied, which halves the slowest part of a small build.
void createBoth(const QString &first, const QString &second, Undo &undo)
{
    // Both paths are checked before anything is recorded, so an existing database can never reach
    // Undo and be deleted when the run fails.
    refuseExisting(first);
    refuseExisting(second);
    undo.file(first);
    {
        db::Connection c;
        createAccountingDatabase(c, first);
        // The new database's connection is closed, and its scope ended, before the file is copied.
        c.close();
    }
    undo.file(second);
    if (!QFile::copy(first, second))
        throw SampleError(QStringLiteral("Não foi possível criar a base de dados %1!")
                              .arg(QDir::toNativeSeparators(second)));
}

// Opens the given database with default parameters, except for its path, and loads one year into
// it.
void load(const QString &clientName, const YearData &y, const ProgressFn &progress)
{
    db::Connection c;
    db::ConnectionParams params;
    params.database = clientName;
    c.open(params);
    loadYear(c, y, progress);
    // Fresh indexes know nothing of the rows loaded into them.
    c.execute(QStringLiteral("EXECUTE PROCEDURE ATUALIZA_ESTATISTICAS"));
    c.close();
}

// Maps each destination table name to the number of records generated for it, for the current year
// only.
QMap<QString, qint64> rowCounts(const YearData &y)
{
    QMap<QString, qint64> r;
    r["TABEMPRESA"] = qint64(y.entities.size());
    r["CADFUNDO"] = qint64(y.funds.size());
    r["TABUNIDADE"] = qint64(y.units.size());
    r["RECTAB"] = qint64(y.revenueCodes.size());
    r["RECDIS"] = qint64(y.revenueSheets.size());
    r["RECEIT"] = qint64(y.revenuePostings.size());
    r["RECALP"] = qint64(y.revenueChanges.size());
    r["RECORC_DEDUCOES"] = qint64(y.deductions.size());
    r["DESDIS"] = qint64(y.expenseSheets.size());
    r["DESALT"] = qint64(y.expenseChanges.size());
    r["DESFOR"] = qint64(y.suppliers.size());
    r["CADLIC"] = qint64(y.biddings.size());
    r["PROLIC"] = qint64(y.participants.size());
    r["CADPRO"] = qint64(y.bidItems.size());
    r["CONTRATOS"] = qint64(y.contracts.size());
    r["CONTRATOSADITAMENTO"] = qint64(y.contractAdditives.size());
    r["CADCONV"] = qint64(y.agreements.size());
    r["CADCONVQUITADO"] = qint64(y.agreementAccountability.size());
    r["DESPES"] = qint64(y.commitments.size());
    r["DESLIQ"] = qint64(y.settlements.size());
    r["DESSUB"] = qint64(y.parcels.size());
    r["DESPESAD"] = qint64(y.advanceAccountability.size());
    r["NOTA"] = qint64(y.invoices.size());
    r["FRESPA"] = qint64(y.yearEndPayables.size());
    r["DESCON"] = qint64(y.bankAccounts.size());
    r["ORDPAG"] = qint64(y.paymentOrders.size());
    r["RATEIO_PAGAMENTO"] = qint64(y.paymentSplits.size());
    r["SUBORD"] = qint64(y.orderLinks.size());
    r["ORDCAI"] = qint64(y.cashMovements.size());
    r["QUORV_OBRA"] = qint64(y.works.size());
    r["QUORV_CONTOBRA"] = qint64(y.workContracts.size());
    r["QUORV_ACOMPOBRA"] = qint64(y.workFollowUps.size());
    r["QUORV_ADITOBRA"] = qint64(y.workAdditives.size());
    return r;
}

} // namespace

SampleResult buildSampleInstallation(const SampleOptions &options, const ProgressFn &progress)
{
    // The options are copied so that defaults for the year and the bimester can be filled in. A
    // valid today in the options replaces the system date, which makes the defaults repeatable.
    SampleOptions o = options;
    const QDate today = o.today.isValid() ? o.today : QDate::currentDate();
    if (o.year == 0)
        o.year = today.year();
    // The bimester is defaulted only for a year in range. Otherwise check() reports the bad year
    // instead of a bimester computed from it.
    if (o.bimester == 0 && o.year >= 1990 && o.year <= 2100)
        o.bimester = defaultBimester(o.year, today);
    check(o);
    auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };

    const QString root = QDir(o.dir).absolutePath();
    // Refuses a folder that already holds a configuration, so no existing installation is
    // overwritten.
    if (!Configuration::findIn(root).isEmpty())
        throw SampleError(
            QStringLiteral("Já existe uma instalação em %1 (arquivo zuvo.ini); escolha uma pasta "
                           "nova ou apague a instalação existente!")
                .arg(QDir::toNativeSeparators(root)));
    if (QFileInfo(root).exists() && !QFileInfo(root).isDir())
        throw SampleError(
            QStringLiteral("%1 não é uma pasta!").arg(QDir::toNativeSeparators(root)));

    Undo undo;
    // The root is created, and recorded, before the write probe. The temporary file is deleted
    // when the block ends, so it only proves the folder is writable.
    undo.mkpath(root);
    {
        QTemporaryFile probe(QDir(root).filePath(QStringLiteral("quorv8-XXXXXX")));
        if (!probe.open())
            throw SampleError(QStringLiteral("Sem permissão de escrita na pasta %1!")
                                  .arg(QDir::toNativeSeparators(root)));
    }

    // The configuration is written under another name first, so that a
    // failed run leaves no installation that looks complete.
    const QString ini = QDir(root).filePath(Configuration::fileName());
    const QString partial = QDir(root).filePath(QStringLiteral("zuvo.ini.incompleto"));
    // Databases live under ZUVO_8/BASE inside the root, stored with native separators and a
    // trailing separator.
    const QString base =
        withSeparator(QDir::toNativeSeparators(QDir(root).filePath(QStringLiteral("ZUVO_8/BASE"))));
    {
        IniFile file;
        file.setValue(QStringLiteral("ZUVO"), QStringLiteral("Ano"), QString::number(o.year));
        file.setValue(QStringLiteral("ZUVO"), QStringLiteral("Caminho_Base_Dados"), base);
        undo.file(partial);
        try {
            file.save(partial);
        } catch (const ConfigError &e) {
            throw SampleError(e.message());
        }
    }

    SampleResult result;
    result.year = o.year;
    result.bimester = o.bimester;
    result.configFile = ini;
    try {
        // The override lasts for the whole try block, so RetornaDiretorio and the locate functions
        // resolve their paths from the provisional file. It is restored before the rename.
        ConfigOverride override(partial);
        const QString d = localPath(RetornaDiretorio(QStringLiteral("D")));
        const QString td = localPath(RetornaDiretorio(QStringLiteral("TD")));
        const AccountingDatabase current = locateConexao();
        const AccountingDatabase previous = locateConexaoAnt();
        undo.mkpath(d);
        undo.mkpath(td);
        undo.mkpath(QFileInfo(current.clientName).absolutePath());
        undo.mkpath(QFileInfo(previous.clientName).absolutePath());

        say(QStringLiteral("Gerando os dados do município (semente %1, escala %2)...")
                .arg(o.seed)
                .arg(o.scale));
        const Municipality m = makeMunicipality(o.seed, o.scale);
        // Two years back only in memory: its open payables become the
        // previous year's carried ones.
        YearParams p2{o.year - 2, o.deductionScheme, o.scale * 0.87, o.scale * 0.1, o.seed};
        YearParams p1{o.year - 1, o.deductionScheme, o.scale * 0.93, o.scale * 0.3, o.seed};
        YearParams p0{o.year, o.deductionScheme, o.scale, o.scale, o.seed};
        // The order is required: each year takes the open payables that the year before it left.
        const YearData y2 = generateYear(m, p2, {});
        const YearData y1 = generateYear(m, p1, carried(y2));
        const YearData y0 = generateYear(m, p0, carried(y1));

        say(QStringLiteral("Criando as bases de dados"));
        // The previous year's database is created from the schema and the current one copied from
        // it, so both are recorded in Undo.
        createBoth(previous.clientName, current.clientName, undo);
        say(QStringLiteral("Carregando a base de dados do exercício %1: %2")
                .arg(o.year - 1)
                .arg(QDir::toNativeSeparators(previous.clientName)));
        load(previous.clientName, y1, progress);
        say(QStringLiteral("Carregando a base de dados do exercício %1: %2")
                .arg(o.year)
                .arg(QDir::toNativeSeparators(current.clientName)));
        load(current.clientName, y0, progress);

        say(QStringLiteral("Gravando as tabelas do Tribunal em %1")
                .arg(QDir::toNativeSeparators(td)));
        // Each statement file is recorded before it is saved, so a file cut short by a failed save
        // is removed as well.
        for (const StatementFile &f : {courtRevenueCodeFile(), classificationProposalFile()}) {
            undo.file(QDir(td).filePath(f.name));
            saveStatement(f, td);
        }
        say(QStringLiteral("Gravando os demonstrativos do %1º bimestre em %2")
                .arg(o.bimester)
                .arg(QDir::toNativeSeparators(d)));
        // The bimester statements are built from the current year and the previous one.
        for (const StatementFile &f : buildStatements(y0, y1, o.bimester)) {
            undo.file(QDir(d).filePath(f.name));
            saveStatement(f, d);
        }

        const QString siaiDir = QDir(root).filePath(QStringLiteral("ZUVO_8/SIAI"));
        undo.mkpath(siaiDir);
        const QString siai = QDir(siaiDir).filePath(QStringLiteral("Siai.sqlite"));
        say(QStringLiteral("Criando a base do SIAI: %1").arg(QDir::toNativeSeparators(siai)));
        undo.file(siai);
        createSiaiDatabase(siai);
        // This runs while the override still points at the provisional configuration.
        Configuration::setSiaiPath(y0.settings.mexer, y0.settings.cgc,
                                   QDir::toNativeSeparators(siai));

        result.currentDatabase = current.clientName;
        result.previousDatabase = previous.clientName;
        result.dataDir = d;
        result.tabdefDir = td;
        result.siaiFile = siai;
        result.rows = rowCounts(y0);
        // Only commitments with a positive vadem are counted in the result.
        for (const Commitment &c : y0.commitments)
            if (c.vadem > 0)
                ++result.commitments;
    } catch (const ConfigError &e) {
        throw SampleError(e.message());
    } catch (const db::DbError &e) {
        throw SampleError(QStringLiteral("Erro na base de dados: %1").arg(e.message()));
    } catch (const DataError &e) {
        throw SampleError(e.message());
    }
    // If the rename fails, Undo removes the provisional file along with everything else, leaving
    // no installation at all.
    if (!QFile::rename(partial, ini))
        throw SampleError(
            QStringLiteral("Não foi possível gravar %1!").arg(QDir::toNativeSeparators(ini)));
    undo.done();
    say(QStringLiteral("Instalação pronta: %1").arg(QDir::toNativeSeparators(ini)));
    return result;
}

} // namespace quorv8::sample
