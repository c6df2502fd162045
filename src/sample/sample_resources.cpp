#include "sample/sample_resources.h"
#include "sample/sample.h"

#include <QFile>

// The resources live in the static core library; the linker keeps them only
// when something asks for them.
static void initSampleResources()
{
    Q_INIT_RESOURCE(sample);
}

namespace quorv8::sample
{

QString resourceText(const QString &path)
{
    static const bool once = (initSampleResources(), true);
    Q_UNUSED(once);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SampleError(
            QStringLiteral("Arquivo interno do programa não encontrado: %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace quorv8::sample
