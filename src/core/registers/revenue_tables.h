#pragma once

// The data side of the revenue classification and deduction windows: their
// SELECT texts and persistent fields, the court's revenue-code tables read
// from the table-definition directory, the deduction scheme of the year and
// the automatic proposal of court codes.

#include "core/data/field.h"
#include "core/data/memtable.h"
#include "core/db/firebird.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorv8::receitas
{

// ---- revenue classification (RECTAB.COD_TCE)

// One row per revenue sheet of the budget; a code used by several sheets
// is listed once per sheet.
extern const char *const kSelectRecTab;
QList<FieldDef> recTabFields(); // CODRE, NOMRE, COD_TCE

// ---- deductions

// The first deduction row's reference decides how deductions are kept:
// "95" (rows of RECORC_DEDUCOES) or "97" (revenue sheets coded 97).
extern const char *const kSelectDeductionScheme;
// The scheme's two digits as text; empty when RECORC_DEDUCOES has no row.
// Throws DbError.
QString deductionScheme(db::Connection &conexao);

extern const char *const kSelectDeducao; // scheme 95, RECORC_DEDUCOES
extern const char *const kSelectRecdis;  // scheme 97, RECDIS sheets coded 97
QList<FieldDef> deducaoFields();         // rows found by all their original values
QList<FieldDef> recdisFields();          // rows found by FICHA

// Revenue codes and names, for the description column of the deductions.
extern const char *const kSelectRectabNames;
QList<FieldDef> rectabNameFields();

// ---- the court's tables

// RetornaDiretorio("TD") + "CODRE_QUORV.XML": CODRE, NOMRE, MOV. Throws
// DataFileError or ConfigError.
void loadCourtRevenueCodes(MemTable &table);
// RetornaDiretorio("TD") + "QUORV_REC2009.XML", as the product names it.
QString proposalFileName();

// The court code proposed for a product revenue code: the code without its
// dots, cut to 8 characters, with its digits zeroed from the 8th down to
// the 2nd until some court code starts with it.
class CourtCodeProposal
{
public:
    CourtCodeProposal() = default;
    explicit CourtCodeProposal(const QStringList &courtCodes);
    // Reads the CODRE column of QUORV_REC2009.XML. Throws DataFileError or
    // ConfigError.
    static CourtCodeProposal fromFile();

    QString propose(const QString &codre) const;

private:
    bool anyStartsWith(const QString &prefix) const;

    QStringList m_codes; // upper case, sorted
};

// Gives every row of the classification table its proposed court code and
// posts it (the changes wait in the change log). Returns how many revenue
// codes got a code other than the one they had.
int proposeAll(MemTable &recTab, const CourtCodeProposal &proposal);

} // namespace quorv8::receitas
