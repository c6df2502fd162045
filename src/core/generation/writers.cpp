/*
 * Holds the table of court files, the lookups built on it, and the routine that writes one file.
 * Each row pairs a CourtFile value with its command-line key, window box and caption. It also
 * holds three function pointers: one naming the file from the context's bim and ano, one returning
 * its layout and one filling it. writeCourtFile finds the row and drives a CourtFileFrame through
 * open, write and finish.
 */
#include "core/generation/writers.h"

#include "core/generation/court_file_frame.h"
#include "core/generation/generation_context.h"
#include "core/generation/periodo.h"

#include <stdexcept>

namespace quorv8
{

namespace
{

QString a42Name(const GenerationContext &c)
{
    return courtFileName(QStringLiteral("A42"), c.bim, c.ano);
}
QString a21Name(const GenerationContext &c)
{
    return courtFileName(QStringLiteral("A21"), c.bim, c.ano);
}
QString desName(const GenerationContext &c)
{
    // DES, REC and DPF pass true as courtFileName's fourth argument; the other names are built
    // with three arguments.
    return courtFileName(QStringLiteral("DES"), c.bim, c.ano, true);
}
QString recName(const GenerationContext &c)
{
    return courtFileName(QStringLiteral("REC"), c.bim, c.ano, true);
}
QString dpfName(const GenerationContext &c)
{
    return courtFileName(QStringLiteral("DPF"), c.bim, c.ano, true);
}
QString licName(const GenerationContext &c)
{
    return courtFileName(QStringLiteral("LIC"), c.bim, c.ano);
}
QString empName(const GenerationContext &c)
{
    return courtFileName(QStringLiteral("EMP"), c.bim, c.ano);
}
QString supName(const GenerationContext &c)
{
    return courtFileName(QStringLiteral("SUP"), c.bim, c.ano);
}
QString obrasName(const GenerationContext &)
{
    // OBRAS keeps one fixed name whatever the context holds.
    return QStringLiteral("OBRAS");
}

} // namespace

const QList<CourtFileInfo> &courtFiles()
{
    // clang-format off
    static const QList<CourtFileInfo> files = {
        {CourtFile::Anx42, QStringLiteral("A42"), QStringLiteral("CkAnx42"), QStringLiteral("Anexo 42"), &a42Name, &anexo42Layout, &Anx42},
        {CourtFile::Anx21, QStringLiteral("A21"), QStringLiteral("CkAnx21"), QStringLiteral("Anexo 21"), &a21Name, &anexo21Layout, &Anx21},
        {CourtFile::Des, QStringLiteral("DES"), QStringLiteral("rbdesbbaas"), QStringLiteral("Anexo 01 (DESBBAAS)"), &desName, &desbbaasLayout, &TXTDESBBAAS},
        {CourtFile::Rec, QStringLiteral("REC"), QStringLiteral("rbrecbbaas"), QStringLiteral("Anexo 01 (RECBBAAS)"), &recName, &recbbaasLayout, &TXTRECBBAAS},
        {CourtFile::Dpf, QStringLiteral("DPF"), QStringLiteral("rbdpfbbaas"), QStringLiteral("Anexo 02 (DPFBBAAS)"), &dpfName, &dpfbbaasLayout, &TXTDPFBBAAS},
        {CourtFile::Lic, QStringLiteral("LIC"), QStringLiteral("rblicbbaa"), QStringLiteral("Anexo 13 (LICBBAA)"), &licName, &licbbaaLayout, &TXTLICBBAA},
        {CourtFile::Emp, QStringLiteral("EMP"), QStringLiteral("rbempbbaa"), QStringLiteral("Anexo 14 (EMPBBAA)"), &empName, &empbbaaLayout, &TXTEMPBBAA},
        {CourtFile::Sup, QStringLiteral("SUP"), QStringLiteral("rbsupbbaa"), QStringLiteral("Anexo 25 (SUPBBAA)"), &supName, &supbbaaLayout, &TXTSUPBBAA},
        {CourtFile::Obras, QStringLiteral("OBRAS"), QStringLiteral("RbObra"), QStringLiteral("Anexo 23 (OBRAS)"), &obrasName, &obrasLayout, &TXTOBRA},
    };
    // clang-format on
    return files;
}

const CourtFileInfo &courtFileInfo(CourtFile file)
{
    for (const CourtFileInfo &info : courtFiles())
        if (info.file == file)
            return info;
    // Reached only for a CourtFile value that has no row, since every lookup walks the whole
    // table.
    throw std::logic_error("unknown court file");
}

QString courtFileKey(CourtFile file)
{
    return courtFileInfo(file).key;
}

bool courtFileFromKey(const QString &key, CourtFile *out)
{
    for (const CourtFileInfo &info : courtFiles())
        if (key.compare(info.key, Qt::CaseInsensitive) == 0) {
            *out = info.file;
            return true;
        }
    return false;
}

QList<CourtFile> allCourtFiles()
{
    QList<CourtFile> files;
    for (const CourtFileInfo &info : courtFiles())
        files << info.file;
    return files;
}

int writeCourtFile(CourtFile file, const GenerationContext &ctx, db::Connection &conexao)
{
    const CourtFileInfo &info = courtFileInfo(file);
    // Layout and name come from the same row, so each file is named and shaped by its own entry.
    CourtFileFrame frame(ctx, info.layout(), info.fileName(ctx));
    frame.open();
    // If the writer throws, finish is skipped and the exception reaches the caller.
    info.write(frame, conexao);
    frame.finish();
    // The count is read after finish, so it takes in whatever finish recorded.
    return frame.errors();
}

} // namespace quorv8
