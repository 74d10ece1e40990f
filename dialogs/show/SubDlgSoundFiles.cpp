/*
 * Edits an ordered list of sound clips in which a list row and an index into clips_ mean the same
 * clip. Adding, removing and moving change clips_ first and then rebuild the rows, buttons and
 * times from it; the only thing read back from the list is its current row. Start times are
 * recomputed after each of these edits so that the clips follow one another without gaps. The
 * host's own track stays untouched until it takes the panel's copy.
 */
#include "dialogs/show/SubDlgSoundFiles.h"

#include <cmath>
#include <utility>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "audio/AudioFile.h"
#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

constexpr TipEntry kSoundFilesTips[] = {{CSubDlgSoundFiles::kAddId, 145},
                                        {CSubDlgSoundFiles::kRemoveId, 149},
                                        {CSubDlgSoundFiles::kUpId, 234},
                                        {CSubDlgSoundFiles::kDownId, 235},
                                        {CSubDlgSoundFiles::kListId, 236}};

TBButton24* ImageButton(QWidget* parent, int id, int image, const wchar_t* name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    SetAccessibleText(button, QString::fromWCharArray(name));
    button->setToolTip(QString::fromWCharArray(name));
    // Strong focus lets the button be reached with the Tab key as well as by a click.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(28, 28);
    return button;
}

// The name after the last separator, in either form a clip's path may have.
std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ChooseSoundFile() {
    // Static, so the string outlives the call and the next dialog is given the same one.
    static std::wstring folder;
    FileDialog dialog(L"Open Sound File", folder);
    std::wstring path;
    const std::wstring filter = GetSoundFileFilter();
    return dialog.GetOpenPath(path, filter.c_str()) ? path : std::wstring();
}

}  // namespace

// Fractions are cut off and hours are not split out: 125.9 gives "2:05" and 3725 gives "62:05".
// Zero and negative lengths give "0:00".
std::wstring FormatRunningTime(double seconds) {
    const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%lld:%02lld", whole / 60, whole % 60);
    return text;
}

CSubDlgSoundFiles::CSubDlgSoundFiles() : CSubDialog(kTemplateId), chooseFile(ChooseSoundFile) {
    SetTips(kSoundFilesTips, int(std::size(kSoundFilesTips)), 0);
    list_ = new QListWidget(this);
    SetControlId(list_, kListId);
    SetAccessibleText(list_, QStringLiteral("Sound Files"));
    TBButton24* add = ImageButton(this, kAddId, 3, L"Add Sound File");
    TBButton24* remove = ImageButton(this, kRemoveId, 2, L"Remove Sound File");
    TBButton24* up = ImageButton(this, kUpId, 5, L"Move Up");
    TBButton24* down = ImageButton(this, kDownId, 4, L"Move Down");
    QLabel* total = AddLabel(this, kTotalTimeId, L"");
    QLabel* track = AddLabel(this, kTrackTimeId, L"");

    auto* buttons = new QVBoxLayout;
    for (TBButton24* button : {add, remove, up, down}) buttons->addWidget(button);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(AddLabel(this, -1, L"Sound &files:", list_), 0, 0, 1, 4);
    grid->addWidget(list_, 1, 0, 1, 4);
    grid->addLayout(buttons, 1, 4);
    grid->addWidget(AddLabel(this, -1, L"Total time:"), 2, 0);
    grid->addWidget(total, 2, 1);
    grid->addWidget(AddLabel(this, -1, L"Track time:"), 2, 2);
    grid->addWidget(track, 2, 3);
    list_->setMinimumHeight(80);

    connect(add, &QAbstractButton::clicked, this, &CSubDlgSoundFiles::OnAdd);
    connect(remove, &QAbstractButton::clicked, this, &CSubDlgSoundFiles::OnRemove);
    connect(up, &QAbstractButton::clicked, this, [this] { OnMove(-1); });
    connect(down, &QAbstractButton::clicked, this, [this] { OnMove(1); });
    // Covers selection changes by the user and by setCurrentRow; Refill blocks this signal, so its
    // callers make both updates themselves.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        UpdateButtons();
        UpdateTimes();
    });
}

void CSubDlgSoundFiles::SetClips(const SoundTrack& clips) {
    clips_ = clips;
    // Before initialisation only the copy is stored; OnInitDialog shows it later.
    if (!IsInitialized()) return;
    Refill(-1);
    UpdateButtons();
    UpdateTimes();
}

int CSubDlgSoundFiles::Selection() const {
    return list_->currentRow();
}

void CSubDlgSoundFiles::OnInitDialog() {
    CSubDialog::OnInitDialog();
    Refill(-1);
    UpdateButtons();
    UpdateTimes();
}

void CSubDlgSoundFiles::DoDataExchange(DataExchange&) {
    // The list and the times are shown from the clips whenever they change.
}

