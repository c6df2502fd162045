// Data-aware controls bound to the current row of an in-memory table.

#include "gui/registers/db_controls.h"
#include "gui/registers/field_binder.h"
#include "gui/registers/memtable_model.h"
#include "gui/shell/message_box.h"
#include "support/qt_printers.h"

#include <QDialog>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace quorv8;
using namespace quorv8::gui;

namespace
{

// Fixture with a two-row MemTable and a dialog whose data-aware controls are each bound to one
// field by a FieldBinder. The first row fills every field. The second row leaves every field but
// CODIGO null. Message boxes are recorded in boxes and answered Ok instead of being shown.
class Bound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SIT and TIPO hold one character: the code before " - " in the radio and combo items, as
        // the edit test shows when "1" and "A" are stored.
        table.setFields({FieldDef(QStringLiteral("CODIGO"), FieldType::Int32),
                         FieldDef(QStringLiteral("VALOR"), FieldType::Fixed, 15, 2),
                         FieldDef(QStringLiteral("DATA"), FieldType::Date),
                         FieldDef(QStringLiteral("SIT"), FieldType::String, 1),
                         FieldDef(QStringLiteral("TIPO"), FieldType::String, 1)});
        table.open();
        table.appendRow({1, QStringLiteral("1234.5"), QDate(2012, 2, 29), QStringLiteral("2"),
                         QStringLiteral("B")});
        table.appendRow({2, QVariant(), QVariant(), QVariant(), QVariant()});
        // The cursor sits on the first row before binding, and the first test reads that row
        // straight from the controls.
        table.first();

        auto *layout = new QVBoxLayout(&form);
        // The layout sits on form, so each added widget is reparented to the dialog, which deletes
        // it. The field name is set before the widget is bound.
        auto make = [&](auto *w, const char *field) {
            w->setDataField(QString::fromLatin1(field));
            layout->addWidget(w);
            return w;
        };
        codigo = make(new DBEdit, "CODIGO");
        valor = make(new DBEdit, "VALOR");
        data = make(new DBDateEdit, "DATA");
        sit = make(new DBRadioGroup, "SIT");
        sit->setItems({QStringLiteral("1 - Um"), QStringLiteral("2 - Dois")});
        tipo = make(new DBComboBox, "TIPO");
        tipo->setItems({QStringLiteral("A - Primeiro"), QStringLiteral("B - Segundo")});
        // Parented to the dialog, so it is freed with it. bindAll runs only once every control has
        // its field and item list.
        binder = new FieldBinder(&table, &form);
        binder->bindAll(&form);
        // The replaced handler is kept so TearDown can restore it for the tests that follow.
        previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
            boxes << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { setMessageBoxHandler(std::move(previous)); }

    MemTable table;
    QDialog form;
    // Owned by form, not by the fixture.
    DBEdit *codigo, *valor;
    DBDateEdit *data;
    DBRadioGroup *sit;
    DBComboBox *tipo;
    FieldBinder *binder;
    QStringList boxes;
    MessageBoxHandler previous;
};

TEST_F(Bound, ControlsShowTheCurrentRowAndFollowTheCursor)
{
    EXPECT_EQ(codigo->text(), QStringLiteral("1"));
    // Fixed values show a dot for thousands and a comma before two decimals, so 1234.5 reads
    // "1.234,50".
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(data->text(), QStringLiteral("29/02/2012"));
    // Button 1 is "2 - Dois", the item whose code matches the stored "2".
    EXPECT_TRUE(sit->buttons()[1]->isChecked());
    EXPECT_EQ(tipo->currentText(), QStringLiteral("B - Segundo"));

    table.next();
    EXPECT_EQ(codigo->text(), QStringLiteral("2"));
    EXPECT_TRUE(valor->text().isEmpty());
    EXPECT_EQ(data->text(), QStringLiteral("//")); // the empty mask
    EXPECT_EQ(sit->value(), QString());
    // -1 means no item is selected for the null TIPO.
    EXPECT_EQ(tipo->currentIndex(), -1);
}

TEST_F(Bound, TypedTextIsWrittenOnlyWhileEditingIsAllowed)
{
    // Browsing without auto-edit: the edit goes back to the field's value.
    valor->setText(QStringLiteral("9"));
    // commit still reports success with auto-edit off. The table stays in Browse, and the edit is
    // reset to the field's value.
    EXPECT_TRUE(binder->commit(valor));
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(table.state(), MemTable::State::Browse);

    binder->setAutoEdit(true);
    // "1234,50" parses to the value already stored, so no edit starts and the text is only
    // reformatted.
    valor->setText(QStringLiteral("1234,50")); // the same value, typed differently
    EXPECT_TRUE(binder->commit(valor));
    EXPECT_EQ(table.state(), MemTable::State::Browse);
    EXPECT_EQ(valor->text(), QStringLiteral("1.234,50"));

    valor->setText(QStringLiteral("-0,5"));
    data->setText(QStringLiteral("01/03/2012"));
    // Both values differ from the row, so with auto-edit on the table enters Edit. "-0,5" is
    // stored as Decimal(-50, 2) and shown again as "-0,50".
    EXPECT_TRUE(binder->commitAll());
    EXPECT_EQ(table.state(), MemTable::State::Edit);
    EXPECT_EQ(table.value(QStringLiteral("VALOR")).value<Decimal>(), Decimal(-50, 2));
    EXPECT_EQ(table.value(QStringLiteral("DATA")).toDate(), QDate(2012, 3, 1));
    EXPECT_EQ(valor->text(), QStringLiteral("-0,50"));

    // A click writes the field at once, with no commit call.
    sit->buttons()[0]->click();
    EXPECT_EQ(table.value(QStringLiteral("SIT")).toString(), QStringLiteral("1"));
    tipo->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would.
    emit tipo->activated(0);
    EXPECT_EQ(table.value(QStringLiteral("TIPO")).toString(), QStringLiteral("A"));
    table.post();
    // All the writes since Edit began count as one change when posted.
    EXPECT_EQ(table.changeCount(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Bound, ATextTheFieldRefusesIsExplainedAndUndone)
{
    binder->setAutoEdit(true);
    // 2012 is a leap year, but February has no 30th day. The Date field refuses the text,
    // commitAll returns false, and one box names the field and the text.
    data->setText(QStringLiteral("30/02/2012"));
    EXPECT_FALSE(binder->commitAll());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Data inválido para o campo DATA: \"30/02/2012\"!"));
    EXPECT_EQ(data->text(), QStringLiteral("29/02/2012"));
    EXPECT_EQ(table.value(QStringLiteral("DATA")).toDate(), QDate(2012, 2, 29));
}

TEST_F(Bound, TheGridModelShowsTheRowBeingInsertedLast)
{
    MemTableModel model(&table);
    ASSERT_EQ(model.rowCount(), 2);
    // The grid formats values as the bound edit does and aligns the Fixed column to the right.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // Record numbers start at 1, so row index 1 is record 2.
    EXPECT_EQ(model.index(1, 0).data(MemTableModel::RecordNumberRole).toInt(), 2);
    // The appended row is shown after the stored rows, at index 2, and the model's current row
    // follows it.
    table.append();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.currentRow(), 2);
    table.setValue(QStringLiteral("CODIGO"), 0);
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("0"));
    // The bound edit and the grid both show the pending row.
    EXPECT_EQ(codigo->text(), QStringLiteral("0"));
    table.cancel();
    // Cancelling drops the pending row from the model.
    EXPECT_EQ(model.rowCount(), 2);
}

} // namespace
