/*
 * Lets the user choose a Windows Media profile or AVI settings and writes the choice into the
 * caller's profile_ or avi_. OnInitDialog loads the stored options, fills the lists and copies the
 * fields to the controls. The handlers that change the lists or texts read the controls with
 * UpdateData(true), change the fields, then write back with UpdateData(false) and refresh the
 * enabled states. OnOK checks that this computer can write the chosen format, fills that format's
 * result and saves the options for the next time. The chosen frame size is kept in each
 * compressor's own entry.
 */
#include "publish/dialogs/DlgPublishVideo.h"

#include <filesystem>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "controls/Profile.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DlgInstallWM.h"
#include "publish/video/VideoExport.h"
#include "support/Format.h"
#include "support/PathName.h"

namespace {

using D = CDlgPublishVideo;

const TipEntry kTips[] = {
    {D::kWindowsMediaId, 286}, {D::kAviId, 287},        {D::kTvSafeId, 288},     {D::kProfileId, 289},
    {D::kLoadId, 290},         {D::kRemoveId, 291},     {D::kEditorId, 292},     {D::kCompressorId, 293},
    {D::kConfigureId, 294},    {D::kFrameSizeId, 295},  {D::kFrameRateId, 296},
};
constexpr int kDefaultTip = 285;

std::wstring FileNameOf(const std::wstring& path) {
    return PathName(path).GetFileName();
}

}  // namespace

CDlgPublishVideo::CDlgPublishVideo(WMProfile& profile, AviSettings& avi, std::wstring programKey,
                                   std::wstring profilesFolder, QWidget* parent)
    : CTipDialog(kTemplateId, parent),
      profile_(profile),
      avi_(avi),
      programKey_(std::move(programKey)),
      profilesFolder_(std::move(profilesFolder)) {
    setWindowTitle(QStringLiteral("Publish Video"));
    // Without Windows Media manager_ stays null. OnInitDialog then forces AVI and disables the
    // other radio, and UpdateEnabled keeps the profile controls off, so the profile handlers can
    // use manager_ without testing it.
    if (IsWindowsMediaAvailable()) manager_ = std::make_unique<WMProfileManager>(0x00080000);
    SetTips(kTips, int(std::size(kTips)), kDefaultTip);
    BuildControls();
}

CDlgPublishVideo::~CDlgPublishVideo() = default;

