// The application object's commands and the start-up prompts, and the command table of
// the main window that routes the menus, buttons and keys to them and to the document.

#include <ctime>

#include <QGuiApplication>
#include <QTimer>

#include "app/BuildNumber.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PublishExecutableCommands.h"
#include "app/PublishWebCommand.h"
#include "app/TrevoltApp.h"
#include "app/UpdateCheck.h"
#include "app/VideoCommands.h"
#include "app/WebPages.h"
#include "app/templates/TemplateDialogs.h"
#include "app/view/DlgRandomizeTransitions.h"
#include "app/view/DlgTiming.h"
#include "app/view/TrevoltView.h"
#include "content/SlideTransition.h"
#include "controls/AskMessageBox.h"
#include "controls/filedialog/FileDialog.h"
#include "document/DocumentUi.h"
#include "document/EditChoices.h"
#include "document/TransitionOptions.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

constexpr const wchar_t* kUpdateQuestion = L"An update is available!\nDo you want to download it now?";
constexpr const wchar_t* kTutorialQuestion =
    L"An online tutorial is available.\n\n Would you like to see the tutorial now?";
constexpr const wchar_t* kTutorialKey = L"TakeTutorial";

// The wait cursor while the program is busy.
class WaitCursor {
  public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope keeps it balanced on every way out.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time from its own destructor.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A status-bar line: the reply may hold line breaks.
std::wstring OneLine(const std::string& text) {
    std::wstring line = Utf8ToWide(text);
    for (wchar_t& c : line)
        if (c == L'\n' || c == L'\r' || c == L'\t') c = L' ';
    return line;
}

}  // namespace

