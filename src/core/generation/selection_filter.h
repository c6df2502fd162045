#pragma once

// The entity or fund condition a run adds to the accounting sums.

#include <QString>
#include <QVariantList>

namespace quorv8
{

// `empresa` from the entity list's text ("0012 - CAMARA" → "12",
// "0000 - CONSOLIDADO" → "0"): its first four characters as a number
// without leading zeros; empty when they are not a number.
QString empresaFromEntityText(const QString &entityText);

class SelectionFilter
{
public:
    enum class Mode { Entity, Fund };

    SelectionFilter() = default; // entity "0": everything
    static SelectionFilter entity(const QString &empresa);
    static SelectionFilter fund(const QString &fundCode);

    Mode mode() const { return m_mode; }
    QString code() const { return m_code; }
    // True when no condition is added (the consolidated entity "0").
    bool isEmpty() const { return m_mode == Mode::Entity && m_code == QLatin1String("0"); }

    // The condition with a placeholder for the code, on the given table
    // alias: " AND B.EMPRESA = ? ", " and B.FUNDO = ? " or "" for "0".
    QString sqlFor(QChar alias = u'B') const;
    // The value for that placeholder (none for "0").
    QVariantList params() const;
    // Appends the condition to `sql` and its value to `params`, so a query
    // that repeats the filter keeps its placeholders and values in step.
    void appendTo(QString &sql, QVariantList &params, QChar alias = u'B') const;

    // The condition with the code written into the text, quoted. For
    // display and for checking against sqlFor only: queries bind the code.
    QString literal(QChar alias = u'B') const;

private:
    Mode m_mode = Mode::Entity;
    QString m_code = QStringLiteral("0");
};

} // namespace quorv8
