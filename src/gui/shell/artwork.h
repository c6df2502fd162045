#pragma once

#include "core/interaction/interaction.h"

#include <QIcon>
#include <QPixmap>

namespace quorv8::gui
{

// The pictures of the windows are drawn here, so the program carries no image files.

// State image of a row of the generated-files list (and of its legend).
QIcon fileStateIcon(FileState state);

// The header logo, `height` pixels high.
QPixmap logoPixmap(int height, qreal devicePixelRatio = 1.0);

// Small white line icons for the header and side bar buttons.
enum class Glyph { Exit, Entity, Funds, Revenue, Deduction, Works, Import, Units, Folder };
QIcon glyphIcon(Glyph glyph, const QColor &color = Qt::white);

} // namespace quorv8::gui
