#pragma once

// Binds the data-aware controls of a window to the current row of an
// in-memory table: each shows its field and writes what the user types
// back into it, putting the row in edit state when the table browses and
// editing is allowed.

#include "core/data/memtable.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QLineEdit;

namespace quorv8::gui
{

class DBComboBox;
class DBEdit;
class DBRadioGroup;

class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(MemTable *table, QObject *parent = nullptr);

    // Binds every DBEdit, DBDateEdit, DBRadioGroup and DBComboBox below
    // `root` that names a field of the table.
    void bindAll(QWidget *root);
    void bind(DBEdit *edit);
    void bind(DBRadioGroup *group);
    void bind(DBComboBox *combo);

    // Whether a control may put a browsing row into edit state (the
    // window is in edit mode).
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool autoEdit() const { return m_autoEdit; }

    // Writes the edit's text into its field when it differs from what the
    // field shows. A text the field does not take shows a warning, puts the
    // field's value back and returns false.
    bool commit(QLineEdit *edit);
    // commit() for every bound edit; false at the first refusal.
    bool commitAll();

    // Shows the current row's values again.
    void refresh();

    // Where a refused text is explained; tests replace the message boxes.
    QWidget *messageParent() const;

private:
    struct Binding {
        QPointer<QWidget> widget;
        int field = -1;
    };
    void show(const Binding &b);
    bool writeValue(int field, const QVariant &value);
    bool canWrite() const;

    MemTable *m_table;
    QList<Binding> m_bindings;
    bool m_autoEdit = false;
    bool m_showing = false;
};

} // namespace quorv8::gui
