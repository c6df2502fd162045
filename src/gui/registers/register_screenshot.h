#pragma once

// Pictures of the register windows for reviewing their look: one window
// over a given accounting database, saved as an image.

namespace quorv8::gui
{

// When QUORV8_SCREENSHOT_WINDOW names a register or pick-list window
// (TFrmCadObra, TFrmLocEmpresa, ...), opens QUORV8_SCREENSHOT_DATABASE,
// shows that window (in edit mode after Incluir when
// QUORV8_SCREENSHOT_MODE is "incluir"), saves it to QUORV8_SCREENSHOT and
// returns the exit code. Returns -1 when no window is named.
int captureRegisterWindowFromEnvironment();

} // namespace quorv8::gui
