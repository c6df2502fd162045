/*
 * Edit widgets for register forms. DBDateEdit is a date field with masked dd/MM/yyyy text and a
 * calendar popup. DBRadioGroup and DBComboBox show items such as "1 - Sim" but give and take only
 * the part before " - ". StyledButton is a push button with a hand cursor that Enter does not
 * press. The radio group and combo emit valueChosen only for user choices, while setValue changes
 * the selection without any signal.
 */
#include "gui/registers/db_controls.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDate>
#include <QGridLayout>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorv8::gui
{

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
}

namespace
{

QIcon calendarIcon()
{
    // Paints the icon at run time on a transparent 32x32 pixmap: a rounded page, a filled header
    // band, two ring strokes and a grid of day squares.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 60, 116);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 7, 24, 21), 3, 3);
    p.fillRect(QRectF(5, 8, 22, 6), ink);
    p.drawLine(QPointF(10, 4), QPointF(10, 10));
    p.drawLine(QPointF(22, 4), QPointF(22, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(8 + col * 6, 17 + row * 5, 3.5, 3));
    return QIcon(pm);
}

} // namespace

DBDateEdit::DBDateEdit(QWidget *parent) : DBEdit(parent)
{
    // Each 9 demands a digit and '_' marks the blanks, so only dd/MM/yyyy text fits; a partly
    // filled field does not parse as a date.
    setInputMask(QStringLiteral("99/99/9999;_"));
    m_calendar = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    m_calendar->setToolTip(QStringLiteral("Calendário"));
    connect(m_calendar, &QAction::triggered, this, &DBDateEdit::showCalendar);
}

void DBDateEdit::showCalendar()
{
    // A disabled or read-only field ignores the icon, so the calendar cannot change it.
    if (!isEnabled() || isReadOnly())
        return;
    auto *popup = new QCalendarWidget(this);
    // Qt::Popup closes the calendar on a click outside it and WA_DeleteOnClose then frees it, so
    // each click of the icon builds a new calendar.
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setGridVisible(true);
    popup->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate current = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    // An empty or incomplete field does not parse, so the calendar opens on today.
    popup->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    connect(popup, &QCalendarWidget::activated, this, [this, popup](const QDate &date) {
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
        popup->close();
        setFocus(Qt::OtherFocusReason);
        emit dateChosen();
    });
    // A single click is forwarded as activated, which otherwise needs a double click or Enter, so
    // one click sets the text, closes the popup and emits dateChosen.
    connect(popup, &QCalendarWidget::clicked, popup,
            [popup](const QDate &date) { emit popup->activated(date); });
    popup->adjustSize();
    // Placed under the field's left edge, in screen coordinates.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

DBRadioGroup::DBRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    new QGridLayout(this);
    // The button id is its item index, looked up in values(); an id past the end of the values
    // list gives an empty string.
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { emit valueChosen(values().value(id)); });
}

void DBRadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

QStringList DBRadioGroup::values() const
{
    // Values given by setValues take precedence; otherwise each item gives its trimmed text before
    // the first " - ": "1 - Sim" gives "1", and "Outro" stays "Outro".
    if (!m_values.isEmpty())
        return m_values;
    QStringList out;
    for (const QString &item : m_items) {
        const qsizetype dash = item.indexOf(QLatin1String(" - "));
        out << (dash < 0 ? item : item.left(dash)).trimmed();
    }
    return out;
}

void DBRadioGroup::setValues(const QStringList &values)
{
    // The buttons keep showing the items, so no rebuild is needed.
    m_values = values;
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    rebuild();
}

QString DBRadioGroup::value() const
{
    const int id = m_group->checkedId();
    return id < 0 ? QString() : values().value(id);
}

void DBRadioGroup::setValue(const QString &value)
{
    // An empty or unknown value clears every button instead of keeping the old choice.
    const int id = int(values().indexOf(value));
    if (id < 0) {
        // An exclusive group keeps one button checked; lift that to clear.
        m_group->setExclusive(false);
        for (QRadioButton *b : m_buttons)
            b->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    m_buttons[id]->setChecked(true);
}

void DBRadioGroup::rebuild()
{
    // Old buttons are removed from the group and deleted first, so ids restart at 0 for the new
    // items.
    for (QRadioButton *b : m_buttons) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    // Filled column by column, as many rows as the first column needs.
    const int rows = int((m_items.size() + m_columns - 1) / m_columns);
    // Five items in two columns give rows = 3: items 0 to 2 fill column 0, and items 3 and 4 fill
    // column 1; rows is 0 only with no items, when the loop does not run.
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items[i], this);
        // Each button is named after the group's current name plus its index, for example
        // "tipo_2".
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        m_group->addButton(b, i);
        m_buttons << b;
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent)
{
    // activated fires only on a user choice, not on setCurrentIndex, so setValue emits nothing.
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit valueChosen(m_values.value(index)); });
}

void DBComboBox::setItems(const QStringList &items, const QStringList &values)
{
    clear();
    addItems(items);
    m_values = values;
    // Without explicit values, each item yields its code before " - ", as DBRadioGroup::values()
    // does.
    if (m_values.isEmpty()) {
        for (const QString &item : items) {
            const qsizetype dash = item.indexOf(QLatin1String(" - "));
            m_values << (dash < 0 ? item : item.left(dash)).trimmed();
        }
    }
    // The list starts with nothing selected, so value() is empty until a user choice or setValue.
    setCurrentIndex(-1);
}

QString DBComboBox::value() const
{
    // With no selection the index is -1, and QList::value gives an empty string for it.
    return m_values.value(currentIndex());
}

void DBComboBox::setValue(const QString &value)
{
    // An unknown value gives indexOf -1 and clears the selection, as an empty one does.
    setCurrentIndex(value.isEmpty() ? -1 : int(m_values.indexOf(value)));
}

StyledButton::StyledButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Neither auto-default nor default, so Enter in a dialog does not press this button.
    setAutoDefault(false);
    setDefault(false);
}

} // namespace quorv8::gui
