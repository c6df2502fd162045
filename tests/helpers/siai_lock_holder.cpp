// Another program writing to the SIAI database: takes its write lock, writes
// one row, says "locked" on standard output, keeps the lock for the given
// milliseconds (or until standard input closes when none is given), then
// commits and says "released".
//
//     siai_lock_holder FILE [MILLISECONDS]

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: siai_lock_holder FILE [MILLISECONDS]\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(args.at(1));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    auto run = [&q](const char *sql) {
        if (!q.exec(QString::fromLatin1(sql))) {
            std::fprintf(stderr, "%s: %s\n", sql, qPrintable(q.lastError().text()));
            std::exit(1);
        }
    };
    run("CREATE TABLE IF NOT EXISTS outro_programa (quando TEXT)");
    run("BEGIN IMMEDIATE");
    run("INSERT INTO outro_programa VALUES (datetime('now'))");
    std::printf("locked\n");
    std::fflush(stdout);
    if (args.size() > 2) {
        QThread::msleep(args.at(2).toULong());
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    }
    run("COMMIT");
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
