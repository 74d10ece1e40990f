/*
 * Edits a working copy of the slide's transition and keeps a preview movie in step with it.
 * Loading a slide, choosing a kind, a new speed and a changed option all lead to RebuildPreview,
 * which hands a snapshot to a worker thread; the watcher then calls PreviewBuilt, which shows the
 * movie or the error. One build runs at a time, and building_ and rebuildWaiting_ decide what
 * becomes of its result. The options page edits *transition_ in place, so DestroyOptions has to
 * run before transition_ is replaced.
 */
#include "dialogs/slide/PageTransitionProperties.h"

#include <filesystem>
#include <iterator>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/camera/CameraPreview.h"
#include "dialogs/slide/BusyOverlay.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"
#include "dialogs/transitions/DlgTransition.h"
#include "document/SlideRecord.h"
#include "platform/swfplayer/widget/PlayerWidget.h"
#include "support/AppPaths.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

using Page = CPageTransitionProperties;

constexpr TipEntry kTips[] = {{Page::kTransitionId, 137}};
constexpr double kShortestSeconds = 0.1;

// Best effort: with the error_code overload a missing or locked file does not throw. An empty path
// means there is no file yet.
void RemoveFile(const std::wstring& path) {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(NativePath(path), ignored);
}

// The hidden place in the Options box that the transition's options page takes.
QWidget* NewOptionsPlace(QWidget* group) {
    auto* place = new QWidget(group);
    SetControlId(place, Page::kOptionsPlaceId);
    place->hide();
    return place;
}

}  // namespace

CPageTransitionProperties::CPageTransitionProperties(slidesheet::SlideSheetServices* sheet)
    : CPageSlideProperties(sheet, kTemplateId, 0, L"Transition"),
      transition_(CloneTransitionPrototype(0)),
      speed_(new CSubDlgDuration) {
    SetTips(kTips, int(std::size(kTips)), kDefaultTip);
    combo_ = AddCombo(this, kTransitionId);
    for (int i = 0; i < kTransitionCount; ++i) combo_->addItem(QString::fromWCharArray(GetTransitionName(i)));
    // activated is sent for the user's choice, not for an index set in code, so UpdateData(false)
    // does not lead back into ChooseTransition.
    connect(combo_, &QComboBox::activated, this, &Page::ChooseTransition);

    preview_ = new swfplayer::PlayerWidget(this);
    SetControlId(preview_, kPreviewId);
    SetAccessibleText(preview_, QStringLiteral("Preview"));
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->setFixedSize(kPreviewSide, kPreviewSide);
    auto* frame = new QFrame(this);
    SetControlId(frame, kPreviewFrameId);
    frame->setFrameShape(QFrame::Box);
    frame->setFixedSize(kPreviewSide + 4, kPreviewSide + 4);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(preview_);
    previewMessage_ = new QLabel(this);
    previewMessage_->setWordWrap(true);
    previewMessage_->setMaximumWidth(kPreviewSide + 4);
    previewMessage_->hide();
    busy_ = new BusyOverlay(this, [this] {
        // The build runs on; its movie is simply not shown.
        rebuildWaiting_ = false;
        // PreviewBuilt takes a false building_ to mean stopped and deletes the file once the
        // worker is done.
        building_ = false;
        previewError_ = L"The preview was stopped.";
        previewMessage_->setText(QString::fromStdWString(previewError_));
        previewMessage_->show();
    });

    auto* options = AddGroup(this, -1, L"Options");
    auto* optionsLayout = new QVBoxLayout(options);
    optionsPlace_ = NewOptionsPlace(options);
    optionsLayout->addWidget(optionsPlace_);
    optionsLayout->addStretch();

    QWidget* speedPlace = AddPlaceholder(this, kSpeedId);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(AddLabel(this, -1, L"&Transition", combo_), 0, 0);
    grid->addWidget(combo_, 1, 0);
    QLabel* speedLabel = AddLabel(this, -1, L"&Speed");
    grid->addWidget(speedLabel, 2, 0);
    grid->addWidget(speedPlace, 3, 0);
    grid->addWidget(options, 4, 0);
    grid->addWidget(AddLabel(this, -1, L"Preview"), 0, 1);
    grid->addWidget(frame, 1, 1, 4, 1, Qt::AlignTop);
    grid->addWidget(previewMessage_, 5, 1);
    grid->setRowStretch(4, 1);

    speed_->SetTips(CSubDlgDuration::kTransitionTip);
    speed_->CreateTransition(seconds_, this);
    speed_->SetLabel(speedLabel);
    connect(speed_, &CSubDialog::notify, this, [this](int code, const QVariant& value) {
        if (code == CSubDlgDuration::kChangedCode) SetSeconds(value.toDouble());
    });
    connect(&watcher_, &QFutureWatcherBase::finished, this, &Page::PreviewBuilt);
}

