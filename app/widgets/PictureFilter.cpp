/*
 * Builds one null-separated filter pair, where extensions "abc" and "def" become the patterns
 * "*.abc;*.def", closed by an extra null.
 */
#include "app/widgets/PictureFilter.h"

#include "document/TrevoltDoc.h"

std::wstring PictureFilterPairs() {
    std::wstring patterns;
    for (const std::wstring& extension : PictureFileExtensions())
        patterns += (patterns.empty() ? L"*." : L";*.") + extension;
    return std::wstring(L"All Picture Files") + L'\0' + patterns + L'\0' + L'\0';
}
