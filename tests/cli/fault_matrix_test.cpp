// What the program does when the world around it breaks, one row per fault.
// Each row works on a copy of an installation where a complete run already
// wrote the first bimester's court files and imported its annexes (what the
// user had), breaks one thing, runs `quorv8 generate` (or, where the fault
// must strike in the middle of a run, the same run inside this process), and
// checks what the user is told, the exit code, and what is on disk after:
// the previous court files and logs, the SIAI rows of the period.
//
// Faults that need the superuser (mounts, immutable files) or a Firebird
// server of the test's own are skipped, with the reason, where they cannot
// be made.

#include "core/generation/generation_run.h"
#include "core/interaction/scripted_interaction.h"
#include "core/shell/config.h"
#include "core/shell/sessao.h"
#include "core/siai_import/siai_import_phase.h"
#include "support/court_pairs.h"
#include "support/fault_site.h"
#include "support/own_firebird_server.h"
#include "support/qt_printers.h"
#include "support/quorv8_process.h"
#include "support/siai_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace quorv8;
using namespace quorv8::test;

namespace
{

// What one row's run produced, whether it came from the child process (cli) or from an in-process
// run (runHere). exitCode starts at -1, which no row expects, so a run that never sets it fails
// the exit-code check.
struct Outcome {
    int exitCode = -1;
    QString text; // what the user saw, line breaks as "\n"
};

// Turns the program's line endings into "\n" so the rows' expected texts, written with "\n", can
// be matched. "\r\n" must be replaced before a lone "\r": the other order would turn each "\r\n"
// into "\n\n". Example: "a\r\nb\rc" becomes "a\nb\nc".
QString plain(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A file that cannot be opened reads as an empty array instead of failing, so callers can compare
// or search it without checking first.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses ASSERT_TRUE, so it must return void. A failed open records a fatal failure and leaves only
// this helper; the caller then goes on running.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Reads errno when it is called, so it must come straight after the failing system call, before
// anything else can overwrite errno. The result looks like "open: No such file or directory".
QString sysError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

// Sets or clears the immutable attribute (chattr +i): not even the
// superuser may then change the file or the folder's entries.
QString setImmutable(const QString &path, bool on)
{
    // A read-only descriptor works for a folder as well as a file, and the attribute ioctls need
    // only a descriptor. On failure the reason is returned and nothing is changed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return sysError("open");
    int flags = 0;
    QString why;
    // Read-modify-write: only FS_IMMUTABLE_FL is set or cleared, and every other attribute of the
    // inode is kept. The descriptor is closed on both paths. An empty result means success.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        why = sysError("FS_IOC_GETFLAGS");
    } else {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            why = sysError("FS_IOC_SETFLAGS");
    }
    ::close(fd);
    return why;
}

// One row's world: a copy of the template, and everything that must be put
// back (mounts, attributes, other programs) when the row is done.
class Fault
{
public:
    // m_template is a reference, so the template must outlive this Fault; the suite's static
    // template does. m_site is built from the template and is the row's own copy of the
    // installation.
    Fault(const FaultTemplate &from) : m_template(from), m_site(from) {}
    // The undo steps run in reverse order of registration, inside the destructor body and so
    // before any member is destroyed. They can still reach m_server and m_holder, and a later step
    // (a remount) is undone before the earlier one it depends on.
    ~Fault()
    {
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
            (*it)();
    }