CPageTransitionProperties::~CPageTransitionProperties() {
    // The worker must be done before the files are removed, or it could still write its movie
    // afterwards.
    watcher_.waitForFinished();
    // A preview still being built when the page goes is never shown: its file goes too.
    if (buildingPath_ != previewPath_) RemoveFile(buildingPath_);
    DeletePreview();
}

bool CPageTransitionProperties::OnSetActive() {
    if (ReloadPending()) {
        LoadFromSlide();
        SetReloadPending(false);
    }
    return CPageSlideProperties::OnSetActive();
}

// Gathers the preview's two pictures, then clones the slide's transition. Without a previous slide
// hasFrom stays false and the movie starts from the bare background. Slides lacking a usable
// thumbnail are copied whole, because the worker reads them on its own thread. A name missing from
// the list gives -1 from findText, which becomes row 0.
void CPageTransitionProperties::LoadFromSlide() {
    slidesheet::SlideSheetServices& sheet = SlideSheet();
    source_ = TransitionPreviewSource();
    source_.side = kPreviewSide;
    if (sheet.IsMasterSlide()) {
        source_.from.LoadResource(L"JPEG", kMasterFromPicture);
        source_.to.LoadResource(L"JPEG", kMasterToPicture);
        source_.hasFrom = true;
    } else {
        if (const SlideRecord* previous = sheet.PreviousSlide()) {
            source_.from = previous->thumbnail;
            source_.hasFrom = true;
            if (!previous->HasUsableThumbnail()) source_.fromSlide = std::make_shared<const SlideRecord>(*previous);
        }
        source_.to = sheet.LoadedSlide().thumbnail;
        if (!sheet.LoadedSlide().HasUsableThumbnail())
            source_.toSlide = std::make_shared<const SlideRecord>(sheet.LoadedSlide());
    }
    DestroyOptions();
    transition_ = sheet.LoadedSlide().GetTransition().Clone();
    seconds_ = transition_->GetDuration() / 1000.0;
    // The list's own prefix search, as typing the name would find it.
    index_ = std::max(0, combo_->findText(QString::fromWCharArray(transition_->GetName()),
                                          Qt::MatchStartsWith));
    UpdateTransition();
}

// Common end of loading a slide and choosing a kind. A speed under 0.1 s becomes 1 s, so a stored
// duration of 0 shows as 1.0 and goes into transition_ as 1000 ms. This has to happen before
// UpdateData(false) copies seconds_ to the panel.
void CPageTransitionProperties::UpdateTransition() {
    if (seconds_ < kShortestSeconds) seconds_ = 1.0;
    transition_->SetDuration(UINT(seconds_ * 1000));
    UpdateData(false);
    ShowOptions();
    RebuildPreview();
}

// Does nothing while an options page stands, so whoever replaces the transition calls
// DestroyOptions first. For a kind without options the hidden place simply stays.
void CPageTransitionProperties::ShowOptions() {
    if (options_) return;
    options_ = CreateTransitionOptionsPage(*transition_, this, kOptionsPlaceId);
    if (!options_) return;
    optionsPlace_ = nullptr;  // the page took its place
    // The page has already written the option into the transition.
    connect(options_, &CSubDialog::notify, this, [this](int code, const QVariant&) {
        if (code == CDlgTransition::kChangedCode) RebuildPreview();
    });
}

void CPageTransitionProperties::DestroyOptions() {
    if (!options_) return;
    // A fresh hidden place where the page stood, for the next kind's page.
    QWidget* group = options_->parentWidget();
    optionsPlace_ = NewOptionsPlace(group);
    // replaceWidget hands back the layout item of the widget it took out, and the caller owns that
    // item; the page itself is deleted separately.
    delete group->layout()->replaceWidget(options_, optionsPlace_);
    delete options_;
    options_ = nullptr;
}

