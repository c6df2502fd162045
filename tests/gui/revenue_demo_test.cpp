// The revenue classification on the demonstration's municipality, driven
// from the main window as a user does: a court code chosen for each revenue
// code the accountant had not mapped reaches the next revenue file and its
// error log entry goes; the automatic proposal maps both at once.

#include "core/db/firebird.h"
#include "core/shell/config.h"
#include "gui/registers/frmclassrec.h"
#include "gui/registers/frmpestce.h"
#include "gui/registers/register_window.h"
#include "gui/shell/main_controller.h"
#include "gui/shell/message_box.h"
#include "gui/shell/principal.h"
#include "sample/sample.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

// The two revenue codes the sample's accountant has not mapped, and the
// court's codes they belong under.
const QString kTaxas = QStringLiteral("1122.90.00.00");
// Each court code here is the first eight digits of its revenue code: 1122.90.00.00 gives
// 11229000, 1990.99.00.00 gives 19909900.
const QString kTaxasTce = QStringLiteral("11229000");
const QString kDiversas = QStringLiteral("1990.99.00.00");
const QString kDiversasTce = QStringLiteral("19909900");

// One sample installation per suite (2025, sixth bimester) in a temporary folder; each test unmaps
// the two codes and starts from an empty output folder.
class RevenueOnTheDemo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = test::makeTempDir();
        sample::SampleOptions o;
        o.dir = s_dir->filePath(QStringLiteral("demo"));
        o.year = 2025;
        o.bimester = 6;
        s_sample = new sample::SampleResult(sample::buildSampleInstallation(o));
    }
    static void TearDownTestSuite()
    {
        delete s_sample;
        s_sample = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        Configuration::setFilePath(s_sample->configFile);
        // Queued answers are used first, in order; otherwise the default button, or Ok when the
        // box has none.
        m_previousBoxes = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            boxes.append(r);
            if (!answers.isEmpty())
                return answers.takeFirst();
            return r.defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : r.defaultButton;
        });
        m_previousRunner = setDialogRunner([this](QDialog *d) {
            // Starting as Rejected means a dialog with no act, or one that act leaves alone,
            // returns Rejected.
            d->setResult(QDialog::Rejected);
            d->show();
            if (const auto it = act.find(d->objectName()); it != act.end())
                it.value()(d);
            const int result = d->result();
            d->hide();
            return result;
        });
        // A fixed clock gives every run the same date and time; formShow must succeed before
        // anything else.
        controller = std::make_unique<MainController>(&window);
        controller->setClock([] { return QDateTime(QDate(2026, 1, 10), QTime(9, 30)); });
        ASSERT_TRUE(controller->formShow());
        // Both codes unmapped, as the sample leaves them.
        controller->sessao().conexao.execute(
            QStringLiteral("UPDATE RECTAB SET COD_TCE = NULL WHERE CODRE IN ('%1', '%2')")
                .arg(kTaxas, kDiversas));
        // Chooses the revenue option and index 5, the sixth bimester, to match the sample.
        window.findChild<QCheckBox *>(QStringLiteral("rbrecbbaas"))->setChecked(true);
        window.findChild<QComboBox *>(QStringLiteral("bim_ref"))->setCurrentIndex(5);
        out = s_dir->filePath(QStringLiteral("saida"));
        // Emptied in every test so files or logs from an earlier test do not count.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        window.setOutputFolder(out);
    }

    void TearDown() override
    {
        // The controller goes first, so anything it raises while being destroyed still reaches
        // this fixture's handlers.
        controller.reset();
        setDialogRunner(std::move(m_previousRunner));
        setMessageBoxHandler(std::move(m_previousBoxes));
        Configuration::setFilePath(QString());
    }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const auto &b : boxes)
            out << b.text;
        return out;
    }

    // The revenue file of the sixth bimester of 2025 and its error log.
    QString generate()
    {
        // Cleared so the last box is this run's result.
        boxes.clear();
        window.gerarClick();
        QFile rec(out + QStringLiteral("/REC0625S.TXT"));
        EXPECT_TRUE(rec.open(QIODevice::ReadOnly));
        return QString::fromLatin1(rec.readAll());
    }
    QString revenueLog() const
    {
        QFile log(out + QStringLiteral("/log_erro_REC0625S.dat"));
        // An empty string when no log was written, so "not contains" holds then.
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }

    QMap<QString, QString> courtCodes()
    {
        QMap<QString, QString> codes;
        // Every revenue code and its court code as text, read over the controller's own
        // connection.
        db::Statement q(controller->sessao().conexao,
                        QStringLiteral("SELECT CODRE, COD_TCE FROM RECTAB"));
        q.execute();
        while (q.next())
            codes.insert(q.value(0).toString(), q.value(1).toString());
        return codes;
    }

    static sample::SampleResult *s_sample;
    static QTemporaryDir *s_dir;
    TFrmPrincipalquorv window;
    std::unique_ptr<MainController> controller;
    QString out;
    QList<MessageBoxRequest> boxes;
    QList<QMessageBox::StandardButton> answers;
    QMap<QString, std::function<void(QDialog *)>> act;

private:
    MessageBoxHandler m_previousBoxes;
    DialogRunner m_previousRunner;
};

sample::SampleResult *RevenueOnTheDemo::s_sample = nullptr;
QTemporaryDir *RevenueOnTheDemo::s_dir = nullptr;