    const SitePaths &paths() const { return m_site.paths(); }
    const FaultTemplate &before() const { return m_template; }
    // Every setup helper registers its undo only after its effect has actually been made, so a
    // failed step leaves nothing to put back.
    void undoLater(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

    // Runs the real executable as a child process. generateArgs adds the configuration, bimester
    // and output folder of this copy to args. The output comes back with normalized line endings.
    Outcome cli(const QStringList &args, const QString &bimester = QStringLiteral("1"))
    {
        const ProcessResult r = runQuorv8(generateArgs(paths(), args, bimester));
        return {r.exitCode, plain(r.text())};
    }

    // A small file system mounted over `dir` (emptied first).
    QString mountTmpfs(const QString &dir, const QString &size)
    {
        // The folder is removed and made again, so nothing sits hidden under the mount. A row that
        // needs the old files back must read them first and write them into the tmpfs, as the
        // "previous files in it" row does.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0,
                    QStringLiteral("size=%1").arg(size).toLatin1().constData()) != 0)
            return sysError("mount tmpfs");
        // MNT_DETACH makes the unmount lazy, so a descriptor still open on the mount cannot make
        // it fail. dir is captured by value because the lambda runs in the destructor, long after
        // this call.
        undoLater([dir] { ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH); });
        return {};
    }

    // `dir` as it is, but read-only (a read-only bind mount over itself).
    QString mountReadOnly(const QString &dir)
    {
        // This takes two mounts because the kernel ignores MS_RDONLY on the first bind mount; only
        // the later remount makes it read-only. The bind's undo is registered before the remount,
        // so it is removed even when the remount fails.
        const QByteArray d = QFile::encodeName(dir);
        if (::mount(d.constData(), d.constData(), nullptr, MS_BIND, nullptr) != 0)
            return sysError("mount --bind");
        undoLater([d] { ::umount2(d.constData(), MNT_DETACH); });
        if (::mount(nullptr, d.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0)
            return sysError("remount read-only");
        return {};
    }

    // Clears the attribute again at row end, but only when setting it succeeded, so the file or
    // folder can then be changed and deleted.
    QString makeImmutable(const QString &path)
    {
        const QString why = setImmutable(path, true);
        if (why.isEmpty())
            undoLater([path] { setImmutable(path, false); });
        return why;
    }

    // Fills the file system that holds `dir` to the last byte.
    void fill(const QString &dir)
    {
        // The filler file is named "enchimento", which the full-disk rows later expect to find as
        // the only leftover. Each write is flushed because QFile buffers, and an unflushed write
        // can succeed without reaching the disk. First 4096-byte chunks go in until one fails,
        // then single bytes use up the remainder smaller than a chunk.
        QFile filler(dir + QStringLiteral("/enchimento"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, 'x');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
        QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
    }

    // Runs SQL on the copy's accounting database of the year.
    void sql(const QString &statement, const QVariantList &params = {})
    {
        // Opens a fresh connection to the copy's 2012 database for every statement and closes it
        // afterwards, so no connection of the test stays open while the program runs. The year
        // matches Ano=2012 in the configuration.
        db::Connection c;
        db::ConnectionParams p;
        p.database = paths().database(2012);
        c.open(p);
        c.execute(statement, params);
        c.close();
    }

    // A Firebird server of the row's own serving the copy's databases, with
    // the configuration in server mode. Empty when it runs.
    QString serveFromOwnServer()
    {
        // The server is kept in m_server so that server() can stop or kill it later. If it cannot
        // start, the reason is returned and the row is skipped.
        m_server = std::make_unique<OwnFirebirdServer>();
        QString why;
        if (!m_server->start(&why))
            return why;
        const QString base = paths().root + QStringLiteral("/ZUVO_8/BASE/");
        // Replaces the whole configuration, keeping none of its previous keys. The ZUVO section
        // names the server's host, and the same base folder serves as both database path and
        // server folder (%2 twice). A second section points at the copy's SIAI file. Lines end in
        // "\r\n", like a Windows INI file.
        writeBytes(paths().ini,
                   QStringLiteral("[ZUVO]\r\nAno=2012\r\nServidor=%1\r\nSO_Servidor=LINUX\r\n"
                                  "Caminho_Base_Dados=%2\r\nDiretorio_Servidor=%2\r\n\r\n"
                                  "[SIAI2012 13.456.789/0001-31]\r\nCaminho=%3\r\n")
                       .arg(m_server->host(), base, paths().siai)
                       .toUtf8());
        return {};
    }
    // Dereferences m_server, so it is valid only after serveFromOwnServer has been called.
    OwnFirebirdServer &server() { return *m_server; }

    // Another program holding the SIAI database's write lock for `ms`.
    QString holdSiaiLock(int ms)
    {
        // A shared_ptr, because both the undo step and m_holder keep the process, and either may
        // outlive the other.
        auto holder = std::make_shared<QProcess>();
        holder->start(QStringLiteral(QUORV8_SIAI_LOCK_HOLDER), {paths().siai, QString::number(ms)});
        if (!holder->waitForStarted(10000))
            return QStringLiteral("siai_lock_holder did not start");
        // Waits until a whole line is available or nothing more arrives within 10 s. The run must
        // not start before the other program holds the lock.
        while (!holder->canReadLine() && holder->waitForReadyRead(10000)) {
        }
        const QByteArray line = holder->readLine().trimmed();
        // The helper must answer "locked". Anything else, including no line at all, becomes the
        // reason returned, together with its error output.
        if (line != "locked")
            return QStringLiteral("siai_lock_holder did not take the lock: %1 %2")
                .arg(QString::fromUtf8(line), QString::fromUtf8(holder->readAllStandardError()));
        // At row end the holder gets up to 60 s to end on its own and is killed only after that,
        // so no process is left behind.
        undoLater([holder] {
            if (!holder->waitForFinished(60000))
                holder->kill();
        });
        m_holder = holder;
        return {};
    }
    // False when no holder was started or it did not end within 60 s. The checks call it before
    // reading SIAI so that the other program has finished writing its row.
    bool lockHolderDone() { return m_holder && m_holder->waitForFinished(60000); }

private:
    const FaultTemplate &m_template;
    SiteCopy m_site;
    std::vector<std::function<void()>> m_undo;
    std::unique_ptr<OwnFirebirdServer> m_server;
    std::shared_ptr<QProcess> m_holder;
};

// ---- what must still be there afterwards

void expectSiaiAsBefore(Fault &f)
{
    // Compares only the tables in the earlier snapshot. A table that is now missing reads as an
    // empty value and fails. A table that exists only now (such as the other program's) is not
    // looked at.
    const SiaiContents now = siaiContents(f.paths().siai);
    for (auto it = f.before().siai().cbegin(); it != f.before().siai().cend(); ++it)
        EXPECT_EQ(now.value(it.key()), it.value()) << "SIAI table " << it.key().toStdString();
}

// Nothing was rewritten: the folder holds exactly what it held.
void expectFilesAsBefore(Fault &f)
{
    // The whole folder is compared as one value, so any file added, removed or changed in content
    // fails the check.
    EXPECT_EQ(readFolder(f.paths().out), f.before().outFiles());
}

// Has the signature of Row::check, so rows can use it directly. The Outcome is not used.
void expectNothingChanged(Fault &f, const Outcome &)
{
    expectFilesAsBefore(f);
    expectSiaiAsBefore(f);
}

// A writer failed half-way: every court file and log of the complete run is
// still there, as a pair.
void expectPreviousPairsKept(Fault &f)
{
    // pairProblems gets the current folder and the earlier snapshot as the only previous state. An
    // empty list means every court file still has its log; otherwise each problem is printed on
    // its own line.
    const QStringList problems = pairProblems(readFolder(f.paths().out), {f.before().outFiles()});
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// ---- runs inside this process, for faults that strike half-way

// Answers every question Yes and does something to the world when the n-th
// court file is started.
class Saboteur : public ScriptedInteraction
{
public:
    // fallback = Yes answers every question yes, as --yes does on the command line, so the
    // in-process run never stops to ask.
    Saboteur(int atFile, std::function<void()> act) : m_atFile(atFile), m_act(std::move(act))
    {
        fallback = Answer::Yes;
    }
    // The count is raised after the base class has recorded the row, and compared with ==, so the
    // action runs once, when the atFile-th file starts (counting from 1). With atFile 0 or a null
    // action, nothing happens.
    int addFileRow(const FileRow &row) override
    {
        const int id = ScriptedInteraction::addFileRow(row);
        if (++m_files == m_atFile && m_act)
            m_act();
        return id;
    }

private:
    int m_atFile;
    std::function<void()> m_act;
    int m_files = 0;
};

// Mirrors the command line in-process so a fault can strike during the run. The configuration path
// is set for the whole process and cleared afterwards, so later rows do not inherit it. Returns
// exit 2 when the revenue codes are refused, 3 when the connections cannot be opened, and
// otherwise the run's own result.
Outcome runHere(Fault &f, ScriptedInteraction &ui, const QList<int> &annexes, int lockWaitMs)
{
    Configuration::setFilePath(f.paths().ini);
    Outcome o;
    {
        // Sessao lives only in this block, so its connections are closed before the configuration
        // path is cleared and the texts are read.
        Sessao sessao;
        if (!sessao.checkRevenueCodes(ui)) {
            o.exitCode = 2;
        } else if (!sessao.openConnections(ui)) {
            o.exitCode = 3;
        } else {
            RunInputs in;
            in.outputFolder = f.paths().out;
            in.files = allCourtFiles();
            in.annexes = annexes;
            RunEnvironment env;
            env.conexao = &sessao.conexao;
            env.conexaoAnt = &sessao.conexaoAnt;
            env.interaction = &ui;
            // Captures sessao by reference, which is valid only while run.run executes inside this
            // block.
            env.reloadRevenueCodes = [&sessao] { sessao.reloadRevenueCodes(); };
            env.revenueCodes = &sessao.QrAux1;
            env.ano = sessao.ano();
            siai::SiaiImportPhase imports(&sessao.conexao, sessao.ano());
            // Sets how long the import waits for another writer's lock. Rows pass either the
            // link's default or a shorter wait.
            imports.setLockWait(lockWaitMs);
            env.imports = &imports;
            GenerationRun run(env);
            o.exitCode = static_cast<int>(run.run(in));
        }
    }
    Configuration::setFilePath(QString());
    // Every text the interaction showed, joined with "\n" and normalized, which gives the same
    // form as cli's output.
    o.text = plain(ui.texts().join(u'\n'));
    return o;
}

// ---- the rows

struct Row {
    // Also names the test, turned into CamelCase by rowName, so it must be unique after that turn.
    const char *fault;
    // Makes the fault; returns why it cannot be made here (the row is then
    // skipped), empty when it is made.
    std::function<QString(Fault &)> setUp;
    QStringList args; // after --config, --bimester 1 and --out; empty: the complete run
    // The exit code expected from the program, or from runHere when run is set.
    int exitCode;
    QStringList says; // texts the user must see
    // May be empty, in which case the test checks only the exit code and the texts.
    std::function<void(Fault &, const Outcome &)> check;
    // Instead of the command line with args.
    std::function<Outcome(Fault &)> run = {};
    QStringList saysNot = {};
    // Passed only to cli. Rows with their own run ignore it.
    QString bimester = QStringLiteral("1");
};

// Replaces every occurrence of `from`. When `from` is absent, the reason is returned so the row is
// skipped instead of running on an unbroken copy.
QString replaceInFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray bytes = readBytes(path);
    if (!bytes.contains(from))
        return QStringLiteral("%1 holds no \"%2\"").arg(path, QString::fromUtf8(from));
    bytes.replace(from, to);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QStringLiteral("cannot rewrite %1").arg(path);
    return {};
}

// Replaces the whole configuration with `bytes`. An empty array leaves an empty file.
QString rewriteIni(Fault &f, const QByteArray &bytes)
{
    QFile ini(f.paths().ini);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot rewrite the configuration");
    ini.write(bytes);
    return {};
}

// Expected both when the statement file is missing and when it belongs to another bimester: in
// both cases the run finds no statement for the reference bimester.
const QString kAnexo05Period = QStringLiteral(
    "Para efetuar a importação para o Anexo 05 do Siai é necessário efetuar a Geração do Anexo 06 "
    "do RREO (Port.462) para o Bimestre de Referência!!!");

// The amounts of Anexo 05's statement as floating point, one of them `value`.
QString floatAmount(Fault &f, const char *value)
{
    // Makes two edits, in order: the bim_atual field definition changes from fixed decimals to
    // "r8" (floating point), then the one amount 1300000.75 becomes `value`. The second edit is
    // tried only if the first was made. Example: with "inf", the file ends up with
    // bim_atual="inf".
    const QString file = f.paths().dataDir + QStringLiteral("RREO_ANX6.XML");
    QString why = replaceInFile(
        file, "attrname=\"bim_atual\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"",
        "attrname=\"bim_atual\" fieldtype=\"r8\"");
    if (why.isEmpty())
        why = replaceInFile(file, "bim_atual=\"1300000.75\"",
                            QByteArray("bim_atual=\"") + value + '"');
    return why;
}

// Texts with quotes, line breaks and more characters than their columns
// take, in the names and histories the court files carry.
QString awkwardText(Fault &f)
{
    // Length traced: the prefix with quotes, "\r\n" and a lone "\r" is 28 characters, then 280 x's
    // and "; fim" make 313. left(300) keeps 300 characters, dropping "; fim" and the last 8 x's.
    const QString history = QStringLiteral("Obra \"A\" 'B'\r\nsegunda linha\r") +
                            QString(300, u'x').left(280) + QStringLiteral("; fim");
    // No WHERE clause, so every row of each of these three tables gets the awkward text.
    f.sql(QStringLiteral("UPDATE DESPES SET HISTO = ?"), {history.left(300)});
    f.sql(QStringLiteral("UPDATE DESFOR SET NOME = ?"),
          {QStringLiteral("D'Ávila \"Irmãos\"\r\nLTDA ") + QString(70, u'y')});
    f.sql(QStringLiteral("UPDATE TABEMPRESA SET NOME = ?"),
          {QStringLiteral("PREFEITURA \"MUNICIPAL\" D'OESTE\r\n") + QString(45, u'z')});
    return {};
}

// Every court file keeps its records and their widths.
void expectLayoutKept(Fault &f, const Outcome &)
{
    // A data line break that reached a court file would add a record or change a record's length
    // or count of "\r", so record count, each record's byte length and its "\r" count are compared
    // file by file with the earlier snapshot. The ASSERT leaves the helper, skipping the remaining
    // files and the SIAI check, when a file is missing.
    const QMap<QString, CourtPair> now = courtPairs(readFolder(f.paths().out));
    const QMap<QString, CourtPair> before = courtPairs(f.before().outFiles());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(it.value().file && now.value(it.key()).file);
        const QList<QByteArray> was = it.value().file->split('\n');
        const QList<QByteArray> is = now.value(it.key()).file->split('\n');
        ASSERT_EQ(is.size(), was.size());
        for (int i = 0; i < was.size(); ++i) {
            EXPECT_EQ(is[i].size(), was[i].size()) << "record " << i + 1;
            EXPECT_EQ(is[i].count('\r'), was[i].count('\r')) << "record " << i + 1;
        }
    }
    expectSiaiAsBefore(f);
}

