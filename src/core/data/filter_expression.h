#pragma once

#include "core/data/field.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace quorv8
{

// A compiled filter text of an in-memory table, e.g.
//   NORDE = 'M'      LINHARN = 5      CODRE LIKE '9%'
//   (A >= 10 AND NOT B IS NULL) OR C IN ('x', 'y')
// Field names ignore letter case; text literals are quoted with ' ('' for a
// quote). Comparisons with NULL are false; IS [NOT] NULL tests for it.
class FilterExpression
{
public:
    struct Node;

    // Looks a field name up; must throw DataError when there is none.
    using FieldResolver = std::function<int(const QString &name)>;

    // Throws DataError for a malformed text or an unknown field.
    static FilterExpression compile(const QString &text, const QList<FieldDef> &fields,
                                    const FieldResolver &resolve, bool caseInsensitive = false);

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    bool isEmpty() const { return !m_root; }
    bool matches(const QVariantList &row) const;

private:
    std::shared_ptr<const Node> m_root;
    QList<FieldDef> m_fields;
    bool m_caseInsensitive = false;
};

} // namespace quorv8
