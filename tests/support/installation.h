#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace quorv8::test {

// A small local-mode installation in a temporary folder: zuvo.ini, the
// court's revenue-code file and the accounting database of the year built
// from the schema and the tiny fixture (and, when asked, the previous
// year's, empty). The configuration override points at it while it lives.
class Installation {
public:
    struct Options {
        bool previousYear = true;
        bool revenueCodes = true;
        QString extraSql; // run on the current year's database after the fixture
    };
    Installation();
    explicit Installation(const Options &options);
    ~Installation();

    QString root() const;       // the temporary folder
    QString configFile() const; // its zuvo.ini
    QString databasePath(int year) const;
    QString outputFolder() const; // an empty folder for court files

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace quorv8::test
