#pragma once

class QCoreApplication;

namespace quorv8::gui
{

// Qt's own texts (the buttons of message boxes, the file and folder
// dialogs, the calendar) in Brazilian Portuguese, and dates written and
// named the Brazilian way. The translations come from Qt's translation
// directory, or from "translations" beside the executable. Returns whether
// Qt's Portuguese catalogue was found.
bool installPortugueseTranslations(QCoreApplication *app);

} // namespace quorv8::gui
