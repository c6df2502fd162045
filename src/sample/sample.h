#pragma once

// A synthetic municipality and a complete local installation around it:
// configuration file, accounting databases of the year and the year before,
// the court's tables, the statement data files and a SIAI stand-in. Every
// test and the demonstration run on it.

#include <QDate>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace quorv8::sample
{

// Bad options or a failure while building. message() is Portuguese.
class SampleError : public std::runtime_error
{
public:
    explicit SampleError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct SampleOptions {
    QString dir;              // the installation's folder (created when missing)
    int year = 0;             // 0: the current year
    double scale = 1.0;       // 1: a small town (about 2 000 commitments a year)
    std::uint64_t seed = 1;   // same seed, same data
    int deductionScheme = 97; // 95 or 97
    int bimester = 0;         // 0: defaultBimester(year, today)
    QDate today;              // invalid: the system date (only for the defaults)
};

// The last complete bimester of `year` when it is the current year (1 when
// none is complete yet), 6 for a year that is over and 1 for a year to come.
int defaultBimester(int year, const QDate &today);

// Largest and smallest --scale accepted.
constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 200.0;

struct SampleResult {
    QString configFile;
    QString currentDatabase, previousDatabase; // local paths
    QString dataDir, tabdefDir, siaiFile;
    int year = 0, bimester = 0;
    QMap<QString, qint64> rows; // rows per table of the current year's database
    qint64 commitments = 0;     // DESPES rows with VADEM > 0, current year
};

using ProgressFn = std::function<void(const QString &)>;

// Builds the installation under options.dir. Refuses a folder that already
// holds a zuvo.ini. Throws SampleError with a message for the user.
SampleResult buildSampleInstallation(const SampleOptions &options, const ProgressFn &progress = {});

} // namespace quorv8::sample