// The speed carries over, as UpdateTransition writes seconds_ into the new clone. Choosing the
// current kind again returns early, so its edited options are not reset.
void CPageTransitionProperties::ChooseTransition(int index) {
    if (index == index_ || index < 0 || index >= kTransitionCount) return;
    index_ = index;
    // The old page edits the old transition: it goes first.
    DestroyOptions();
    transition_ = CloneTransitionPrototype(index);
    UpdateTransition();
}

// A speed of 0.1 s or more is taken without refreshing the controls. A shorter one, such as 0.05,
// goes through UpdateTransition, which puts 1.0 back in the panel.
void CPageTransitionProperties::SetSeconds(double seconds) {
    seconds_ = seconds;
    if (seconds_ < kShortestSeconds) return UpdateTransition();
    transition_->SetDuration(UINT(seconds_ * 1000));
    RebuildPreview();
}

void CPageTransitionProperties::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, kTransitionId, index_);
    DDX_Duration(dx, kSpeedId, seconds_);
    if (!dx.Saving()) return;
    transition_->SetDuration(UINT(std::max(seconds_, kShortestSeconds) * 1000));
    // A typed option not taken yet; a refused one has said its range message already.
    if (options_ && !options_->ReadOptions()) throw DataExchange::Failure{};
}

// Starts a build, or notes that one is wanted while another runs; several quick changes thus lead
// to one further build with the newest settings. Setting building_ again also revives a preview
// the user had stopped.
void CPageTransitionProperties::RebuildPreview() {
    if (watcher_.isRunning()) {
        rebuildWaiting_ = true;
        building_ = true;
        return;
    }
    rebuildWaiting_ = false;
    PathName path;
    if (!InitTempFilePath(path)) {
        previewError_ = L"No temporary file could be made.";
        previewMessage_->setText(QString::fromStdWString(CCameraPreview::ErrorText(previewError_)));
        previewMessage_->show();
        emit previewShown(false);
        return;
    }
    buildingPath_ = path.GetPath();
    building_ = true;
    busy_->Begin(preview_->parentWidget()->geometry());
    TransitionPreviewSource source = source_;
    // The worker gets its own clone and its own copy of the path, since transition_ can be edited
    // or replaced while the build runs.
    source.transition = std::shared_ptr<const SlideTransition>(transition_->Clone());
    const std::wstring target = buildingPath_;
    watcher_.setFuture(QtConcurrent::run([source, target] { return BuildTransitionPreview(source, target); }));
}

// The order of the checks matters: a waiting change discards the finished movie and builds again,
// even after a stop; a stopped build is discarded without a signal; an error leaves the earlier
// movie in place. The watcher is no longer running here, so RebuildPreview starts a build instead
// of waiting again.
void CPageTransitionProperties::PreviewBuilt() {
    const std::wstring error = watcher_.result();
    if (rebuildWaiting_) {
        // An option changed while this one was built: only the newest is shown.
        RemoveFile(buildingPath_);
        RebuildPreview();
        return;
    }
    busy_->End();
    const bool stopped = !building_;
    building_ = false;
    if (stopped) {
        RemoveFile(buildingPath_);
        return;
    }
    if (!error.empty()) {
        RemoveFile(buildingPath_);
        previewError_ = error;
        previewMessage_->setText(QString::fromStdWString(CCameraPreview::ErrorText(error)));
        previewMessage_->show();
        emit previewShown(false);
        return;
    }
    previewError_.clear();
    previewMessage_->hide();
    const std::wstring old = previewPath_;
    previewPath_ = buildingPath_;
    preview_->SetMovie(NativePath(previewPath_));
    preview_->Control().Play();
    // The old file goes after the player has been given the new one.
    RemoveFile(old);
    emit previewShown(true);
}

void CPageTransitionProperties::DeletePreview() {
    RemoveFile(previewPath_);
    previewPath_.clear();
}

// Answers whether the slide was changed; an equal transition leaves the target alone. The slide
// gets a clone, so the page keeps its own object.
bool CPageTransitionProperties::SaveToSlide(SlideRecord& target, bool) {
    if (target.GetTransition() == *transition_) return false;
    target.SetTransition(transition_->Clone());
    return true;
}

void CPageTransitionProperties::OnOK() {
    transition_->SetDuration(UINT(std::max(seconds_, kShortestSeconds) * 1000));
    // Typed options are read first, because DestroyOptions deletes the page that holds them.
    if (options_) options_->ReadOptions();
    DestroyOptions();
    DeletePreview();
}

void CPageTransitionProperties::OnCancel() {
    DestroyOptions();
    DeletePreview();
}
