/*
 * Builds the show into a temporary movie, plays it in a panel and steers it through the frames of
 * a clip inside the movie. Initialize has to succeed before the window runs; DoModal does both.
 * Buttons and play-bar commands send the movie to a controller frame, while a timer reads the
 * frame, slide and playing state back, so the window follows what the movie reports. The handlers
 * decide by paused_, which the timer refreshes. moviePath_ names the one file to delete on a
 * reload, on closing or in the destructor.
 */
#include "publish/dialogs/DlgPreviewShow.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cstdio>

#include "controls/ControlId.h"
#include "controls/buttons/SculptButton.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/playpanel/FlashPlayPanel.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/CreateShow.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/movie/Error.h"
#include "support/AppPaths.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Frames of the movie's controller clip.
constexpr const char* kController = "/__togglepp";
constexpr long kControllerPlay = 2;
constexpr long kControllerPause = 3;
constexpr long kControllerNextSlide = 4;
constexpr long kControllerPreviousSlide = 5;
constexpr long kControllerRewind = 6;
// The play bar's Pause and Play buttons, by their place on the bar.
constexpr int kPauseButton = 3;
constexpr int kPlayButton = 4;

CCylinderButton* AddCylinderButton(QWidget* parent, int id, const std::wstring& text) {
    auto* button = new CCylinderButton(true, parent);
    button->setText(DialogText(text));
    SetControlId(button, id);
    SetAccessibleText(button, StripMnemonic(DialogText(text)));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Runs a call of the control; a movie that has no such clip or variable changes nothing.
template <typename Call>
void IgnoringMovieErrors(Call&& call) {
    try {
        call();
    } catch (const swfplayer::MovieError&) {
    }
}

}  // namespace

CDlgPreviewShow::CDlgPreviewShow(CTrevoltDoc& document, BuildObserver& observer, QWidget* parent)
    : QDialog(parent), document_(document), observer_(observer) {
    setWindowTitle(QStringLiteral("Preview"));
    setSizeGripEnabled(true);
    SetControlId(this, kTemplateId);

    close_ = AddCylinderButton(this, kCloseId, L"Close");
    properties_ = AddCylinderButton(this, kPropertiesId, L"Properties...");
    fullScreen_ = AddCylinderButton(this, kFullScreenId, L"Full Screen");
    actualSize_ = AddCylinderButton(this, kActualSizeId, L"Actual Size");
    auto* icon = new QLabel(this);
    SetControlId(icon, kIconId);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));  // the program's own
    // The text holds room for three digits until the timer reports the first new frame.
    slideNumber_ = new QLabel(QStringLiteral("888"), this);
    SetControlId(slideNumber_, kSlideNumberId);
    time_ = new QLabel(QStringLiteral("00:00:00"), this);
    SetControlId(time_, kTimeId);
    // The captions label the texts without naming them: a screen reader says a text's own
    // value after its caption.
    QLabel* slideLabel = AddLabel(this, kSlideLabelId, L"Slide");
    QLabel* timeLabel = AddLabel(this, kTimeLabelId, L"Time");
    slideLabel->setBuddy(slideNumber_);
    timeLabel->setBuddy(time_);
    QWidget* placeholder = AddPlaceholder(this, kPanelId);

    // The buttons and the icon stay at the top right, the slide and time at the lower
    // right; the panel takes the rest.
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{close_, properties_, fullScreen_, actualSize_})
        grid->addWidget(w, row++, 1, 1, 2);
    grid->addWidget(icon, row++, 1, 1, 2, Qt::AlignHCenter);
    grid->setRowStretch(row++, 1);
    grid->addWidget(slideLabel, row, 1);
    grid->addWidget(slideNumber_, row++, 2);
    grid->addWidget(timeLabel, row, 1);
    grid->addWidget(time_, row++, 2);
    // By now row is 8 (four buttons, icon, stretch, slide, time), so the placeholder spans the
    // full height of column 0.
    grid->addWidget(placeholder, 0, 0, row, 1);
    grid->setColumnStretch(0, 1);

    panel_ = new CSubDlgFlashPlay(PreviewPlayBar(), this);
    panel_->Create(this, kPanelId);
    panel_->setMinimumSize(kMinimumPanelWidth, kMinimumPanelHeight);
    connect(panel_, &CSubDlgFlashPlay::command, this, &CDlgPreviewShow::OnCommand);
    connect(close_, &QAbstractButton::clicked, this, &CDlgPreviewShow::reject);
    connect(properties_, &QAbstractButton::clicked, this, &CDlgPreviewShow::OnProperties);
    connect(fullScreen_, &QAbstractButton::clicked, this, &CDlgPreviewShow::OnFullScreen);
    connect(actualSize_, &QAbstractButton::clicked, this, &CDlgPreviewShow::OnActualSize);
    setTabOrder(close_, properties_);
    setTabOrder(properties_, fullScreen_);
    setTabOrder(fullScreen_, actualSize_);
    // Eight ticks a second; the timer starts only once LoadPreviewMovie has a movie playing.
    timer_.setInterval(kTimerMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &CDlgPreviewShow::OnTimer);
}

