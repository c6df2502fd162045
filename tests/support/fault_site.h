#pragma once

// Installations for the fault tests. A template is built once: the tiny
// accounting fixture with the SIAI extras, the first bimester's statement
// files, the SIAI stand-in, and what a complete first run left there (the
// court files with their logs, the imported annexes): what the user had
// before the faulty run. Each case works on a copy of it.

#include "support/court_pairs.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace quorv8::test
{

// Every table of an SQLite file, its rows rendered as text and sorted.
using SiaiContents = QMap<QString, QStringList>;
SiaiContents siaiContents(const QString &path);

struct SitePaths {
    QString root; // ends without a separator
    QString ini;
    QString out;     // ends with '/'
    QString dataDir; // ends with '/'
    QString siai;
    QString database(int year) const;
};

// `quorv8 generate --config ini --bimester 1 --out out` followed by `more`.
QStringList generateArgs(const SitePaths &site, const QStringList &more,
                         const QString &bimester = QStringLiteral("1"));

class FaultTemplate
{
public:
    // Runs the first run with the given quorv8 executable. Throws
    // std::runtime_error when the template cannot be built.
    explicit FaultTemplate(const QString &executable);
    ~FaultTemplate();

    const SitePaths &paths() const { return m_paths; }
    // What the complete first run left.
    const FolderFiles &outFiles() const { return m_out; }
    const SiaiContents &siai() const { return m_siai; }
    // Arguments of that run, after the configuration, bimester and folder.
    static QStringList completeRun();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    SitePaths m_paths;
    FolderFiles m_out;
    SiaiContents m_siai;
};

// A copy of the template in a temporary folder of its own, its
// configuration pointing at the copy.
class SiteCopy
{
public:
    explicit SiteCopy(const FaultTemplate &from);
    ~SiteCopy();
    const SitePaths &paths() const { return m_paths; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    SitePaths m_paths;
};

} // namespace quorv8::test
