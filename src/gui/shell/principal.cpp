#include "shell/principal.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace quorv8::gui {

int runMainWindow(const QStringList &args)
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("QUORV8"));
    window.setCentralWidget(new QLabel(QStringLiteral("QUORV8")));
    window.resize(1166, 698);
    window.show();
    return QApplication::exec();
}

} // namespace quorv8::gui
