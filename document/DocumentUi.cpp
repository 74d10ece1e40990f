/*
 * Supplies the behaviour of a program without windows. Questions and messages go through the
 * message box functions, choices come back as cancelled, and status and progress calls do nothing.
 * A windowed program overrides what it needs.
 */
#include "document/DocumentUi.h"

#include "platform/msgbox/MessageBoxHook.h"
#include "platform/shell/Shell.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"

bool DocumentUi::AskYesNo(const std::wstring& text) {
    // Any answer other than Yes counts as no.
    return ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

DocumentUi::Answer DocumentUi::AskYesNoCancel(const std::wstring& text) {
    return YesNoCancelBox<Answer>(text, MB_ICONQUESTION);
}

DocumentUi::Answer DocumentUi::AskReplaceFile(const std::wstring&, const std::wstring&) {
    // Keeps the reference to the missing file as it is.
    return Answer::kNo;
}

void DocumentUi::ShowMessage(const std::wstring& text) {
    ShowMessageBox(text, MB_OK);
}

std::wstring DocumentUi::ChooseFolder(const std::wstring&) {
    return {};
}

std::vector<std::wstring> DocumentUi::ChoosePictures(const std::wstring&, bool) {
    return {};
}

std::wstring DocumentUi::ChooseSavePath(const std::wstring&, const std::wstring&, const std::wstring&,
                                        const std::wstring&) {
    return {};
}

bool DocumentUi::ChooseTemplateSave(TemplateSave&) {
    // The dialog data stays untouched, and the document's callers then stop without saving.
    return false;
}

bool DocumentUi::RunShowProperties(CTrevoltDoc&, ShowProperties&, int) {
    return false;
}

void DocumentUi::SetStatusText(const std::wstring&) {}
void DocumentUi::SetStatusReady() {}
void DocumentUi::BeginProgress(int) {}

bool DocumentUi::StepProgress() {
    // Never asks to stop, so a loop over files runs to its end.
    return true;
}

void DocumentUi::EndProgress() {}

bool DocumentUi::CancelRequested() {
    return false;
}

void DocumentUi::RunFolderSearch(const std::function<void()>& search) {
    // Runs before returning, so whatever the search throws reaches the caller directly.
    search();
}

void DocumentUi::ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>&) {}

void DocumentUi::OpenWithDesktop(const std::wstring& path) {
    shell::OpenWithDesktop(NativePath(path));
}

void DocumentUi::RunCommand(int) {}