CDlgPreviewShow::~CDlgPreviewShow() { DeleteMovie(); }

bool CDlgPreviewShow::Initialize() {
    if (!LoadPreviewMovie()) return false;
    // The saved size goes first: Actual Size measures the window as it stands and then replaces
    // that size.
    if (savedClientSize.width() > 0 && savedClientSize.height() > 0) resize(savedClientSize);
    if (document_.previewActualSize) OnActualSize();
    return true;
}

int CDlgPreviewShow::DoModal() {
    if (!Initialize()) return QDialog::Rejected;
    return exec();
}

bool CDlgPreviewShow::LoadPreviewMovie() {
    PathName path;
    if (!InitTempFilePath(path)) return false;
    // A result of 0 means there is no new movie. The old one has not been touched yet, so dropping
    // the new file is all the cleanup needed.
    if (CreateFlashMovie(document_, path, kPublishPreview, observer_) == 0) {
        path.DeleteFile();
        return false;
    }
    // The old file goes before moviePath_ takes the new name, as that field is the only record of
    // which file to delete.
    DeleteMovie();
    slideCount_ = document_.GetSlideCount();
    moviePath_ = path;
    std::string reason;
    if (!panel_->LoadMovie(NativePath(moviePath_), &reason)) {
        // moviePath_ already names the new file, so this removes the movie that the panel refused.
        DeleteMovie();
        ShowMessageBox(L"The preview cannot be played: " + Utf8ToWide(reason), MB_ICONWARNING);
        return false;
    }
    lastFrame_ = 0;
    timer_.start();
    return true;
}

// Clearing the path makes a repeated call do nothing: reject deletes the file, and the destructor
// then finds no path. The destructor covers a window that goes away without reject.
void CDlgPreviewShow::DeleteMovie() {
    if (moviePath_.empty()) return;
    PathName(moviePath_).DeleteFile();
    moviePath_.clear();
}

// The last field counts frames, not hundredths. Frame 1000 at rate 12 gives 1000 / 720 = 1 minute,
// 1000 / 12 = 83 and 83 % 60 = 23 seconds, and 1000 % 12 = 4 frames: "01:23:04". A rate below 1 is
// raised to 1, which keeps the divisions valid.
std::wstring CDlgPreviewShow::FormatTime(long frame, int rate) {
    rate = std::max(rate, 1);
    wchar_t text[64];
    std::swprintf(text, 64, L"%02d:%02d:%02d", int(frame / (rate * 60)), int(frame / rate % 60), int(frame % rate));
    return text;
}

void CDlgPreviewShow::OnTimer() {
    swfplayer::FlashControl& control = panel_->Control().Control();
    const long frame = control.GetFrameNum();
    // A frame of -1 is passed over. The texts change only with the frame, but the playing state
    // below is read on each tick, since the movie can pause without a new frame.
    if (frame != -1 && frame != lastFrame_) {
        lastFrame_ = frame;
        time_->setText(QString::fromStdWString(FormatTime(frame, document_.GetShowProperties().movie.frameRate)));
        std::string slide;
        IgnoringMovieErrors([&] { slide = control.GetVariable("__iSlide"); });
        slideNumber_->setText(QString::fromStdString(slide));
    }
    std::string playing;
    IgnoringMovieErrors([&] { playing = control.GetVariable("/:__bPlaying"); });
    // Only the text "false" counts as paused; when the variable cannot be read the string stays
    // empty and the movie is taken as playing.
    SetPaused(playing == "false");
}

void CDlgPreviewShow::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    panel_->SetButtonPressed(kPlayButton, !paused);
    panel_->SetButtonPressed(kPauseButton, paused);
}