// Rebuilds the rows from clips_ and selects the given row; -1 keeps the current row number, which
// may then stand for another clip. A row past the new end leaves nothing selected.
void CSubDlgSoundFiles::Refill(int select) {
    // Read before clear, which loses the current row.
    const int keep = select >= 0 ? select : list_->currentRow();
    list_->setUpdatesEnabled(false);
    // Without this, clearing and filling would run the selection handler while the rows do not yet
    // match clips_.
    const bool quiet = list_->blockSignals(true);
    list_->clear();
    for (const SoundClip& clip : clips_.clips) list_->addItem(QString::fromStdWString(FileNameOf(clip.file)));
    list_->setCurrentRow(keep < list_->count() ? keep : -1);
    list_->blockSignals(quiet);
    list_->setUpdatesEnabled(true);
}

// With three clips, row 0 can only move down, row 2 only up, and row 1 both ways. A disabled panel
// turns these three buttons off whatever the row.
void CSubDlgSoundFiles::UpdateButtons() {
    const int row = list_->currentRow();
    const int last = list_->count() - 1;
    const bool on = isEnabled();
    GetDlgItem(this, kRemoveId)->setEnabled(on && row >= 0);
    GetDlgItem(this, kUpId)->setEnabled(on && row > 0);
    GetDlgItem(this, kDownId)->setEnabled(on && row >= 0 && row < last);
}

void CSubDlgSoundFiles::UpdateTimes() {
    static_cast<QLabel*>(GetDlgItem(this, kTotalTimeId))
        ->setText(QString::fromStdWString(FormatRunningTime(clips_.GetLength())));
    // The row indexes clips_ directly, so the list must already match the clips when a row is
    // selected.
    const int row = list_->currentRow();
    static_cast<QLabel*>(GetDlgItem(this, kTrackTimeId))
        ->setText(row >= 0
                      ? QString::fromStdWString(FormatRunningTime(clips_.clips[std::size_t(row)].duration))
                      : QString());
}

// Lays the clips end to end: durations of 10, 5 and 8 seconds give starts of 0, 10 and 15.
void CSubDlgSoundFiles::ComputeStartTimes() {
    double start = 0;
    for (SoundClip& clip : clips_.clips) {
        clip.start = start;
        start += clip.duration;
    }
}

void CSubDlgSoundFiles::OnAdd() {
    const std::wstring path = chooseFile ? chooseFile() : std::wstring();
    if (path.empty()) return;
    SoundClip clip;
    try {
        // Runs before the clip joins clips_, so a file that throws leaves the list as it was.
        clip.SetFile(path, 0);
    } catch (const AudioFile::Error& error) {
        ShowMessageBox(error.FormatMessage(path), MB_OK | MB_ICONERROR);
        return;
    }
    clips_.clips.push_back(std::move(clip));
    // The selection stays on its row instead of jumping to the new clip; the buttons still need
    // updating, as a row that was last can now move down.
    Refill(-1);
    UpdateButtons();
    ComputeStartTimes();
    UpdateTimes();
}

void CSubDlgSoundFiles::OnRemove() {
    const int row = list_->currentRow();
    if (row < 0 || row >= int(clips_.clips.size())) return;
    clips_.clips.erase(clips_.clips.begin() + row);
    // Dropped before Refill, which would otherwise keep the row number and select the clip that
    // followed the removed one.
    list_->setCurrentRow(-1);
    Refill(-1);
    list_->setCurrentRow(-1);
    UpdateButtons();
    ComputeStartTimes();
    UpdateTimes();
}

// A step of -1 moves the clip up and 1 moves it down. The range check makes a move past either end
// do nothing.
void CSubDlgSoundFiles::OnMove(int step) {
    const int row = list_->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= int(clips_.clips.size())) return;
    std::swap(clips_.clips[std::size_t(row)], clips_.clips[std::size_t(other)]);
    ComputeStartTimes();
    // Selecting the new row keeps the moved clip selected, so repeated clicks carry the same clip
    // further.
    Refill(other);
    UpdateButtons();
    UpdateTimes();
}

void CSubDlgSoundFiles::changeEvent(QEvent* e) {
    CSubDialog::changeEvent(e);
    // Enabling the panel must not turn on buttons that the current row rules out, so their states
    // are worked out again.
    if (e->type() == QEvent::EnabledChange && IsInitialized()) UpdateButtons();
}

void DDX_SoundFiles(DataExchange& dx, CSubDlgSoundFiles& panel, SoundTrack& clips) {
    if (dx.Saving()) {
        panel.UpdateData(true);
        // Replaces the host's whole track, start times included, with the panel's copy.
        clips = panel.GetClips();
    } else {
        panel.SetClips(clips);
        panel.UpdateData(false);
    }
}
