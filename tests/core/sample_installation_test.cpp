// The sample installation: built at a tiny scale, then checked the way the
// rest of the program will use it: the SQL of the court files and imports
// runs on it and finds rows, the statement data files carry the fields the
// importers read and agree with the databases, and the same seed gives the
// same data.

#include "core/data/memtable.h"
#include "core/data/xml_data_file.h"
#include "core/db/firebird.h"
#include "core/shell/conexoes.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"
#include "sample/sample.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

// Messages of failed checks name Qt texts.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}

using namespace quorv8;
using quorv8::sample::SampleOptions;

namespace
{

constexpr int kYear = 2012;

// Pairs the installation's temporary directory with the builder's result, so the directory lives
// exactly as long as the Built value that owns it.
struct Built {
    // Held through unique_ptr so a Built can be returned from build() and moved into the fixture's
    // heap copy without copying the directory object.
    std::unique_ptr<QTemporaryDir> dir;
    sample::SampleResult result;
};

// Builds an installation for year kYear at scale 0.05, inside a fresh temporary directory. The
// caller chooses the seed, the deduction scheme and the bimester.
// SameSeedSameDataOtherSeedOtherData expects two builds with equal arguments to give byte-equal
// data.
Built build(std::uint64_t seed, int scheme, int bimester)
{
    Built b;
    // makeTempDir hands back a raw pointer, and Built takes ownership of it here.
    b.dir.reset(test::makeTempDir());
    SampleOptions o;
    // Every path the builder writes, and every database file opened later, passes through this
    // accented folder name, which is why SetUpTestSuite sets the process locale first.
    o.dir = b.dir->filePath(QStringLiteral("instalação"));
    o.year = kYear;
    // The tests below still demand minimum row counts, such as more than 20 commitment groups per
    // bimester, so a smaller scale can make them fail.
    o.scale = 0.05;
    o.seed = seed;
    o.deductionScheme = scheme;
    o.bimester = bimester;
    b.result = sample::buildSampleInstallation(o);
    return b;
}

// SQL text put together from pieces, with a parameter wherever the program
// splices a value in.
struct Sql {
    QString text;
    QVariantList params;
    // Appends raw text and returns *this, so pieces chain and `s.bind(x) << "..."` carries on
    // after a placeholder; text added here is spliced in unquoted, as digest does with table
    // names.
    Sql &operator<<(const QString &piece)
    {
        text += piece;
        return *this;
    }
    // Appends one positional "?" and records the value at the same index, so params[i] always
    // matches the i-th placeholder; bind(first) << "," followed by bind(last) gives "?,?" with
    // params {first, last}.
    Sql &bind(const QVariant &v)
    {
        text += QStringLiteral("?");
        params << v;
        return *this;
    }
};

// Holds a fully read result set: the column names as the statement reports them and every row's
// values by position.
struct Rows {
    QStringList columns;
    QList<QList<db::Value>> rows;
    // Uses a case-insensitive linear search because Firebird reports unquoted aliases in upper
    // case, so "SUBFUNCAO" finds the alias written as subfuncao. Returns -1 when no column
    // matches.
    int column(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Looks the column up by name on every call, and the row index must lie within rows.
    db::Value at(int row, const QString &name) const { return rows.at(row).at(column(name)); }
};

// Prepares sql.text on c and executes it with params bound in order. It then reads the column
// names once, and the values of every row until next() returns false, keeping the whole result in
// memory.
Rows run(db::Connection &c, const Sql &sql)
{
    db::Statement st(c, sql.text);
    st.execute(sql.params);
    Rows r;
    for (int i = 0; i < st.columnCount(); ++i)
        r.columns << st.columnName(i);
    while (st.next()) {
        QList<db::Value> row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        r.rows << row;
    }
    return r;
}

// Every user table, every column, in a fixed order.
QByteArray digest(db::Connection &c)
{
    // Each table contributes its name and then every value of every row as text, each value ended
    // by 0x1F so that adjacent values cannot merge ("1","23" differs from "12","3"); NULL is
    // hashed as "<null>" to tell it from an empty string.
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Skips system relations (nonzero flag) and views (those with BLR), and sorts by name so the
    // hashing order does not depend on catalog order.
    const Rows tables =
        run(c, Sql() << "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                        "ORDER BY 1");
    for (const auto &t : tables.rows) {
        const QString table = t.at(0).toString();
        // The table name comes from the catalog query above and is spliced in as a quoted literal;
        // the columns come back in their declared position order.
        const Rows cols =
            run(c, Sql() << "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                            "RDB$RELATION_NAME = "
                         << "'" + table + "' ORDER BY RDB$FIELD_POSITION");
        QStringList names, order;
        for (int i = 0; i < cols.rows.size(); ++i) {
            names << cols.rows[i].at(0).toString();
            // Collects 1..n so the data query ends in ORDER BY 1,2,...,n; a three-column table is
            // sorted by "ORDER BY 1,2,3", which gives a row order independent of storage order.
            order << QString::number(i + 1);
        }
        const Rows data = run(c, Sql() << "SELECT " + names.join(',') + " FROM " + table +
                                              " ORDER BY " + order.join(','));
        // Hashing the name before the rows lets an empty table still change the digest.
        h.addData(table.toUtf8());
        for (const auto &row : data.rows)
            for (const db::Value &v : row)
                h.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8() + '\x1f');
    }
    // Hex output lets two digests compare and print as plain text in check messages.
    return h.result().toHex();
}

// Hashes the name and then the contents of each XML file in dir, taking the files in name order; a
// file that fails to open adds nothing to the hash, not even its name.
QByteArray filesDigest(const QString &dir)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &name : QDir(dir).entryList({"*.XML"}, QDir::Files, QDir::Name)) {
        QFile f(QDir(dir).filePath(name));
        if (f.open(QIODevice::ReadOnly)) {
            h.addData(name.toUtf8());
            h.addData(f.readAll());
        }
    }
    return h.result().toHex();
}

// Opens the accounting database at path with accountingParams. The caller owns the returned
// connection: the fixture deletes its two in TearDownTestSuite, and the tests wrap theirs in
// unique_ptr.
db::Connection *open(const QString &path)
{
    auto *c = new db::Connection;
    c->open(accountingParams(path));
    return c;
}

// Builds one installation (seed 7, scheme 97, bimester 1) for the whole suite and opens its
// current and previous databases. Every test reads these shared statics, so none may change their
// data: SameSeedSameDataOtherSeedOtherData compares s_db against a fresh build with the same seed.
class SampleInstallation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // As the program does at start: file names with accents reach the
        // database engine through the process locale.
        setlocale(LC_ALL, "");
        // The build must come first, because both opens below read paths from its result.
        s_main = new Built(build(7, 97, 1));
        s_db = open(s_main->result.currentDatabase);
        s_prev = open(s_main->result.previousDatabase);
    }
    // The connections are deleted before the Built, so they close before the installation's
    // directory goes away.
    static void TearDownTestSuite()
    {
        delete s_db;
        delete s_prev;
        delete s_main;
    }

    static inline Built *s_main = nullptr;
    static inline db::Connection *s_db = nullptr;
    static inline db::Connection *s_prev = nullptr;

    // Gives a date in kYear with the day first, so d(29, 2) is 29 February 2012, a valid date
    // because 2012 is a leap year.
    static QDate d(int day, int month) { return QDate(kYear, month, day); }
};

