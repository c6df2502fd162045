#pragma once

// Row painting of the register, pick-list and search grids: odd and even
// rows in the window family's two colours, the selected or focused cell in
// its highlight colour, text always black.

#include <QColor>
#include <QStyle>
#include <QStyledItemDelegate>
#include <functional>

namespace quorv8::gui
{

struct RowColors {
    QColor odd;
    QColor even;
    QColor highlight;

    // The works registers and their pick lists.
    static RowColors works();
    // The budget units window.
    static RowColors unidadeOrcam();
    // Entities, funds, revenue classification, deductions, court search.
    static RowColors entidades();
};

class RegisterRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit RegisterRowDelegate(const RowColors &colors, QObject *parent = nullptr);

    const RowColors &colors() const { return m_colors; }

    // Font and colour of a cell's text beyond the black default.
    using TextRule = std::function<void(QStyleOptionViewItem &option, const QModelIndex &index)>;
    void setTextRule(TextRule rule) { m_textRule = std::move(rule); }

    // Background of a cell of the 1-based record number in the given
    // drawing state: the highlight when the state is selected, focused or
    // both and nothing else; otherwise the odd or even colour.
    QColor background(int recordNumber, QStyle::State state) const;
    static QColor textColor() { return Qt::black; }

    // The drawing state of a cell of the view, as painting sees it.
    static QStyle::State cellState(const QAbstractItemView *view, const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Cell editors take no more characters than the field holds.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    RowColors m_colors;
    TextRule m_textRule;
};

} // namespace quorv8::gui
