/*
 * Supplies the revenue windows with their SELECT texts and field lists, loads the court's
 * revenue-code tables from the TD directory, and proposes court codes. CourtCodeProposal keeps the
 * court codes upper-cased and sorted, so a prefix test is a binary search. propose() shortens a
 * product code until some court code starts with it. proposeAll() writes that proposal into every
 * row of an open classification table, leaving the edits in the table's change log.
 */
#include "core/registers/revenue_tables.h"

#include "core/data/data_error.h"
#include "core/data/xml_data_file.h"
#include "core/shell/diretorios.h"

#include <QSet>
#include <algorithm>

namespace quorv8::receitas
{

namespace
{

FieldDef text(const char *name, int size, bool required = false)
{
    FieldDef f(QString::fromLatin1(name), FieldType::String, size);
    f.required = required;
    return f;
}

// A column of the SELECT that is no column of the table the changes go to.
FieldDef alias(FieldDef f)
{
    f.calculated = true;
    f.inUpdate = false;
    f.inWhere = false;
    return f;
}

// Deductions are money: exact, so that a row found by its original values
// is found.
FieldDef valor()
{
    return FieldDef(QStringLiteral("VALOR"), FieldType::Fixed, 18, 2);
}

} // namespace

// Only sheets with EXTRA = 'N' whose code does not start with 95 take part in the join.
const char *const kSelectRecTab = "SELECT A.* FROM RECTAB A \r\nINNER JOIN RECDIS B ON B.CODRE = "
                                  "A.CODRE\r\nWHERE B.EXTRA = 'N' AND  (B.CODRE NOT LIKE "
                                  "'95%')\r\nORDER BY A.CODRE ASCENDING";

QList<FieldDef> recTabFields()
{
    return {text("CODRE", 13, true), text("NOMRE", 60, true), text("COD_TCE", 20)};
}

const char *const kSelectDeductionScheme = "select distinct SUBSTRING(A.codre_ref FROM 1 FOR 2) AS "
                                           "\"REC\" from recorc_deducoes a order by codre";

QString deductionScheme(db::Connection &conexao)
{
    return db::queryValue(conexao, QString::fromLatin1(kSelectDeductionScheme)).toString();
}

const char *const kSelectDeducao = "select a.* from recorc_deducoes a order by codre";
// CODRE_REF and VALOR are SELECT aliases of CODRE and TOTOR, which is why recdisFields marks them
// as aliases and keeps them out of updates and row lookups.
const char *const kSelectRecdis =
    "SELECT B.FICHA, B.cod_tce, B.codre, B.codre AS \"CODRE_REF\",        B.vingrupo, "
    "B.vincodigo, B.totor AS \"VALOR\" from RECDIS B WHERE B.CODRE LIKE '97%' ";

QList<FieldDef> deducaoFields()
{
    return {text("CODRE", 13, true),
            text("CODRE_REF", 13, true),
            text("VINGRUPO", 3, true),
            text("VINCODIGO", 3, true),
            valor(),
            text("COD_TCE", 18)};
}

QList<FieldDef> recdisFields()
{
    FieldDef ficha(QStringLiteral("FICHA"), FieldType::Int32);
    ficha.required = true;
    ficha.inKey = true;
    return {ficha,
            text("CODRE", 13, true),
            alias(text("CODRE_REF", 13, true)),
            text("VINGRUPO", 3, true),
            text("VINCODIGO", 3, true),
            alias(valor()),
            text("COD_TCE", 18)};
}

const char *const kSelectRectabNames = "SELECT CODRE,NOMRE FROM RECTAB";

QList<FieldDef> rectabNameFields()
{
    return {text("CODRE", 13, true), text("NOMRE", 60, true)};
}

void loadCourtRevenueCodes(MemTable &table)
{
    const QString name = RetornaDiretorio(QStringLiteral("TD")) + QStringLiteral("CODRE_QUORV.XML");
    // The table is closed first so the file's rows replace whatever it held; requireFields then
    // rejects a file that lacks CODRE, NOMRE or MOV.
    table.close();
    loadDataFile(table, localPath(name));
    table.requireFields({QStringLiteral("CODRE"), QStringLiteral("NOMRE"), QStringLiteral("MOV")});
}

QString proposalFileName()
{
    return RetornaDiretorio(QStringLiteral("TD")) + QStringLiteral("QUORV_REC2009.XML");
}

CourtCodeProposal::CourtCodeProposal(const QStringList &courtCodes)
{
    // The codes are upper-cased and sorted because anyStartsWith binary-searches them with an
    // upper-cased key; duplicates are kept.
    m_codes.reserve(courtCodes.size());
    for (const QString &code : courtCodes)
        m_codes.append(code.toUpper());
    std::sort(m_codes.begin(), m_codes.end());
}

CourtCodeProposal CourtCodeProposal::fromFile()
{
    MemTable table;
    loadDataFile(table, localPath(proposalFileName()));
    table.requireFields({QStringLiteral("CODRE")});
    const int codre = table.fieldIndex(QStringLiteral("CODRE"));
    QStringList codes;
    codes.reserve(table.recordCount());
    for (int row = 0; row < table.recordCount(); ++row)
        codes.append(table.valueAt(row, codre).toString());
    return CourtCodeProposal(codes);
}

bool CourtCodeProposal::anyStartsWith(const QString &prefix) const
{
    // Codes that start with the key sort directly after it, so if any exists, the first code not
    // less than the key is one of them. For example, key "1112" against {"1111", "11120000",
    // "1113"} lands on "11120000".
    const QString key = prefix.toUpper();
    const auto it = std::lower_bound(m_codes.begin(), m_codes.end(), key);
    return it != m_codes.end() && it->startsWith(key);
}

QString CourtCodeProposal::propose(const QString &codre) const
{
    // Example: "1.1.1.2.01.10" becomes "11120110". If no court code starts with that, the 8th
    // character is zeroed (it is already 0), then the 7th gives "11120100", the 6th "11120000",
    // and so on until one matches. If none ever matches, the loop ends right after zeroing the 2nd
    // character, without testing it.
    QString p = QString(codre).remove(u'.').left(8);
    for (int i = 8; i >= 2; --i) {
        if (anyStartsWith(p))
            break;
        // A code shorter than 8 characters keeps what it has.
        if (i <= p.size())
            p[i - 1] = u'0';
    }
    return p;
}

int proposeAll(MemTable &recTab, const CourtCodeProposal &proposal)
{
    const int codre = recTab.checkedFieldIndex(QStringLiteral("CODRE"));
    const int codTce = recTab.checkedFieldIndex(QStringLiteral("COD_TCE"));
    QSet<QString> changed;
    // Every row is edited and posted, even when its code already matches. Only codes whose COD_TCE
    // differed go into the set, so a code that appears on several sheets is counted once.
    for (recTab.first(); !recTab.eof(); recTab.next()) {
        const QString code = recTab.currentValue(codre).toString();
        const QString proposed = proposal.propose(code);
        if (recTab.currentValue(codTce).toString() != proposed)
            changed.insert(code);
        recTab.edit();
        recTab.setCurrentValue(codTce, proposed);
        recTab.post();
    }
    recTab.first();
    return int(changed.size());
}

} // namespace quorv8::receitas