// Revenue records (type 2) whose court code is the given text.
int recordsWithCode(const QString &file, const QString &code)
{
    // Counts lines starting "2 " whose nine characters after that, trimmed, equal code: "2
    // 11229000 …" gives "11229000", and an empty code counts blank fields.
    int n = 0;
    for (const QString &line : file.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("2 ")) && line.mid(2, 9).trimmed() == code)
            ++n;
    return n;
}

TEST_F(RevenueOnTheDemo, ACourtCodeChosenInTheWindowReachesTheNextRevenueFile)
{
    // The first run ends with errors: one revenue record lacks a court code and the log names the
    // field.
    const QString before = generate();
    EXPECT_EQ(boxTexts().value(boxes.size() - 1), QStringLiteral("Arquivos Gerados com Erro!"));
    // One revenue record without a court code, logged.
    EXPECT_EQ(recordsWithCode(before, QString()), 1);
    EXPECT_TRUE(revenueLog().contains(QStringLiteral("Campo:RECEITA TCE")))
        << revenueLog().toStdString();

    // Classif. Receita: each unmapped code gets its court code from the
    // court's table, only that row (No), then Confirmar.
    act[QStringLiteral("TFrmClassRec")] = [&](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
        auto *pesquisar = d->findChild<QAbstractButton *>(QStringLiteral("pesquisar"));
        // Alterar first, then for each code the search must place the table on that revenue code.
        d->findChild<QAbstractButton *>(QStringLiteral("alterar"))->click();
        for (const auto &[codre, court] :
             {std::pair{kTaxas, kTaxasTce}, {kDiversas, kDiversasTce}}) {
            edit->setText(codre);
            pesquisar->click();
            ASSERT_EQ(FrmClassRec->table().value(QStringLiteral("CODRE")).toString(), codre);
            // Replaced on every pass and capturing court by value, so each search picks this
            // pass's court code and confirms it.
            act[QStringLiteral("TFrmPesTCE")] = [court = court](QDialog *search) {
                auto *code = search->findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
                code->setText(court);
                search->findChild<QAbstractButton *>(QStringLiteral("pesquisar"))->click();
                ASSERT_EQ(FrmPesTCE->table().value(QStringLiteral("CODRE")).toString(), court);
                search->findChild<QAbstractButton *>(QStringLiteral("confirmar"))->click();
            };
            // Queued before F1 so the question it raises is answered No, mapping only the current
            // row.
            answers << QMessageBox::No;
            // F1 in the grid opens the court search, which runs the act set above.
            QTest::keyClick(d->findChild<QTableView *>(QStringLiteral("DBGrid1")), Qt::Key_F1);
        }
        // Confirmar writes both codes; its success box is the last one before Fechar closes the
        // window.
        d->findChild<QAbstractButton *>(QStringLiteral("Confirmar"))->click();
        d->findChild<QAbstractButton *>(QStringLiteral("Fechar"))->click();
    };
    boxes.clear();
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("BTNREC")),
                      Qt::LeftButton);
    EXPECT_EQ(boxTexts().value(boxes.size() - 1),
              QStringLiteral("Alteração efetuada com sucesso!"));
    const QMap<QString, QString> codes = courtCodes();
    EXPECT_EQ(codes.value(kTaxas), kTaxasTce);
    EXPECT_EQ(codes.value(kDiversas), kDiversasTce);

    const QString after = generate();
    EXPECT_EQ(boxTexts().value(boxes.size() - 1), QStringLiteral("Arquivos Gerados com Sucesso!"));
    EXPECT_EQ(recordsWithCode(after, QString()), 0);
    // No blank records remain, Taxas has one more record than before and Diversas exactly one, and
    // the log no longer mentions the field.
    EXPECT_EQ(recordsWithCode(after, kTaxasTce), recordsWithCode(before, kTaxasTce) + 1);
    EXPECT_EQ(recordsWithCode(after, kDiversasTce), 1);
    EXPECT_FALSE(revenueLog().contains(QStringLiteral("RECEITA TCE")))
        << revenueLog().toStdString();
}

TEST_F(RevenueOnTheDemo, TheProposalMapsTheUnmappedCodesAndLeavesTheOthers)
{
    const QMap<QString, QString> before = courtCodes();
    act[QStringLiteral("TFrmClassRec")] = [&](QDialog *d) {
        // Yes is queued for the warning that manual changes will be cancelled, then the proposal
        // runs and the window closes.
        answers << QMessageBox::Yes;
        d->findChild<QAbstractButton *>(QStringLiteral("reclassificar"))->click();
        d->findChild<QAbstractButton *>(QStringLiteral("Fechar"))->click();
    };
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("BTNREC")),
                      Qt::LeftButton);
    // Exactly two boxes: the warning, then the count of 2 reclassified codes after a carriage
    // return.
    EXPECT_EQ(
        boxTexts(),
        QStringList({QStringLiteral("As alterações efetuadas manualmente serão Canceladas, "
                                    "deseja realmente continuar?"),
                     QStringLiteral("Classificação Efetuada!\rReceitas reclassificadas: 2")}));
    // Only the two unmapped codes change; every other mapping must equal what it was before.
    QMap<QString, QString> expected = before;
    expected[kTaxas] = kTaxasTce;
    expected[kDiversas] = kDiversasTce;
    EXPECT_EQ(courtCodes(), expected);

    // With both codes mapped, the next run succeeds.
    generate();
    EXPECT_EQ(boxTexts().value(boxes.size() - 1), QStringLiteral("Arquivos Gerados com Sucesso!"));
}

} // namespace
