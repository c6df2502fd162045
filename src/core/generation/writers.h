#pragma once

// The court files: one list, in the order a run writes them, from which the
// command line, the main window's boxes, the run and the help text take
// what they need. Each writer fills its file through the frame, by the
// record layout it declares.

#include <QList>
#include <QString>

namespace quorv8
{

struct FileLayout;
struct GenerationContext;
class CourtFileFrame;
namespace db
{
class Connection;
}

enum class CourtFile { Anx42, Anx21, Des, Rec, Dpf, Lic, Emp, Sup, Obras };

struct CourtFileInfo {
    CourtFile file;
    QString key;      // command-line name: A42, A21, DES, REC, DPF, LIC, EMP, SUP, OBRAS
    QString checkBox; // the main window's box
    QString caption;  // the box's caption
    // The file's name without ".TXT" for the run ("EMP0112").
    QString (*fileName)(const GenerationContext &);
    const FileLayout &(*layout)();
    void (*write)(CourtFileFrame &, db::Connection &);
};

// In the run's order.
const QList<CourtFileInfo> &courtFiles();
const CourtFileInfo &courtFileInfo(CourtFile file);

// Command-line names.
QString courtFileKey(CourtFile file);
bool courtFileFromKey(const QString &key, CourtFile *out);
QList<CourtFile> allCourtFiles();

// Writes one court file of the run through its frame: lists it, writes it,
// checks it and puts it in place. Returns the entries written to its error
// log. Throws on a database or file error (the previous file and log stay).
int writeCourtFile(CourtFile file, const GenerationContext &ctx, db::Connection &conexao);

// The layouts.
const FileLayout &anexo42Layout();
const FileLayout &anexo21Layout();
const FileLayout &desbbaasLayout();
const FileLayout &recbbaasLayout();
const FileLayout &dpfbbaasLayout();
const FileLayout &licbbaaLayout();
const FileLayout &empbbaaLayout();
const FileLayout &supbbaaLayout();
const FileLayout &obrasLayout();

// The writers.
void Anx42(CourtFileFrame &out, db::Connection &conexao);
void Anx21(CourtFileFrame &out, db::Connection &conexao);
void TXTDESBBAAS(CourtFileFrame &out, db::Connection &conexao);
void TXTRECBBAAS(CourtFileFrame &out, db::Connection &conexao);
void TXTDPFBBAAS(CourtFileFrame &out, db::Connection &conexao);
void TXTLICBBAA(CourtFileFrame &out, db::Connection &conexao);
void TXTEMPBBAA(CourtFileFrame &out, db::Connection &conexao);
void TXTSUPBBAA(CourtFileFrame &out, db::Connection &conexao);
void TXTOBRA(CourtFileFrame &out, db::Connection &conexao);

// Items a bidding participant won, as the bidding file lists them: runs of
// consecutive numbers ("1-3;5;7-8"), "0" for none.
QString LicItemList(const QList<qint64> &items);

} // namespace quorv8