void CDlgPublishVideo::BuildControls() {
    auto* formats = new QButtonGroup(this);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(AddRadio(this, kWindowsMediaId, L"&Windows Media", formats));
    formatRow->addWidget(AddRadio(this, kAviId, L"&AVI", formats));
    formatRow->addStretch(1);
    formatRow->addWidget(AddCheck(this, kTvSafeId, L"TV &Safe"));
    Body()->addLayout(formatRow);
    // Toggled, not clicked: a screen reader's toggle action checks a radio without a click.
    connect(formats, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A switch is signalled twice, for the radio that goes off and the one that comes on; only
        // the second counts. Toggles made while OnInitDialog sets the controls are ignored, as
        // reading back then would overwrite fields not yet shown.
        if (!checked || initializing_) return;
        UpdateData(true);
        UpdateEnabled();
    });

    QGroupBox* wm = AddGroup(this, -1, L"Windows Media");
    auto* wmGrid = new QGridLayout(wm);
    QComboBox* profiles = AddCombo(wm, kProfileId);
    wmGrid->addWidget(AddLabel(wm, -1, L"&Profile", profiles), 0, 0);
    wmGrid->addWidget(profiles, 0, 1, 1, 3);
    QPushButton* load = AddButton(wm, kLoadId, L"&Load");
    QPushButton* remove = AddButton(wm, kRemoveId, L"&Remove");
    QPushButton* editor = AddButton(wm, kEditorId, L"&Editor");
    wmGrid->addWidget(load, 1, 1);
    wmGrid->addWidget(remove, 1, 2);
    wmGrid->addWidget(editor, 1, 3);
    QLabel* description = AddLabel(wm, kDescriptionId, L"");
    description->setWordWrap(true);
    SetAccessibleText(description, QStringLiteral("Profile description"));
    wmGrid->addWidget(description, 2, 0, 1, 4);
    QLabel* video = AddLabel(wm, kVideoTextId, L"");
    wmGrid->addWidget(AddLabel(wm, -1, L"Video :", video), 3, 0);
    wmGrid->addWidget(video, 3, 1, 1, 3);
    QLabel* audio = AddLabel(wm, kAudioTextId, L"");
    wmGrid->addWidget(AddLabel(wm, -1, L"Audio:", audio), 4, 0);
    wmGrid->addWidget(audio, 4, 1, 1, 3);
    wmGrid->setColumnStretch(1, 1);
    Body()->addWidget(wm);
    // The order matters: the first exchange brings the new row into profileIndex_,
    // ShowDescriptions picks the texts by it, and the second exchange puts them into the labels.
    connect(profiles, &QComboBox::activated, this, [this] {
        UpdateData(true);
        ShowDescriptions();
        UpdateData(false);
        UpdateEnabled();
    });
    connect(load, &QPushButton::clicked, this, [this] { OnLoadProfile(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemoveProfile(); });
    // No profile editor is registered on this system: "Editor" stays disabled.

    QGroupBox* aviBox = AddGroup(this, -1, L"AVI");
    auto* aviGrid = new QGridLayout(aviBox);
    QComboBox* compressors = AddCombo(aviBox, kCompressorId);
    aviGrid->addWidget(AddLabel(aviBox, -1, L"Video &Compressor", compressors), 0, 0);
    aviGrid->addWidget(compressors, 1, 0);
    aviGrid->addWidget(AddButton(aviBox, kConfigureId, L"Con&figure"), 1, 1);
    QComboBox* sizes = AddCombo(aviBox, kFrameSizeId);
    aviGrid->addWidget(AddLabel(aviBox, -1, L"Frame Si&ze", sizes), 2, 0);
    aviGrid->addWidget(sizes, 3, 0);
    QComboBox* rate = AddCombo(aviBox, kFrameRateId, true);
    for (const char* r : {"12", "15", "20", "24", "30"}) rate->addItem(QString::fromLatin1(r));
    aviGrid->addWidget(AddLabel(aviBox, -1, L"Frame Ra&te", rate), 2, 1);
    aviGrid->addWidget(rate, 3, 1);
    aviGrid->setColumnStretch(0, 1);
    Body()->addWidget(aviBox);
    connect(compressors, &QComboBox::activated, this, [this] {
        UpdateData(true);
        // The exchange has just read the row that belonged to the previous compressor's list. The
        // size remembered for the new compressor replaces it before its list is filled.
        sizeIndex_ = int(Compressor().sizeIndex);
        FillFrameSizes();
        UpdateData(false);
        UpdateEnabled();
    });
    connect(sizes, &QComboBox::activated, this, [this](int index) {
        // Stored in the compressor's entry at once, so that choosing another compressor and coming
        // back finds this size again.
        if (index >= 0) Compressor().sizeIndex = std::size_t(index);
    });

    AddOkCancelButtons();
}

// An index of -1 becomes a huge unsigned number and so, like any row past the end, yields the
// first entry. The list must not be empty. The result is a reference into the list, so changes
// made through it stay there.
AviCodecInfo& CDlgPublishVideo::Compressor() const {
    std::vector<AviCodecInfo>& list = VideoCompressors();
    const auto index = std::size_t(compressorIndex_);
    return index < list.size() ? list[index] : list.front();
}

