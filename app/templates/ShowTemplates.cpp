#include "app/templates/ShowTemplates.h"

#include <exception>

#include "document/TrevoltDoc.h"

bool WriteEmptyShowTemplate(const std::wstring& path) {
    try {
        // A document of its own, never the program's current one.
        CTrevoltDoc document;
        document.ResetContents();
        document.SetTemplateMode(true);
        document.SaveShow(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
