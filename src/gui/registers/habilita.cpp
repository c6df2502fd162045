/*
 * Switches a register window between edit and browse mode by walking its controls and applying one
 * rule per control kind. kindOf sorts each widget into a Kind, and walk descends into containers
 * and hands every other control, with its kind, to a visitor. switchWorks and switchUnits each
 * hold one rule table that sets a control's enabled state and, for some kinds, its Base colour.
 * The four public functions only pick the table and the mode. Colours are read from the
 * application palette at call time, so a palette set before the call is the one used.
 */
#include "gui/registers/habilita.h"

#include "gui/registers/db_controls.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

namespace quorv8::gui
{

namespace
{

// Container is never passed to a visitor, because walk steps into it instead; Other is passed, but
// both rule tables ignore it.
enum class Kind {
    Container, // holds other controls; walked into
    Other,     // a control no rule names
    DataEdit,
    DataDateEdit,
    DataRadioGroup,
    CheckBox,
    PlainEdit,
    DropDown,
    SpeedButton,
    Grid,
    StyledBtn,
    StandardButton,
};

// The first test that matches decides the kind, so a widget that passes several tests gets the
// earliest one. Anything no test names, such as a plain QWidget or QFrame, counts as a Container
// and is walked into.
Kind kindOf(QWidget *w)
{
    if (qobject_cast<DBDateEdit *>(w))
        return Kind::DataDateEdit;
    if (qobject_cast<DBEdit *>(w))
        return Kind::DataEdit;
    if (qobject_cast<DBRadioGroup *>(w))
        return Kind::DataRadioGroup;
    if (qobject_cast<QCheckBox *>(w))
        return Kind::CheckBox;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
        qobject_cast<QTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w))
        return Kind::PlainEdit;
    if (qobject_cast<QComboBox *>(w))
        return Kind::DropDown;
    if (qobject_cast<QToolButton *>(w))
        return Kind::SpeedButton;
    if (qobject_cast<QAbstractItemView *>(w))
        return Kind::Grid;
    if (qobject_cast<StyledButton *>(w))
        return Kind::StyledBtn;
    if (qobject_cast<QPushButton *>(w))
        return Kind::StandardButton;
    // Controls whose inner parts are no controls of the window.
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w) ||
        qobject_cast<QCalendarWidget *>(w) || qobject_cast<QTabBar *>(w) ||
        qobject_cast<QProgressBar *>(w) || qobject_cast<QAbstractSlider *>(w) ||
        qobject_cast<QMenu *>(w) ||
        (qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QScrollArea *>(w)))
        return Kind::Other;
    // A QScrollArea also ends up here, because it is kept out of Other, so walk can step into the
    // widget it scrolls.
    return Kind::Container;
}

// Every control of the window, in creation order; other windows (dialogs
// owned by this one) are left out.
void walk(QWidget *parent, const std::function<void(QWidget *, Kind)> &visit)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        const Kind kind = kindOf(w);
        if (kind == Kind::Container) {
            // For a scroll area only the scrolled widget is walked, which leaves its viewport and
            // scroll bars out; an area with no widget yields nothing.
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                if (area->widget())
                    walk(area->widget(), visit);
            } else {
                walk(w, visit);
            }
            continue;
        }
        visit(w, kind);
    }
}

int tagOf(const QWidget *w)
{
    return w->property("tag").toInt();
}

QColor windowColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

const QColor kLockedGrey(232, 232, 232);
const QColor kGridBeige(239, 239, 230);

// Base is set in all three colour groups so that the chosen colour still shows when the control is
// disabled or the window is inactive.
void setColour(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, colour);
    // A drop-down list that cannot be typed in paints its face with the button role.
    if (qobject_cast<QComboBox *>(w))
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(g, QPalette::Button, colour);
    w->setPalette(pal);
}

void clearText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->clear();
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->clear();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        s->clear();
}

void set(QWidget *w, bool enabled)
{
    w->setEnabled(enabled);
}

void set(QWidget *w, bool enabled, const QColor &colour)
{
    w->setEnabled(enabled);
    setColour(w, colour);
}

