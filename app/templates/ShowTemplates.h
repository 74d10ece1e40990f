#pragma once
// The show template every start writes: a new, empty show saved as a template.

#include <string>

inline constexpr const wchar_t* kEmptyShowTemplateName = L"Empty Slide Show.trt";

// Writes the template to the path (program form), replacing the file; false when it could
// not be written (an existing file then stays as it was).
bool WriteEmptyShowTemplate(const std::wstring& path);
