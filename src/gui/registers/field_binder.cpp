/*
 * Keeps data-aware controls in step with the current row of a MemTable. Each bind records a
 * control with its field index and shows that field at once. The table's signals redraw the bound
 * controls, and the controls' own signals write back through writeValue. An edit writes when
 * editing finishes (or when a date is picked) through commit, which parses the text with
 * registerValue and compares shown forms before writing. Radio groups and combos write their
 * chosen value directly. m_showing is set while show() updates a control, so a commit that arrives
 * during that update writes nothing.
 */
#include "gui/registers/field_binder.h"

#include "core/registers/field_text.h"
#include "gui/registers/db_controls.h"
#include "gui/registers/register_window.h"
#include "gui/shell/message_box.h"

#include <QEvent>
#include <QFocusEvent>

namespace quorv8::gui
{

FieldBinder::FieldBinder(MemTable *table, QObject *parent) : QObject(parent), m_table(table)
{
    // The row moved or the whole data was replaced: every bound control is redrawn.
    connect(table, &MemTable::currentChanged, this, &FieldBinder::refresh);
    connect(table, &MemTable::dataReset, this, &FieldBinder::refresh);
    connect(table, &MemTable::stateChanged, this, [this] {
        // Entering edit state changes no value; a refresh would throw away
        // text typed into other controls and not yet written.
        if (m_table->state() != MemTable::State::Edit)
            refresh();
    });
    // Only the controls bound to the changed field are redrawn, so text typed elsewhere and not
    // yet written survives.
    connect(table, &MemTable::valueChanged, this, [this](int field) {
        for (const Binding &b : std::as_const(m_bindings))
            if (b.field == field)
                show(b);
    });
}

// A DBDateEdit is a DBEdit, so the first loop finds it. Controls whose dataField names no field
// are skipped by bind.
void FieldBinder::bindAll(QWidget *root)
{
    for (DBEdit *edit : root->findChildren<DBEdit *>())
        bind(edit);
    for (DBRadioGroup *group : root->findChildren<DBRadioGroup *>())
        bind(group);
    for (DBComboBox *combo : root->findChildren<DBComboBox *>())
        bind(combo);
}

void FieldBinder::bind(DBComboBox *combo)
{
    // A negative index means the table has no such field; the control stays unbound and is never
    // redrawn.
    const int field = m_table->fieldIndex(combo->dataField());
    if (field < 0)
        return;
    m_bindings.append({combo, field});
    connect(combo, &DBComboBox::valueChosen, this, [this, field, combo](const QString &value) {
        bool written = false;
        try {
            // An empty choice is stored as a null value, not as an empty string.
            written = writeValue(field, value.isEmpty() ? QVariant() : QVariant(value));
        } catch (const DataError &e) {
            showMessageBox({combo->window(), QMessageBox::Warning, QStringLiteral("Atenção"),
                            e.message(), QMessageBox::Ok, QMessageBox::Ok});
        }
        // Nothing was written (not writable, or DataError), so the control is redrawn from the
        // table and the user's choice is undone.
        if (!written)
            show({combo, field});
    });
    show(m_bindings.last());
}

void FieldBinder::bind(DBEdit *edit)
{
    const int field = m_table->fieldIndex(edit->dataField());
    if (field < 0)
        return;
    const FieldDef &def = m_table->fieldDef(field);
    // For example, a String field of size 40 limits the edit to 40 characters; other types and
    // sizes of 0 or less set no limit.
    if ((def.type == FieldType::String || def.type == FieldType::Memo) && def.size > 0)
        edit->setMaxLength(def.size);
    m_bindings.append({edit, field});
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { commit(edit); });
    if (auto *date = qobject_cast<DBDateEdit *>(edit))
        connect(date, &DBDateEdit::dateChosen, this, [this, edit] { commit(edit); });
    show(m_bindings.last());
}

void FieldBinder::bind(DBRadioGroup *group)
{
    const int field = m_table->fieldIndex(group->dataField());
    if (field < 0)
        return;
    m_bindings.append({group, field});
    connect(group, &DBRadioGroup::valueChosen, this, [this, field, group](const QString &value) {
        bool written = false;
        try {
            written = writeValue(field, value.isEmpty() ? QVariant() : QVariant(value));
        } catch (const DataError &e) {
            showMessageBox({group->window(), QMessageBox::Warning, QStringLiteral("Atenção"),
                            e.message(), QMessageBox::Ok, QMessageBox::Ok});
        }
        if (!written)
            show({group, field});
    });
    show(m_bindings.last());
}

