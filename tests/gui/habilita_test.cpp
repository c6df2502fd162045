// abilita / desabilita and HabilitaCampos / DesabilitaCampos over a window
// holding one control of every kind they know.

#include "gui/registers/db_controls.h"
#include "gui/registers/habilita.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace quorv8::gui;

namespace
{

// Expected Base colours: grey for controls locked by DesabilitaCampos, and beige for grids under
// the Campos routines.
const QColor kLockedGrey(232, 232, 232);
const QColor kGridBeige(239, 239, 230);

// The application palette's active Base is the expected colour of editable controls and of freed
// grids.
QColor windowColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

// The application's Button colour is the expected Base of controls greyed by abilita, desabilita
// and some Campos cases.
QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor baseOf(const QWidget *w)
{
    // Reads the widget's own palette, which the routines change, not the application's.
    return w->palette().color(QPalette::Active, QPalette::Base);
}

// Every kind of control, inside a nested panel as a form lays them out.
class Form : public QDialog
{
public:
    // The controls sit in a child panel, not on the dialog itself, so the routines must reach
    // nested widgets.
    Form()
    {
        auto *panel = new QWidget(this);
        auto *layout = new QVBoxLayout(panel);
        // The name is set on every control, but the tag property only when it is non-zero, so
        // untagged controls have no tag at all.
        auto add = [&](auto *w, const char *name, int tag = 0) {
            w->setObjectName(QString::fromLatin1(name));
            if (tag)
                w->setProperty("tag", tag);
            layout->addWidget(w);
            return w;
        };
        dbEdit = add(new DBEdit, "DBEdit1");
        dbEdit->setText(QStringLiteral("bound text"));
        dbDate = add(new DBDateEdit, "DBDateEdit1");
        radio = add(new DBRadioGroup, "DBRadioGroup1");
        radio->setItems({QStringLiteral("1 - Um"), QStringLiteral("2 - Dois")});
        check = add(new QCheckBox, "CheckBox1");
        plain = add(new QLineEdit, "Edit1");
        memo = add(new QPlainTextEdit, "Memo1");
        combo = add(new QComboBox, "ComboBox1");
        combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        combo->setCurrentIndex(1);
        speed = add(new QToolButton, "SpeedButton1");
        speed99 = add(new QToolButton, "SpeedButton2", 99);
        grid = add(new QTableView, "DBGrid1");
        grid2 = add(new QTableView, "DBGrid2", 2);
        grid55 = add(new QTableView, "DBGrid3", 55);
        btnok = add(new QPushButton, "btnok");
        btncancel = add(new QPushButton, "btncancel");
        BtnOk = add(new QPushButton, "BtnOk");
        other = add(new QPushButton, "BitBtn1");
        // Upper-case cancel name with tag 2: it tests both the letter-case rule and the tag rule.
        okTag2 = add(new QPushButton, "BTNCANCEL", 2);
        otherTag2 = add(new QPushButton, "BitBtn2", 2);
        styled = add(new StyledButton, "RzBitBtn1");
        styledOk = add(new StyledButton, "BTNOK");
    }

    void fillPlainEdits()
    {
        plain->setText(QStringLiteral("texto"));
        memo->setPlainText(QStringLiteral("memo"));
    }

    DBEdit *dbEdit;
    DBDateEdit *dbDate;
    DBRadioGroup *radio;
    QCheckBox *check;
    QLineEdit *plain;
    QPlainTextEdit *memo;
    QComboBox *combo;
    QToolButton *speed, *speed99;
    QTableView *grid, *grid2, *grid55;
    QPushButton *btnok, *btncancel, *BtnOk, *other, *okTag2, *otherTag2;
    StyledButton *styled, *styledOk;
};

struct Expect {
    QWidget *widget;
    bool enabled;
    QColor base; // invalid: not checked
};

// SCOPED_TRACE labels each failure with the routine and the control's object name.
void check(const QList<Expect> &expected, const char *routine)
{
    for (const Expect &e : expected) {
        SCOPED_TRACE(std::string(routine) + " " + e.widget->objectName().toStdString());
        EXPECT_EQ(e.widget->isEnabled(), e.enabled);
        if (e.base.isValid()) {
            EXPECT_EQ(baseOf(e.widget), e.base);
        }
    }
}

} // namespace

