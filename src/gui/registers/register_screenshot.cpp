/*
 * Opens the register window named by QUORV8_SCREENSHOT_WINDOW, optionally clicks its Incluir or
 * Alterar button, and saves a picture of it to the file named by QUORV8_SCREENSHOT. It returns -1
 * when no window is named, 1 when connecting, building, finding or saving fails, and 0 when the
 * picture was written. The picture is taken by a timer inside the function's own event loop, and
 * the timer's callback ends that loop.
 */
#include "gui/registers/register_screenshot.h"

#include "core/db/firebird.h"
#include "core/registers/transaction_descriptor.h"
#include "core/registers/works_tables.h"
#include "core/shell/config.h"
#include "gui/registers/frmacompobra.h"
#include "gui/registers/frmaditobra.h"
#include "gui/registers/frmcadobra.h"
#include "gui/registers/frmclassrec.h"
#include "gui/registers/frmcontratoobra.h"
#include "gui/registers/frmdeducao.h"
#include "gui/registers/frmentidade.h"
#include "gui/registers/frmfundos.h"
#include "gui/registers/frmloccontobra.h"
#include "gui/registers/frmlocempresa.h"
#include "gui/registers/frmlocobra.h"
#include "gui/registers/frmpestce.h"
#include "gui/registers/frmunidadeorcam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace quorv8::gui
{

int captureRegisterWindowFromEnvironment()
{
    const QString name = qEnvironmentVariable("QUORV8_SCREENSHOT_WINDOW");
    // -1 tells the caller that no capture was asked for, as distinct from the 0 and 1 results of a
    // capture.
    if (name.isEmpty())
        return -1;
    QTextStream err(stderr);
    const QString output = qEnvironmentVariable("QUORV8_SCREENSHOT");
    // The Fusion style and its standard palette give the capture the same look whatever the
    // desktop theme; habilita reads its colours from this application palette.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());

    // The court's tables (TFrmPesTCE) are found through the configuration.
    if (const QString config = qEnvironmentVariable("QUORV8_SCREENSHOT_CONFIG"); !config.isEmpty())
        Configuration::setFilePath(config);
    db::Connection conexao;
    try {
        db::ConnectionParams params;
        params.database = qEnvironmentVariable("QUORV8_SCREENSHOT_DATABASE");
        conexao.open(params);
    } catch (const db::DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    TransactionDescriptor transacao(conexao);
    // env holds pointers to conexao and transacao, which are declared before window and so are
    // destroyed after it.
    const RegisterEnvironment env{&conexao, &transacao};

    std::unique_ptr<QDialog> window;
    // A pick-list window is given its query and opened before window takes ownership of it.
    auto pick = [&](PickListWindow *w, const char *sql) {
        w->data().setSelectSql(QString::fromLatin1(sql));
        w->data().open();
        window.reset(w);
    };
    try {
        if (name == u"TFrmCadObra")
            window = std::make_unique<TFrmCadObra>(env);
        else if (name == u"TFrmContratoObra")
            window = std::make_unique<TFrmContratoObra>(env);
        else if (name == u"TFrmAcompObra")
            window = std::make_unique<TFrmAcompObra>(env);
        else if (name == u"TFrmAditObra")
            window = std::make_unique<TFrmAditObra>(env);
        else if (name == u"TFrmEntidade")
            window = std::make_unique<TFrmEntidade>(env);
        else if (name == u"TFrmFundos")
            window = std::make_unique<TFrmFundos>(env);
        else if (name == u"TFrmUnidadeOrcam")
            window = std::make_unique<TFrmUnidadeOrcam>(env);
        else if (name == u"TFrmClassRec")
            window = std::make_unique<TFrmClassRec>(env);
        else if (name == u"TFrmDeducao")
            window = std::make_unique<TFrmDeducao>(env);
        else if (name == u"TFrmPesTCE")
            window = std::make_unique<TFrmPesTCE>();
        else if (name == u"TFrmLocEmpresa")
            pick(new TFrmLocEmpresa(env), works::kSelectEmpresas);
        else if (name == u"TFrmLocObra")
            pick(new TFrmLocObra(env), works::kSelectObra);
        else if (name == u"TFrmLocContObra")
            pick(new TFrmLocContObra(env), works::kSelectContObra);
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    // An unknown name leaves window empty; names are compared exactly, letter case included.
    if (!window) {
        err << "Janela desconhecida: " << name << Qt::endl;
        return 1;
    }
    window->show();
    const QString mode = qEnvironmentVariable("QUORV8_SCREENSHOT_MODE");
    if (mode == u"incluir") {
        if (auto *incluir = window->findChild<QAbstractButton *>(QStringLiteral("RzBitBtn1")))
            incluir->click();
    } else if (mode == u"alterar") {
        // The Alterar button of whichever kind of register window this is.
        for (const char *alterar : {"BTNALTERA", "Alterar", "btnalterar", "alterar"}) {
            // Names are tried in the listed order, and only the first button found is clicked.
            if (auto *b = window->findChild<QAbstractButton *>(QString::fromLatin1(alterar))) {
                b->click();
                break;
            }
        }
    }
    int result = 0;
    // After 600 ms the shown window is grabbed and saved. The timer's context is the window, and
    // exec returns once the callback calls exit with the result.
    QTimer::singleShot(600, window.get(), [&] {
        result = window->grab().save(output) ? 0 : 1;
        QCoreApplication::exit(result);
    });
    QApplication::exec();
    // The window is destroyed here, while the connection and transaction it was given still exist.
    window.reset();
    return result;
}

} // namespace quorv8::gui