// Edit and Insert always accept writes. Browse accepts them only with autoEdit on and a row
// present. Inactive never does, and neither does any value the switch does not list.
bool FieldBinder::canWrite() const
{
    switch (m_table->state()) {
    case MemTable::State::Edit:
    case MemTable::State::Insert:
        return true;
    case MemTable::State::Browse:
        return m_autoEdit && !m_table->isEmpty();
    case MemTable::State::Inactive:
        return false;
    }
    return false;
}

bool FieldBinder::writeValue(int field, const QVariant &value)
{
    if (!canWrite())
        return false;
    // A browsing row is put into edit state before the value is set, so the write belongs to an
    // edited row.
    if (m_table->state() == MemTable::State::Browse)
        m_table->edit();
    m_table->setCurrentValue(field, value);
    return true;
}

// The window of the first binding whose widget still exists; the QPointer is null once a widget is
// destroyed, and the result is null when none is left.
QWidget *FieldBinder::messageParent() const
{
    for (const Binding &b : m_bindings)
        if (b.widget)
            return b.widget->window();
    return nullptr;
}

bool FieldBinder::commit(QLineEdit *edit)
{
    // The text was just put there by show(), so there is nothing to write.
    if (m_showing)
        return true;
    // An edit with no binding falls through and returns true.
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.widget != edit)
            continue;
        const FieldDef &def = m_table->fieldDef(b.field);
        QVariant value;
        try {
            // registerValue throws DataError for text the field does not take; the field's value
            // is shown again before the warning, and focus goes back to the edit.
            value = registerValue(def, edit->text());
        } catch (const DataError &e) {
            show(b);
            showMessageBox({edit->window(), QMessageBox::Warning, QStringLiteral("Atenção"),
                            e.message(), QMessageBox::Ok, QMessageBox::Ok});
            if (edit->isEnabled())
                focusAfterModal(edit);
            return false;
        }
        // A closed table compares as a null value.
        const QVariant current = m_table->isOpen() ? m_table->currentValue(b.field) : QVariant();
        // Compared as shown, so "1234,5" matches 1234.50 and an empty text
        // matches an empty or missing value: nothing to write.
        if (registerText(def, value) == registerText(def, current) || !writeValue(b.field, value))
            show(b);
        // True also when nothing was written; false only for text that fails to parse.
        return true;
    }
    return true;
}

bool FieldBinder::commitAll()
{
    // Radio groups and combos are skipped because they write on choice. Edits after the first
    // refusal are left uncommitted.
    for (const Binding &b : std::as_const(m_bindings)) {
        if (auto *edit = qobject_cast<QLineEdit *>(b.widget.data()))
            if (!commit(edit))
                return false;
    }
    return true;
}

void FieldBinder::show(const Binding &b)
{
    if (!b.widget)
        return;
    // An open table in browse with no rows shows every control empty, just like a closed one.
    const bool open =
        m_table->isOpen() && (m_table->state() == MemTable::State::Insert || !m_table->isEmpty());
    const QVariant value = open ? m_table->currentValue(b.field) : QVariant();
    m_showing = true;
    if (auto *edit = qobject_cast<QLineEdit *>(b.widget.data())) {
        const QString text = registerText(m_table->fieldDef(b.field), value);
        // The text is set only when it differs, so an unchanged edit is not rewritten.
        if (edit->text() != text)
            edit->setText(text);
        // Keeps the start of a long text in view.
        edit->setCursorPosition(0);
    } else if (auto *group = qobject_cast<DBRadioGroup *>(b.widget.data())) {
        // A null value becomes an empty string, which checks no item.
        group->setValue(isNullValue(value) ? QString() : value.toString());
    } else if (auto *combo = qobject_cast<DBComboBox *>(b.widget.data())) {
        combo->setValue(registerText(m_table->fieldDef(b.field), value));
    }
    m_showing = false;
}

void FieldBinder::refresh()
{
    for (const Binding &b : std::as_const(m_bindings))
        show(b);
}

} // namespace quorv8::gui