// Fills the main window's command table, giving each id an action and, where its state can change,
// an update function that sets enabling, tick or text. The actions capture the document and this
// object by reference or pointer, so both must outlive the table's use.
void CTrevoltApp::RegisterCommands() {
    CommandTable& table = mainFrame_->Commands();
    // Every command of the application may open, save or rename the show.
    const auto add = [this, &table](int id, std::function<void()> run, CommandTable::Update update = {}) {
        table.Set(
            id,
            [this, run = std::move(run)] {
                // AfterCommand runs even when the action was cancelled; it compares paths itself,
                // so nothing has to report whether the show changed.
                if (run) run();
                AfterCommand();
            },
            std::move(update));
    };
    CTrevoltDoc& doc = *document_;
    const auto needsSlides = [&doc](CommandUi& ui) { ui.enabled = doc.GetSlideCount() > 0; };

    // File
    add(cmd::kFileNew, [this] { OnFileNew(); });
    add(cmd::kFileOpen, [this] { OnFileOpen(); });
    add(cmd::kFileSave, [&doc] { doc.OnFileSave(); });
    add(cmd::kFileSaveAs, [&doc] { doc.OnFileSaveAs(); });
    // Each recent-file slot has its own id, counted up from the first. The index is captured by
    // value, and slots beyond the current list are disabled: with three files, slots 0 to 2 are
    // enabled.
    for (int i = 0; i < CRecentFileList::kSize; ++i)
        add(cmd::kFileRecentFirst + i, [this, i] { OpenRecentFile(i); },
            [this, i](CommandUi& ui) { ui.enabled = i < recentFiles_.Size(); });
    add(cmd::kAppExit, [this] { mainFrame_->close(); });
    add(cmd::kOpenTemplate, [this, &doc] {
        std::wstring path;
        // The template is opened only when the dialog was accepted and also gave a path.
        if (RunOpenTemplate(mainFrame_.get(), templatesFolder_, templateFolder, path) && !path.empty())
            doc.OnOpenTemplate(path);
    });
    add(cmd::kConvertToTemplate, [&doc] { doc.OnConvertToTemplate(); },
        [&doc](CommandUi& ui) { ui.enabled = !doc.IsTemplate(); });
    add(cmd::kTemplateManager, [this] { RunTemplateManager(mainFrame_.get(), templatesFolder_, showFolder); });
    // Every publishing command and the preview need a slide.
    add(cmd::kPublishFlashFile, [this] { OnPublishFlashFile(); }, needsSlides);
    add(cmd::kPreviewShow, [this] { OnPreviewShow(); }, needsSlides);
    add(cmd::kPublishWebPage, [this] { OnPublishWebPage(*this); }, needsSlides);
    add(cmd::kPublishVideo, [this] { OnPublishVideo(*this); }, needsSlides);
    RegisterExecutablePublishCommands(*this, table);

    // Edit
    // The menu shows the key itself; with nothing to undo or redo the item says only what
    // it does, not the edit it named last.
    add(cmd::kEditUndo, [&doc] { doc.Undo(); }, [&doc](CommandUi& ui) {
        std::wstring text;
        ui.enabled = doc.OnUpdateUndo(text);
        // The text is cut at the tab that precedes the key: "&Undo Move\tCtrl+Z" would show as
        // "&Undo Move". Without a tab, find gives npos and the whole text is kept.
        ui.text = ui.enabled ? QString::fromStdWString(text.substr(0, text.find(L'\t'))) : QStringLiteral("&Undo");
    });
    add(cmd::kEditRedo, [&doc] { doc.Redo(); }, [&doc](CommandUi& ui) {
        std::wstring text;
        ui.enabled = doc.OnUpdateRedo(text);
        ui.text = ui.enabled ? QString::fromStdWString(text.substr(0, text.find(L'\t'))) : QStringLiteral("&Redo");
    });
    // The slide list's commands: its enabling and ticks.
    if (CTrevoltView* view = mainFrame_->GetSlideView()) {
        // This request comes straight from the view and not through the table, so AfterCommand
        // does not follow it. The frame is the context object, which ends the connection when the
        // frame is destroyed.
        QObject::connect(view, &CTrevoltView::slidePropertiesRequested, mainFrame_.get(),
                         [this](int index) { OnSlideProperties(index); });
        // These ids share one handler that passes the id on to the view, so a new slide-list
        // command needs its id here as well as support in the view.
        for (int id : {cmd::kEditCut, cmd::kEditCopy, cmd::kEditPaste, cmd::kInsertSlide, cmd::kInsertFolder,
                       cmd::kInsertBlankSlide, cmd::kDeleteSlide,
                       cmd::kSlideProperties, cmd::kSelectAll, cmd::kViewDetailed, cmd::kViewCompact,
                       cmd::kViewSorter, cmd::kViewMode, cmd::kLargerThumbnails, cmd::kSmallerThumbnails,
                       cmd::kRotateLeft, cmd::kRotateRight})
            add(id, [view, id] { view->RunCommand(id); }, [view, id](CommandUi& ui) {
                ui.enabled = view->CanRunCommand(id);
                // Only the three view modes carry a tick; the other ids leave the checked state
                // alone.
                if (id == cmd::kViewDetailed || id == cmd::kViewCompact || id == cmd::kViewSorter)
                    ui.checked = view->IsCommandChecked(id);
            });
    }
    add(cmd::kChangeSlideTimings, [this] { OnChangeSlideTimings(); });
    add(cmd::kRandomizeTransitions, [this] { OnRandomizeTransitions(); });
    add(cmd::kTransitionOptions, [this] { OnTransitionOptions(); }, [this](CommandUi& ui) {
        CTrevoltView* view = mainFrame_->GetSlideView();
        const int slide = view ? TransitionOptionsSlide(*document_, view->GetFocusedItem()) : -1;
        // The test for slide >= 0 must come first: with no view or no suitable slide the index is
        // -1, and GetSlide must not be called with it.
        ui.enabled = slide >= 0 && dialogs_->HasTransitionOptions(document_->GetSlide(slide).GetTransition());
    });
    // The show properties sheet on the page last shown, or on its Sound page.
    for (auto [id, page] : {std::pair{cmd::kShowProperties, -1}, {cmd::kSoundTrackProperties, 2}})
        add(id, [&doc, page] {
            // The views are refreshed only when the sheet reports true, so a cancelled sheet
            // causes no redraw.
            if (doc.EditShowProperties(page)) doc.UpdateAllViews();
        });
    // -1 stands for the master slide. It passes the range check in OnSlideProperties even when the
    // show has no slides.
    add(cmd::kMasterSlide, [this] { OnSlideProperties(-1); });
    // Always enabled; the property sheets bring their work.
    add(cmd::kInstallWindowsMedia, [this] { OnInstallWindowsMedia(*this); });

    // View
    add(cmd::kThumbnailObjects, [&doc] { doc.OnToggleThumbnailObjects(); },
        [](CommandUi& ui) { ui.checked = ThumbnailsShowObjects(); });
    add(cmd::kOptions, [this] { OnOptions(); });

    // Help
    add(cmd::kCheckForUpdates, [this] { CheckForUpdateNow(); });
    add(cmd::kAppAbout, [this] { dialogs_->RunAbout(mainFrame_.get()); });
}

// Brings the window title and the recent-files list in line with the document. A path is added
// only when it differs from the one noted last, so saving the same show repeatedly does not add it
// each time.
void CTrevoltApp::AfterCommand() {
    if (!mainFrame_) return;
    mainFrame_->SetDocumentTitle(document_->GetTitle());
    const std::wstring& path = document_->GetPathName();
    if (!path.empty() && path != notedPath_) {
        recentFiles_.Add(NativePath(path));
        mainFrame_->SetRecentFiles(recentFiles_.Entries());
    }
    // An empty path is noted too. After File New, reopening the previous show therefore counts as
    // a change and moves through the list again.
    notedPath_ = path;
}

