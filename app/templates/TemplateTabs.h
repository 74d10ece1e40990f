#pragma once
// The category tabs of the template dialogs with the one template list placed over their
// display area (inset 5 pixels at the left, right and bottom, not at the top). The list
// shows the templates of the current tab's category and is the same list whatever tab is
// current. Qt's tab bar has no rows of tabs: every tab stays on one row without scroll
// buttons, and long names are elided to fit.
//
// A category's name is kept as the tab's data, so names with "&" show and compare as typed.

#include <string>

#include <QTabWidget>

#include "app/templates/TemplateCategoryList.h"

class QListWidget;

class CTemplateTabs : public QTabWidget {
    Q_OBJECT
  public:
    static constexpr int kTabsId = 1127;
    static constexpr int kListId = 1040;

    explicit CTemplateTabs(QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }

    // One tab per category of the library, the first current; nothing listed yet.
    void FillCategories(const std::wstring& templatesFolder);
    // The tab with exactly that name; -1 when none.
    int FindCategory(const std::wstring& name) const;
    std::wstring CategoryAt(int index) const;
    void InsertCategory(int index, const std::wstring& name);
    void RemoveCategory(int index);

    // Makes the tab current and lists its templates with the first one selected (none
    // when the category is empty).
    void ShowCategory(int index);
    // Lists the current category again and selects the row, moved to the last entry when
    // past the end (none when the category is empty).
    void ReloadCategory(int row);

    const TemplateCategoryList& Templates() const { return templates_; }
    // The selected row; -1 when none.
    int SelectedRow() const;
    // The selected template's path; empty when none.
    std::wstring SelectedPath() const;
    std::wstring SelectedTitle() const;

    // Places the list over the display area again (after tabs were added or removed).
    void PlaceList();

  signals:
    // The selection changed: byUser when the user chose a row, otherwise after a category
    // was listed.
    void selectionChanged(bool byUser);
    // A template was double-clicked.
    void templateActivated();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

  private:
    void ListTemplates(int row);

    QListWidget* list_;
    std::wstring folder_;
    TemplateCategoryList templates_;
    bool filling_ = false;
};