void CDlgPreviewShow::GotoControlFrame(long frame) {
    IgnoringMovieErrors([&] { panel_->Control().Control().TGotoFrame(kController, frame); });
}

// Enter and Escape from the panel go through reject, so in full screen the first one only leaves
// full screen.
void CDlgPreviewShow::OnCommand(int id) {
    switch (id) {
        case 32845: OnRewind(); break;
        case 32846: StepSlide(-1); break;
        case 32847: OnFrameLeft(); break;
        case 32848: OnPause(); break;
        case 32849: OnPlay(); break;
        case 32850: OnFrameRight(); break;
        case 32851: StepSlide(1); break;
        case IDOK:
        case IDCANCEL: reject(); break;
        default: break;
    }
}

void CDlgPreviewShow::OnRewind() {
    GotoControlFrame(kControllerRewind);
    // The movie keeps its state; the buttons show it again.
    const bool paused = paused_;
    // SetPaused returns at once when the state is unchanged. Flipping the field first gets past
    // that test, so both buttons are set again; StepSlide does the same.
    paused_ = !paused;
    SetPaused(paused);
}

void CDlgPreviewShow::StepSlide(int direction) {
    const bool paused = paused_;
    paused_ = !paused;
    SetPaused(paused);
    GotoControlFrame(direction <= 0 ? kControllerPreviousSlide : kControllerNextSlide);
}

// paused_ is not set here: the next timer tick changes it once the movie itself reports that it no
// longer plays.
void CDlgPreviewShow::OnPause() {
    if (!paused_) GotoControlFrame(kControllerPause);
}

void CDlgPreviewShow::OnPlay() {
    if (!paused_) return;
    GotoControlFrame(kControllerPlay);
    IgnoringMovieErrors([&] { panel_->Control().Control().Play(); });
}

void CDlgPreviewShow::OnFrameLeft() {
    OnPause();
    IgnoringMovieErrors([&] { panel_->Control().Control().Back(); });
}

void CDlgPreviewShow::OnFrameRight() {
    OnPause();
    IgnoringMovieErrors([&] { panel_->Control().Control().Forward(); });
}

// The movie stands still while the properties are edited. After a successful rebuild the new movie
// needs no resuming; after a cancelled edit or a failed rebuild, Play is called only if the movie
// was playing before.
void CDlgPreviewShow::OnProperties() {
    const bool playing = !paused_;
    swfplayer::FlashControl& control = panel_->Control().Control();
    if (playing) IgnoringMovieErrors([&] { control.Stop(); });
    if (document_.EditShowProperties(-1) && LoadPreviewMovie()) return;
    if (playing) IgnoringMovieErrors([&] { panel_->Control().Control().Play(); });
}

void CDlgPreviewShow::OnFullScreen() {
    // The field counts monitors from 1 and uses 0 for the preview's own, so 0 is passed as -1 and
    // 2 as 1.
    if (!panel_->IsFullScreen()) panel_->EnterFullScreen(false, fullScreenMonitor - 1);
}

void CDlgPreviewShow::OnActualSize() {
    // The window around the panel, with the panel at the movie's size; before the window
    // first shows, its layout has not placed the panel yet.
    layout()->activate();
    // Everything in the window but the panel. A window of 700 x 500 with a panel of 500 x 480
    // leaves 200 x 20, so a movie of 640 x 480 asks for 840 x 500.
    const QSize around = size() - panel_->size();
    // Stored before the resize, because resizeEvent compares against it to tell this change from
    // one made by the user.
    actualSizeTarget_ = around + QSize(panel_->MovieWidth(), panel_->MovieHeight());
    resize(actualSizeTarget_);
    actualSize_->setEnabled(false);
    document_.previewActualSize = true;
}

// An event that comes while the window is hidden, or without a valid old size, leaves the
// document's flag alone, so opening the window does not clear it.
void CDlgPreviewShow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // A size Actual Size did not ask for is the user's.
    if (e->size() != actualSizeTarget_ && e->oldSize().isValid() && isVisible()) {
        actualSize_->setEnabled(true);
        document_.previewActualSize = false;
    }
}

void CDlgPreviewShow::reject() {
    if (panel_->IsFullScreen()) {
        panel_->ExitFullScreen();
        return;
    }
    DeleteMovie();
    timer_.stop();
    // Kept in a public field so that the caller can read the size after the modal loop has
    // returned.
    savedClientSize = size();
    QDialog::reject();
}
