/*
 * Turns the change log of a MemTable into SQL INSERT, UPDATE and DELETE statements run through an
 * ApplyTarget, and reads a table name out of a SELECT. applyUpdates posts any open edit and picks
 * the WHERE columns. It then builds one statement per pending change with ? parameters and checks
 * how many rows each one affected. Failures go to m_errors and the error callback. At the end,
 * only the successful changes are merged into the table's log. The helpers in the anonymous
 * namespace supply typed NULLs, a null-aware difference test and the text of a caught exception.
 */
#include "core/data/provider.h"

#include <QRegularExpression>
#include <QSet>

namespace quorv8
{

namespace
{

// A NULL that still says what type it stands for (some drivers need it).
QVariant typedNull(FieldType type)
{
    // Each listed field type gives a null QVariant that carries that type's metatype; a type
    // outside the switch falls through to an untyped QVariant.
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return QVariant(QMetaType::fromType<QString>());
    case FieldType::Int16:
    case FieldType::Int32:
        return QVariant(QMetaType::fromType<int>());
    case FieldType::Int64:
        return QVariant(QMetaType::fromType<qlonglong>());
    case FieldType::Float:
        return QVariant(QMetaType::fromType<double>());
    case FieldType::Fixed:
        return QVariant(QMetaType::fromType<Decimal>());
    case FieldType::Date:
        return QVariant(QMetaType::fromType<QDate>());
    case FieldType::DateTime:
        return QVariant(QMetaType::fromType<QDateTime>());
    case FieldType::Boolean:
        return QVariant(QMetaType::fromType<bool>());
    }
    return {};
}

// Null against non-null always counts as a difference, whatever compareFieldValues returns for
// that pair.
bool differs(FieldType type, const QVariant &a, const QVariant &b)
{
    return isNullValue(a) != isNullValue(b) || compareFieldValues(type, a, b) != 0;
}

QString messageOf(const std::exception &e)
{
    // A DataError yields its own message; any other exception yields what() decoded as UTF-8.
    if (const auto *d = dynamic_cast<const DataError *>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

QString Provider::quoted(const ApplyTarget &target, const QString &name) const
{
    return m_quote ? target.quoteIdentifier(name) : name;
}

int Provider::applyUpdates(MemTable &table, ApplyTarget &target, int maxErrors)
{
    m_errors.clear();
    if (m_tableName.trimmed().isEmpty())
        throw DataError(QStringLiteral("Tabela de destino das alterações não informada"));
    // Posting first moves an unposted edit into the change log, so pendingChanges includes it.
    if (table.state() == MemTable::State::Edit || table.state() == MemTable::State::Insert)
        table.post();

    const QList<FieldDef> &fields = table.fields();
    QList<int> where;
    // WHERE columns come from the first source that gives any: the provider's key field names (an
    // unknown name throws), else fields flagged inKey, else inWhere fields other than memos.
    // Calculated fields never count.
    for (const QString &name : m_keyFields)
        where.append(table.checkedFieldIndex(name));
    if (where.isEmpty()) {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].inKey && !fields[i].calculated)
                where.append(i);
        }
    }
    if (where.isEmpty()) {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].inWhere && !fields[i].calculated && fields[i].type != FieldType::Memo)
                where.append(i);
        }
    }
    const QString tableName = quoted(target, m_tableName.trimmed());

    // A null original becomes IS NULL with no parameter, since "= ?" with NULL matches nothing.
    // Its parameters are appended after the SET ones, so the order of the ? marks holds. An empty
    // column list yields "" and the statement gets no WHERE at all.
    auto whereClause = [&](const QVariantList &original, QVariantList &params) {
        QStringList parts;
        for (int i : where) {
            const QString column = quoted(target, fields[i].name);
            if (isNullValue(original[i])) {
                parts.append(column + QLatin1String(" IS NULL"));
            } else {
                parts.append(column + QLatin1String(" = ?"));
                params.append(original[i]);
            }
        }
        return parts.join(QLatin1String(" AND "));
    };

    QList<quint64> applied;
    int failed = 0;
    bool stopped = false;
    const QList<MemTable::Change> changes = table.pendingChanges();
    for (const MemTable::Change &change : changes) {
        QString sql;
        QVariantList params;
        switch (change.status) {
        case MemTable::RowStatus::Inserted: {
            QStringList columns;
            for (int i = 0; i < fields.size(); ++i) {
                // Null values are left out so the database's defaults apply; when all are left
                // out, DEFAULT VALUES is used.
                if (!fields[i].inUpdate || fields[i].calculated || isNullValue(change.values[i]))
                    continue;
                columns.append(quoted(target, fields[i].name));
                params.append(change.values[i]);
            }
            if (columns.isEmpty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableName);
            } else {
                QStringList marks(columns.size(), QStringLiteral("?"));
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tableName, columns.join(QLatin1String(", ")),
                               marks.join(QLatin1String(", ")));
            }
            break;
        }
        case MemTable::RowStatus::Modified: {
            QStringList sets;
            for (int i = 0; i < fields.size(); ++i) {
                // Only changed columns are set, and a new null is sent as a typed null.
                if (!fields[i].inUpdate || fields[i].calculated ||
                    !differs(fields[i].type, change.original[i], change.values[i]))
                    continue;
                sets.append(quoted(target, fields[i].name) + QLatin1String(" = ?"));
                params.append(isNullValue(change.values[i]) ? typedNull(fields[i].type)
                                                            : change.values[i]);
            }
            if (sets.isEmpty())
                break; // nothing of the table changed
            sql = QStringLiteral("UPDATE %1 SET %2").arg(tableName, sets.join(QLatin1String(", ")));
            const QString w = whereClause(change.original, params);
            if (!w.isEmpty())
                sql += QLatin1String(" WHERE ") + w;
            break;
        }
        case MemTable::RowStatus::Deleted: {
            sql = QStringLiteral("DELETE FROM %1").arg(tableName);
            const QString w = whereClause(change.original, params);
            if (!w.isEmpty())
                sql += QLatin1String(" WHERE ") + w;
            break;
        }
        case MemTable::RowStatus::Unchanged:
            break;
        }

        QString message;
        // An empty sql (nothing changed, or Unchanged status) leaves the message empty, so the
        // change counts as applied.
        if (!sql.isEmpty()) {
            try {
                const int rows = target.exec(sql, params);
                // For updates and deletes, 0 rows means the original values no longer match, and
                // more than 1 means the WHERE columns do not single out one row; inserts are not
                // checked.
                if (change.status != MemTable::RowStatus::Inserted) {
                    if (rows == 0)
                        message =
                            QStringLiteral("Registro não encontrado ou alterado por outro usuário");
                    else if (rows > 1)
                        message = QStringLiteral("A alteração atingiu %1 registros em vez de um")
                                      .arg(rows);
                }
            } catch (const std::exception &e) {
                message = messageOf(e);
                if (message.isEmpty())
                    message = QStringLiteral("Erro desconhecido do banco de dados");
            }
        }
        if (message.isEmpty()) {
            applied.append(change.rowId);
            continue;
        }
        ++failed;
        ApplyError error{change.rowId, change.status, change.values, change.original, message};
        m_errors.append(error);
        if (m_onError)
            m_onError(error);
        // A negative maxErrors means no limit. With 0, the first failure stops the loop; with 2,
        // the third one does.
        if (maxErrors >= 0 && failed > maxErrors) {
            stopped = true;
            break;
        }
    }
    // After a stop nothing is merged and the whole log stays pending; the same happens when
    // m_keepAllOnFailure is set and anything failed.
    if (!stopped && !(m_keepAllOnFailure && failed > 0))
        table.mergeChanges(applied);
    return failed;
}

QString Provider::tableNameFromSelect(const QString &sql)
{
    // Captures the first name after FROM: a double-quoted name, a bracketed name, or an identifier
    // that may hold $ and dots, as in schema.table. No match returns "".
    static const QRegularExpression re(
        QStringLiteral("\\bFROM\\s+(\"[^\"]+\"|\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_$.]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    // Drops the enclosing pair, so "[Cli]" gives Cli.
    if (name.startsWith(u'"') || name.startsWith(u'['))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace quorv8
