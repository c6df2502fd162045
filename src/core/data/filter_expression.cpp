/*
 * Compiles a SQL-like filter text into a tree of Node values once, then tests rows against that
 * tree. compile runs a Parser, which first splits the whole text into tokens. It then descends by
 * precedence: OR, then AND, then NOT and parentheses, then single predicates. Each field name is
 * turned into a column index through the caller's resolver. A comparison of a field with a literal
 * is converted ahead of time into the field's own form where that succeeds. matches walks the tree
 * with an Evaluator that reads the row by those indices, falling back to compareMixed for loosely
 * typed pairs. Parse errors throw DataError quoting the filter text.
 */
#include "core/data/filter_expression.h"

#include "core/data/data_error.h"
#include "core/db/decimal.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace quorv8
{

namespace
{

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// Gives the operator that keeps the meaning when the two sides are swapped, so "5 < x" becomes "x
// > 5". Equality and inequality stay as they are.
Op flipped(Op op)
{
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Gt:
        return Op::Lt;
    case Op::Le:
        return Op::Ge;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

// Turns a three-way comparison result (negative, zero, positive) into the truth of the operator.
bool holds(Op op, int c)
{
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    }
    return false;
}

// Keyword text is stored upper-case, so "and", "And" and "AND" all match the same checks. A
// default Token is End.
struct Token {
    enum Kind { End, Name, Text, Number, Symbol, Keyword } kind = End;
    QString text; // keywords upper case
    int pos = 0;
};

} // namespace

// literal left invalid means NULL. field indexes both the FieldDef list and each row. Not uses
// only left. list holds the prepared equality comparisons of an IN.
struct FilterExpression::Node {
    enum Kind { Literal, Field, Compare, Like, IsNull, In, And, Or, Not, Truth } kind = Literal;
    QVariant literal;
    int field = -1;
    Op op = Op::Eq;
    bool negate = false;
    // Compare with the literal already in the field's form.
    bool typed = false;
    std::shared_ptr<Node> left, right;
    QList<std::shared_ptr<Node>> list;
};

namespace
{

using NodePtr = std::shared_ptr<FilterExpression::Node>;
using Node = FilterExpression::Node;

// Holds references to the text, the fields and the resolver, so it must not outlive them. compile
// keeps it on the stack for one parse.
class Parser
{
public:
    Parser(const QString &text, const QList<FieldDef> &fields,
           const FilterExpression::FieldResolver &resolve)
        : m_text(text), m_fields(fields), m_resolve(resolve)
    {
        // Tokenizing happens up front, so bad characters or unclosed quotes fail before any
        // parsing.
        tokenize();
    }

    NodePtr parse()
    {
        NodePtr n = parseOr();
        // The whole input must be used up: "A = 1 B" fails at B.
        if (peek().kind != Token::End)
            fail(QStringLiteral("\"%1\" inesperado").arg(peek().text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw DataError(
            QStringLiteral("Expressão de filtro inválida \"%1\": %2").arg(m_text.trimmed(), what));
    }

    void tokenize()
    {
        const QString &s = m_text;
        int i = 0;
        const int n = s.size();
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            // Inside quotes, a doubled quote stands for one quote, so 'it''s' yields it's.
            if (c == u'\'') {
                QString value;
                ++i;
                for (;;) {
                    if (i >= n)
                        fail(QStringLiteral("texto sem aspas de fechamento"));
                    if (s[i] == u'\'') {
                        if (i + 1 < n && s[i + 1] == u'\'') {
                            value += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += s[i++];
                }
                t.kind = Token::Text;
                t.text = value;
            } else if (c == u'[' || c == u'"') {
                const QChar close = c == u'[' ? u']' : u'"';
                const int end = s.indexOf(close, i + 1);
                if (end < 0)
                    fail(QStringLiteral("nome de campo sem fechamento"));
                t.kind = Token::Name;
                t.text = s.mid(i + 1, end - i - 1);
                i = end + 1;
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
                int j = i;
                while (j < n && (s[j].isDigit() || s[j] == u'.'))
                    ++j;
                if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                    int k = j + 1;
                    if (k < n && (s[k] == u'+' || s[k] == u'-'))
                        ++k;
                    if (k < n && s[k].isDigit()) {
                        j = k;
                        while (j < n && s[j].isDigit())
                            ++j;
                    }
                }
                t.kind = Token::Number;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == u'_') {
                int j = i;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.'))
                    ++j;
                t.text = s.mid(i, j - i);
                const QString upper = t.text.toUpper();
                static const QStringList keywords = {
                    QStringLiteral("AND"),  QStringLiteral("OR"),   QStringLiteral("NOT"),
                    QStringLiteral("LIKE"), QStringLiteral("IS"),   QStringLiteral("NULL"),
                    QStringLiteral("IN"),   QStringLiteral("TRUE"), QStringLiteral("FALSE")};
                if (keywords.contains(upper)) {
                    t.kind = Token::Keyword;
                    t.text = upper;
                } else {
                    t.kind = Token::Name;
                }
                i = j;
            } else {
                // Two-character symbols come before one-character ones, so "<=" is never split
                // into "<" and "=".
                static const QStringList symbols = {
                    QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                    QStringLiteral("!="), QStringLiteral("="),  QStringLiteral("<"),
                    QStringLiteral(">"),  QStringLiteral("("),  QStringLiteral(")"),
                    QStringLiteral(","),  QStringLiteral("-")};
                bool found = false;
                for (const QString &sym : symbols) {
                    if (QStringView(s).mid(i).startsWith(sym)) {
                        t.kind = Token::Symbol;
                        t.text = sym;
                        i += sym.size();
                        found = true;
                        break;
                    }
                }
                if (!found)
                    fail(QStringLiteral("caractere \"%1\" inesperado").arg(c));
            }
            m_tokens.append(t);
        }
        // The closing End token lets peek and take stop there however far they read.
        m_tokens.append(Token{});
    }

    const Token &peek(int ahead = 0) const
    {
        // Reading past the end always returns the final End token. take still advances m_pos.
        return m_tokens[std::min<qsizetype>(m_pos + ahead, m_tokens.size() - 1)];
    }
    Token take() { return m_tokens[std::min<qsizetype>(m_pos++, m_tokens.size() - 1)]; }
    bool isKeyword(const char *word, int ahead = 0) const
    {
        return peek(ahead).kind == Token::Keyword && peek(ahead).text == QLatin1String(word);
    }
    bool isSymbol(const char *sym, int ahead = 0) const
    {
        return peek(ahead).kind == Token::Symbol && peek(ahead).text == QLatin1String(sym);
    }
    void expectSymbol(const char *sym)
    {
        if (!isSymbol(sym))
            fail(QStringLiteral("esperado \"%1\"").arg(QLatin1String(sym)));
        take();
    }

    static NodePtr binary(Node::Kind kind, NodePtr l, NodePtr r)
    {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // Left-associative. AND binds tighter, so "a OR b AND c" parses as a OR (b AND c).
    NodePtr parseOr()
    {
        NodePtr n = parseAnd();
        while (isKeyword("OR")) {
            take();
            n = binary(Node::Or, n, parseAnd());
        }
        return n;
    }

    NodePtr parseAnd()
    {
        NodePtr n = parseUnary();
        while (isKeyword("AND")) {
            take();
            n = binary(Node::And, n, parseUnary());
        }
        return n;
    }

    NodePtr parseUnary()
    {
        // NOT covers only the next unary term: "NOT a AND b" is (NOT a) AND b. Parentheses start
        // again at OR.
        if (isKeyword("NOT")) {
            take();
            return binary(Node::Not, parseUnary(), nullptr);
        }
        if (isSymbol("(")) {
            take();
            NodePtr n = parseOr();
            expectSymbol(")");
            return n;
        }
        return parsePredicate();
    }

    NodePtr parseOperand()
    {
        const Token t = take();
        auto n = std::make_shared<Node>();
        switch (t.kind) {
        case Token::Name:
            n->kind = Node::Field;
            // The resolver's result is used as the index into the fields and into each row.
            n->field = m_resolve(t.text);
            return n;
        case Token::Text:
            n->literal = t.text;
            return n;
        case Token::Number:
            n->literal = numberLiteral(t.text, false);
            return n;
        case Token::Symbol:
            // '-' is accepted only as the sign directly before a number, so "-x" fails.
            if (t.text == u"-" && peek().kind == Token::Number) {
                n->literal = numberLiteral(take().text, true);
                return n;
            }
            break;
        case Token::Keyword:
            if (t.text == u"NULL")
                return n; // invalid QVariant
            if (t.text == u"TRUE" || t.text == u"FALSE") {
                n->literal = t.text == u"TRUE";
                return n;
            }
            break;
        case Token::End:
            fail(QStringLiteral("expressão incompleta"));
        }
        fail(QStringLiteral("\"%1\" inesperado").arg(t.text));
    }

    QVariant numberLiteral(const QString &text, bool negative) const
    {
        // An integer is preferred, then an exact Decimal, then a double for forms Decimal::parse
        // rejects. So "12" becomes a qlonglong.
        const QString full = negative ? u'-' + text : text;
        bool ok = false;
        const qlonglong n = full.toLongLong(&ok);
        if (ok)
            return n;
        Decimal d;
        if (Decimal::parse(full, &d))
            return QVariant::fromValue(d);
        const double x = full.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("número \"%1\" inválido").arg(full));
        return x;
    }

    NodePtr parsePredicate()
    {
        NodePtr left = parseOperand();
        bool negate = false;
        // NOT after an operand is taken only when LIKE or IN follows, as in "a NOT LIKE 'x%'".
        if (isKeyword("NOT") && (isKeyword("LIKE", 1) || isKeyword("IN", 1))) {
            take();
            negate = true;
        }
        if (isKeyword("LIKE")) {
            take();
            NodePtr n = binary(Node::Like, left, parseOperand());
            n->negate = negate;
            return n;
        }
        if (isKeyword("IN")) {
            take();
            auto n = std::make_shared<Node>();
            n->kind = Node::In;
            n->left = left;
            n->negate = negate;
            expectSymbol("(");
            for (;;) {
                // Each item becomes an equality comparison with the left operand, so an IN list
                // gets the same conversion as "=". An empty list fails, because ")" is not an
                // operand.
                n->list.append(prepareCompare(Op::Eq, left, parseOperand()));
                if (isSymbol(",")) {
                    take();
                    continue;
                }
                break;
            }
            expectSymbol(")");
            return n;
        }
        if (isKeyword("IS")) {
            take();
            auto n = std::make_shared<Node>();
            n->kind = Node::IsNull;
            n->left = left;
            if (isKeyword("NOT")) {
                take();
                n->negate = true;
            }
            if (!isKeyword("NULL"))
                fail(QStringLiteral("esperado NULL após IS"));
            take();
            return n;
        }
        if (peek().kind == Token::Symbol) {
            static const QList<std::pair<QString, Op>> ops = {
                {QStringLiteral("="), Op::Eq},  {QStringLiteral("<>"), Op::Ne},
                {QStringLiteral("!="), Op::Ne}, {QStringLiteral("<"), Op::Lt},
                {QStringLiteral(">"), Op::Gt},  {QStringLiteral("<="), Op::Le},
                {QStringLiteral(">="), Op::Ge}};
            for (const auto &[text, op] : ops) {
                if (peek().text == text) {
                    take();
                    return prepareCompare(op, left, parseOperand());
                }
            }
        }
        // A lone operand is a condition of its own (a boolean field).
        auto n = std::make_shared<Node>();
        n->kind = Node::Truth;
        n->left = left;
        return n;
    }

    // Puts the field on the left and, where the literal takes the field's
    // form exactly, converts it once so rows compare without conversion.
    NodePtr prepareCompare(Op op, NodePtr left, NodePtr right)
    {
        // The field is moved to the left, so evaluation only has to look for it there.
        if (left->kind == Node::Literal && right->kind == Node::Field) {
            std::swap(left, right);
            op = flipped(op);
        }
        NodePtr n = binary(Node::Compare, left, right);
        n->op = op;
        // Only a field against a non-NULL literal can be converted ahead of time.
        if (left->kind == Node::Field && right->kind == Node::Literal &&
            !isNullValue(right->literal)) {
            const FieldDef &f = m_fields[left->field];
            const bool textField = f.type == FieldType::String || f.type == FieldType::Memo;
            const bool textLiteral = right->literal.metaType().id() == QMetaType::QString;
            // A text field against a number compares as numbers, row by row.
            if (!textField || textLiteral) {
                // A literal that does not convert, such as 'abc' against an Int32 field, leaves
                // the node untyped. compareMixed then handles it for each row.
                try {
                    auto lit = std::make_shared<Node>(*right);
                    lit->literal = toFieldValue(f, right->literal);
                    n->right = lit;
                    n->typed = true;
                } catch (const DataError &) {
                    // Left to the general comparison.
                }
            }
        }
        return n;
    }

    const QString &m_text;
    const QList<FieldDef> &m_fields;
    const FilterExpression::FieldResolver &m_resolve;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
};

enum class Kind { Null, Number, Text, Date, DateTime, Bool, Other };

// Only the metatypes that fields store and that the parser produces get a kind. Anything else is
// Other and is compared as text.
Kind kindOf(const QVariant &v)
{
    if (isNullValue(v))
        return Kind::Null;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return Kind::Number;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return Kind::Number;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::Bool:
        return Kind::Bool;
    default:
        return Kind::Other;
    }
}

// Numbers compare exactly unless one of them is a double.
int compareNumbers(const QVariant &a, const QVariant &b)
{
    // Integers become Decimals through fromInt, so a Decimal 0.1 and an int 0 compare exactly. If
    // either side is a double, both sides are compared as doubles.
    const bool exact =
        a.metaType().id() != QMetaType::Double && b.metaType().id() != QMetaType::Double;
    auto asDecimal = [](const QVariant &v) {
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>();
        return Decimal::fromInt(v.toLongLong());
    };
    auto asDouble = [](const QVariant &v) {
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>().toDouble();
        return v.toDouble();
    };
    if (exact) {
        const Decimal x = asDecimal(a), y = asDecimal(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const double x = asDouble(a), y = asDouble(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

std::optional<QVariant> textAsNumber(const QString &text)
{
    // An exact Decimal is tried before falling back to a double.
    Decimal d;
    if (Decimal::parse(text, &d))
        return QVariant::fromValue(d);
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    if (ok)
        return x;
    return std::nullopt;
}

QString plainText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::Double)
        return formatDouble(v.toDouble());
    return v.toString();
}

// Compares values of any two kinds; nullopt when one is NULL.
std::optional<int> compareMixed(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    // The rules are tried in order, and a mismatch falls through to a text comparison. For
    // example, "abc" against 5 fails textAsNumber and ends comparing "abc" with "5".
    const Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == Kind::Null || kb == Kind::Null)
        return std::nullopt;
    if (ka == Kind::Number && kb == Kind::Number)
        return compareNumbers(a, b);
    if (ka == Kind::Text && kb == Kind::Number) {
        if (auto n = textAsNumber(a.toString()))
            return compareNumbers(*n, b);
    }
    if (ka == Kind::Number && kb == Kind::Text) {
        if (auto n = textAsNumber(b.toString()))
            return compareNumbers(a, *n);
    }
    if ((ka == Kind::Date || ka == Kind::DateTime) && (kb == Kind::Date || kb == Kind::DateTime)) {
        if (ka == Kind::Date && kb == Kind::Date) {
            const QDate x = a.toDate(), y = b.toDate();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        const QDateTime x = ka == Kind::Date ? QDateTime(a.toDate(), QTime(0, 0)) : a.toDateTime();
        const QDateTime y = kb == Kind::Date ? QDateTime(b.toDate(), QTime(0, 0)) : b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // The text is converted to the date's own form and the comparison runs again. Text that is not
    // a date falls through.
    if ((ka == Kind::Date || ka == Kind::DateTime) && kb == Kind::Text) {
        try {
            const FieldDef f(QString(), ka == Kind::Date ? FieldType::Date : FieldType::DateTime);
            return compareMixed(a, toFieldValue(f, b), cs);
        } catch (const DataError &) {
        }
    }
    if (ka == Kind::Text && (kb == Kind::Date || kb == Kind::DateTime)) {
        // Swaps the sides, reuses the rule above, and negates the result.
        if (auto c = compareMixed(b, a, cs))
            return -*c;
    }
    // Both sides go through the Boolean conversion, so 'sim' equals TRUE and the number 2 equals
    // TRUE. int(x) - int(y) gives -1, 0 or 1.
    if (ka == Kind::Bool || kb == Kind::Bool) {
        try {
            const FieldDef f(QString(), FieldType::Boolean);
            const bool x = toFieldValue(f, a).toBool(), y = toFieldValue(f, b).toBool();
            return int(x) - int(y);
        } catch (const DataError &) {
        }
    }
    return QString::compare(plainText(a), plainText(b), cs);
}

// SQL LIKE: % any run of characters, _ one character.
bool likeMatch(QStringView text, QStringView pattern, Qt::CaseSensitivity cs)
{
    auto same = [cs](QChar x, QChar y) {
        return cs == Qt::CaseSensitive ? x == y : x.toCaseFolded() == y.toCaseFolded();
    };
    // On a mismatch after a '%', matching restarts just past that '%', which now takes one more
    // character of text. For "a%c" against "abc", 'b' fails against 'c', then the '%' takes 'b'
    // and 'c' matches. There is no escape character.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing '%' characters match the empty remainder.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

FilterExpression FilterExpression::compile(const QString &text, const QList<FieldDef> &fields,
                                           const FieldResolver &resolve, bool caseInsensitive)
{
    FilterExpression e;
    e.m_fields = fields;
    e.m_caseInsensitive = caseInsensitive;
    // Blank text leaves no root, so every row matches. The resolver is only used during this call.
    if (text.trimmed().isEmpty())
        return e;
    Parser parser(text, fields, resolve);
    e.m_root = parser.parse();
    return e;
}

namespace
{

// Holds references to the fields and the row, valid for a single matches call.
struct Evaluator {
    const QList<FieldDef> &fields;
    const QVariantList &row;
    Qt::CaseSensitivity cs;

    QVariant operand(const Node &n) const
    {
        return n.kind == Node::Field ? row[n.field] : n.literal;
    }

    QString operandText(const Node &n) const
    {
        // Field values are turned into their display text, so LIKE sees dates as dd/MM/yyyy and
        // numbers with '.'.
        if (n.kind == Node::Field)
            return fieldValueText(fields[n.field], row[n.field]);
        return plainText(n.literal);
    }

    bool compare(const Node &n) const
    {
        // Both sides are already in the field's form. Case-insensitivity applies only to text
        // fields, and a NULL row value fails every operator.
        if (n.typed) {
            const QVariant &v = row[n.left->field];
            if (isNullValue(v))
                return false;
            const FieldType type = fields[n.left->field].type;
            int c;
            if (cs == Qt::CaseInsensitive && (type == FieldType::String || type == FieldType::Memo))
                c = QString::compare(v.toString(), n.right->literal.toString(), cs);
            else
                c = compareFieldValues(type, v, n.right->literal);
            return holds(n.op, c);
        }
        // nullopt means a NULL side, which makes every operator false, "<>" included.
        const auto c = compareMixed(operand(*n.left), operand(*n.right), cs);
        return c && holds(n.op, *c);
    }

    bool eval(const Node &n) const
    {
        // Logic has two values: a comparison with NULL is plain false, so NOT of it is true.
        switch (n.kind) {
        case Node::And:
            return eval(*n.left) && eval(*n.right);
        case Node::Or:
            return eval(*n.left) || eval(*n.right);
        case Node::Not:
            return !eval(*n.left);
        case Node::Compare:
            return compare(n);
        case Node::Like: {
            const QVariant v = operand(*n.left);
            const QVariant p = operand(*n.right);
            // A NULL on either side is false for both LIKE and NOT LIKE.
            if (isNullValue(v) || isNullValue(p))
                return false;
            return likeMatch(operandText(*n.left), operandText(*n.right), cs) != n.negate;
        }
        case Node::IsNull:
            return isNullValue(operand(*n.left)) != n.negate;
        case Node::In: {
            // A NULL left side is false for both IN and NOT IN.
            if (isNullValue(operand(*n.left)))
                return false;
            for (const auto &c : n.list) {
                if (compare(*c))
                    return !n.negate;
            }
            return n.negate;
        }
        case Node::Truth: {
            const QVariant v = operand(*n.left);
            if (isNullValue(v))
                return false;
            // A non-bool value is true when it differs from 0 under compareMixed. Text "0" is
            // false, while text "abc" compares as text with "0" and is true.
            if (v.metaType().id() == QMetaType::Bool)
                return v.toBool();
            const auto c = compareMixed(v, QVariant::fromValue<qlonglong>(0), cs);
            return c && *c != 0;
        }
        // These kinds only appear as children of other nodes.
        case Node::Literal:
        case Node::Field:
            break;
        }
        return false;
    }
};

} // namespace

bool FilterExpression::matches(const QVariantList &row) const
{
    // An empty filter matches every row. The row must have an entry for every field index the
    // resolver returned.
    if (!m_root)
        return true;
    const Evaluator ev{m_fields, row, m_caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive};
    return ev.eval(*m_root);
}

} // namespace quorv8
