/*
 * Walks the zero-terminated filter pairs once, each turn of the loop reading a description and
 * then its patterns, and gives Qt's name filters.
 */
#include "controls/filedialog/FileFilters.h"

#include <cwchar>

QStringList NameFiltersFromPairs(const wchar_t* pairs) {
    QStringList filters;
    if (!pairs) return filters;
    for (const wchar_t* p = pairs; *p;) {
        const wchar_t* description = p;
        p += std::wcslen(p) + 1;
        // A description without patterns ends the walk; the second skip below would step past the
        // list's end.
        if (!*p) break;
        const QString patternList = QString::fromWCharArray(p);
        p += std::wcslen(p) + 1;
        QStringList patterns;
        for (QString pattern : patternList.split(u';', Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
            if (!pattern.isEmpty()) patterns << pattern;
        }
        filters << QString::fromWCharArray(description) + QStringLiteral(" (") + patterns.join(u' ') +
                       QLatin1Char(')');
    }
    return filters;
}
