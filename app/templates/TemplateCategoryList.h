#pragma once
// The per-user template library on disk: a templates folder whose direct sub-folders are
// the categories, each holding templates as "<name>.trt" files. "General" is always the
// first category and "Empty Slide Show.trt" the first template of any category holding it.
// Listing reads the folders anew each time; nothing is cached between calls. Paths are in
// the program's form (backslashes).

#include <string>
#include <vector>

inline constexpr const wchar_t* kGeneralCategory = L"General";
inline constexpr const wchar_t* kTemplateExtension = L"trt";

// The categories: "General" first, then every other sub-folder in the order the folder
// listing gives them. A missing or unreadable templates folder gives only "General".
std::vector<std::wstring> ListTemplateCategories(const std::wstring& templatesFolder);

// The templates of one category.
class TemplateCategoryList {
  public:
    // Lists "<templates folder>\<category>\*.trt"; "Empty Slide Show.trt" (exactly that
    // name, letter case included) goes first, the rest follow in listing order. A category
    // folder that cannot be read gives an empty list.
    void Load(const std::wstring& templatesFolder, const std::wstring& category);

    const std::wstring& GetCategory() const { return category_; }
    // "<templates folder>\<category>\".
    std::wstring GetFolder() const;
    // The category folder followed by the entry's file name.
    std::wstring GetPath(int index) const;
    // The file names without their extension, in list order.
    std::vector<std::wstring> GetTitles() const;
    int GetCount() const { return int(entries_.size()); }
    // File names with their extension.
    const std::vector<std::wstring>& GetEntries() const { return entries_; }

  private:
    std::wstring templatesFolder_;
    std::wstring category_;
    std::vector<std::wstring> entries_;
};

// The folder with one backslash at its end.
std::wstring WithTrailingBackslash(const std::wstring& folder);