// abilita (edit == true) and desabilita.
void switchWorks(QWidget *window, bool edit)
{
    const QColor editable = edit ? windowColour() : buttonFace();
    walk(window, [&](QWidget *w, Kind kind) {
        switch (kind) {
        case Kind::DataEdit:
        case Kind::DataDateEdit:
        case Kind::DropDown:
            set(w, edit, editable);
            break;
        case Kind::DataRadioGroup:
        case Kind::CheckBox:
        case Kind::SpeedButton:
            set(w, edit);
            break;
        case Kind::PlainEdit:
            set(w, edit, editable);
            clearText(w);
            break;
        // The grid is the opposite of the edits: it is usable only in browse mode, and it is
        // painted with the button face in edit mode and the window colour in browse mode.
        case Kind::Grid:
            set(w, !edit, edit ? buttonFace() : windowColour());
            break;
        // Standard buttons other than btnok and btncancel are enabled only in browse mode, and
        // those two only in edit mode. StyledButton controls fall to default and keep their state.
        case Kind::StandardButton: {
            // Exact, letter case included.
            const bool confirmOrCancel = w->objectName() == QLatin1String("btnok") ||
                                         w->objectName() == QLatin1String("btncancel");
            set(w, confirmOrCancel ? edit : !edit);
            break;
        }
        default:
            break;
        }
    });
}

// HabilitaCampos (edit == true) and DesabilitaCampos.
void switchUnits(QWidget *window, bool edit)
{
    const QColor editable = edit ? windowColour() : kLockedGrey;
    walk(window, [&](QWidget *w, Kind kind) {
        const int tag = tagOf(w);
        switch (kind) {
        case Kind::DataEdit:
        case Kind::DataDateEdit:
            set(w, edit, editable);
            break;
        case Kind::DataRadioGroup:
        case Kind::CheckBox:
            set(w, edit);
            break;
        case Kind::PlainEdit:
            set(w, edit, editable);
            clearText(w);
            break;
        case Kind::DropDown:
            set(w, edit, editable);
            // Leaving edit mode also clears the drop-down's selection (index -1), so it shows no
            // item while locked.
            if (!edit)
                static_cast<QComboBox *>(w)->setCurrentIndex(-1);
            break;
        // A speed button tagged 99 works the other way round: enabled in browse mode, disabled in
        // edit mode.
        case Kind::SpeedButton:
            set(w, tag == 99 ? !edit : edit);
            break;
        // Tag 2 gives enabled and beige in edit mode, and disabled on the button face in browse
        // mode. Tag 55 gives disabled and beige in edit mode, and enabled on the button face in
        // browse mode. Any other tag gives disabled on the button face in edit mode, and enabled
        // and beige in browse mode.
        case Kind::Grid:
            if (tag == 2)
                set(w, edit, edit ? kGridBeige : buttonFace());
            else if (tag == 55)
                set(w, !edit, edit ? kGridBeige : buttonFace());
            else
                set(w, !edit, edit ? buttonFace() : kGridBeige);
            break;
        // Here StyledButton controls follow the same rule as standard buttons, and names are
        // compared in upper case, so "BtnOk" also counts. Tag 2 flips the rule: btnok with tag 0
        // is enabled in edit mode, btnok with tag 2 in browse mode, and any other button with tag
        // 2 in edit mode.
        case Kind::StyledBtn:
        case Kind::StandardButton: {
            const QString name = w->objectName().toUpper();
            const bool confirmOrCancel =
                name == QLatin1String("BTNOK") || name == QLatin1String("BTNCANCEL");
            const bool enabledInEdit = confirmOrCancel ? tag != 2 : tag == 2;
            set(w, enabledInEdit ? edit : !edit);
            break;
        }
        default:
            break;
        }
    });
}

} // namespace

void abilita(QWidget *window)
{
    switchWorks(window, true);
}

void desabilita(QWidget *window)
{
    switchWorks(window, false);
}

void HabilitaCampos(QWidget *window)
{
    switchUnits(window, true);
}

void DesabilitaCampos(QWidget *window)
{
    switchUnits(window, false);
}

} // namespace quorv8::gui
