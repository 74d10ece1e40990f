/*
 * Answers the questions of a publish run without waiting for input, and writes messages, file
 * lists and upload progress to stderr as UTF-8, which leaves stdout to the JSON report. A question
 * is printed with its fixed answer behind it. The keepObsolete_ flag given at construction settles
 * what happens to files no longer needed, and TerminalObserver::Interrupted() stands for Cancel,
 * both when the file lists are confirmed and during the upload.
 */
#include "app/trevolt-publish/TerminalPublishUi.h"

#include <cstdio>

#include "app/trevolt-build/TerminalObserver.h"
#include "support/StringConvert.h"

namespace {

void Line(const std::wstring& text) {
    std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
}

// An empty list prints nothing, not even its heading.
void List(const char* heading, const std::vector<std::wstring>& names) {
    if (names.empty()) return;
    std::fprintf(stderr, "%s\n", heading);
    for (const std::wstring& name : names) std::fprintf(stderr, "  %s\n", WideToUtf8(name).c_str());
}

}  // namespace

bool TerminalPublishUi::AskYesNo(const std::wstring& text) {
    Line(text + L" yes");
    return true;
}

PublishUi::Answer TerminalPublishUi::AskYesNoCancel(const std::wstring& text) {
    Line(text + L" no");
    return Answer::kNo;
}

void TerminalPublishUi::ShowMessage(const std::wstring& text) {
    Line(text);
}

void TerminalPublishUi::ShowErrorText(const std::wstring& text) {
    Line(L"trevolt-publish: " + text);
}

void TerminalPublishUi::ShowError(const std::wstring& heading, const verbose_exception& error) {
    Line(L"trevolt-publish: " + heading + L"\n" + Utf8ToWide(error.what()));
}

void TerminalPublishUi::SetStatusText(const std::wstring& text) {
    if (!text.empty()) Line(text);
}

// Leaves login unchanged: an empty user goes ahead as it is, while a named one gets false and a
// hint, since nobody can be asked here.
bool TerminalPublishUi::AskLogin(FTPLogin& login) {
    if (login.user.empty()) return true;  // anonymous
    Line(L"trevolt-publish: no password known for " + login.user + L" at " + login.host +
         L" (set TREVOLT_FTP_PASSWORD)");
    return false;
}

bool TerminalPublishUi::ConfirmSync(SyncChoice& choice) {
    List("These files will be created or overwritten", choice.toUpload);
    List("These files are up to date and will not be copied", choice.upToDate);
    List(keepObsolete_ ? "These files are no longer needed and will be kept"
                       : "These files are no longer needed and will be deleted",
         choice.obsolete);
    List("These names from the server's list lie outside the folder and will not be deleted", choice.refused);
    // The heading above and this flag both come from keepObsolete_, so the list the user reads
    // matches what is handed back.
    choice.dontDelete = keepObsolete_;
    // Ctrl-C pressed by this point refuses the sync; otherwise it is accepted without a question.
    return !TerminalObserver::Interrupted();
}

void TerminalPublishUi::Begin(const std::wstring& destination, std::uint32_t totalKb,
                              const std::vector<std::wstring>& missingFiles) {
    std::fprintf(stderr, "Uploading %u KB to %s\n", totalKb, WideToUtf8(destination).c_str());
    List("These files are missing and will fail", missingFiles);
}

void TerminalPublishUi::SetCurrentFile(const std::wstring& name) {
    Line(L"Uploading file: " + name);
}

void TerminalPublishUi::SetTransferred(const std::wstring& text, std::uint32_t) {
    Line(L"Transferred: " + text);
}

void TerminalPublishUi::ShowError(const std::wstring& text) {
    Line(L"trevolt-publish: " + text);
}

bool TerminalPublishUi::CancelRequested() {
    return TerminalObserver::Interrupted();
}
