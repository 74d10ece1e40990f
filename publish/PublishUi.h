#pragma once
// What publishing shows and asks the user, so that it runs with the program's dialogs or on
// a terminal. Every member has a default that keeps things as they are: questions are
// answered No, the log-on and the file lists are declined, nothing is opened.

#include <string>
#include <vector>

#include "support/Exceptions.h"
#include "support/net/FTPConnection.h"
#include "support/net/FTPLogin.h"

class UploadView;

// Starts the program at path (program form) with the arguments, without a command shell and
// without waiting; false when it could not be started.
bool StartPublishedProgram(const std::wstring& path, const std::vector<std::wstring>& arguments);

// The lists of an FTP publish the user confirms, and the choices made on them. Names are
// as shown: control characters escaped.
struct SyncChoice {
    std::vector<std::wstring> toUpload;
    std::vector<std::wstring> upToDate;
    std::vector<std::wstring> obsolete;  // what will be deleted (unless dontDelete)
    // Names the server's list holds that lie outside the publish folder (or are no file names
    // at all); never deleted.
    std::vector<std::wstring> refused;
    bool copyAnyway = false;  // upload the up-to-date files too
    bool dontDelete = false;  // keep the obsolete files on the server
};

class PublishUi {
  public:
    virtual ~PublishUi() = default;

    virtual bool AskYesNo(const std::wstring& /*text*/) { return false; }
    enum class Answer { kYes, kNo, kCancel };
    virtual Answer AskYesNoCancel(const std::wstring& /*text*/) { return Answer::kNo; }
    // An information box with the text.
    virtual void ShowMessage(const std::wstring& /*text*/) {}
    // The default beep of a finished command.
    virtual void Beep() {}
    // An error box with the text.
    virtual void ShowErrorText(const std::wstring& /*text*/) {}
    // A failure shown with its details under the heading.
    virtual void ShowError(const std::wstring& /*heading*/, const verbose_exception& /*error*/) {}
    virtual void SetStatusText(const std::wstring& /*text*/) {}
    // User name and password for a site that keeps none; false when the user cancels.
    virtual bool AskLogin(FTPLogin& /*login*/) { return false; }
    // Shows the lists; false when the user cancels.
    virtual bool ConfirmSync(SyncChoice& /*choice*/) { return false; }
    // The view of the upload that is about to run (see Upload.h).
    virtual UploadView& GetUploadView();
    // Runs the upload to its end (by default polling every 200 ms into GetUploadView());
    // true when every job was sent.
    virtual bool Upload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
                        const std::wstring& destination);
    // Opens a page or address in the user's browser.
    virtual void OpenInBrowser(const std::wstring& /*pathOrUrl*/) {}
    // After a self-playing show was written: asks whether to play it now and starts it on Yes.
    virtual void OfferToPlay(const std::wstring& path);
    // After a web page was published: asks the question (whether to see the show now) and
    // opens the page on Yes.
    virtual void OfferToView(const std::wstring& question, const std::wstring& page);
    // Starts a program just published (playing the show, installing the screen saver);
    // StartPublishedProgram does it for a desktop.
    virtual void StartProgram(const std::wstring& /*path*/, const std::vector<std::wstring>& /*arguments*/) {}
};
