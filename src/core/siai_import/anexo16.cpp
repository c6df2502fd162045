// Anexo 16 (consolidated net debt) from the two files the STN module saves
// with annex 2 of the fiscal management report, at each semester's close.

#include "core/siai_import/import_job.h"
#include "core/siai_import/siai_import_phase.h"
#include "core/siai_import/statement_lines.h"

#include <optional>

namespace quorv8::siai
{

namespace
{

enum class Source { None, Bma, Ama };

struct Line {
    Source source;
    int key;
};

// The court code's line of the statement; codes 28 and 29 have none.
std::optional<Line> lineOf(int campo)
{
    static const int bma[] = {1,  2,  3,  4,  5,  6,  7,  20, 21, 22,  23,  30,  40, 50,
                              60, 70, 80, 90, 91, 92, 93, 94, 95, 100, 120, 130, 70};
    static const int ama[] = {42, 43, 44, 51, 45, 46, 48, 49, 999999, 41};
    if (campo >= 1 && campo <= 27)
        return Line{Source::Bma, bma[campo - 1]};
    if (campo == 28 || campo == 29)
        return Line{Source::None, 0};
    if (campo >= 30 && campo <= 39)
        return Line{Source::Ama, ama[campo - 30]};
    return std::nullopt;
}

QString semesterQuestion(int bimester)
{
    return QStringLiteral("Existem valores informados no Anexo 16 do Siai para o %1º Semestre !!!")
               .arg(bimester == 3 ? 1 : 2) +
           QStringLiteral("\r") + QStringLiteral("Deseja substituir?");
}

} // namespace

void importAnexo16(ImportJob &job)
{
    const int bimester = job.bimester();
    if (bimester != 3 && bimester != 6)
        return;

    PeriodFrame frame(job, 16, QStringLiteral("TABANEXO16MOVIMENTO"));
    frame.setQuestion(semesterQuestion(bimester));
    if (!frame.start())
        return;
    MemTable lines;
    frame.select(lines, QStringLiteral("select * from tabanexo16campos ORDER BY CAMPO ASC"));
    frame.showWait();

    MemTable bma;
    MemTable ama;
    std::optional<LineIndex> bmaIndex;
    std::optional<LineIndex> amaIndex;
    try {
        job.loadStatement(bma, QStringLiteral("P632AX02BMA.XML"));
        bmaIndex.emplace(bma, QStringLiteral("ORDEM"));
        job.loadStatement(ama, QStringLiteral("P632AX02AMA.XML"));
        amaIndex.emplace(ama, QStringLiteral("LINHAMA"));
    } catch (const DataError &) {
        // Files of an outdated STN module: the run cannot go on. Leaving
        // through here rolls the block back, so the semester keeps its rows.
        if (job.ui)
            job.ui->message(QStringLiteral("QUORV8"),
                            QStringLiteral("Atualiza o Módulo do STN e gere o Anexo 02 da RGF!!!"),
                            MessageIcon::None);
        throw RunCancelled{QStringLiteral("Anexo 16")};
    }

    static const char *const columns[] = {"SaldoExercAnt", "SaldoAte1Quad", "SaldoAte2Quad"};
    static const char *const bmaFields[] = {"Exer_ant", "quadr1", "quadr2"};
    static const char *const amaFields[] = {"Exerc_ant", "quad1", "quad2"};

    MemTable &row = frame.target();
    for (lines.first(); !lines.eof(); lines.next()) {
        const int campo = int(lines.fieldByName(QStringLiteral("CAMPO")).asInt());
        row.append();
        row.setValue(QStringLiteral("BimReferencia"), job.periodKey());
        if (const std::optional<Line> line = lineOf(campo)) {
            row.setValue(QStringLiteral("Campo"), campo);
            const bool fromBma = line->source == Source::Bma;
            const MemTable &file = fromBma ? bma : ama;
            const int found = line->source == Source::None ? -1
                              : fromBma                    ? bmaIndex->first(line->key)
                                                           : amaIndex->first(line->key);
            for (int i = 0; i < 3; ++i) {
                const QString field = QString::fromLatin1(fromBma ? bmaFields[i] : amaFields[i]);
                // Copied as the statement has it: an empty balance stays empty.
                row.setValue(QString::fromLatin1(columns[i]),
                             found >= 0 ? statementValue(file, found, field) : QVariant(0.0));
            }
        }
        frame.write();
    }
    frame.finish();
}

} // namespace quorv8::siai