void CDlgPublishVideo::OnInitDialog() {
    // Holds off the format handler until the fields and controls agree.
    initializing_ = true;
    VideoOptions stored;
    stored.Load(programKey_);
    format = int(stored.format);
    titleSafe = stored.titleSafe;
    frameRate_ = stored.aviFrameRate;

    if (manager_) {
        profiles_ = ListVideoProfiles(*manager_, profilesFolder_);
        // Row 0 is only a starting value; FillProfileCombo moves to the stored profile if it is in
        // the list.
        profileIndex_ = profiles_.empty() ? -1 : 0;
        FillProfileCombo(stored.wmProfile);
    } else {
        // Only AVI can be written, so a stored choice of Windows Media is overridden.
        format = 1;
        GetDlgItem(this, kWindowsMediaId)->setEnabled(false);
    }

    std::vector<AviCodecInfo>& list = VideoCompressors();
    auto* compressors = static_cast<QComboBox*>(GetDlgItem(this, kCompressorId));
    for (const AviCodecInfo& codec : list) compressors->addItem(QString::fromStdWString(codec.name));
    const AviCodecInfo& chosen = ChooseCompressor(list, stored);
    // The subtraction gives the row only because ChooseCompressor returns an element of this very
    // list; a copy would make it meaningless. The fourth element gives 3.
    compressorIndex_ = int(&chosen - list.data());
    sizeIndex_ = int(chosen.sizeIndex);
    // Needs compressorIndex_ and sizeIndex_ set, since it lists the sizes of the current
    // compressor and checks the row against them.
    FillFrameSizes();

    CTipDialog::OnInitDialog();
    // Fills the text fields before the exchange below carries them to the labels.
    if (manager_) ShowDescriptions();
    UpdateData(false);
    UpdateEnabled();
    initializing_ = false;
}

void CDlgPublishVideo::DoDataExchange(DataExchange& dx) {
    // The value counts the radios of the group: 0 is Windows Media, 1 is AVI. Other methods test
    // these numbers directly.
    DDX_Radio(dx, kWindowsMediaId, format);
    DDX_Check(dx, kTvSafeId, titleSafe);
    DDX_CBIndex(dx, kProfileId, profileIndex_);
    DDX_Text(dx, kDescriptionId, description_);
    DDX_Text(dx, kVideoTextId, videoText_);
    DDX_Text(dx, kAudioTextId, audioText_);
    DDX_CBIndex(dx, kCompressorId, compressorIndex_);
    DDX_CBIndex(dx, kFrameSizeId, sizeIndex_);
    // The rate travels as text, unlike the rows above, and is turned into a number only in OnOK.
    DDX_Text(dx, kFrameRateId, frameRate_);
}

// Rebuilds the list and settles profileIndex_: a profile with the wanted name wins, a row past the
// end becomes the last one, and a negative row becomes 0 if there are profiles. With three
// profiles and row 2 removed, two remain and an unmatched name leaves row 1. An empty list ends at
// -1. The combo shows the row only after the caller's UpdateData(false).
void CDlgPublishVideo::FillProfileCombo(const std::wstring& wanted) {
    auto* combo = static_cast<QComboBox*>(GetDlgItem(this, kProfileId));
    combo->clear();
    for (const WMProfileDescription& d : profiles_) combo->addItem(QString::fromStdWString(d.name));
    const int found = FindProfile(profiles_, wanted);
    if (found >= 0) profileIndex_ = found;
    if (profileIndex_ >= int(profiles_.size())) profileIndex_ = int(profiles_.size()) - 1;
    if (profileIndex_ < 0 && !profiles_.empty()) profileIndex_ = 0;
}

void CDlgPublishVideo::FillFrameSizes() {
    auto* combo = static_cast<QComboBox*>(GetDlgItem(this, kFrameSizeId));
    combo->clear();
    for (const FrameSize& size : Compressor().sizes)
        combo->addItem(QString::fromStdWString(FormatString(L"%d x %d", size.width, size.height)));
    // A compressor with fewer sizes than the remembered row falls back to its first.
    if (sizeIndex_ >= combo->count()) sizeIndex_ = 0;
}

