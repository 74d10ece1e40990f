#pragma once
// File work of the template library: copying template files in and out, and the names a
// user may give a template or category.

#include <string>

// Copies the file over any file at the destination. The copy is written beside the
// destination under a temporary name and renamed into place, so a failure leaves the
// destination as it was. False with the system's text for the error.
bool CopyTemplateFile(const std::wstring& from, const std::wstring& to, std::wstring& errorText);

// Names of templates and categories become file and folder names inside the templates
// folder: a name must not be blank, must not be made of dots only and must hold none of
// the characters a file name cannot hold on any desktop (\ / : * ? " < > | and control
// characters), so that it can never reach outside its folder. Returns the message that
// refuses the name, or an empty string when the name may be used.
std::wstring CheckLibraryName(const std::wstring& name);