TEST_F(SampleInstallation, ConfigurationLeadsToEveryDirectoryAndBothDatabases)
{
    const sample::SampleResult &r = s_main->result;
    ASSERT_TRUE(QFileInfo(r.configFile).isFile());
    // The Configuration calls are static, so the earlier override is saved here and put back
    // below; only EXPECT checks run between the two, so a failure cannot skip the restore.
    const QString saved = Configuration::overrideFilePath();
    Configuration::setFilePath(r.configFile);
    EXPECT_EQ(configuredYear(), kYear);
    EXPECT_FALSE(isServerMode());
    // Each directory code must resolve to an existing folder, and a failure names the code it
    // concerns.
    for (const char *code : {"D", "B", "BA", "TD"})
        EXPECT_TRUE(QFileInfo(localPath(RetornaDiretorio(code))).isDir()) << code;
    EXPECT_TRUE(QFileInfo(locateConexao().clientName).isFile());
    EXPECT_TRUE(QFileInfo(locateConexaoAnt().clientName).isFile());
    // The current connection's file must be the very file the builder reports, and the two names
    // must end with the current year (2012) and the year before (2011).
    EXPECT_EQ(locateConexao().clientName, r.currentDatabase);
    EXPECT_TRUE(locateConexao().name.endsWith("ZUVO2012.FDB"));
    EXPECT_TRUE(locateConexaoAnt().name.endsWith("ZUVO2011.FDB"));
    EXPECT_TRUE(Configuration::zuvo("Caminho_Base_Dados").contains("ZUVO_8"));
    // The SIAI path sits under the year and the CNPJ of CADCLI.
    const QString cgc = db::queryValue(*s_db, "SELECT CGC FROM CADCLI").toString();
    const QString siai = Configuration::siaiPath("2012", cgc);
    // fromNativeSeparators makes the comparison independent of the separator style siaiPath
    // returns.
    EXPECT_EQ(QDir::fromNativeSeparators(siai), r.siaiFile);
    EXPECT_TRUE(QFileInfo(localPath(siai)).isFile());
    Configuration::setFilePath(saved);
    // These two table checks read the builder's result directly and need no configuration, so they
    // run after the restore.
    EXPECT_TRUE(QFileInfo(QDir(r.tabdefDir).filePath("CODRE_QUORV.XML")).isFile());
    EXPECT_TRUE(QFileInfo(QDir(r.tabdefDir).filePath("QUORV_REC2009.XML")).isFile());
}