// Anexo 16 of the first semester: the statement of the balances is there,
// the one of the other lines missing, so the import refuses half-way.
QString anexo16Refuses(Fault &f)
{
    // Five statement files are removed, and one packet of seven fields with a single row is
    // written in their place, so the import of Anexo 16 finds only part of what it needs.
    for (const char *name : {"RREO_ANX6.XML", "RREO_ANX07_462.XML", "RREO_ANX09_462.XML",
                             "RREO_ANX16.XML", "ANX10_577.XML"})
        QFile::remove(f.paths().dataDir + QString::fromLatin1(name));
    writePacket(f.paths().dataDir + QStringLiteral("P632AX02BMA.XML"),
                {{QStringLiteral("tipogeracao"), QStringLiteral("string")},
                 {QStringLiteral("semestre"), QStringLiteral("i4")},
                 {QStringLiteral("unidade"), QStringLiteral("i4")},
                 {QStringLiteral("ORDEM"), QStringLiteral("string")},
                 {QStringLiteral("Exer_ant"), QStringLiteral("r8")},
                 {QStringLiteral("quadr1"), QStringLiteral("r8")},
                 {QStringLiteral("quadr2"), QStringLiteral("r8")}},
                {{"S", "1", "1", "1", "10", "11", "12"}});
    return {};
}

