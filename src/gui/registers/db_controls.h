#pragma once

// The controls of the register windows: data-aware edits, date edits and
// radio groups that show one field of the current row (FieldBinder binds
// them), and the styled action buttons.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

class QAction;
class QButtonGroup;
class QRadioButton;

namespace quorv8::gui
{

// An edit bound to the field named by dataField.
class DBEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DBEdit(QWidget *parent = nullptr);
    QString dataField() const { return m_dataField; }
    void setDataField(const QString &name) { m_dataField = name; }

private:
    QString m_dataField;
};

// A date edit, dd/mm/yyyy, empty for no date, with a calendar button inside
// its right edge.
class DBDateEdit : public DBEdit
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    // Opens the calendar below the edit; a chosen date replaces the text.
    void showCalendar();
    QAction *calendarAction() const { return m_calendar; }

signals:
    // A date was picked in the calendar (the text already holds it).
    void dateChosen();

private:
    QAction *m_calendar;
};

// A group of radio buttons bound to a field; the field holds the chosen
// item's value: the text before " - " unless values are given.
class DBRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);

    QString dataField() const { return m_dataField; }
    void setDataField(const QString &name) { m_dataField = name; }
    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    QStringList values() const;
    void setValues(const QStringList &values);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The checked item's value; empty when none is checked.
    QString value() const;
    // Checks the item with this value; none when no item has it.
    void setValue(const QString &value);
    QList<QRadioButton *> buttons() const { return m_buttons; }

signals:
    // The user checked an item.
    void valueChosen(const QString &value);

private:
    void rebuild();

    QString m_dataField;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
};

// A drop-down list bound to a field; like the radio group, the field holds
// the chosen item's value: the text before " - " unless values are given.
class DBComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    QString dataField() const { return m_dataField; }
    void setDataField(const QString &name) { m_dataField = name; }
    void setItems(const QStringList &items, const QStringList &values = {});
    QStringList values() const { return m_values; }

    // The chosen item's value; empty when none is chosen.
    QString value() const;
    // Chooses the item with this value; none when no item has it.
    void setValue(const QString &value);

signals:
    // The user chose an item.
    void valueChosen(const QString &value);

private:
    QString m_dataField;
    QStringList m_values;
};

// The action buttons of the register windows (Incluir, Alterar, Excluir,
// Confirmar, Fechar): hand cursor, highlighted under the mouse. abilita and
// desabilita leave them alone; the windows set them.
class StyledButton : public QPushButton
{
    Q_OBJECT
public:
    explicit StyledButton(QWidget *parent = nullptr);
};

} // namespace quorv8::gui
