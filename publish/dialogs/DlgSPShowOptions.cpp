/*
 * Collects the options of a self-playing show in working_ and hands them to the caller's object in
 * a single assignment when OK is accepted. The button handlers share one pattern: read the
 * controls into working_, change it, then write all of it back to the controls. Reading first
 * matters, because the write covers every field and would otherwise undo ticks the user has just
 * made. The remove button follows the list's current row and is refreshed after each refill.
 */
#include "publish/dialogs/DlgSPShowOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/MessageBoxes.h"

namespace {

constexpr int kIntroTip = 273;
constexpr TipEntry kTips[] = {
    {CDlgSPShowOptions::kFullScreenId, 3471}, {CDlgSPShowOptions::kCustomIconId, 3472},
    {CDlgSPShowOptions::kBrowseIconId, 3473}, {CDlgSPShowOptions::kFilesId, 3474},
    {CDlgSPShowOptions::kAddFilesId, 3475},   {CDlgSPShowOptions::kRemoveFileId, 3476},
};

// A picture button named by its tool tip, reachable from the keyboard.
TBButton24* AddImageButton(QWidget* parent, int id, int image, const QString& name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    SetAccessibleText(button, name);
    // The constructor puts these buttons into its tab chain, which takes effect only for widgets
    // that accept focus by Tab.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(32, 32);
    return button;
}

// Finds the list by its id, so it gives a usable pointer only after the constructor has assigned
// kFilesId.
QListWidget* Files(const QWidget* dialog) {
    return qobject_cast<QListWidget*>(GetDlgItem(dialog, CDlgSPShowOptions::kFilesId));
}

}  // namespace

// Keeps a reference to the caller's options, which must outlive the dialog, and reads nothing from
// them: working_ is default-constructed.
CDlgSPShowOptions::CDlgSPShowOptions(SelfPlayingOptions& options, QWidget* parent)
    : CTipDialog(kTemplateId, parent), result_(options) {
    setWindowTitle(QStringLiteral("Self Playing Show Options"));
    SetTips(kTips, int(std::size(kTips)), kIntroTip);

    QCheckBox* fullScreen = AddCheck(this, kFullScreenId, L"&Full Screen");
    QCheckBox* closeAtEnd = AddCheck(this, kCloseAtEndId, L"C&lose the player when the show ends");
    QCheckBox* customIcon = AddCheck(this, kCustomIconId, L"&Custom Icon");
    QLabel* iconPath = AddLabel(this, kIconPathId, L"");
    // Qt would otherwise guess the format from the text, and a path that looks like markup would
    // be rendered instead of shown literally.
    iconPath->setTextFormat(Qt::PlainText);
    iconPath->setMinimumWidth(260);
    iconPath->setFrameShape(QFrame::StyledPanel);
    iconPath->setAccessibleName(QStringLiteral("Icon file"));
    TBButton24* browse = AddImageButton(this, kBrowseIconId, 17, QStringLiteral("Browse for icon files"));
    auto* files = new QListWidget(this);
    SetControlId(files, kFilesId);
    files->setMinimumHeight(120);
    QLabel* filesLabel = AddLabel(this, -1, L"&Additional Files", files);
    TBButton24* add = AddImageButton(this, kAddFilesId, 3, QStringLiteral("Add Files"));
    TBButton24* remove = AddImageButton(this, kRemoveFileId, 2, QStringLiteral("Remove File"));

    connect(browse, &QAbstractButton::clicked, this, &CDlgSPShowOptions::OnBrowseIcon);
    connect(add, &QAbstractButton::clicked, this, &CDlgSPShowOptions::OnAddFiles);
    connect(remove, &QAbstractButton::clicked, this, &CDlgSPShowOptions::OnRemoveFile);
    // Fires for keyboard and mouse selection alike, and with -1 when the list loses its current
    // row.
    connect(files, &QListWidget::currentRowChanged, this, &CDlgSPShowOptions::OnSelChangeFiles);

    auto* grid = new QGridLayout;
    grid->addWidget(fullScreen, 0, 0, 1, 3);
    grid->addWidget(closeAtEnd, 1, 0, 1, 3);
    grid->addWidget(customIcon, 2, 0);
    grid->addWidget(iconPath, 2, 1);
    grid->addWidget(browse, 2, 2);
    grid->addWidget(filesLabel, 3, 0, 1, 3);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();
    grid->addWidget(files, 4, 0, 1, 2);
    grid->addLayout(listButtons, 4, 2);
    // Only the file list's row takes up extra height when the dialog grows.
    grid->setRowStretch(4, 1);
    Body()->addLayout(grid, 1);
    AddOkCancelButtons();
    // Each call places its second widget after its first, so the pairs form one chain and a new
    // control has to be linked in between two neighbours.
    setTabOrder(fullScreen, closeAtEnd);
    setTabOrder(closeAtEnd, customIcon);
    setTabOrder(customIcon, browse);
    setTabOrder(browse, files);
    setTabOrder(files, add);
    setTabOrder(add, remove);
}