std::vector<Row> rows()
{
    // Every row is filled in Row's field order: name, setUp, args, exit code, texts, check, then
    // optionally run, saysNot and bimester.
    const QStringList all = FaultTemplate::completeRun();
    const QStringList filesOnly = {QStringLiteral("--files"), QStringLiteral("all")};
    std::vector<Row> r;

    // ---- configuration
    r.push_back({"zuvo.ini empty",
                 [](Fault &f) { return rewriteIni(f, {}); },
                 all,
                 2,
                 {QStringLiteral("não tem a seção [ZUVO]: está vazio ou não é um arquivo de "
                                 "configuração do ZUVO!")},
                 expectNothingChanged,
                 {},
                 {QStringLiteral("CODRE_QUORV.XML")}});
    r.push_back({"zuvo.ini garbage",
                 [](Fault &f) {
                     // 512 bytes produced by a fixed formula, so the file is the same in every run
                     // and holds no [ZUVO] section.
                     QByteArray junk;
                     for (int i = 0; i < 512; ++i)
                         junk += char((i * 37 + 11) % 256);
                     return rewriteIni(f, junk);
                 },
                 all,
                 2,
                 {QStringLiteral("não tem a seção [ZUVO]")},
                 expectNothingChanged,
                 {},
                 {QStringLiteral("CODRE_QUORV.XML")}});
    r.push_back({"zuvo.ini without Ano",
                 [](Fault &f) {
                     // Keeps the base path but leaves out the Ano key, so only the missing year
                     // can be what is reported.
                     return rewriteIni(f, "[ZUVO]\r\nCaminho_Base_Dados=" +
                                              f.paths().root.toUtf8() + "/ZUVO_8/BASE/\r\n");
                 },
                 all,
                 2,
                 {QStringLiteral("O exercício (chave Ano da seção ZUVO) não está informado")},
                 expectNothingChanged});
    // A letter takes the place of a digit in the year, and the message must quote the value
    // exactly as written.
    r.push_back({"Ano not a number",
                 [](Fault &f) { return replaceInFile(f.paths().ini, "Ano=2012", "Ano=2O12"); },
                 all,
                 2,
                 {QStringLiteral("O exercício informado no arquivo de configuração (Ano=2O12) não "
                                 "é um número!")},
                 expectNothingChanged});

    // ---- the accounting database
    r.push_back({"database missing",
                 [](Fault &f) {
                     QFile::remove(f.paths().database(2012));
                     return QString();
                 },
                 all,
                 3,
                 {QStringLiteral("Base de dados não encontrada")},
                 expectNothingChanged});
    const QString unusable = QStringLiteral(
        "O arquivo da base de dados existe, mas não é uma base de dados Firebird utilizável (está "
        "vazio, truncado ou é de outro tipo)");
    r.push_back({"database empty",
                 [](Fault &f) {
                     // saysNot below ensures an empty file is reported as unusable and not as
                     // missing.
                     QFile(f.paths().database(2012)).resize(0);
                     return QString();
                 },
                 all,
                 3,
                 {unusable},
                 expectNothingChanged,
                 {},
                 {QStringLiteral("Base de dados não encontrada")}});
    r.push_back({"database truncated",
                 [](Fault &f) {
                     QFile db(f.paths().database(2012));
                     // Half the file is kept, cutting the database in the middle of its pages.
                     db.resize(db.size() / 2);
                     return QString();
                 },
                 all,
                 3,
                 {unusable},
                 expectNothingChanged});
    r.push_back({"database file of another kind",
                 [](Fault &f) {
                     QFile::remove(f.paths().database(2012));
                     // A file of another kind (the SIAI file) sits at the database path.
                     QFile::copy(f.paths().siai, f.paths().database(2012));
                     return QString();
                 },
                 all,
                 3,
                 {unusable},
                 expectNothingChanged});
    r.push_back({"database locked by another engine",
                 [](Fault &f) {
                     // Another server opens the copy's database and keeps the connection open
                     // until row end. Its undo closes the connection before stopping the server.
                     // Both objects are captured by the undo lambda, so they stay alive until it
                     // runs.
                     auto server = std::make_shared<OwnFirebirdServer>();
                     QString why;
                     if (!server->start(&why))
                         return why;
                     auto holder = std::make_shared<db::Connection>();
                     db::ConnectionParams p;
                     p.database = server->database(f.paths().database(2012));
                     holder->open(p);
                     f.undoLater([server, holder] {
                         holder->close();
                         server->stop();
                     });
                     return QString();
                 },
                 all,
                 3,
                 {QStringLiteral("A base de dados está bloqueada ou em uso exclusivo por outro "
                                 "processo")},
                 expectNothingChanged});
    r.push_back({"fiscal year of the database differs, no answer",
                 [](Fault &f) {
                     // With no --yes or --no, the question cannot be answered, so the run ends
                     // with exit 2; the user is also told of the --yes option.
                     f.sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2011'"));
                     return QString();
                 },
                 {QStringLiteral("--files"), QStringLiteral("all")},
                 2,
                 {QStringLiteral("O exercício do arquivo de configuração (Ano = 2012) é diferente "
                                 "do exercício da base de dados (CADCLI.MEXER = 2011)!!!\nOs "
                                 "arquivos e os anexos serão gerados para o exercício 2012.\n"
                                 "Deseja continuar?"),
                  QStringLiteral("--yes")},
                 expectNothingChanged});
    r.push_back({"fiscal year of the database differs, --no",
                 [](Fault &f) {
                     f.sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2011'"));
                     return QString();
                 },
                 {QStringLiteral("--files"), QStringLiteral("all"), QStringLiteral("--no")},
                 2,
                 {QStringLiteral("(CADCLI.MEXER = 2011)"), QStringLiteral("-> Não (--no)")},
                 expectNothingChanged});
    // Answered yes, the run writes the DES file for 2012: its name carries "12", and its first
    // record starts with period 201201, not 2011.
    r.push_back({"fiscal year of the database differs, --yes",
                 [](Fault &f) {
                     f.sql(QStringLiteral("UPDATE CADCLI SET MEXER = '2011'"));
                     return QString();
                 },
                 {QStringLiteral("--files"), QStringLiteral("DES"), QStringLiteral("--yes")},
                 0,
                 {QStringLiteral("(CADCLI.MEXER = 2011)"), QStringLiteral("DES0112S.TXT")},
                 [](Fault &f, const Outcome &) {
                     // Made for the configured year, under its name.
                     EXPECT_TRUE(readBytes(f.paths().out + QStringLiteral("DES0112S.TXT"))
                                     .startsWith("0DESPESA   201201O"));
                     EXPECT_FALSE(QFile::exists(f.paths().out + QStringLiteral("DES0111S.TXT")));
                     expectSiaiAsBefore(f);
                 }});

    // ---- the database server
    r.push_back({"server down before the run",
                 [](Fault &f) {
                     // Starts the row's own server and stops it at once, so the configuration
                     // points at a server that is down. If it cannot start, the row is skipped.
                     const QString why = f.serveFromOwnServer();
                     if (why.isEmpty())
                         f.server().stop();
                     return why;
                 },
                 all,
                 3,
                 {QStringLiteral("Não foi possível conectar ao servidor localhost")},
                 expectNothingChanged});
    r.push_back(
        {"server lost during the run",
         [](Fault &f) { return f.serveFromOwnServer(); },
         {},
         3,
         {QStringLiteral("A geração foi interrompida por um erro:\n\nA conexão com o servidor "
                         "localhost da base de dados localhost/"),
          QStringLiteral("foi perdida!"),
          QStringLiteral("Arquivos gravados nesta geração: A420112.TXT, A210112.TXT"),
          QStringLiteral("Não importados: Anexo 05.")},
         [](Fault &f, const Outcome &) {
             expectSiaiAsBefore(f);
             expectPreviousPairsKept(f);
         },
         [](Fault &f) {
             // The server is killed when the third court file starts, so the first two files are
             // complete, as the texts expect. Only Anexo 05 is asked for.
             Saboteur ui(3, [&f] { f.server().kill(); });
             return runHere(f, ui, {5}, siai::SiaiLink::kDefaultLockWaitMs);
         }});

    // ---- the output folder
    r.push_back({"output folder missing",
                 [](Fault &f) {
                     // The check below also confirms that the run did not create the folder again.
                     QDir(f.paths().out).removeRecursively();
                     return QString();
                 },
                 all,
                 3,
                 {QStringLiteral("Não foi possível criar o arquivo"), QStringLiteral("não existe!"),
                  QStringLiteral("Nenhum arquivo foi gravado nesta geração.\nO arquivo "
                                 "A420112.TXT, em andamento, não foi concluído; o anterior e o "
                                 "seu log, se havia, continuam como estavam.\nNenhum anexo foi "
                                 "gravado no Siai.\nNão importados: Anexo 03, Anexo 05")},
                 [](Fault &f, const Outcome &) {
                     EXPECT_FALSE(QFileInfo::exists(f.paths().out));
                     expectSiaiAsBefore(f);
                 }});
    r.push_back({"output folder is a file",
                 [](Fault &f) {
                     QDir(f.paths().out).removeRecursively();
                     // out ends with a separator (file names are appended to it directly), so
                     // chopping one character gives the folder's own path, where an empty file is
                     // created.
                     QFile file(f.paths().out.chopped(1));
                     return file.open(QIODevice::WriteOnly) ? QString()
                                                            : QStringLiteral("cannot write");
                 },
                 all,
                 3,
                 {QStringLiteral("é um arquivo, e não uma pasta!")},
                 [](Fault &f, const Outcome &) {
                     // A size of 0 shows the run wrote nothing into the file standing where the
                     // folder should be.
                     EXPECT_EQ(QFileInfo(f.paths().out.chopped(1)).size(), 0);
                     expectSiaiAsBefore(f);
                 },
                 {},
                 {QStringLiteral("não existe")}});
    r.push_back({"output folder read-only",
                 [](Fault &f) { return f.mountReadOnly(f.paths().out); },
                 all,
                 3,
                 {QStringLiteral("só permite leitura!")},
                 expectNothingChanged});
    // With the immutable attribute on the folder, no entry can be added even by the superuser, so
    // the run cannot create its files.
    r.push_back({"output folder unwritable",
                 [](Fault &f) { return f.makeImmutable(f.paths().out); },
                 all,
                 3,
                 {QStringLiteral("sem permissão de gravação na pasta")},
                 expectNothingChanged});
    r.push_back({"output folder full",
                 [](Fault &f) {
                     // 64 KiB, filled to the last byte. The check expects only the filler to
                     // remain, so no partial court file is left behind.
                     const QString why = f.mountTmpfs(f.paths().out, QStringLiteral("64k"));
                     if (why.isEmpty())
                         f.fill(f.paths().out);
                     return why;
                 },
                 all,
                 3,
                 {QStringLiteral("não há espaço livre no disco!")},
                 [](Fault &f, const Outcome &) {
                     EXPECT_EQ(QDir(f.paths().out).entryList(QDir::Files | QDir::Hidden),
                               QStringList{QStringLiteral("enchimento")});
                     expectSiaiAsBefore(f);
                 }});

    r.push_back({"output folder full, the previous files in it",
                 [](Fault &f) {
                     // Read before mounting, because mountTmpfs empties the folder. The files are
                     // then written into a 256 KiB tmpfs; if they do not fit, the row is skipped.
                     const FolderFiles previous = readFolder(f.paths().out);
                     const QString why = f.mountTmpfs(f.paths().out, QStringLiteral("256k"));
                     if (!why.isEmpty())
                         return why;
                     for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
                         QFile file(f.paths().out + it.key());
                         if (!file.open(QIODevice::WriteOnly) ||
                             file.write(it.value()) != it.value().size())
                             return QStringLiteral("the previous files do not fit in the tmpfs");
                     }
                     f.fill(f.paths().out);
                     return QString();
                 },
                 all,
                 3,
                 {QStringLiteral("não há espaço livre no disco!")},
                 [](Fault &f, const Outcome &) {
                     expectPreviousPairsKept(f);
                     EXPECT_EQ(strayFiles(readFolder(f.paths().out)),
                               QStringList{QStringLiteral("enchimento")});
                     expectSiaiAsBefore(f);
                 }});

    // ---- statement data files
    r.push_back({"statement file missing",
                 [](Fault &f) {
                     QFile::remove(f.paths().dataDir + QStringLiteral("RREO_ANX6.XML"));
                     return QString();
                 },
                 all,
                 2,
                 {kAnexo05Period},
                 expectNothingChanged});
    r.push_back({"statement file empty",
                 [](Fault &f) {
                     // An empty file is a read error (exit 3), unlike a missing one, which is a
                     // period problem (exit 2).
                     QFile(f.paths().dataDir + QStringLiteral("RREO_ANX6.XML")).resize(0);
                     return QString();
                 },
                 all,
                 3,
                 {QStringLiteral("RREO_ANX6.XML\": arquivo vazio")},
                 expectNothingChanged});
    r.push_back({"statement file malformed",
                 [](Fault &f) {
                     QFile file(f.paths().dataDir + QStringLiteral("RREO_ANX6.XML"));
                     file.resize(file.size() / 2);
                     return QString();
                 },
                 all,
                 3,
                 {QStringLiteral("RREO_ANX6.XML\": XML inválido na linha")},
                 expectNothingChanged});
    r.push_back({"statement file of another period",
                 [](Fault &f) {
                     QByteArray b = readBytes(f.paths().dataDir + QStringLiteral("RREO_ANX6.XML"));
                     // Changing the bimester attribute makes the statement one of the second
                     // bimester, while the run asks for the first.
                     b.replace("bimestre=\"1\"", "bimestre=\"2\"");
                     writeBytes(f.paths().dataDir + QStringLiteral("RREO_ANX6.XML"), b);
                     return QString();
                 },
                 all,
                 2,
                 {kAnexo05Period},
                 expectNothingChanged});
    r.push_back({"statement file in Windows-1252",
                 [](Fault &f) {
                     const QString path = f.paths().dataDir + QStringLiteral("RREO_ANX6.XML");
                     QString text = QString::fromUtf8(readBytes(path));
                     text.replace(QStringLiteral("encoding=\"UTF-8\""),
                                  QStringLiteral("encoding=\"windows-1252\""));
                     // Declares windows-1252 and re-encodes as Latin-1. toLatin1 turns characters
                     // outside Latin-1 into '?'. The run is expected to end with errors (exit 1)
                     // and leave SIAI as it was.
                     writeBytes(path, text.toLatin1());
                     return QString();
                 },
                 all,
                 1,
                 {QStringLiteral("Arquivos Gerados com Erro!")},
                 [](Fault &f, const Outcome &) { expectSiaiAsBefore(f); }});
    // One row per value. The name is chosen by comparing text, and `value` is captured by value,
    // so each row's setUp edits its own amount.
    for (const char *value : {"NaN", "inf", "-inf"}) {
        r.push_back({value == std::string("NaN")   ? "statement amount NaN"
                     : value == std::string("inf") ? "statement amount inf"
                                                   : "statement amount -inf",
                     [value](Fault &f) { return floatAmount(f, value); },
                     all,
                     3,
                     {QStringLiteral("RREO_ANX6.XML\": valor \"%1\" inválido para o campo "
                                     "bim_atual (linha")
                          .arg(QLatin1String(value))},
                     expectNothingChanged});
    }
    r.push_back(
        {"statement amount NaN found during the import",
         [](Fault &f) {
             // This bad amount sits in a file read only during the import of Anexo 05, after the
             // court files and Anexo 03 are done. The import is undone, and the annexes after it
             // are not imported.
             return replaceInFile(f.paths().dataDir + QStringLiteral("ANX6_METAFISCAL.XML"),
                                  "valor=\"-350000.5\"", "valor=\"NaN\"");
         },
         all,
         3,
         {QStringLiteral("A importação do Anexo 05 para o Siai foi interrompida por um erro e "
                         "desfeita"),
          QStringLiteral("ANX6_METAFISCAL.XML\": valor \"NaN\" inválido para o campo valor"),
          QStringLiteral("Arquivos gravados nesta geração: A420112.TXT, A210112.TXT, "
                         "DES0112S.TXT, REC0112S.TXT, DPF0112S.TXT, LIC0112.TXT, EMP0112.TXT, "
                         "SUP0112.TXT, OBRAS.TXT."),
          QStringLiteral("Gravados no Siai: Anexo 03."),
          QStringLiteral("Desfeito, o Siai continua com os valores que tinha: Anexo 05."),
          QStringLiteral("Não importados: Anexo 06, Anexo 07, Anexo 15, Anexo 12, Anexo 16, "
                         "Anexo 11, Anexo 26.")},
         [](Fault &f, const Outcome &) {
             expectSiaiAsBefore(f);
             EXPECT_TRUE(
                 pairProblems(readFolder(f.paths().out), {f.before().outFiles()}).isEmpty());
         },
         {},
         {QStringLiteral("em andamento")}});

    // ---- the SIAI database
    r.push_back({"SIAI database missing",
                 [](Fault &f) {
                     // A missing SIAI file stops the run before anything is written, so the court
                     // files must be as before.
                     QFile::remove(f.paths().siai);
                     return QString();
                 },
                 all,
                 2,
                 {QStringLiteral("Caminho do banco do Siai Inválido!!!Clique no botão "
                                 "\"Import.Siai\" e informe!!!")},
                 [](Fault &f, const Outcome &) { expectFilesAsBefore(f); }});
    r.push_back({"SIAI file is no database",
                 [](Fault &f) {
                     QFile::remove(f.paths().siai);
                     // The accounting database is copied in place of the SIAI file, which is then
                     // neither an Access nor an SQLite database.
                     QFile::copy(f.paths().database(2012), f.paths().siai);
                     return QString();
                 },
                 all,
                 2,
                 {QStringLiteral("o arquivo não é um banco do Access (.mdb, .accdb) nem um banco "
                                 "SQLite.")},
                 [](Fault &f, const Outcome &) { expectFilesAsBefore(f); }});
    r.push_back({"SIAI database read-only",
                 [](Fault &f) { return f.makeImmutable(f.paths().siai); },
                 all,
                 2,
                 {QStringLiteral("não pode ser alterado: o arquivo ou a sua pasta só permitem "
                                 "leitura")},
                 expectNothingChanged});
    r.push_back({"SIAI database full",
                 [](Fault &f) {
                     // A 1 MiB tmpfs gets a copy of the SIAI file and is filled to the last byte,
                     // and the configuration's Caminho is changed to that copy. The check then
                     // compares the copy, not the original, with the earlier snapshot.
                     const QString dir = f.paths().root + QStringLiteral("/siai_cheio");
                     QString why = f.mountTmpfs(dir, QStringLiteral("1m"));
                     if (!why.isEmpty())
                         return why;
                     QFile::copy(f.paths().siai, dir + QStringLiteral("/Siai.db"));
                     f.fill(dir);
                     return replaceInFile(f.paths().ini, "Caminho=" + f.paths().siai.toUtf8(),
                                          "Caminho=" + dir.toUtf8() + "/Siai.db");
                 },
                 all,
                 2,
                 {QStringLiteral("ou falta espaço no disco")},
                 [](Fault &f, const Outcome &) {
                     expectFilesAsBefore(f);
                     const SiaiContents now =
                         siaiContents(f.paths().root + QStringLiteral("/siai_cheio/Siai.db"));
                     EXPECT_EQ(now, f.before().siai());
                 }});
    r.push_back({"SIAI database locked by another writer for a while",
                 [](Fault &f) {
                     // The period's rows go, so that the import must write them again.
                     SqliteFile(f.paths().siai)
                         .exec(QStringLiteral("DELETE FROM tabanexo03movimento WHERE anomes "
                                              "LIKE '%2012' OR anomes LIKE 'PA%'"));
                     // The lock is held for 3000 ms, and the run is expected to wait it out and
                     // end with exit 0.
                     return f.holdSiaiLock(3000);
                 },
                 {QStringLiteral("--annexes"), QStringLiteral("03,05"), QStringLiteral("--yes")},
                 0,
                 {QStringLiteral("Arquivos Gerados com Sucesso!")},
                 [](Fault &f, const Outcome &) {
                     // The other program's table is taken out of the comparison. The rest must
                     // equal the snapshot, which proves the import wrote back the rows that were
                     // deleted above.
                     ASSERT_TRUE(f.lockHolderDone());
                     SiaiContents now = siaiContents(f.paths().siai);
                     // The other program's row is there beside the imported ones.
                     EXPECT_EQ(now.take(QStringLiteral("outro_programa")).size(), 1);
                     EXPECT_EQ(now, f.before().siai());
                 }});
    r.push_back(
        {"SIAI database locked by another writer past the wait",
         [](Fault &) { return QString(); },
         {},
         3,
         {QStringLiteral("está bloqueado por outro programa que o está alterando. A importação "
                         "esperou 2 segundos pela liberação e desistiu."),
          QStringLiteral("A importação do Anexo 05 para o Siai foi interrompida por um erro e "
                         "desfeita"),
          QStringLiteral("Arquivos gravados nesta geração: A420112.TXT, A210112.TXT, "
                         "DES0112S.TXT, REC0112S.TXT, DPF0112S.TXT, LIC0112.TXT, EMP0112.TXT, "
                         "SUP0112.TXT, OBRAS.TXT."),
          QStringLiteral("Nenhum anexo foi gravado no Siai."),
          QStringLiteral("Desfeito, o Siai continua com os valores que tinha: Anexo 05."),
          QStringLiteral("Não importados: Anexo 06.")},
         [](Fault &f, const Outcome &) {
             ASSERT_TRUE(f.lockHolderDone());
             SiaiContents now = siaiContents(f.paths().siai);
             EXPECT_EQ(now.take(QStringLiteral("outro_programa")).size(), 1);
             EXPECT_EQ(now, f.before().siai());
         },
         [](Fault &f) {
             QString why;
             // setUp does nothing here. The lock is taken when the first court file starts and
             // held for 4000 ms, longer than the 1500 ms import wait, so the import of Anexo 05
             // gives up and Anexo 06 is never tried.
             Saboteur ui(1, [&] { why = f.holdSiaiLock(4000); });
             Outcome o = runHere(f, ui, {5, 6}, 1500);
             // A lock holder that failed to start adds its reason to the text, so the failing text
             // check shows why.
             if (!why.isEmpty())
                 o.text += QStringLiteral("\n(lock holder: ") + why + u')';
             return o;
         }});

    // ---- the data
    r.push_back({"quotes, line breaks and long texts in the data",
                 awkwardText,
                 filesOnly,
                 1,
                 {QStringLiteral("Arquivos Gerados com Erro!")},
                 expectLayoutKept});

    // ---- a check that refuses after the run has written
    r.push_back(
        {"Anexo 16 refused after files and annexes were written",
         [](Fault &f) { return anexo16Refuses(f); },
         {QStringLiteral("--files"), QStringLiteral("DES,REC"), QStringLiteral("--annexes"),
          QStringLiteral("03,16,26"), QStringLiteral("--yes")},
         3,
         {QStringLiteral("Atualiza o Módulo do STN e gere o Anexo 02 da RGF!!!"),
          QStringLiteral("A geração foi interrompida.\n\nArquivos gravados nesta geração: "
                         "DES0312S.TXT, REC0312S.TXT.\nGravados no Siai: Anexo 03.\nDesfeito, o "
                         "Siai continua com os valores que tinha: Anexo 16.\nNão importados: "
                         "Anexo 26.")},
         [](Fault &f, const Outcome &) {
             // Anexo 16's table must be empty after the undo, Anexo 26 must be untouched, and the
             // DES file written before the refusal must stay. The row runs for bimester 3.
             const SiaiContents now = siaiContents(f.paths().siai);
             EXPECT_TRUE(now.value(QStringLiteral("TABANEXO16MOVIMENTO")).isEmpty());
             EXPECT_EQ(now.value(QStringLiteral("TABANEXO26EXTRATOS")),
                       f.before().siai().value(QStringLiteral("TABANEXO26EXTRATOS")));
             EXPECT_TRUE(QFile::exists(f.paths().out + QStringLiteral("DES0312S.TXT")));
         },
         {},
         {},
         QStringLiteral("3")});
    return r;
}

