#pragma once

#include <QString>

namespace quorv8
{

// What a double-click on a row of the generated-files list leads to.
struct ErrorLogLookup {
    enum class Outcome {
        Nothing,  // a file that keeps no error log (Anexo 21, Anexo 42, OBRAS) or no row
        Open,     // open `path`
        NotFound, // tell the user there is no log
    };
    Outcome outcome = Outcome::Nothing;
    QString path;
    // The detailed logs open in a maximised editor; the Anexo 01 ones in a normal window.
    bool maximised = false;
};

inline constexpr const char *kLogNotFoundCaption = "Erro";
inline constexpr const char *kLogNotFoundText = "Arquivo de Log não Encontrado!";

// Decides which error log belongs to the list row `caption` of a run made for
// bimester `bim` ("01".."06") of year `ano` into `outputFolder` (ending with a
// separator). The log is looked up without regard to letter case, since it is
// written as "log_erro_..." and looked for as "LOG_ERRO_...".
ErrorLogLookup lookupErrorLog(const QString &caption, const QString &bim, const QString &ano,
                              const QString &outputFolder);

} // namespace quorv8