void CDlgSPShowOptions::OnInitDialog() {
    CTipDialog::OnInitDialog();
    // No file has been picked at this point, so the remove button normally starts greyed.
    UpdateRemoveButton();
}

void CDlgSPShowOptions::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kFullScreenId, working_.fullScreen);
    DDX_Check(dx, kCustomIconId, working_.customIcon);
    // The path is shown in a label, which the user cannot type into; OnBrowseIcon is where a new
    // one comes from.
    DDX_PathText(dx, kIconPathId, working_.iconPath);
    DDX_LBPaths(dx, kFilesId, working_.additionalFiles);
    DDX_Check(dx, kCloseAtEndId, working_.closeAtEnd);
}

// Offers the current icon path to the file dialog. Picking a file also ticks "Custom Icon", so the
// choice counts without a second click; cancelling leaves the controls as they are.
void CDlgSPShowOptions::OnBrowseIcon() {
    UpdateData(true);
    std::wstring path = working_.iconPath;
    FileDialog dialog(L"", this);
    if (!dialog.GetOpenPath(path, kIconFileFilter)) return;
    working_.iconPath = path;
    working_.customIcon = true;
    UpdateData(false);
}

void CDlgSPShowOptions::OnAddFiles() {
    std::vector<std::wstring> paths;
    FileDialog dialog(L"Additional Files", this);
    if (!dialog.GetOpenPaths(paths, kAllFilesFilter)) return;
    // Done only once files were chosen, and before AddFiles, so that Refill writes back the
    // current ticks together with the longer list.
    UpdateData(true);
    working_.AddFiles(paths);
    Refill();
}

// The row number is used directly as the index into additionalFiles, so the list must show the
// files in stored order. Without a selection the row is -1, which would become a huge index when
// cast, hence the early return.
void CDlgSPShowOptions::OnRemoveFile() {
    const int row = Files(this)->currentRow();
    if (row < 0) return;
    UpdateData(true);
    working_.RemoveFile(std::size_t(row));
    Refill();
}

// A refilled list has no selection, so "X" waits for the next one.
void CDlgSPShowOptions::Refill() {
    UpdateData(false);
    Files(this)->setCurrentRow(-1);
    // Called directly because currentRowChanged stays silent when the row was already -1.
    UpdateRemoveButton();
}

void CDlgSPShowOptions::OnSelChangeFiles() { UpdateRemoveButton(); }

void CDlgSPShowOptions::UpdateRemoveButton() {
    const QListWidget* files = Files(this);
    GetDlgItem(this, kRemoveFileId)->setEnabled(files->currentRow() >= 0 && files->count() > 0);
}

// Check returns the reason for refusing, or an empty text when the options are acceptable. After a
// refusal the dialog stays open and the caller's options are untouched, since result_ is assigned
// only below.
void CDlgSPShowOptions::OnOK() {
    if (!UpdateData(true)) return;
    const std::wstring refusal = working_.Check();
    if (!refusal.empty()) {
        ErrorBoxF(L"%s", refusal.c_str());
        return;
    }
    result_ = working_;
    EndDialog(IDOK);
}