void CDlgPublishVideo::ShowDescriptions() {
    description_.clear();
    videoText_.clear();
    audioText_.clear();
    // The texts are cleared before this test, so having no profile shows blanks instead of the
    // previous profile's details.
    if (profileIndex_ < 0 || profileIndex_ >= int(profiles_.size())) return;
    const WMProfileDescription& d = profiles_[std::size_t(profileIndex_)];
    description_ = d.description;
    videoText_ = d.video;
    audioText_ = d.audio;
}

void CDlgPublishVideo::UpdateEnabled() {
    const bool wm = format == 0 && manager_;
    // A negative systemIndex marks a profile that came from a file; only such a profile can be
    // removed.
    const bool fromFile = profileIndex_ >= 0 && profileIndex_ < int(profiles_.size()) &&
                          profiles_[std::size_t(profileIndex_)].systemIndex < 0;
    for (int id : {kProfileId, kLoadId, kDescriptionId, kVideoTextId, kAudioTextId})
        GetDlgItem(this, id)->setEnabled(wm);
    GetDlgItem(this, kRemoveId)->setEnabled(wm && fromFile);
    GetDlgItem(this, kEditorId)->setEnabled(false);
    const bool avi = format == 1;
    for (int id : {kCompressorId, kFrameSizeId, kFrameRateId}) GetDlgItem(this, id)->setEnabled(avi);
    GetDlgItem(this, kConfigureId)->setEnabled(avi && Compressor().configurable);
}

