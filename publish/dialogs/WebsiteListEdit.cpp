/*
 * Keeps the names in a website list unique in two steps. MayTakeWebsiteName asks before a name is
 * taken from another definition, and StoreWebsiteDefinition then overwrites without asking.
 * Callers need that order, or an existing definition is replaced silently.
 */
#include "publish/dialogs/WebsiteListEdit.h"

#include "support/Format.h"

bool MayTakeWebsiteName(const WebsiteList& list, const std::wstring& name, const std::wstring& openingName,
                        bool editing, PublishUi& ui) {
    if (editing && name == openingName) return true;
    std::size_t position = 0;
    if (!FindWebsite(list, name, position)) return true;
    return ui.AskYesNo(FormatString(
        L"The website name %s is already in use.\nDo you want to overwrite the definition of website %s?",
        name.c_str(), name.c_str()));
}

void StoreWebsiteDefinition(WebsiteList& list, const WebsiteDefinition& definition,
                            const std::wstring& openingName, bool editing) {
    std::size_t position = 0;
    if (editing) {
        // Erasing shifts later entries, so the opening name is looked up afterwards. With the list
        // B, A and A renamed to B, the old B goes, A moves from position 1 to 0 and is overwritten
        // there.
        if (definition.name != openingName && FindWebsite(list, definition.name, position))
            list.erase(list.begin() + std::ptrdiff_t(position));
        if (FindWebsite(list, openingName, position))
            list[position] = definition;
        else
            list.push_back(definition);
        return;
    }
    if (FindWebsite(list, definition.name, position))
        list[position] = definition;
    else
        list.push_back(definition);
}
