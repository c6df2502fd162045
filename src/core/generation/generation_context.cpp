/*
 * Turns the typed output folder into a prefix for file names and passes window liveliness on to
 * the interaction, when there is one.
 */
#include "core/generation/generation_context.h"

#include "core/interaction/interaction.h"

namespace quorv8
{

QString localFolderPath(const QString &edtLocal)
{
    QString path = edtLocal;
#ifndef Q_OS_WIN
    path.replace(u'\\', u'/');
#endif
    // An empty path stays empty, which means the current directory.
    if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    return path;
}

void GenerationContext::processEvents() const
{
    if (interaction)
        interaction->processEvents();
}

} // namespace quorv8
