#pragma once

// Firebird's text comparisons, for conditions that are applied in memory to
// rows a grouped query has already summed: LIKE with '%' and '_' (case and
// blanks significant), and '=' with blank padding (trailing blanks do not
// count). A NULL column is read as an empty text: after COALESCE(x, '') the
// conditions that use these never tell the two apart.

#include <QString>
#include <QStringView>

namespace quorv8::fiscal
{

// value LIKE pattern ('%' any run, '_' any one character; no escape).
inline bool sqlLike(QStringView value, QStringView pattern)
{
    qsizetype v = 0, p = 0;
    qsizetype starP = -1, starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starV = v;
        } else if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == value[v])) {
            ++p;
            ++v;
        } else if (starP >= 0) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

inline QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// value = constant, as Firebird compares texts of different lengths.
inline bool sqlEquals(QStringView value, QStringView constant)
{
    return withoutTrailingBlanks(value) == withoutTrailingBlanks(constant);
}

} // namespace quorv8::fiscal
