/*
 * Runs each template dialog on the stack and copies its results out before it is destroyed. Output
 * parameters are written only after IDOK.
 */
#include "app/templates/TemplateDialogs.h"

#include "app/templates/DlgSaveTemplate.h"
#include "app/templates/DlgSelectTemplate.h"
#include "app/templates/DlgTemplateMgr.h"
#include "platform/msgbox/MessageBoxHook.h"

void RunTemplateManager(QWidget* parent, const std::wstring& templatesFolder,
                        const std::wstring& showFolder) {
    CDlgTemplateMgr dialog(templatesFolder, showFolder, parent);
    dialog.DoModal();
}

bool RunNewFromTemplate(QWidget* parent, const std::wstring& templatesFolder, std::wstring& lastTemplate,
                        std::wstring& path, bool& asTemplate) {
    // The dialog itself updates lastTemplate when OK is chosen, so it is not assigned here.
    CDlgSelectTemplate dialog(true, templatesFolder, lastTemplate, parent);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetSelectedTemplate();
    asTemplate = dialog.GetNewKind() == 1;
    return true;
}

bool RunOpenTemplate(QWidget* parent, const std::wstring& templatesFolder, std::wstring& lastTemplate,
                     std::wstring& path) {
    CDlgSelectTemplate dialog(false, templatesFolder, lastTemplate, parent);
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetSelectedTemplate();
    return true;
}

bool RunSaveAsTemplate(QWidget* parent, const std::wstring& templatesFolder, DocumentUi::TemplateSave& save) {
    CDlgSaveTemplate dialog(save.name, save.category, templatesFolder, parent);
    // The dialog edits a copy, so a cancel leaves save untouched. After Save, save.name and
    // save.category still hold the values passed in; a changed name or category shows only in
    // save.path.
    dialog.info = save.info;
    if (dialog.DoModal() != IDOK) return false;
    save.info = dialog.info;
    save.path = dialog.GetTemplatePath();
    return true;
}
