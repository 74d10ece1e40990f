#pragma once
// The program's string table: its own texts by resource id (the title, status texts, undo
// labels, and the tips of its dialogs, whose text before the last backslash goes to the tip
// panel and the text after it to the tool tip). Constant data; any thread.

#include <string>

#include "platform/wintypes.h"

// Resource ids the shell reads.
inline constexpr UINT IDR_MAINFRAME = 128;  // the document template's fields, '\n'-separated
inline constexpr UINT IDS_PROGRAM_TITLE = 118;
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;  // "Ready"

// False, leaving text unchanged, when the table holds no such id.
bool FindResourceString(UINT id, std::wstring& text);
// The text of the id; empty when there is none.
std::wstring LoadResourceString(UINT id);
