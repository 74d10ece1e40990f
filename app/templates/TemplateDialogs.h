#pragma once
// How the program opens the template dialogs: one call each, modal, over the parent.
// templatesFolder is the per-user templates folder the application made at start-up; the
// folder strings are the program settings' own, changed only where said.

#include <string>

#include "document/DocumentUi.h"

class QWidget;

// "Template Manager". Import and export start in showFolder, which they leave unchanged.
void RunTemplateManager(QWidget* parent, const std::wstring& templatesFolder, const std::wstring& showFolder);

// "Select Template" for a new show. False when cancelled; otherwise path is the chosen
// template (empty when none was selected) and asTemplate tells whether the user makes a
// template ("Template") rather than a slide show. lastTemplate picks the first category
// and receives the chosen path.
bool RunNewFromTemplate(QWidget* parent, const std::wstring& templatesFolder, std::wstring& lastTemplate,
                        std::wstring& path, bool& asTemplate);

// "Select Template" to open a template for editing; as above without the choice.
bool RunOpenTemplate(QWidget* parent, const std::wstring& templatesFolder, std::wstring& lastTemplate,
                     std::wstring& path);

// "Save Template", as DocumentUi::ChooseTemplateSave asks for it: opened with the name,
// category and template information; on Save the path and the edited information are
// filled in. False when cancelled (nothing changed then).
bool RunSaveAsTemplate(QWidget* parent, const std::wstring& templatesFolder, DocumentUi::TemplateSave& save);
