/*
 * Reads the template library from disk: ListTemplateCategories finds the category folders, and
 * TemplateCategoryList holds the file names of one of them. Load must run before the other methods
 * give useful results, since they work on the folder, category and entries it stores.
 */
#include "app/templates/TemplateCategoryList.h"

#include <algorithm>

#include "app/templates/ShowTemplates.h"
#include "support/FindFile.h"
#include "support/PathName.h"

// An empty folder gives a lone backslash.
std::wstring WithTrailingBackslash(const std::wstring& folder) {
    return !folder.empty() && folder.back() == L'\\' ? folder : folder + L"\\";
}

std::vector<std::wstring> ListTemplateCategories(const std::wstring& templatesFolder) {
    std::vector<std::wstring> categories{kGeneralCategory};
    win32::FindFile find;
    if (!find.First(WithTrailingBackslash(templatesFolder) + L"*.*")) return categories;
    // Next comes before each entry is read, the first one included.
    while (find.Next()) {
        if (!find.IsFolder() || find.IsDots()) continue;
        const std::wstring name = find.GetFileName();
        // "General" is already in front, so its folder is not listed twice.
        if (name != kGeneralCategory) categories.push_back(name);
    }
    return categories;
}

void TemplateCategoryList::Load(const std::wstring& templatesFolder, const std::wstring& category) {
    // Both fields are set before the search because GetFolder builds the path from them.
    templatesFolder_ = templatesFolder;
    category_ = category;
    entries_.clear();
    win32::FindFile find;
    if (!find.First(GetFolder() + L"*." + kTemplateExtension)) return;
    while (find.Next())
        if (!find.IsFolder()) entries_.push_back(find.GetFileName());
    const auto empty = std::find(entries_.begin(), entries_.end(), std::wstring(kEmptyShowTemplateName));
    // Moves the one entry to the front and keeps the others in order: A, B, Empty, C becomes
    // Empty, A, B, C.
    if (empty != entries_.end()) std::rotate(entries_.begin(), empty, empty + 1);
}

std::wstring TemplateCategoryList::GetFolder() const {
    return WithTrailingBackslash(templatesFolder_) + category_ + L"\\";
}

std::wstring TemplateCategoryList::GetPath(int index) const {
    // at() throws std::out_of_range for a bad index, including a negative one, which turns into a
    // huge size_t.
    return GetFolder() + entries_.at(std::size_t(index));
}

std::vector<std::wstring> TemplateCategoryList::GetTitles() const {
    std::vector<std::wstring> titles;
    titles.reserve(entries_.size());
    for (const std::wstring& entry : entries_) titles.push_back(PathName(entry).GetTitle());
    return titles;
}