TEST(Habilita, AbilitaPutsEditsIntoEditModeAndFreezesTheGrid)
{
    Form f;
    // desabilita runs first so that abilita is seen switching controls back on. The plain edits
    // are filled between the calls so abilita's clearing shows.
    desabilita(&f);
    f.fillPlainEdits();
    abilita(&f);
    // Only the exact lower-case btnok and btncancel follow the edits. The other push buttons and
    // the grid are switched the other way.
    check({{f.dbEdit, true, windowColour()},
           {f.dbDate, true, windowColour()},
           {f.radio, true, {}},
           {f.check, true, {}},
           {f.plain, true, windowColour()},
           {f.memo, true, windowColour()},
           {f.combo, true, windowColour()},
           {f.speed, true, {}},
           {f.speed99, true, {}},
           {f.grid, false, buttonFace()},
           {f.btnok, true, {}},
           {f.btncancel, true, {}},
           {f.BtnOk, false, {}}, // other letter case: not the confirm button
           {f.other, false, {}},
           {f.okTag2, false, {}},
           {f.styled, true, {}}, // never touched
           {f.styledOk, true, {}}},
          "abilita");
    // Plain edits are emptied, bound ones keep their field's text.
    EXPECT_TRUE(f.plain->text().isEmpty());
    EXPECT_TRUE(f.memo->toPlainText().isEmpty());
    EXPECT_EQ(f.dbEdit->text(), QStringLiteral("bound text"));
    // The combo keeps its selection under abilita.
    EXPECT_EQ(f.combo->currentIndex(), 1);
}

TEST(Habilita, DesabilitaPutsEditsIntoBrowseModeAndFreesTheGrid)
{
    Form f;
    // Disabled beforehand to show that desabilita leaves styled buttons as they are.
    f.styled->setEnabled(false);
    f.fillPlainEdits();
    desabilita(&f);
    check({{f.dbEdit, false, buttonFace()},
           {f.dbDate, false, buttonFace()},
           {f.radio, false, {}},
           {f.check, false, {}},
           {f.plain, false, buttonFace()},
           {f.memo, false, buttonFace()},
           {f.combo, false, buttonFace()},
           {f.speed, false, {}},
           {f.grid, true, windowColour()},
           {f.btnok, false, {}},
           {f.btncancel, false, {}},
           {f.BtnOk, true, {}},
           {f.other, true, {}},
           {f.styled, false, {}}, // left as the window set it
           {f.styledOk, true, {}}},
          "desabilita");
    EXPECT_TRUE(f.plain->text().isEmpty());
    EXPECT_TRUE(f.memo->toPlainText().isEmpty());
    // The parts of a control are not controls of the window: the date
    // edit's calendar button is disabled only through its edit, and it
    // comes back with it.
    const QList<QToolButton *> inner = f.dbDate->findChildren<QToolButton *>();
    ASSERT_FALSE(inner.isEmpty());
    for (QToolButton *b : inner)
        EXPECT_FALSE(b->testAttribute(Qt::WA_ForceDisabled));
    abilita(&f);
    for (QToolButton *b : inner)
        EXPECT_TRUE(b->isEnabled());
    // The grid is re-enabled as a whole, without forcing its scroll bar off.
    EXPECT_FALSE(f.grid->verticalScrollBar()->testAttribute(Qt::WA_ForceDisabled));
}

TEST(Habilita, HabilitaCamposHonoursTagsAndUpperCaseNames)
{
    Form f;
    f.fillPlainEdits();
    // Unlike abilita, these routines honour tags. Tag 99 keeps a speed button off, tag 2 flips a
    // grid or button against the untagged rule, and a grid with tag 55 stays off.
    HabilitaCampos(&f);
    check({{f.dbEdit, true, windowColour()},
           {f.dbDate, true, windowColour()},
           {f.radio, true, {}},
           {f.check, true, {}},
           {f.plain, true, windowColour()},
           {f.combo, true, windowColour()},
           {f.speed, true, {}},
           {f.speed99, false, {}},
           {f.grid, false, buttonFace()},
           {f.grid2, true, kGridBeige},
           {f.grid55, false, kGridBeige},
           {f.btnok, true, {}},
           {f.BtnOk, true, {}}, // names compared in upper case here
           {f.okTag2, false, {}},
           {f.other, false, {}},
           {f.otherTag2, true, {}},
           {f.styled, false, {}}, // styled buttons follow the button rules
           {f.styledOk, true, {}}},
          "HabilitaCampos");
    EXPECT_TRUE(f.plain->text().isEmpty());
    EXPECT_EQ(f.combo->currentIndex(), 1);
}

TEST(Habilita, DesabilitaCamposLocksInGreyAndClearsDropDowns)
{
    Form f;
    f.fillPlainEdits();
    // Mirrors HabilitaCampos with the grey lock colour, and also clears the combo's selection.
    DesabilitaCampos(&f);
    check({{f.dbEdit, false, kLockedGrey},
           {f.dbDate, false, kLockedGrey},
           {f.radio, false, {}},
           {f.check, false, {}},
           {f.plain, false, kLockedGrey},
           {f.memo, false, kLockedGrey},
           {f.combo, false, kLockedGrey},
           {f.speed, false, {}},
           {f.speed99, true, {}},
           {f.grid, true, kGridBeige},
           {f.grid2, false, buttonFace()},
           {f.grid55, true, buttonFace()},
           {f.btnok, false, {}},
           {f.BtnOk, false, {}},
           {f.okTag2, true, {}},
           {f.other, true, {}},
           {f.otherTag2, false, {}},
           {f.styled, true, {}},
           {f.styledOk, false, {}}},
          "DesabilitaCampos");
    EXPECT_EQ(f.combo->currentIndex(), -1);
    EXPECT_TRUE(f.plain->text().isEmpty());
}
