#include "app/dialogs/DlgStartup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "controls/ControlId.h"
#include "controls/buttons/ImageList.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "platform/NativePath.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

std::vector<QImage> CutStartupPictures(const QImage& strip) {
    const int side = strip.height();
    std::vector<QImage> pictures(3);
    if (side <= 0 || strip.width() < 3 * side) return pictures;
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < 3; ++i) pictures[std::size_t(i)] = argb.copy(i * side, 0, side, side);
    return pictures;
}

namespace {

// The folder the program runs in, its name's bytes kept.
std::wstring CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::wstring() : FromNativePath(folder.native());
}

}  // namespace

std::wstring RecentFileDisplayName(const std::wstring& path, const std::wstring& currentFolder) {
    const PathName file(path);
    // The file system's bytes, not the text shown: names that are not UTF-8 look alike on screen.
    const auto clean = [](const std::wstring& folder) {
        std::string native = std::filesystem::path(NativePath(folder)).lexically_normal().native();
        while (native.size() > 1 && native.back() == '/') native.pop_back();
        return native;
    };
    if (!currentFolder.empty() && !file.GetFolder().empty() &&
        clean(file.GetFolder()) == clean(currentFolder))
        return file.GetFileName();
    return DisplayPathFromHome(path);
}

CDlgStartup::CDlgStartup(const std::vector<std::wstring>* recentFiles, QWidget* parent, std::wstring currentFolder)
    : CTipDialog(kTemplateId, parent, false),
      currentFolder_(currentFolder.empty() ? CurrentFolder() : std::move(currentFolder)) {
    setWindowTitle(QStringLiteral("Start a Slide Show"));
    if (recentFiles)
        for (const std::wstring& file : *recentFiles)
            if (!file.empty()) listed_.push_back(file);

    const std::vector<QImage> pictures = CutStartupPictures(LoadBitmapImage(kPictureStrip));
    auto* choices = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    const struct {
        int id;
        const wchar_t* text;
    } radios[] = {{kNewShowId, L"&Create a new slide show"},
                  {kFromFolderId, L"Create a new show from a &folder"},
                  {kOpenShowId, L"&Open an existing slide show"}};
    for (int i = 0; i < 3; ++i) {
        QLabel* picture = AddLabel(this, kPictureIds[i], L"");
        picture->setPixmap(QPixmap::fromImage(pictures[std::size_t(i)]));
        picture->setFixedSize(32, 32);
        grid->addWidget(picture, i, 0);
        QRadioButton* radio = AddRadio(this, radios[i].id, radios[i].text, choices);
        grid->addWidget(radio, i, 1);
        OnCheckChanged(radio, this, [this] {
            UpdateData(true);
            FollowChoice();
        });
    }
    auto* list = new QListWidget(this);
    SetControlId(list, kListId);
    SetAccessibleText(list, QStringLiteral("Open an existing slide show"));
    grid->addWidget(list, 3, 1);
    // An entry chosen (a click, the arrow keys) chooses to open it.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        if (!list->selectedItems().isEmpty())
            qobject_cast<QAbstractButton*>(GetDlgItem(this, kOpenShowId))->setChecked(true);
    });
    // A double click opens the entry it lands on, whatever was chosen before: its second
    // press can come as the double click alone, with no press to pick the entry first.
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
        list->setCurrentItem(item);
        qobject_cast<QAbstractButton*>(GetDlgItem(this, kOpenShowId))->setChecked(true);
        accept();
    });
    Body()->addLayout(grid, 1);
    Body()->addWidget(AddCheck(this, kDontShowId, L"&Don't show this dialog box again"));

    AddOkCancelButtons();
}

void CDlgStartup::OnInitDialog() {
    if (choice < kNewShow || choice > kOpenShow) choice = kNewShow;
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(this, kListId));
    list->addItem(QStringLiteral("More files..."));
    for (const std::wstring& file : listed_)
        list->addItem(QString::fromStdWString(RecentFileDisplayName(file, currentFolder_)));
    CTipDialog::OnInitDialog();
    FollowChoice();
}

void CDlgStartup::DoDataExchange(DataExchange& dx) {
    DDX_Radio(dx, kNewShowId, choice);
    DDX_Check(dx, kDontShowId, dontShowAgain);
    DDX_LBIndex(dx, kListId, selectedIndex);
}

void CDlgStartup::FollowChoice() {
    // The list stays usable (a click on an entry is the quickest way to open it): another
    // choice only lets go of the entry picked.
    if (choice != kOpenShow) qobject_cast<QListWidget*>(GetDlgItem(this, kListId))->setCurrentRow(-1);
}

std::wstring CDlgStartup::SelectedRecentFile() const {
    if (selectedIndex < 1 || std::size_t(selectedIndex) > listed_.size()) return {};
    return listed_[std::size_t(selectedIndex) - 1];
}
