/*
 * Shows one template list over a tab widget whose pages are empty widgets; the category names live
 * in the tab data. A change of tab reaches ListTemplates, which loads the category, refills the
 * list and emits selectionChanged(false), after which listeners ask for SelectedPath. While
 * filling_ is set, tab changes made by the code itself list nothing. FillCategories has to run
 * first, because it stores the folder that the later listings read.
 */
#include "app/templates/TemplateTabs.h"

#include <algorithm>

#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"

namespace {

// Tab texts take "&" as a mnemonic mark.
QString TabText(const std::wstring& name) {
    return QString::fromStdWString(name).replace(u'&', QStringLiteral("&&"));
}

}  // namespace

CTemplateTabs::CTemplateTabs(QWidget* parent) : QTabWidget(parent), list_(new QListWidget(this)) {
    SetControlId(this, kTabsId);
    SetControlId(list_, kListId);
    SetAccessibleText(this, QStringLiteral("Categories"));
    SetAccessibleText(list_, QStringLiteral("Templates"));
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The index is -1 once the last tab is gone, and then there is no category to list.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (!filling_ && index >= 0) ListTemplates(0);
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { emit selectionChanged(true); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { emit templateActivated(); });
}

void CTemplateTabs::FillCategories(const std::wstring& templatesFolder) {
    folder_ = templatesFolder;
    filling_ = true;
    while (count() > 0) RemoveCategory(count() - 1);
    for (const std::wstring& category : ListTemplateCategories(templatesFolder))
        InsertCategory(count(), category);
    filling_ = false;
}

int CTemplateTabs::FindCategory(const std::wstring& name) const {
    for (int i = 0; i < count(); ++i)
        if (CategoryAt(i) == name) return i;
    return -1;
}

std::wstring CTemplateTabs::CategoryAt(int index) const {
    return tabBar()->tabData(index).toString().toStdWString();
}

void CTemplateTabs::InsertCategory(int index, const std::wstring& name) {
    // The old value is put back instead of false, so a call from within FillCategories does not
    // end its filling early.
    const bool wasFilling = filling_;
    filling_ = true;  // the first tab added becomes current; its list comes when asked for
    const int at = insertTab(index, new QWidget, TabText(name));
    tabBar()->setTabData(at, QString::fromStdWString(name));
    setTabToolTip(at, QString::fromStdWString(name));
    filling_ = wasFilling;
}

void CTemplateTabs::RemoveCategory(int index) {
    // removeTab does not delete the page, so the pointer is taken before the tab goes and deleted
    // afterwards.
    QWidget* page = widget(index);
    const bool wasFilling = filling_;
    filling_ = true;
    removeTab(index);
    filling_ = wasFilling;
    delete page;
}

void CTemplateTabs::ShowCategory(int index) {
    // setCurrentIndex sends no signal when the tab is already current. The explicit call below
    // lists in both cases, and the flag keeps a real change from listing twice.
    filling_ = true;
    setCurrentIndex(index);
    filling_ = false;
    ListTemplates(0);
}

void CTemplateTabs::ReloadCategory(int row) {
    ListTemplates(row);
}

void CTemplateTabs::ListTemplates(int row) {
    templates_.Load(folder_, CategoryAt(currentIndex()));
    {
        // Clearing and refilling moves the current row; unblocked, each move would be reported as
        // a choice by the user.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const std::wstring& title : templates_.GetTitles())
            list_->addItem(QString::fromStdWString(title));
        const int last = templates_.GetCount() - 1;
        // With row 2 asked for and two templates left, last is 1 and row 1 is selected; with none
        // left, last is -1 and nothing is.
        list_->setCurrentRow(last < 0 ? -1 : std::clamp(row, 0, last));
    }
    emit selectionChanged(false);
}

int CTemplateTabs::SelectedRow() const {
    const int row = list_->currentRow();
    return row >= 0 && row < templates_.GetCount() ? row : -1;
}

std::wstring CTemplateTabs::SelectedPath() const {
    const int row = SelectedRow();
    return row < 0 ? std::wstring() : templates_.GetPath(row);
}

std::wstring CTemplateTabs::SelectedTitle() const {
    const int row = SelectedRow();
    return row < 0 ? std::wstring() : templates_.GetTitles()[std::size_t(row)];
}

void CTemplateTabs::PlaceList() {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    area.adjust(5, 0, -5, -5);
    list_->setGeometry(area);
    // The list is a sibling of the tab pages, not a child of one, so it has to be lifted above
    // them.
    list_->raise();
}

void CTemplateTabs::resizeEvent(QResizeEvent* e) {
    QTabWidget::resizeEvent(e);
    PlaceList();
}

void CTemplateTabs::showEvent(QShowEvent* e) {
    QTabWidget::showEvent(e);
    PlaceList();
}

void CTemplateTabs::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    PlaceList();
}

void CTemplateTabs::tabRemoved(int index) {
    QTabWidget::tabRemoved(index);
    PlaceList();
}
