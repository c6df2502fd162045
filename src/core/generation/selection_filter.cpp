/*
 * Turns an entity or fund choice into the condition added to accounting queries. The condition
 * comes either with a bound placeholder (sqlFor, params, appendTo) or with the code quoted into
 * the text (literal), and both use one builder, so they differ only in the value.
 */
#include "core/generation/selection_filter.h"

namespace quorv8
{

QString empresaFromEntityText(const QString &entityText)
{
    bool ok = false;
    // Only the first four characters count, trimmed, so "0012 - CAMARA" gives 12, printed back as
    // "12".
    const int code = entityText.left(4).trimmed().toInt(&ok);
    return ok ? QString::number(code) : QString();
}

SelectionFilter SelectionFilter::entity(const QString &empresa)
{
    SelectionFilter f;
    f.m_mode = Mode::Entity;
    f.m_code = empresa;
    return f;
}

SelectionFilter SelectionFilter::fund(const QString &fundCode)
{
    SelectionFilter f;
    f.m_mode = Mode::Fund;
    f.m_code = fundCode;
    return f;
}

static QString condition(SelectionFilter::Mode mode, QChar alias, const QString &value)
{
    if (mode == SelectionFilter::Mode::Entity)
        return QStringLiteral(" AND ") + alias + QStringLiteral(".EMPRESA = ") + value + u' ';
    // Fund conditions use lower-case "and"; both forms end in a space so more SQL can follow.
    return QStringLiteral(" and ") + alias + QStringLiteral(".FUNDO = ") + value + u' ';
}

QString SelectionFilter::sqlFor(QChar alias) const
{
    if (isEmpty())
        return QString();
    return condition(m_mode, alias, QStringLiteral("?"));
}

QVariantList SelectionFilter::params() const
{
    if (isEmpty())
        return {};
    return {m_code};
}

void SelectionFilter::appendTo(QString &sql, QVariantList &params, QChar alias) const
{
    sql += sqlFor(alias);
    params += this->params();
}

QString SelectionFilter::literal(QChar alias) const
{
    if (isEmpty())
        return QString();
    QString quoted = m_code;
    // Doubles each single quote, so the code O'X is written as 'O''X'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return condition(m_mode, alias, u'\'' + quoted + u'\'');
}

} // namespace quorv8
