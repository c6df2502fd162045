#pragma once

// The statement data files the product's report modules would have left in
// the data directory for the sample year, computed from the same data that
// went into the databases.

#include "core/data/field.h"
#include "sample/sample_data.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

namespace quorv8::sample
{

struct StatementFile {
    QString name; // file name, e.g. "RREO_ANX6.XML"
    QList<FieldDef> fields;
    QList<QVariantList> rows; // in field order; an invalid QVariant is empty
};

// Every statement file for `bimester` of `current.year`; `previous` is the
// year before (its net current revenue and personnel expense, and the
// comparisons with last year).
QList<StatementFile> buildStatements(const YearData &current, const YearData &previous,
                                     int bimester);

// Net current revenue statement lines (the numbering of RREO Annex 3) of a
// year: SEQ -> twelve monthly amounts in reais.
QMap<int, QList<double>> netCurrentRevenue(const YearData &year);

// The court's revenue-code tables of the TABDEF directory.
StatementFile courtRevenueCodeFile();
StatementFile classificationProposalFile();

// Writes it as an in-memory-table data file into `dir`.
void saveStatement(const StatementFile &file, const QString &dir);

} // namespace quorv8::sample