void CTrevoltApp::OnFileNew() {
    // False means the user cancelled or the save failed, so the open show must stay.
    if (!document_->SaveModified()) return;
    NewDocument();
    // Until the start-up prompts have run, they are the ones to show this dialog; without the test
    // it could come up before them.
    if (startupPromptsRun_) ShowStartDialog();
}

void CTrevoltApp::OnFileOpen() {
    FileDialog dialog(L"Open Slide Show", showFolder);
    std::wstring path;
    // The file is chosen before the question about unsaved changes, so cancelling the file dialog
    // never leads to a needless prompt.
    if (!dialog.GetOpenPath(path, kShowFileFilter)) return;
    if (!document_->SaveModified()) return;
    // A file that cannot be opened has said why and leaves the open show as it was.
    OpenShow(path);
}

void CTrevoltApp::OpenRecentFile(int index) {
    if (index < 0 || index >= recentFiles_.Size()) return;
    // A copy, not a reference, because the list may change while the prompt below or the opening
    // runs.
    const std::string path = recentFiles_.Entries()[std::size_t(index)];
    if (!document_->SaveModified()) return;
    if (OpenShow(FromNativePath(path))) return;
    // The document said why; a file that cannot be opened leaves the list.
    recentFiles_.Remove(index);
    if (mainFrame_) mainFrame_->SetRecentFiles(recentFiles_.Entries());
}

void CTrevoltApp::OnSlideProperties(int slideIndex) {
    // Stops an index past the end, such as 0 in an empty show, but lets -1 through for the master
    // slide.
    if (slideIndex >= document_->GetSlideCount()) return;
    // slideSheetPage is passed by reference: it chooses the page to open and comes back as the
    // page last shown, ready for the next call.
    dialogs_->RunSlideProperties(mainFrame_.get(), *document_, slideIndex, slideSheetPage, showDialogTips);
    document_->UpdateAllViews();
}

void CTrevoltApp::OnChangeSlideTimings() {
    // The lengths are measured once and used twice: to fill the dialog, and below as the target
    // when the slides are to match a sound.
    const SlideTimingLengths lengths = document_->GetSlideTimingLengths();
    DlgTiming dialog(mainFrame_.get());
    dialog.showLength = lengths.show;
    dialog.selectionLength = lengths.span;
    dialog.soundTrackLength = lengths.backgroundSound;
    dialog.slideSoundLength = lengths.slideSound;
    if (dialog.exec() != QDialog::Accepted) return;
    SlideTimingChoice choice;
    choice.selectedSlides = dialog.range == DlgTiming::kSelectedSlides;
    choice.proportional = dialog.method == DlgTiming::kProportional;
    // The target is one of the two measured sound lengths or the time typed in. With a 90-second
    // sound track chosen, seconds becomes 90 whatever targetTime holds.
    choice.seconds = dialog.timeTo == DlgTiming::kSoundTrack   ? lengths.backgroundSound
                     : dialog.timeTo == DlgTiming::kSlideSound ? lengths.slideSound
                                                                : dialog.targetTime;
    document_->ChangeSlideTimings(choice);
}

void CTrevoltApp::OnRandomizeTransitions() {
    CDlgRandomizeTransitions dialog(mainFrame_.get());
    // Accepting with no transition ticked changes nothing, as there would be none to draw from.
    if (dialog.exec() != QDialog::Accepted || dialog.transitions.empty()) return;
    TransitionRandom random = TransitionRandom::FromClock();
    document_->RandomizeTransitions(dialog.transitions, dialog.range == 1, random);
}

void CTrevoltApp::OnTransitionOptions() {
    CTrevoltView* view = mainFrame_->GetSlideView();
    if (!view) return;
    // The selection has to be taken over from the list first, since the focused item read next
    // decides which slide is edited.
    view->SyncSelectionFromList();
    const int slide = TransitionOptionsSlide(*document_, view->GetFocusedItem());
    if (slide < 0) return;
    // The dialog edits a clone, so Cancel leaves the slide's transition untouched. Only OK applies
    // the copy to the document.
    const auto working = document_->GetSlide(slide).GetTransition().Clone();
    if (dialogs_->RunTransitionOptions(mainFrame_.get(), *working, std::nullopt))
        ApplyTransitionOptions(*document_, *working);
}

void CTrevoltApp::OnOptions() {
    // The dialog works on a copy of the settings. Its "Check Now" button may run an update check
    // meanwhile; the new check time is kept because StoreOptionValues does not write that field
    // back.
    OptionValues values = ReadOptionValues(*this);
    if (!dialogs_->RunOptions(mainFrame_.get(), values, [this] { CheckForUpdateNow(); })) return;
    StoreOptionValues(values, *this);
}

