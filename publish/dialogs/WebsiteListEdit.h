#pragma once
// Storing an edited web-site definition in the program's list: the rules the definition
// dialog and the web-site wizard share, so that a name stays unique.

#include <string>

#include "publish/PublishUi.h"
#include "support/net/WebsiteDefinition.h"

// True when the definition may take the name: it keeps the name it was opened with (when
// editing), no definition has it yet, or the user agrees to overwrite the one that has it.
bool MayTakeWebsiteName(const WebsiteList& list, const std::wstring& name, const std::wstring& openingName,
                        bool editing, PublishUi& ui);

// Editing: a renamed definition replaces the other one of its new name, and the definition
// found under the opening name receives every field (it is appended when it has gone
// meanwhile). New: appended, or overwriting the one of the same name.
void StoreWebsiteDefinition(WebsiteList& list, const WebsiteDefinition& definition,
                            const std::wstring& openingName, bool editing);
