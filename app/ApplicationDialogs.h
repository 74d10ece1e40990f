#pragma once
// The application's own dialogs as the application object and the main window open them:
// Options, About, the start-up dialog, the splash window and the failed-files list. The
// program's dialogs are plugged in behind this interface;
// DefaultApplicationDialogs stands in for the ones it does not have: it shows nothing and
// answers Cancel, or says in a message box what it has to say.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPoint>

#include "platform/wintypes.h"
#include "support/net/WebsiteDefinition.h"

class BuildObserver;
class CTrevoltDoc;
class QWidget;
class SlideTransition;
class ShowProperties;
class TrevoltData;

// What the Options dialog edits; the caller stores it back on OK.
struct OptionValues {
    bool showDialogTips = true;
    bool showStartDialog = true;
    DWORD updateKind = 0;       // 0 never, 1 daily, 2 occasionally
    std::wstring lastCheckDate;  // the last check as the locale's short date; empty when unknown
    bool previewActualSize = true;
    DWORD fullScreenMonitor = 0;
};

// The start-up dialog's answer.
struct StartupChoice {
    DWORD choice = 0;       // 0 a new show, 1 a new show from a folder, 2 an existing show
    int selected = -1;      // the list's selection: 0 "More files...", n the recent file n; -1 none
    bool dontShowAgain = false;
};

// The Options dialog's values read from the settings (the last check as the locale's short
// date), and stored back.
OptionValues ReadOptionValues(const TrevoltData& settings);
void StoreOptionValues(const OptionValues& values, TrevoltData& settings);
// The local date as the locale writes it short; empty for a time it cannot show.
std::wstring ShortDate(std::int64_t secondsSince1970);

using FailedFiles = std::vector<std::pair<std::wstring, std::wstring>>;  // file, reason

class ApplicationDialogs {
  public:
    virtual ~ApplicationDialogs() = default;

    // The Options dialog over the values; true on OK. checkNow runs the update check at
    // once (its "Check Now" button).
    virtual bool RunOptions(QWidget* owner, OptionValues& values, const std::function<void()>& checkNow) = 0;
    virtual void RunAbout(QWidget* owner) = 0;
    // The start-up dialog with the recent files (file-system paths, newest first) and the
    // stored choice in `choice`; true on OK with the answer in `choice`.
    virtual bool RunStartupDialog(QWidget* owner, const std::vector<std::string>& recentFiles,
                                  StartupChoice& choice) = 0;
    // Shows the splash window over the frame; `closed` runs once when it has gone (and,
    // without a splash window, once the event loop runs).
    virtual void ShowSplash(QWidget* frame, std::function<void()> closed) = 0;
    // The files an operation could not use, each with its reason; nothing for none.
    virtual void ShowFailedFiles(QWidget* owner, const FailedFiles& failures) = 0;
    // "Transition Options" over a working copy of a transition, at a screen point when given:
    // true on OK, the copy then holding the options chosen. Without the dialog no transition
    // has options.
    virtual bool HasTransitionOptions(const SlideTransition&) const { return false; }
    virtual bool RunTransitionOptions(QWidget*, SlideTransition&, std::optional<QPoint>) { return false; }
    // The show properties sheet over the working copy, on the page (-1: the page last
    // shown); true on OK. It may change the document's movie size at once.
    virtual bool RunShowProperties(QWidget*, CTrevoltDoc&, ShowProperties&, int, bool) { return false; }
    // The slide properties sheet over the document's slide at the index (-1: the master
    // slide), opened on `page` and left with the page it closed on (both counted over every
    // page a slide sheet can have). Its changes reach the document as undo steps.
    virtual void RunSlideProperties(QWidget*, CTrevoltDoc&, int, DWORD&, bool) {}
    // File > Publish > Video: its dialog, the save dialog over the video folder and the export
    // with progress on the observer; true when a video was written. The profiles folder
    // holds the user's Windows Media profile files.
    virtual bool RunPublishVideo(QWidget*, CTrevoltDoc&, std::wstring&, const std::wstring&, BuildObserver&) {
        return false;
    }
    // "Install Windows Media": what video export lacks on this computer and the packages
    // that provide it.
    virtual void RunInstallWindowsMedia(QWidget*) {}
    // The preview window over the show's movie, opened at the remembered client size
    // (0 x 0: its own) and leaving its last client size there. fullScreenMonitor: 0 the
    // preview's own monitor, n monitor n.
    virtual void RunPreviewShow(QWidget*, CTrevoltDoc&, DWORD& /*clientWidth*/, DWORD& /*clientHeight*/,
                                DWORD /*fullScreenMonitor*/) {}
    // File > Publish > Self Playing Show (its save dialog over the remembered publish
    // folder, which it updates), Screen Saver and Auto-Playing CD, each with its dialogs;
    // the build reports to the observer. Without the dialogs nothing is published.
    virtual void PublishSelfPlayingShow(QWidget*, CTrevoltDoc&, std::wstring& /*publishFolder*/, BuildObserver&) {}
    virtual void PublishScreenSaver(QWidget*, CTrevoltDoc&, BuildObserver&) {}
    virtual void PublishAutoPlayCd(QWidget*, CTrevoltDoc&, BuildObserver&) {}
    // File > Publish > Web Page over the document with the program's web sites and its
    // choice to skip the web-site wizard; the movie is built under the observer. True when
    // a publish ran (not cancelled); its outcome is shown by the publish itself.
    virtual bool PublishWebPage(QWidget*, CTrevoltDoc&, WebsiteList&, bool&, BuildObserver&) { return false; }
};

class DefaultApplicationDialogs : public ApplicationDialogs {
  public:
    bool RunOptions(QWidget*, OptionValues&, const std::function<void()>&) override { return false; }
    // The program's title and build in a message box.
    void RunAbout(QWidget* owner) override;
    bool RunStartupDialog(QWidget*, const std::vector<std::string>&, StartupChoice&) override { return false; }
    void ShowSplash(QWidget* frame, std::function<void()> closed) override;
    // The files and their reasons in a message box.
    void ShowFailedFiles(QWidget* owner, const FailedFiles& failures) override;
};
