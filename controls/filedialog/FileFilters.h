#pragma once
// The program's file filters: pairs of zero-terminated wide strings, a description and its
// patterns ("*.wav;*.mp3"), ending with an empty string. Qt's file dialog takes them as
// name filters "description (patterns)", shown with the description alone.

#include <QStringList>

// One name filter per complete pair, in order; patterns separated by spaces, and "*.*"
// (every file, with or without an extension) as "*". A null or empty list gives none.
QStringList NameFiltersFromPairs(const wchar_t* pairs);
