#pragma once

#include "core/interaction/interaction.h"

namespace quorv8::gui
{

class TFrmPrincipalquorv;

// The window side of Interaction: message boxes, the progress bars and the
// generated-files list of the main window, the wait window.
class GuiInteraction : public Interaction
{
public:
    explicit GuiInteraction(TFrmPrincipalquorv *window);

    void message(const QString &caption, const QString &text, MessageIcon icon) override;
    Answer question(const QString &caption, const QString &text, Answer defaultAnswer,
                    MessageIcon icon = MessageIcon::Question) override;

    void progress(ProgressBar bar, int value, int maximum) override;
    void clearFileRows() override;
    int addFileRow(const FileRow &row) override;
    void updateFileRow(int id, const FileRow &row) override;

    void showWait(const QString &caption) override;
    void hideWait() override;

    void setRunning(bool running) override;
    void processEvents() override;
    void focus(const QString &controlName) override;
    // Leaves the event loop once the handler that asked has returned.
    void terminateApplication() override;
    bool terminationRequested() const { return m_terminate; }

private:
    TFrmPrincipalquorv *m_window;
    bool m_terminate = false;
};

} // namespace quorv8::gui