// Asks the update page and returns whether it offers a newer program. The call blocks, hence the
// wait cursor, which is gone again before the caller shows its question.
bool CTrevoltApp::CheckForUpdate() {
    WaitCursor wait;
    SetStatusText(L"Checking for software updates...");
    const UpdateReply reply = AskForUpdate(UpdatePageAddress(), GetProgramBuild());
    bool available = false;
    // Only an answer with HTTP status 200 is read as an offer; anything else counts as no update.
    if (reply.answered && reply.status == 200) {
        available = ReplyOffersUpdate(reply.text);
    } else {
        SetStatusText(L"Error getting update: " + OneLine(reply.text));
    }
    if (!available) SetStatusText(L"No update available");
    // The time is stored after a failed check as well, so the next automatic check is timed from
    // this attempt.
    updateCheck.lastCheck = std::int64_t(std::time(nullptr));
    return available;
}

void CTrevoltApp::CheckForUpdateNow() {
    if (CheckForUpdate()) {
        if (ShowMessageBox(kUpdateQuestion, MB_YESNO | MB_ICONQUESTION) != IDNO)
            OpenWebCommand(kWebDownloadUpdate, options_.setupNumber);
        return;
    }
    ShowMessageBox(L"There are no updates available now.", MB_OK | MB_ICONINFORMATION);
}

void CTrevoltApp::RunStartupPrompts() {
    if (startupPromptsRun_) return;
    // Set before the first question, because message boxes run an event loop in which this
    // function could be called again.
    startupPromptsRun_ = true;
    // Closed before the splash went (the session ended): nobody to ask.
    if (!mainFrame_ || mainFrame_->isHidden()) return;
    // The order matters: the network is asked only when a check is due, and the user only when an
    // update was found.
    if (IsUpdateCheckDue(updateCheck.kind, updateCheck.lastCheck, startupTime_) && CheckForUpdate() &&
        ShowMessageBox(kUpdateQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        OpenWebCommand(kWebDownloadUpdate, options_.setupNumber);
        // The program ends as it does when the desktop session asks it to quit.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return;
    }
    if (AskMessageBox(kTutorialQuestion, kTutorialKey) == IDYES) OpenWebCommand(kWebTutorials, options_.setupNumber);
    // The session may have ended while the question was up: no further questions then.
    if (!mainFrame_ || mainFrame_->isHidden()) return;
    ShowStartDialog();
    // This path does not come through the command table, so the title and recent files are brought
    // up to date here.
    AfterCommand();
    if (mainFrame_) mainFrame_->UpdateCommandUi();
}

// Offers the ways to begin a show, or goes straight to the template choice when the dialog is
// switched off. Cancel leaves both the stored choice and the current document as they are.
void CTrevoltApp::ShowStartDialog() {
    if (!showStartDialog) {
        SelectTemplate(false);
        return;
    }
    StartupChoice choice;
    // Presets the dialog with the answer given last time.
    choice.choice = startChoice;
    if (!dialogs_->RunStartupDialog(mainFrame_.get(), recentFiles_.Entries(), choice)) return;
    showStartDialog = !choice.dontShowAgain;
    startChoice = choice.choice;
    switch (choice.choice) {
        case 0:
            SelectTemplate(false);
            break;
        case 1:
            SelectTemplate(true);
            break;
        default:
            // Entry 0 of the dialog's list is "More files...", so the recent files count from 1:
            // selection 1 opens entry 0. Selections 0 and -1 lead to the file dialog instead.
            if (choice.selected > 0 && choice.selected <= recentFiles_.Size()) {
                const std::string path = recentFiles_.Entries()[std::size_t(choice.selected - 1)];
                // OnFileOpen asks about unsaved changes itself; this branch bypasses it and so has
                // to ask here.
                if (document_->SaveModified()) OpenShow(FromNativePath(path));
            } else {
                OnFileOpen();
            }
            break;
    }
}

void CTrevoltApp::SelectTemplate(bool fromFolder) {
    std::wstring path;
    bool asTemplate = false;
    // Cancelling here, or a template that fails to load below, ends the function before the title
    // or the show is touched.
    if (!RunNewFromTemplate(mainFrame_.get(), templatesFolder_, templateFolder, path, asTemplate)) return;
    if (!document_->LoadTemplate(path, asTemplate)) return;
    // A template opened for editing only gets a title. StartFromTemplate is left for shows made
    // from one.
    if (asTemplate) {
        document_->SetTitle(L"Slide Show Template");
        return;
    }
    document_->StartFromTemplate(fromFolder);
}