// Lets googletest print a Row parameter as its fault name instead of dumping its bytes.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.fault;
}

class FaultMatrix : public ::testing::TestWithParam<Row>
{
protected:
    // The template is built once for the whole suite, and each row works on its own copy through
    // Fault.
    static void SetUpTestSuite()
    {
        s_template = new FaultTemplate(QStringLiteral(QUORV8_EXECUTABLE));
    }
    static void TearDownTestSuite()
    {
        delete s_template;
        s_template = nullptr;
    }
    static FaultTemplate *s_template;
};

FaultTemplate *FaultMatrix::s_template = nullptr;

TEST_P(FaultMatrix, SaysWhatHappenedAndKeepsWhatTheUserHad)
{
    const Row &row = GetParam();
    Fault f(*s_template);
    const QString why = row.setUp(f);
    if (!why.isEmpty())
        GTEST_SKIP() << "this fault cannot be made here: " << why.toStdString();
    // An empty args list stands for the complete run, matching Row's field comment.
    const QStringList args = row.args.isEmpty() ? FaultTemplate::completeRun() : row.args;
    const Outcome o = row.run ? row.run(f) : f.cli(args, row.bimester);
    // Kept in the test report (--gtest_output=xml): the list of faults and
    // what the user is told about each.
    RecordProperty("exit_code", o.exitCode);
    RecordProperty("message", o.text.toStdString());
    EXPECT_EQ(o.exitCode, row.exitCode) << o.text.toStdString();
    for (const QString &text : row.says)
        EXPECT_TRUE(o.text.contains(text)) << "missing: " << text.toStdString() << "\n---\n"
                                           << o.text.toStdString();
    for (const QString &text : row.saysNot)
        EXPECT_FALSE(o.text.contains(text)) << "unexpected: " << text.toStdString() << "\n---\n"
                                            << o.text.toStdString();
    if (row.check)
        row.check(f, o);
}

// Builds the googletest name in CamelCase from the fault: any non-alphanumeric character starts a
// new capitalized word, and '-' becomes "Minus". Example: "statement amount -inf" gives
// "StatementAmountMinusInf". Without "Minus", "inf" and "-inf" would both give
// "StatementAmountInf", and the names would clash. The cast to unsigned char keeps isalnum and
// toupper defined for any byte.
std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name;
    bool upper = true;
    for (const char *c = info.param.fault; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else if (*c == '-') {
            name += "Minus";
            upper = true;
        } else {
            upper = true;
        }
    }
    return name;
}

// rows() is called once, when the suite is registered, and each Row becomes one parameterized
// test.
INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(rows()), rowName);

} // namespace
