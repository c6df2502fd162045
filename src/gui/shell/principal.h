#pragma once

#include <QStringList>

namespace quorv8::gui {

// Shows the main window and runs the event loop until it closes.
int runMainWindow(const QStringList &args);

} // namespace quorv8::gui