TEST_F(SampleInstallation, RunPreconditionsHold)
{
    // The run refuses payables of earlier years without classification and
    // payments without a split over commitments.
    for (const char *column : {"A.CFPRO_ANT", "A.CATEC_ANT"}) {
        // The column is spliced in as text rather than bound, since it is an identifier; a single
        // payable with a BALCO starting 3211 and a NULL in that column would make the run refuse.
        const Rows r =
            run(*s_db, Sql() << "SELECT A.* FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND "
                             << column << " IS NULL ");
        EXPECT_TRUE(r.rows.isEmpty()) << column;
    }
    // Without at least one such payable the loop above would pass on an empty set.
    EXPECT_GT(db::queryValue(
                  *s_db, "SELECT COUNT(*) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                         "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211'")
                  .toInt(),
              0);
    // The cutoff grows from 1 to 12. Month 12 alone covers the whole year, but the earlier cutoffs
    // report the first month in which an order with COMP='S' lacks a RATEIO_PAGAMENTO row.
    for (int month = 1; month <= 12; ++month) {
        const Rows r = run(
            *s_db, Sql() << "SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON "
                            "RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND "
                            "EXTRACT(MONTH FROM ORDPAG.DTPAG) <= "
                         << QString::number(month) << " AND EXTRACT(YEAR FROM ORDPAG.DTPAG)=2012");
        EXPECT_TRUE(r.rows.isEmpty()) << month;
    }
    // Court codes for every entity and every fund but the one left without.
    EXPECT_EQ(
        db::queryValue(*s_db, "SELECT COUNT(*) FROM TABEMPRESA WHERE COALESCE(COD_TCE, '') = ''")
            .toInt(),
        0);
    // Exactly one fund is left without a court code.
    EXPECT_EQ(
        db::queryValue(*s_db, "SELECT COUNT(*) FROM CADFUNDO WHERE COALESCE(COD_TCE, '') = ''")
            .toInt(),
        1);
    // There must be exactly one entity of TIPO 1, and entity 2 must have TIPO 2, which the
    // personnel query later excludes.
    EXPECT_EQ(db::queryValue(*s_db, "SELECT COUNT(*) FROM TABEMPRESA WHERE TIPO = 1").toInt(), 1);
    EXPECT_EQ(db::queryValue(*s_db, "SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = 2").toInt(), 2);
    // MEXER holds the year as text, and the old payables query compares the years of VIEWLIQ dates
    // against it.
    EXPECT_EQ(db::queryValue(*s_db, "SELECT MEXER FROM CADCLI").toString(), "2012");
}

TEST_F(SampleInstallation, EveryKindOfDocumentInEveryMonth)
{
    // The values are trimmed so that padded TPEM values compare equal to the two-letter codes
    // below.
    const Rows kinds = run(*s_db, Sql() << "SELECT DISTINCT TPEM FROM DESPES");
    QStringList found;
    for (const auto &r : kinds.rows)
        found << r.at(0).toString().trimmed();
    for (const char *t : {"OR", "ES", "GL", "AD", "FM", "FO", "AN", "DA", "RD"})
        EXPECT_TRUE(found.contains(t)) << t;
    // Every month of 2012 needs positive commitments, revenue entries, payment splits and ORDCAI
    // rows; the month is bound as a parameter.
    for (int month = 1; month <= 12; ++month) {
        const QVariantList p{month};
        EXPECT_GT(
            db::queryValue(*s_db,
                           "SELECT COUNT(*) FROM DESPES WHERE VADEM > 0 AND "
                           "EXTRACT(MONTH FROM DATAE) = ? AND EXTRACT(YEAR FROM DATAE) = 2012",
                           p)
                .toInt(),
            0)
            << month;
        EXPECT_GT(db::queryValue(
                      *s_db, "SELECT COUNT(*) FROM RECEIT WHERE EXTRACT(MONTH FROM DTLAN) = ?", p)
                      .toInt(),
                  0)
            << month;
        EXPECT_GT(db::queryValue(
                      *s_db,
                      "SELECT COUNT(*) FROM RATEIO_PAGAMENTO WHERE EXTRACT(MONTH FROM DTLAN) = ?",
                      p)
                      .toInt(),
                  0)
            << month;
        EXPECT_GT(db::queryValue(
                      *s_db, "SELECT COUNT(*) FROM ORDCAI WHERE EXTRACT(MONTH FROM DTLAN) = ?", p)
                      .toInt(),
                  0)
            << month;
    }
    // Bimester b covers months 2b-1 and 2b; b = 3 binds 5 and 6.
    for (int b = 1; b <= 6; ++b) {
        const QVariantList p{2 * b - 1, 2 * b};
        const char *checks[] = {
            "SELECT COUNT(*) FROM CADLIC WHERE EXTRACT(MONTH FROM DATAE) IN (?, ?)",
            "SELECT COUNT(*) FROM CONTRATOS WHERE EXTRACT(MONTH FROM DTASSI) IN (?, ?)",
            "SELECT COUNT(*) FROM CADCONV WHERE EXTRACT(MONTH FROM DATA) IN (?, ?)",
            "SELECT COUNT(*) FROM DESPES WHERE TPEM = 'AD' AND EXTRACT(MONTH FROM DATAE) IN (?, ?)",
            "SELECT COUNT(*) FROM QUORV_OBRA WHERE CAST(MES AS INTEGER) IN (?, ?)",
        };
        for (const char *sql : checks)
            EXPECT_GT(db::queryValue(*s_db, sql, p).toInt(), 0) << sql << " bimester " << b;
    }
    // Suppliers with wrong or missing documents, names with accents and apostrophes.
    EXPECT_GT(db::queryValue(*s_db, "SELECT COUNT(*) FROM DESFOR WHERE INSMF IS NULL").toInt(), 0);
    EXPECT_GT(db::queryValue(*s_db, "SELECT COUNT(*) FROM DESFOR WHERE NOME LIKE '%''%'").toInt(),
              0);
    EXPECT_GT(db::queryValue(
                  *s_db, "SELECT COUNT(*) FROM TABEMPRESA WHERE NOME LIKE '%Â%' OR NOME LIKE '%Ç%' "
                         "OR NOME LIKE '%Á%' OR NOME LIKE '%É%' OR NOME LIKE '%Ã%'")
                  .toInt(),
              0);
    EXPECT_GT(
        db::queryValue(*s_db, "SELECT COUNT(*) FROM RATEIO_PAGAMENTO WHERE VALOR < 0").toInt(), 0);
    EXPECT_GT(db::queryValue(*s_db, "SELECT COUNT(*) FROM ORDPAG WHERE CHEQN IS NOT NULL").toInt(),
              0);
    EXPECT_GT(db::queryValue(*s_db, "SELECT COUNT(*) FROM ORDPAG WHERE COMP = 'N'").toInt(), 0);
    // Several commitments paid by one order.
    EXPECT_GT(db::queryValue(
                  *s_db, "SELECT COUNT(*) FROM (SELECT ORDPG FROM RATEIO_PAGAMENTO WHERE VALOR > 0 "
                         "GROUP BY ORDPG HAVING COUNT(DISTINCT PKEMP) > 1)")
                  .toInt(),
              0);
    EXPECT_GT(db::queryValue(*s_db, "SELECT COUNT(*) FROM RECTAB WHERE COD_TCE IS NULL").toInt(),
              0);
    // Mapped revenue codes must outnumber unmapped ones more than fivefold: 3 unmapped rows need
    // at least 16 mapped ones.
    EXPECT_GT(
        db::queryValue(*s_db, "SELECT COUNT(*) FROM RECTAB WHERE COD_TCE IS NOT NULL").toInt(),
        db::queryValue(*s_db, "SELECT COUNT(*) FROM RECTAB WHERE COD_TCE IS NULL").toInt() * 5);
    EXPECT_GT(db::queryValue(*s_prev, "SELECT COUNT(*) FROM RECEIT").toInt(), 0);
}

TEST_F(SampleInstallation, StoredSelectionsReturnRows)
{
    // The literals are in day.month.year form and span the first bimester, up to 29 February; each
    // procedure must give more than 10 rows.
    for (const char *sql : {"SELECT * FROM RECEITA_NIVEL('01.01.2012','29.02.2012')",
                            "SELECT * FROM DESPESA_NIVEL('01.01.2012','29.02.2012')"}) {
        const Rows r = run(*s_db, Sql() << sql);
        EXPECT_GT(r.rows.size(), 10) << sql;
    }
    const Rows r =
        run(*s_db,
            Sql() << "SELECT SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('01.01.2012','29.02.2012')");
    // A positive sum keeps the equality below from passing as 0 = 0.
    EXPECT_GT(r.rows[0][0].toDecimal().toDouble(), 0);
    EXPECT_EQ(r.rows[0][0].toDecimal(),
              r.rows[0][1].toDecimal()); // first bimester: month = year to date
}

// Part of the revenue file's query, both deduction schemes.
Sql revenueQuery(int scheme, bool entity)
{
    // These are the first bimester's bounds; 29 February exists because kYear is a leap year.
    const QDate first(kYear, 1, 1), last(kYear, 2, 29);
    // When entity is set, F appends a filter on alias.EMPRESA bound to 1; otherwise it adds
    // nothing and the query spans all entities. It is called three times in either scheme, so
    // entity adds three parameters.
    auto F = [&](Sql &s, const QString &alias) {
        if (entity) {
            s << " AND " + alias + ".EMPRESA = ";
            s.bind(1) << " ";
        }
    };
    Sql s;
    s << "SELECT CAST(C.COD_TCE AS VARCHAR(18)) AS RECEITA, B.foncodigo, "
         "CAST(SUM(A.ORCADA_INICIAL) AS "
         "NUMERIC(18,2)) AS PREV_INICIAL, CAST(SUM(A.ORCADA_ATUAL) AS NUMERIC(18,2)) AS "
         "PREV_ATUAL, "
         "CAST(SUM(A.MES) AS NUMERIC(18,2)) AS REALIZ_BIM, CAST(SUM(A.ATUAL) AS NUMERIC(18,2)) AS "
         "REALIZ_EXERC FROM RECEITA_NIVEL (";
    // Parameters must be bound strictly in text order, because each bind() both writes its "?" and
    // appends its value.
    s.bind(first) << ",";
    s.bind(last) << ") A "
                 << "INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                 << "INNER JOIN RECTAB C ON C.CODRE = B.CODRE "
                 << "WHERE (B.EXTRA = 'N') ";
    F(s, "B");
    // In scheme 95 the revenue part drops codes starting 95, and deductions come from RECEIT
    // through fichadeduz and RECORC_DEDUCOES. Both budget columns are the deduction's VALOR, and
    // the year to date comes from a correlated subquery up to last.
    if (scheme == 95) {
        s << "AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '95' "
          << "GROUP BY C.COD_TCE, B.foncodigo "
          << "UNION ALL "
          << "SELECT "
          << "CAST(C.COD_TCE AS VARCHAR(18))  AS RECEITA, "
          << "B.foncodigo, "
          << "CAST(SUM(C.VALOR) AS NUMERIC(18,2)) AS PREV_INICIAL, "
          << "CAST(SUM(C.VALOR) AS NUMERIC(18,2)) AS ORCADA_ATUAL, "
          << "CAST(SUM(A.VAREC) AS NUMERIC(18,2)) AS REALIZA_BIM, "
          << "(SELECT "
          << "CAST(SUM(Z.VAREC) AS NUMERIC(18,2)) "
          << "FROM RECEIT Z "
          << "INNER JOIN RECDIS Y ON Y.FICHA = Z.fichadeduz "
          << "LEFT JOIN RECORC_DEDUCOES W ON W.codre = Y.codre "
          << "WHERE Z.DTLAN <= ";
        s.bind(last) << " ";
        F(s, "Y");
        s << "AND W.cod_tce = C.COD_TCE) AS REALIZ_EXERC "
          << "FROM RECEIT A "
          << "INNER JOIN RECDIS B ON B.FICHA = A.fichadeduz "
          << "LEFT JOIN RECORC_DEDUCOES C ON C.codre = B.codre "
          << "WHERE EXTRACT(MONTH FROM A.DTLAN) IN (";
        // Months 1 and 2 are the bimester.
        s.bind(1) << ",";
        s.bind(2) << ") ";
        F(s, "B");
        s << "GROUP BY C.COD_TCE, B.foncodigo ";
    } else {
        s << "AND SUBSTRING(B.CODRE FROM 1 FOR 2) <> '97' "
          << "GROUP BY C.COD_TCE, B.foncodigo "
          << "UNION ALL "
          << "SELECT "
          << "CAST(B.COD_TCE AS VARCHAR(18))  AS RECEITA, "
          << "B.foncodigo, "
          << "CAST(SUM(B.TOTOR) AS NUMERIC(18,2)) AS PREV_INICIAL, "
          << "CAST(SUM(B.TOTOR) AS NUMERIC(18,2)) + "
          << "(SELECT COALESCE(SUM(Z.VALOR),0) FROM RECALP Z "
          << " INNER JOIN RECDIS Y ON Y.FICHA= Z.FICHA "
          << " WHERE Y.COD_TCE = B.COD_TCE AND Y.FONCODIGO = B.FONCODIGO "
          << " AND EXTRACT(MONTH FROM Z.DTLAN) <= ";
        // 2 is the bimester's last month, the cutoff for RECALP amounts.
        s.bind(2) << ") AS ORCADA_ATUAL, "
                  << " CAST(SUM(A.VAREC) AS NUMERIC(18,2)) AS REALIZA_BIM, "
                  << "(SELECT CAST(SUM(Z.VAREC) AS NUMERIC(18,2)) "
                  << "FROM RECEIT Z "
                  << "INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA "
                  << "WHERE Z.DTLAN <= ";
        s.bind(last) << " ";
        F(s, "Y");
        s << "AND Y.cod_tce = B.COD_TCE) AS REALIZ_EXERC "
          << "FROM RECEIT A "
          << "INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
          << "WHERE B.CODRE LIKE '97%' AND EXTRACT(MONTH FROM A.DTLAN) IN (";
        s.bind(1) << ",";
        s.bind(2) << ") ";
        F(s, "B");
        s << "AND B.cod_tce IS NOT NULL "
          << "GROUP BY B.COD_TCE, B.foncodigo ";
    }
    return s;
}

TEST_F(SampleInstallation, RevenueFileQueryFindsRevenueAndDeductionsInBothSchemes)
{
    struct Case {
        int scheme;
        bool entity;
    };
    // A second installation with the same seed but scheme 95; the scheme 97 cases reuse the
    // fixture's database.
    const Built scheme95 = build(7, 95, 1);
    for (const Case &k : {Case{97, false}, Case{97, true}, Case{95, false}, Case{95, true}}) {
        std::unique_ptr<db::Connection> c(open(k.scheme == 95 ? scheme95.result.currentDatabase
                                                              : s_main->result.currentDatabase));
        // The first distinct two-character prefix of codre_ref must equal the scheme, which shows
        // the right database was opened.
        ASSERT_EQ(db::queryValue(
                      *c, "select distinct SUBSTRING(A.codre_ref FROM 1 FOR 2) AS \"REC\" from "
                          "recorc_deducoes a order by codre")
                      .toString(),
                  QString::number(k.scheme));
        const Rows r = run(*c, revenueQuery(k.scheme, k.entity));
        ASSERT_GT(r.rows.size(), 5) << k.scheme;
        int deductions = 0, revenue = 0, unmapped = 0;
        // Rows are sorted by RECEITA: an empty code counts as unmapped, a code starting with '9'
        // is a deduction, and any other code counts as revenue only when its bimester amount is
        // positive.
        for (int i = 0; i < r.rows.size(); ++i) {
            const QString code = r.at(i, "RECEITA").toString();
            if (code.isEmpty())
                ++unmapped;
            else if (code.startsWith('9')) {
                ++deductions;
                // deductions are booked negative, and the year to date
                // covers the bimester
                EXPECT_LT(r.at(i, "REALIZ_BIM").toDecimal().toDouble(), 0) << code;
                // The 0.001 allows for NUMERIC(18,2) values turned to double. A bimester of
                // -120.50 and a year to date of -120.50 pass, since -120.50 <= -120.499.
                EXPECT_LE(r.at(i, "REALIZ_EXERC").toDecimal().toDouble(),
                          r.at(i, "REALIZ_BIM").toDecimal().toDouble() + 0.001)
                    << code;
            } else if (r.at(i, "REALIZ_BIM").toDecimal().toDouble() > 0)
                ++revenue;
        }
        EXPECT_GT(revenue, 5) << k.scheme;
        EXPECT_GT(deductions, 2) << k.scheme;
        EXPECT_GT(unmapped, 0) << k.scheme; // codes still without a court code
    }
}

TEST_F(SampleInstallation, ExpenseFileQueriesFindClassificationsAmountsAndOldPayables)
{
    // Step 2: the classification list, consolidated.
    Sql cls;
    cls << "SELECT  CAST(SUBSTRING(COALESCE(B.CATEC,'0.0.00.00') FROM 1 FOR 9) AS VARCHAR(9)) AS "
           "CATEC, "
           "B.foncodigo AS FONTERECURSO, B.codlo, B.funcao, B.subfuncao, B.programa, B.projativ "
           "FROM "
           "DESDIS B WHERE B.EXTRA = 'N' "
        << "UNION "
        << "SELECT "
        << "CAST(COALESCE(SUBSTRING(A.CATEC_ANT FROM 1 FOR 9),'0.0.00.00') AS VARCHAR(9)) AS "
           "CATEC, "
        << "coalesce(a.FRC,B.foncodigo) AS FONTERECURSO, "
        << "A.codlo_ant AS CODLO, "
        << "CAST(SUBSTRING(A.cfpro_ant FROM 1 FOR 2) AS VARCHAR(2)) AS FUNCAO, "
        << "CAST(SUBSTRING(A.cfpro_ant FROM 4 FOR 3) AS VARCHAR(3)) AS subfuncao, "
        << "CAST(SUBSTRING(A.cfpro_ant FROM 8 FOR 4) AS VARCHAR(4)) AS PROGRAMA, "
        << "CAST(SUBSTRING(A.cfpro_ant FROM 13 FOR 4) AS VARCHAR(4)) AS PROJATIV "
        << "FROM DESPES A "
        << "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
        << "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' "
        << "AND B.EXTRA = 'S' "
        << "ORDER BY 1";
    const Rows classes = run(*s_db, cls);
    // The list must hold more than 20 classifications, so the counts below rest on many of them.
    ASSERT_GT(classes.rows.size(), 20);

    // These count the classifications with any commitment in the year and those with any
    // unprocessed earlier-year payable.
    int withCommitments = 0, withPayables = 0;
    for (int i = 0; i < classes.rows.size(); ++i) {
        const QString catec = classes.at(i, "CATEC").toString(),
                      fonte = classes.at(i, "FONTERECURSO").toString(),
                      codlo = classes.at(i, "CODLO").toString(),
                      funcao = classes.at(i, "FUNCAO").toString(),
                      subfuncao = classes.at(i, "SUBFUNCAO").toString(),
                      programa = classes.at(i, "PROGRAMA").toString(),
                      projativ = classes.at(i, "PROJATIV").toString();
        // Step 7.1: the amounts of the classification.
        Sql amounts;
        amounts
            << "SELECT CAST(SUM(A.DOTAC) AS numeric(18,2)) AS DOT_INICIAL, CAST(SUM(A.DOTAC) + "
               "SUM(A.ALTDO)  "
               "AS numeric(18,2)) AS DOT_ATUAL, CAST(SUM(A.EMPMES) AS numeric(18,2)) AS EMP_BIM, "
               "CAST(SUM(A.EMPATUAL) AS numeric(18,2)) AS EMP_EXERC, CAST(SUM(A.LIQMES) AS "
               "numeric(18,2)) AS LIQ_BIM, CAST(SUM(A.LIQATUAL) AS numeric(18,2)) AS LIQ_EXERC "
               "FROM "
               "DESPESA_NIVEL(";
        // DESPESA_NIVEL is read over the first bimester, and each of the seven classification
        // values is bound as an equality filter; a NULL value never compares equal, so that
        // classification matches nothing.
        amounts.bind(d(1, 1)) << ",";
        amounts.bind(d(29, 2)) << " ) A "
                               << "INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                               << "AND B.EXTRA = 'N' "
                               << "AND SUBSTRING(A.CATEC FROM 1 FOR 9) = ";
        amounts.bind(catec) << " AND B.foncodigo = ";
        amounts.bind(fonte) << " AND B.CODLO = ";
        amounts.bind(codlo) << " AND B.FUNCAO = ";
        amounts.bind(funcao) << " AND B.SUBFUNCAO = ";
        amounts.bind(subfuncao) << " AND B.PROGRAMA = ";
        amounts.bind(programa) << " AND B.PROJATIV = ";
        amounts.bind(projativ) << " ";
        const Rows a = run(*s_db, amounts);
        // An aggregate without GROUP BY returns exactly one row even when nothing matches.
        ASSERT_EQ(a.rows.size(), 1);
        if (a.at(0, "EMP_EXERC").toDecimal().toDouble() > 0)
            ++withCommitments;

        // Step 7.4: unprocessed payables of earlier years.
        Sql rp;
        // Sums the VADEM of earlier-year payables for this classification, leaving out those whose
        // PKEMP appears in VIEWLIQ with a year before MEXER. Each field falls back from its _ANT
        // column to DESDIS when NULL, and COALESCE gives 0 when nothing matches.
        rp << "SELECT CAST(COALESCE(SUM(Z.VADEM),0) AS NUMERIC(18,2)) as rpnproc FROM DESPES Z "
              "INNER JOIN DESDIS "
              "H ON H.FICHA = Z.FICHA WHERE Z.PKEMP NOT IN (SELECT VIEWLIQ.PKEMP FROM VIEWLIQ      "
              "            "
              "     INNER JOIN DESPES DES ON DES.PKEMP = VIEWLIQ.PKEMP                       INNER "
              "JOIN "
              "DESDIS G ON G.FICHA = DES.FICHA                       WHERE SUBSTRING(DES.CATEC_ANT "
              "FROM 1 "
              "FOR 9) = ";
        // catec is bound twice: once inside the NOT IN subquery and once in the outer filter.
        rp.bind(catec)
            << " "
            << "                      AND SUBSTRING(G.BALCO FROM 1 FOR 4) = '3211' "
            << "                      AND EXTRACT(YEAR FROM VIEWLIQ.DATAE) < (SELECT CADCLI.MEXER "
               "FROM CADCLI)) "
            << "AND SUBSTRING(H.BALCO FROM 1 FOR 4) = '3211' "
            << "AND SUBSTRING(Z.CATEC_ANT FROM 1 FOR 9) =";
        rp.bind(catec) << " AND COALESCE(Z.FRC, H.foncodigo) = ";
        rp.bind(fonte) << " AND COALESCE(Z.codlo_ant, H.CODLO) = ";
        rp.bind(codlo) << " AND COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 1 FOR 2) AS VARCHAR(2)), "
                          "H.FUNCAO) = ";
        rp.bind(funcao) << " AND COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 4 FOR 3) AS VARCHAR(3)), "
                           "H.SUBFUNCAO) = ";
        rp.bind(subfuncao) << " AND COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 8 FOR 4) AS "
                              "VARCHAR(4)), H.PROGRAMA) = ";
        rp.bind(programa) << " AND COALESCE(CAST(SUBSTRING(Z.cfpro_ant FROM 13 FOR 4) AS "
                             "VARCHAR(4)), H.PROJATIV) = ";
        rp.bind(projativ) << " ";
        const Rows p = run(*s_db, rp);
        ASSERT_EQ(p.rows.size(), 1);
        if (p.at(0, "RPNPROC").toDecimal().toDouble() > 0)
            ++withPayables;
    }
    EXPECT_GT(withCommitments, 10);
    EXPECT_GT(withPayables, 0);
}

TEST_F(SampleInstallation, CommitmentsQueryListsTheBimesterWithBiddingsAndFundeb)
{
    // Runs one query per bimester, binding the months 2b-1 and 2b and the year kYear in that
    // order.
    for (int b = 1; b <= 6; ++b) {
        Sql s;
        // TPEM becomes one letter, CODTIP '01' becomes '0', '02' becomes '1' and others '3', and
        // FM gives FUNDEF '60' and FO gives '40'. CADLIC is joined on NUMLIC with a leading '0',
        // so a NUMLIC of '12' joins '012'.
        s << "SELECT A.NEMPG AS EMPENHO,A.PKEMP, COALESCE(A.PROC,NEMPG) AS PROCESSO,CASE WHEN "
             "A.TPEM = 'OR' THEN "
             "'O' WHEN A.TPEM = 'ES' THEN 'E' WHEN A.TPEM = 'GL' THEN 'G' ELSE 'O' END AS "
             "TIPOEMPENHO,LIC.NUMPRO "
             "AS PROC_LICIT,B.CATEGORIA||B.GRUPO||B.MODALIDADE||B.ELEMENTO AS "
             "ELEMENTO_DESPESA,B.FONCODIGO AS "
             "FONTE_REC,CASE WHEN D.CODTIP = '01' THEN '0' WHEN D.CODTIP = '02' THEN '1' WHEN "
             "D.CODTIP <> '01' "
             "AND D.CODTIP <> '02' THEN '3' END AS TIPOFOR,COALESCE(D.INSMF,'00000000000000') AS "
             "N_DOCUMENTO,D.NOME AS NOME_CREDOR,A.DATAE AS DATA_EMP,SUM(A.VADEM) AS VALOR_EMP,CASE "
             "WHEN A.TPEM "
             "= 'FM' THEN '60' WHEN A.TPEM = 'FO' THEN '40' ELSE '00' END AS FUNDEF,CAST('00' AS "
             "VARCHAR(2)) AS "
             "ROYALTIES,B.PODER||'0'||B.ORGAO AS CLASS_INSTITUCIONAL,B.FUNCAO||'.'||SUBFUNCAO AS "
             "CLASS_FUNCIONAL,B.PROGRAMA||B.PROJATIV||B.ACAO AS CLASS_PROGRAMATICA FROM DESPES A "
             "INNER JOIN "
             "DESFOR D ON D.CODIF = A.CODIF INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN "
             "CADLIC LIC ON "
             "LIC.NUMLIC = '0'||A.NUMLIC WHERE B.EXTRA = 'N' "
          << "AND A.VADEM > 0 "
          << "AND EXTRACT(MONTH FROM A.DATAE) IN (";
        s.bind(2 * b - 1) << ",";
        s.bind(2 * b) << ") "
                      << "AND EXTRACT(YEAR FROM A.DATAE) = ";
        s.bind(kYear) << " "
                      << "GROUP BY "
                      << "A.NEMPG,"
                      << "A.PKEMP, "
                      << "A.PROC,"
                      << "A.TPEM,"
                      << "B.PODER,B.ORGAO,"
                      << "B.FUNCAO,SUBFUNCAO,"
                      << "B.PROGRAMA,B.PROJATIV,B.ACAO,"
                      << "LIC.NUMPRO,"
                      << "B.CATEGORIA,"
                      << "B.GRUPO,"
                      << "B.MODALIDADE,"
                      << "B.ELEMENTO,"
                      << "B.FONCODIGO,"
                      << "D.CODTIP,"
                      << "D.INSMF,"
                      << "D.NOME,"
                      << "A.DATAE ";
        const Rows r = run(*s_db, s);
        // Each bimester must give more than 20 grouped commitments.
        ASSERT_GT(r.rows.size(), 20) << b;
        int bidding = 0, fundeb60 = 0, persons = 0;
        for (int i = 0; i < r.rows.size(); ++i) {
            // These count the rows with a matching bidding, with FUNDEF '60', and with TIPOFOR '1'
            // (CODTIP '02').
            bidding += r.at(i, "PROC_LICIT").isNull() ? 0 : 1;
            fundeb60 += r.at(i, "FUNDEF").toString() == "60" ? 1 : 0;
            persons += r.at(i, "TIPOFOR").toString() == "1" ? 1 : 0;
        }
        EXPECT_GT(fundeb60, 0) << b;
        EXPECT_GT(persons, 0) << b;
        // Biddings are required only from the second bimester on.
        if (b > 1) {
            EXPECT_GT(bidding, 0) << b;
        }
    }
}

TEST_F(SampleInstallation, NetCurrentRevenueAndPersonnelQueriesAgreeWithThePreviousYearsFiles)
{
    // The LC101 and RGF files of the previous year hold what the queries
    // over the previous year's database give.
    MemTable rcl, personnel;
    loadDataFile(rcl, QDir(s_main->result.dataDir).filePath("ANX3_RCL_P577_Dados.XML"));
    loadDataFile(personnel, QDir(s_main->result.dataDir).filePath("ANX1_DP_P632_Dados1.XML"));
    rcl.setIndexFieldNames("SEQ");
    personnel.setIndexFieldNames("seq");
    ASSERT_TRUE(rcl.findKey({14}));
    ASSERT_TRUE(personnel.findKey({1}));
    for (int m = 1; m <= 12; ++m) {
        // Width 2 with a '0' fill turns m = 3 into "VALOR03".
        const QString field = QString("VALOR%1").arg(m, 2, 10, QChar('0'));
        // RREO Annex 3, month query of the FPM line.
        Sql month;
        // The SQL alias is VALOR plus the unpadded month (VALOR3), but only column 0 is read, so
        // it plays no part in the comparison.
        month << "SELECT CAST(COALESCE(SUM(RECEIT.VAREC),0) AS DOUBLE PRECISION) AS \"VALOR" +
                     QString::number(m) +
                     "\" FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA WHERE "
                     "EXTRACT(MONTH FROM "
                     "RECEIT.DTLAN)=";
        month.bind(m) << " AND (RECDIS.CODRE LIKE '1721.01.02%') ";
        const Rows a = run(*s_prev, month);
        ASSERT_EQ(a.rows.size(), 1);
        EXPECT_GT(a.rows[0][0].toDouble(), 0) << m;
        // The 0.005 tolerance is half a cent.
        EXPECT_NEAR(a.rows[0][0].toDouble(), rcl.value(field).toDouble(), 0.005) << m;

        // RGF Annex 1, expense query 1 with what the calculation appends.
        Sql q;
        // Sums liquidations (VIEWLIQ) of CATEC 3.1 for month m, leaving out TIPO 2 entities, RD
        // commitments, and commitments with a negative entry whose PKEMPA points at an RD
        // commitment.
        q << "SELECT COALESCE(SUM(A.VADEM),0) AS VALOR FROM VIEWLIQ A INNER JOIN DESPES B ON "
             "B.PKEMP = A.PKEMP "
             "INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE (B.CATEC LIKE '3.1%') AND C.EXTRA = "
             "'N' "
          << " AND C.EMPRESA NOT IN (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.TIPO= 2) "
          << "AND B.TPEM <> 'RD' "
          << "AND NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.VADEM < 0 "
          << "                    AND EXISTS (SELECT Y.PKEMP FROM DESPES Y WHERE Y.TPEM = 'RD' AND "
             "Y.PKEMP = "
             "Z.PKEMPA) AND Z.PKEMP = A.PKEMP) "
          << "AND EXTRACT(MONTH FROM A.DATAE) = ";
        q.bind(m) << " AND EXTRACT(YEAR FROM A.DATAE) = ";
        // The previous year, 2011.
        q.bind(kYear - 1) << " ";
        const Rows p = run(*s_prev, q);
        ASSERT_EQ(p.rows.size(), 1);
        EXPECT_GT(p.rows[0][0].toDecimal().toDouble(), 0) << m;
        EXPECT_NEAR(p.rows[0][0].toDecimal().toDouble(), personnel.value(field).toDouble(), 0.005)
            << m;
    }
    // This year's database answers the same query too.
    Sql q;
    q << "SELECT COALESCE(SUM(A.VADEM),0) AS VALOR FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = "
         "A.PKEMP "
         "INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE (B.CATEC LIKE '3.1%') AND C.EXTRA = 'N' "
         "AND EXTRACT(MONTH FROM A.DATAE) = 2 AND EXTRACT(YEAR FROM A.DATAE) = 2012";
    // A shortened form of the query, for February, must also give a positive sum on this year's
    // database.
    EXPECT_GT(run(*s_db, q).rows[0][0].toDecimal().toDouble(), 0);
}

TEST_F(SampleInstallation, AnnexThreeValueQueryOfLineOne)
{
    // The Annex 3 line one sum must be positive for every month, both across all entities and for
    // entity 1 alone.
    for (bool entity : {false, true}) {
        for (int m = 1; m <= 12; ++m) {
            Sql s;
            // The INNER JOIN on TABEMPRESA leaves out revenue whose entity has no TABEMPRESA row.
            s << "SELECT COALESCE(SUM(A.VAREC),0) AS VALOR FROM RECEIT A INNER JOIN RECDIS B ON "
                 "B.FICHA = A.FICHA "
                 "INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA WHERE EXTRACT(MONTH FROM "
                 "A.DTLAN) IN (";
            s.bind(m) << ") ";
            if (entity) {
                s << " AND B.EMPRESA = ";
                s.bind(1) << " ";
            }
            s << "AND B.CODRE LIKE '1%' ";
            const Rows r = run(*s_db, s);
            ASSERT_EQ(r.rows.size(), 1);
            EXPECT_GT(r.rows[0][0].toDecimal().toDouble(), 0) << m;
        }
    }
}

// Lists a statement file, the fields its reader requires, and the field whose first-record value
// must equal the built bimester, or nullptr when there is none.
struct FileFields {
    const char *name;
    QStringList fields;
    const char *periodField; // the bimester, when the file has one
};

TEST_F(SampleInstallation, StatementFilesLoadWithTheFieldsTheirReadersNeed)
{
    // VALOR01 to VALOR12 are added to the required fields of the two monthly files.
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString("VALOR%1").arg(m, 2, 10, QChar('0'));
    const QList<FileFields> files = {
        {"RREO_ANX6.XML",
         {"bimestre", "unidade", "LINHARN", "exer_ant", "bim_ant", "bim_atual"},
         "bimestre"},
        {"ANX6_METAFISCAL.XML", {"valor"}, nullptr},
        {"RREO_ANX07_462.XML",
         {"bimestre", "unidade", "LINHARN", "prev_atual", "PERIODO", "acumulada",
          "rp_nao_processado", "acum_anter", "rp_nao_processado_anter"},
         "bimestre"},
        {"ANX7_RP_P441.XML", {"NORDE", "valor01"}, nullptr},
        {"RREO_ANX09_462.XML",
         {"bim", "unidade", "tipoentidade", "nome", "rp_ant", "rp_exer", "rp_canc", "rp_pago",
          "rp_apagar", "rpn_ant", "rpn_exer", "rpn_canc", "rpn_pago", "rpn_apagar"},
         "bim"},
        {"RREO_ANX16.XML",
         {"bim", "unidade", "LINHARN", "prev_inicial", "prev_atual", "acumulada", "nprocessado",
          "perc"},
         "bim"},
        {"P632AX02BMA.XML",
         {"tipogeracao", "semestre", "unidade", "ORDEM", "Exer_ant", "quadr1", "quadr2"},
         nullptr},
        {"P632AX02AMA.XML", {"LINHAMA", "Exerc_ant", "quad1", "quad2"}, nullptr},
        {"ANX10_577.XML",
         {"QUADRO", "SEQ", "NOME", "PREV_INICIAL", "PREV_ATUAL", "PERIODO", "ACUMULADO",
          "PERCENTUAL", "LINHAMA", "LINHARR", "BIM", "UNIDADE"},
         "BIM"},
        {"ANX3_RCL_P577_Dados.XML", QStringList{"SEQ"} + months, nullptr},
        {"ANX1_DP_P632_Dados1.XML", QStringList{"seq"} + months, nullptr},
    };
    for (const FileFields &f : files) {
        MemTable t;
        const QString path = QDir(s_main->result.dataDir).filePath(f.name);
        // An ASSERT here stops at the first file that fails to load; requireFields is an EXPECT,
        // so a missing field is reported and the checks that follow still run.
        ASSERT_NO_THROW(loadDataFile(t, path)) << f.name;
        EXPECT_NO_THROW(t.requireFields(f.fields)) << f.name;
        ASSERT_GT(t.recordCount(), 0) << f.name;
        // Only the first record is checked: unidade and the period must both be 1, matching the
        // fixture's bimester 1.
        t.first();
        // Not every file has unidade; ANX6_METAFISCAL.XML, for one, has only valor.
        if (t.hasField("unidade")) {
            EXPECT_EQ(t.value("unidade").toInt(), 1) << f.name;
        }
        if (f.periodField) {
            EXPECT_EQ(t.value(f.periodField).toInt(), 1) << f.name;
        }
    }
    MemTable bma;
    loadDataFile(bma, QDir(s_main->result.dataDir).filePath("P632AX02BMA.XML"));
    EXPECT_EQ(bma.value("tipogeracao").toString(), "S");
    EXPECT_EQ(bma.value("semestre").toInt(), 1);
    EXPECT_TRUE(bma.value("quadr2").isNull()); // the second semester has not closed

    // Each court code table in the tabdef folder needs CODRE and NOMRE and more than 30 records.
    for (const char *name : {"CODRE_QUORV.XML", "QUORV_REC2009.XML"}) {
        MemTable t;
        loadDataFile(t, QDir(s_main->result.tabdefDir).filePath(name));
        EXPECT_NO_THROW(t.requireFields({"CODRE", "NOMRE"})) << name;
        EXPECT_GT(t.recordCount(), 30) << name;
    }
}

TEST_F(SampleInstallation, CourtTableHoldsTheMappedCodes)
{
    MemTable codes;
    loadDataFile(codes, QDir(s_main->result.tabdefDir).filePath("CODRE_QUORV.XML"));
    // Every distinct court code used in RECTAB must be present with MOV "1", and the four summary
    // codes must be present with MOV "0".
    codes.setIndexFieldNames("CODRE");
    const Rows mapped =
        run(*s_db, Sql() << "SELECT DISTINCT COD_TCE FROM RECTAB WHERE COD_TCE IS NOT NULL");
    ASSERT_GT(mapped.rows.size(), 10);
    for (const auto &r : mapped.rows) {
        // An ASSERT is used because value() on the next line reads the record that findKey
        // positioned on.
        ASSERT_TRUE(codes.findKey({r.at(0).toString()})) << r.at(0).toString();
        EXPECT_EQ(codes.value("MOV").toString(), "1") << r.at(0).toString();
    }
    for (const char *summary : {"10000000", "11000000", "17000000", "97000000"}) {
        ASSERT_TRUE(codes.findKey({QString(summary)})) << summary;
        EXPECT_EQ(codes.value("MOV").toString(), "0") << summary;
    }
}

// The statement lines meet the court's field lists of the SIAI stand-in.
TEST_F(SampleInstallation, SiaiStandInHoldsEveryTableAndTheStatementsCoverItsLines)
{
    // A named connection avoids replacing Qt's default connection. The inner braces destroy siai
    // and q before removeDatabase, which needs every QSqlDatabase handle for that name gone.
    const QString name = "sample-test-siai";
    {
        QSqlDatabase siai = QSqlDatabase::addDatabase("QSQLITE", name);
        siai.setDatabaseName(s_main->result.siaiFile);
        ASSERT_TRUE(siai.open());
        const QStringList tables = siai.tables();
        for (const char *t :
             {"tabanexo03campos", "tabanexo03movimento", "tabanexo05campos", "TABANEXO05MOVIMENTO",
              "tabanexo06campos", "TABANEXO06MOVIMENTO", "TABANEXO07MOVIMENTO", "tabanexo12campos",
              "TABANEXO12MOVIMENTO", "TABANEXO15CAMPOS", "TABANEXO15MOVIMENTO", "tabanexo16campos",
              "TABANEXO16MOVIMENTO", "TABANEXO11MUNCAMPOS", "TABANEXO11MOVIMENTO",
              "TABANEXO26EXTRATOS"}) {
            // The comparison ignores case because the table names are listed in mixed case.
            EXPECT_TRUE(tables.contains(t, Qt::CaseInsensitive)) << t;
        }
        // list names a table whose CAMPO column gives the line numbers; file and key give the
        // statement file and its line field.
        struct Cover {
            const char *list, *file, *key;
            QList<int> absent; // lines the statement leaves out on purpose
        };
        for (const Cover &c : {Cover{"tabanexo05campos", "RREO_ANX6.XML", "LINHARN", {13, 22}},
                               Cover{"tabanexo06campos", "RREO_ANX07_462.XML", "LINHARN", {43}},
                               Cover{"tabanexo12campos", "RREO_ANX16.XML", "LINHARN", {19}},
                               Cover{"TABANEXO11MUNCAMPOS", "ANX10_577.XML", "LINHARR", {34}}}) {
            MemTable t;
            loadDataFile(t, QDir(s_main->result.dataDir).filePath(c.file));
            QSet<int> keys;
            // Collects the non-null line numbers the statement file holds.
            for (t.first(); !t.eof(); t.next())
                if (!t.value(c.key).isNull())
                    keys.insert(t.value(c.key).toInt());
            QSqlQuery q(siai);
            ASSERT_TRUE(q.exec(QString("SELECT CAMPO FROM %1").arg(c.list)));
            int lines = 0;
            while (q.next()) {
                const int line = q.value(0).toInt();
                ++lines;
                EXPECT_EQ(keys.contains(line), !c.absent.contains(line))
                    << c.file << " line " << line;
            }
            // More than 10 listed lines, so an empty list cannot pass.
            EXPECT_GT(lines, 10) << c.list;
        }
        siai.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST_F(SampleInstallation, SameSeedSameDataOtherSeedOtherData)
{
    // Rebuilds with the fixture's options, once with the same seed 7 and once with seed 8,
    // comparing database digests and XML folder digests.
    const Built again = build(7, 97, 1);
    const Built other = build(8, 97, 1);
    std::unique_ptr<db::Connection> a(open(again.result.currentDatabase)),
        o(open(other.result.currentDatabase)), ap(open(again.result.previousDatabase));
    const QByteArray mine = digest(*s_db);
    EXPECT_EQ(digest(*a), mine);
    EXPECT_EQ(digest(*ap), digest(*s_prev));
    // A different seed must change the current database and the data files; the tabdef folder is
    // not compared for it.
    EXPECT_NE(digest(*o), mine);
    EXPECT_EQ(filesDigest(again.result.dataDir), filesDigest(s_main->result.dataDir));
    EXPECT_EQ(filesDigest(again.result.tabdefDir), filesDigest(s_main->result.tabdefDir));
    EXPECT_NE(filesDigest(other.result.dataDir), filesDigest(s_main->result.dataDir));
}

TEST(SampleOptionsCheck, BadOptionsAreRefusedWithAMessage)
{
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    // Each case changes one option from a valid base. The builder must throw SampleError with the
    // expected text and must not create the target folder, while options left untouched keep their
    // SampleOptions defaults.
    struct Case {
        const char *what;
        std::function<void(SampleOptions &)> change;
        const char *message;
    };
    const QList<Case> cases = {
        {"scale", [](SampleOptions &o) { o.scale = 0; }, "Escala inválida"},
        {"scale", [](SampleOptions &o) { o.scale = 1000; }, "Escala inválida"},
        {"year", [](SampleOptions &o) { o.year = 1500; }, "Exercício inválido"},
        {"scheme", [](SampleOptions &o) { o.deductionScheme = 96; },
         "Esquema de deduções inválido"},
        {"bimester", [](SampleOptions &o) { o.bimester = 7; }, "Bimestre inválido"},
        {"dir", [](SampleOptions &o) { o.dir.clear(); }, "Informe a pasta"},
    };
    for (const Case &c : cases) {
        SampleOptions o;
        // Each case uses a subfolder named after what, so a folder left behind can be traced to
        // its case; the two scale cases share one name.
        o.dir = dir->filePath(c.what);
        o.year = kYear;
        o.bimester = 1;
        c.change(o);
        try {
            sample::buildSampleInstallation(o);
            // Reached only when the builder returns without throwing.
            ADD_FAILURE() << c.what;
        } catch (const sample::SampleError &e) {
            // fromUtf8 because the expected texts contain accented characters.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << e.message();
        }
        EXPECT_FALSE(QFileInfo::exists(dir->filePath(c.what))) << c.what;
    }
}

TEST(SampleOptionsCheck, ExistingInstallationAndUnwritableFolderAreRefused)
{
    std::unique_ptr<QTemporaryDir> dir(test::makeTempDir());
    QFile ini(dir->filePath("ZUVO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A ZUVO.INI with CRLF line ends makes the folder look like an existing installation.
    ini.write("[ZUVO]\r\nAno=2012\r\n");
    ini.close();
    SampleOptions o;
    o.dir = dir->path();
    o.year = kYear;
    try {
        sample::buildSampleInstallation(o);
        ADD_FAILURE() << "existing installation overwritten";
    } catch (const sample::SampleError &e) {
        EXPECT_TRUE(e.message().contains("Já existe uma instalação")) << e.message();
    }
    // The existing file is untouched.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The refused build must leave the file byte for byte as written.
    EXPECT_EQ(ini.readAll(), QByteArray("[ZUVO]\r\nAno=2012\r\n"));

    // A folder below a plain file cannot be made.
    o.dir = dir->filePath("ZUVO.INI/sub");
    // No folder can be created under a regular file, so the build must throw SampleError.
    EXPECT_THROW(sample::buildSampleInstallation(o), sample::SampleError);
}

TEST(SampleOptionsCheck, DefaultBimesterIsTheLastCompleteOne)
{
    // A past year gives 6. In 2014, May 1 gives 2 (January to April complete) and April 30 gives
    // 1, since bimester 2 ends that day. January 15 still gives 1, December 31 gives 5, and a
    // future year gives 1.
    EXPECT_EQ(sample::defaultBimester(2012, QDate(2014, 5, 1)), 6);
    EXPECT_EQ(sample::defaultBimester(2014, QDate(2014, 5, 1)), 2);
    EXPECT_EQ(sample::defaultBimester(2014, QDate(2014, 4, 30)), 1);
    EXPECT_EQ(sample::defaultBimester(2014, QDate(2014, 1, 15)), 1);
    EXPECT_EQ(sample::defaultBimester(2014, QDate(2014, 12, 31)), 5);
    EXPECT_EQ(sample::defaultBimester(2015, QDate(2014, 12, 31)), 1);
}

} // namespace
