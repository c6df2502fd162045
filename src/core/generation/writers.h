#pragma once

// The court-file writers. Each writes one file of the run into the output
// folder through OutputFile, reading the accounting database.

#include <QList>
#include <QString>

namespace quorv8
{

struct GenerationContext;
namespace db
{
class Connection;
}

// The court files, in the order a run writes them.
enum class CourtFile { Anx42, Anx21, Des, Rec, Dpf, Lic, Emp, Sup, Obras };

// Command-line names: A42, A21, DES, REC, DPF, LIC, EMP, SUP, OBRAS.
QString courtFileKey(CourtFile file);
bool courtFileFromKey(const QString &key, CourtFile *out);
QList<CourtFile> allCourtFiles();

// Whether this build writes the file yet.
bool isCourtFileAvailable(CourtFile file);

void TXTDESBBAAS(GenerationContext &ctx, db::Connection &conexao);
void TXTRECBBAAS(GenerationContext &ctx, db::Connection &conexao);
void TXTDPFBBAAS(GenerationContext &ctx, db::Connection &conexao);
void TXTLICBBAA(GenerationContext &ctx, db::Connection &conexao);
void TXTEMPBBAA(GenerationContext &ctx, db::Connection &conexao);
void TXTSUPBBAA(GenerationContext &ctx, db::Connection &conexao);
void TXTOBRA(GenerationContext &ctx, db::Connection &conexao);
void Anx21(GenerationContext &ctx, db::Connection &conexao);
void Anx42(GenerationContext &ctx, db::Connection &conexao);

// Items a bidding participant won, as the bidding file lists them: runs of
// consecutive numbers ("1-3;5;7-8"), "0" for none.
QString LicItemList(const QList<qint64> &items);

// Runs the writer of `file`.
void writeCourtFile(CourtFile file, GenerationContext &ctx, db::Connection &conexao);

} // namespace quorv8