void CDlgPublishVideo::OnLoadProfile() {
    // Picks up pending input first, such as a typed frame rate, which the write back at the end
    // would otherwise replace with the old value.
    UpdateData(true);
    std::wstring path;
    FileDialog dialog(L"Load Profile", this);
    if (!dialog.GetOpenPath(path, kProfileFileFilter)) return;
    WMProfileDescription d;
    try {
        d = DescribeProfile(manager_->LoadProfile(path));
    } catch (const WMException& e) {
        // A file that is no profile is told, not left to end the program.
        ShowMessageBox(WMErrorText(e, L"An error occurred loading the profile."), MB_OK | MB_ICONERROR);
        return;
    }
    if (!d.HasVideoAndAudio()) {
        ShowMessageBox(L"The profile must contain Audio and Video streams", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!profilesFolder_.empty()) {
        namespace fs = std::filesystem;
        const fs::path target = fs::path(NativePath(profilesFolder_)) / NativePath(FileNameOf(path));
        // With this argument the file calls report a failure in it instead of throwing out of the
        // click handler.
        std::error_code error;
        // Asked before anything is written; a refusal gives up the whole load and leaves both the
        // folder and the list as they were.
        if (fs::exists(target, error) &&
            ShowMessageBox(L"A file with that name already exists in the profiles folder.\nDo you want to "
                           L"overwrite it?",
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        fs::create_directories(target.parent_path(), error);
        // A file picked from the profiles folder is its own target and is not copied onto itself.
        if (!fs::equivalent(NativePath(path), target, error))
            fs::copy_file(NativePath(path), target, fs::copy_options::overwrite_existing, error);
    }
    d.path = path;
    // Marks the entry as coming from a file, which is what enables Remove for it.
    d.systemIndex = -1;
    // Copied before d is moved into the list, because the name is needed afterwards to select the
    // new entry.
    const std::wstring name = d.name;
    profiles_.insert(profiles_.begin(), std::move(d));
    FillProfileCombo(name);
    ShowDescriptions();
    UpdateData(false);
    UpdateEnabled();
}

void CDlgPublishVideo::OnRemoveProfile() {
    UpdateData(true);
    if (profileIndex_ < 0 || profileIndex_ >= int(profiles_.size())) return;
    const WMProfileDescription& d = profiles_[std::size_t(profileIndex_)];
    if (d.systemIndex >= 0) return;
    if (ShowMessageBox(FormatString(L"Are you sure you want to remove the profile\n%s\nand send its file to the "
                                    L"recycle bin?",
                                    d.name.c_str()),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Must come before the erase: d refers to the element that the erase destroys.
    PathName(d.path).Recycle(true);
    profiles_.erase(profiles_.begin() + profileIndex_);
    FillProfileCombo({});
    ShowDescriptions();
    UpdateData(false);
    UpdateEnabled();
}

void CDlgPublishVideo::OnOK() {
    // A failed exchange leaves the dialog open. The other early returns below do too, and on each
    // of them nothing has been saved.
    if (!UpdateData(true)) return;
    AviCodecInfo& codec = Compressor();
    // With no valid row selected, the compressor keeps the size it had.
    if (sizeIndex_ >= 0 && std::size_t(sizeIndex_) < codec.sizes.size()) codec.sizeIndex = std::size_t(sizeIndex_);
    // Only the chosen format is checked, so parts that the other one lacks do not block OK. For
    // AVI the compressor's own encoder is checked as well.
    std::vector<std::wstring> missing = MissingVideoSupport(format == 1 ? "avi" : "wmv", format == 1 ? codec.encoder : "");
    // The parts can all be present and manager_ still be null; this entry stops OK before the
    // profile is loaded through that null pointer.
    if (missing.empty() && format == 0 && !manager_) missing.push_back(L"Windows Media writing");
    if (!missing.empty()) {
        CDlgInstallWM(missing, this).exec();
        return;
    }
    VideoOptions stored;
    if (format == 1) {
        avi_.codec = codec;
        avi_.frameRate = ParseVideoFrameRate(frameRate_);
        // A row past the end falls back to 0, so the compressor must offer at least one size.
        const FrameSize size = codec.sizes.at(codec.sizeIndex < codec.sizes.size() ? codec.sizeIndex : 0);
        avi_.width = size.width;
        avi_.height = size.height;
    } else {
        if (profileIndex_ < 0 || profileIndex_ >= int(profiles_.size())) {
            // Nothing to write with: say so rather than close on an empty profile.
            ShowMessageBox(L"The Windows Media Profile does not contain a video stream!", MB_OK | MB_ICONWARNING);
            return;
        }
        try {
            // If loading throws, the assignment does not happen: the caller's profile stays as it
            // was and the user can choose another.
            profile_ = LoadDescribedProfile(*manager_, profiles_[std::size_t(profileIndex_)]);
        } catch (const WMException& e) {
            ShowMessageBox(WMErrorText(e, L"An error occurred loading the profile."), MB_OK | MB_ICONERROR);
            return;
        }
    }
    // The choices for both formats are saved whichever one was used, so the other format's
    // settings also come back next time.
    if (profileIndex_ >= 0 && profileIndex_ < int(profiles_.size()))
        stored.wmProfile = profiles_[std::size_t(profileIndex_)].name;
    stored.aviVideoCodec = codec.handler;
    stored.aviSize = DWORD(codec.sizeIndex);
    stored.aviVideoCodecState = codec.state;
    // Saved as typed, not as the parsed number, so the same text reappears in the box.
    stored.aviFrameRate = frameRate_;
    stored.format = DWORD(format);
    stored.titleSafe = titleSafe;
    stored.Save(programKey_);
    EndDialog(IDOK);
}

// The dialog holds references to choice.profile and choice.avi and fills one of them during OK.
// The format and the TV Safe flag are its public fields, which change while it is open, so they
// are copied only after OK. Cancelling leaves choice unchanged.
bool RunPublishVideoDialog(QWidget* owner, const std::wstring& profilesFolder, VideoChoice& choice) {
    CDlgPublishVideo dialog(choice.profile, choice.avi, GetProgramRegistryKey(), profilesFolder, owner);
    if (dialog.DoModal() != IDOK) return false;
    choice.format = dialog.format;
    choice.titleSafe = dialog.titleSafe;
    return true;
}
