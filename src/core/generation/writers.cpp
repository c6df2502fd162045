#include "core/generation/writers.h"

#include <stdexcept>

namespace quorv8
{

namespace
{

struct WriterEntry {
    CourtFile file;
    const char *key;
    void (*write)(GenerationContext &, db::Connection &);
};

// One entry a line, in the run's order.
// clang-format off
const WriterEntry kWriters[] = {
    {CourtFile::Anx42, "A42", &Anx42},
    {CourtFile::Anx21, "A21", &Anx21},
    {CourtFile::Des, "DES", &TXTDESBBAAS},
    {CourtFile::Rec, "REC", &TXTRECBBAAS},
    {CourtFile::Dpf, "DPF", &TXTDPFBBAAS},
    {CourtFile::Lic, "LIC", &TXTLICBBAA},
    {CourtFile::Emp, "EMP", &TXTEMPBBAA},
    {CourtFile::Sup, "SUP", &TXTSUPBBAA},
    {CourtFile::Obras, "OBRAS", &TXTOBRA},
};
// clang-format on

const WriterEntry &entryFor(CourtFile file)
{
    for (const auto &e : kWriters)
        if (e.file == file)
            return e;
    throw std::logic_error("unknown court file");
}

} // namespace

QString courtFileKey(CourtFile file)
{
    return QString::fromLatin1(entryFor(file).key);
}

bool courtFileFromKey(const QString &key, CourtFile *out)
{
    for (const auto &e : kWriters)
        if (key.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0) {
            *out = e.file;
            return true;
        }
    return false;
}

QList<CourtFile> allCourtFiles()
{
    QList<CourtFile> files;
    for (const auto &e : kWriters)
        files << e.file;
    return files;
}

bool isCourtFileAvailable(CourtFile file)
{
    return entryFor(file).write != nullptr;
}

void writeCourtFile(CourtFile file, GenerationContext &ctx, db::Connection &conexao)
{
    const auto &entry = entryFor(file);
    if (!entry.write)
        throw std::logic_error("court file writer not available");
    entry.write(ctx, conexao);
}

} // namespace quorv8
