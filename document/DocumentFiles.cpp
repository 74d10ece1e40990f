// The document's side of the File menu and of templates: opening with the test-build
// question, loading a template, making a show from one, saving shows and templates and
// the question before the show is closed or replaced.
#include <algorithm>
#include <iterator>

#include "document/FormatTime.h"
#include "document/TrevoltDoc.h"
#include "platform/archive/CArchive.h"
#include "support/Exceptions.h"
#include "support/Format.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"

namespace {

// The first bound is a test build, the second is not: 3615 still counts as one, 3616 no longer
// does.
constexpr DWORD kFirstTestBuild = 2377, kFirstReleaseBuildAfterTests = 3616;
// The filter with its inner NULs (a std::wstring made from the pointer would end at the first).
const std::wstring kShowFilter(std::begin(kShowFileFilter), std::end(kShowFileFilter));
// Without the dot, the form handed to the save dialog; DoSave adds the dot itself when it suggests
// a name.
const wchar_t* const kShowExtension = L"trv";
const wchar_t* const kSaveShowTitle = L"Save Slide Show As...";
const wchar_t* const kTemplateCategory = L"General";

// A template's help is opened only when it is a document of a kind the template reader
// writes; the desktop's opener gets the path as one argument and nothing is run.
void OpenTemplateHelp(const std::wstring& helpFile, DocumentUi& ui) {
    // Only the last part of the path is judged. A name that is not allowed is passed over
    // silently.
    if (!IsAllowedHelpFileName(PathName(helpFile).GetFileName())) return;
    ui.OpenWithDesktop(helpFile);
}

}  // namespace

bool IsTestVersionBuild(DWORD build) {
    return build >= kFirstTestBuild && build < kFirstReleaseBuildAfterTests;
}

// A template, known by its trt extension in any case, is loaded for editing; everything else is
// read as a show. False means the load failed.
bool CTrevoltDoc::OnOpenDocument(const std::wstring& path) {
    changedWhileLoading_ = false;
    if (PathName(path).GetExtensionLower() == L"trt") {
        DeleteContents();
        // Set before the load because LoadTemplate restores the flag it found, so an opened
        // template counts as modified.
        SetModifiedFlag(true);
        if (!LoadTemplate(path, true)) return false;
        // Assigned after the load, since LoadTemplate puts the earlier path back.
        pathName_ = path;
        title_ = PathName(path).GetTitle();
        return true;
    }
    ui_->SetStatusText(L"Loading show...");
    try {
        OpenShow(path);
    } catch (const verbose_exception& e) {
        // The message goes in as an argument, so a percent sign in it is not taken for a format.
        ErrorBoxF(L"%s", ExceptionMessage(e).c_str());
        ui_->SetStatusReady();
        return false;
    }
    title_ = PathName(path).GetTitle();
    ui_->SetStatusText(ShowLengthText(GetSlideCount(), UpdateSlideStartTimes()));
    UpdateAllViews();
    if (changedWhileLoading_) SetModifiedFlag(true);
    if (IsTestVersionBuild(fileBuild_)) {
        const std::wstring question = FormatString(
            L"This file was created with a test version (%d) of this software.\nThis file may not be "
            L"readable in "
            L"future versions of the software.\n\nDo you want to save the file now in a format compatible "
            L"with "
            L"future versions?",
            int(fileBuild_));
        if (ui_->AskYesNo(question)) {
            // Cancelling that dialog does not undo the opening; the show stays open and the result
            // is still true.
            OnFileSaveAs();
        } else {
            // Marked as modified so that SaveModified asks again before the show is closed or
            // replaced.
            SetModifiedFlag(true);
        }
    }
    return true;
}

// With edit set the document stays a template; without it the content becomes a new show, whose
// dangling slide jumps get new ids. Path and modified flag come through a successful load
// unchanged.
bool CTrevoltDoc::LoadTemplate(const std::wstring& path, bool edit) {
    // No template chosen counts as success and leaves the document untouched.
    if (path.empty()) return true;
    const std::wstring keptPath = pathName_;
    const bool keptModified = modified_;
    try {
        ReadFile(path, true);
    } catch (const verbose_exception& e) {
        ui_->ShowMessage(L"Error loading template\n" + ExceptionMessage(e));
        // A read that broke off may have filled in some of the properties, so they go back to
        // their defaults.
        show_ = ShowProperties();
        return false;
    }
    pathName_ = keptPath;
    modified_ = keptModified;
    templateMode_ = edit;
    if (!edit) {
        // A local copy: show_.nextSlideId itself does not advance. The master objects and all
        // slides share it, so no number is given out twice.
        DWORD counter = show_.nextSlideId;
        RetargetSlideJumps(show_.masterObjects, counter);
        for (auto& slide : slides_) RetargetSlideJumps(slide->objects, counter);
    }
    UpdateAllViews();
    return true;
}

// True when the list holds any slide jump, even if none had to change.
bool CTrevoltDoc::RetargetSlideJumps(TagObjectList& objects, DWORD& counter) {
    bool any = false;
    for (auto& object : objects.GetObjects()) {
        MouseAction& action = object->action;
        if (action.kind != MouseAction::kJumpToSlide) continue;
        any = true;
        // Each dangling jump takes its own number. With the counter at 12, two of them become 12
        // and 13, even if both named the same slide before.
        if (!FindSlideById(DWORD(action.slide))) action.slide = std::int32_t(counter++);
    }
    return any;
}

// Takes the loaded slides out and rebuilds the list in their order: a placeholder gives way to
// slides made from chosen pictures, and any other slide moves back as it is. A placeholder for
// which no slide was made stays in the show.
void CTrevoltDoc::StartFromTemplate(bool folder) {
    DocumentUi& ui = *ui_;
    if (!templateInfo_.helpFile.empty() &&
        ui.AskYesNo(L"Help is available for this template.\nDo you want to see it?"))
        OpenTemplateHelp(templateInfo_.helpFile, ui);

    SlideList templateSlides;
    // Leaves slides_ empty, so position is the index in the new list where the next slide goes.
    templateSlides.swap(slides_);
    int position = 0;
    bool placeholderFound = false;
    for (auto& prototype : templateSlides) {
        // Slides made from a placeholder carry no prompt of their own.
        const SlideTemplatePrompt prompt = prototype->templatePrompt;
        // Cleared before the prototype serves as the model for new slides; put back below if none
        // was made.
        prototype->templatePrompt = SlideTemplatePrompt();
        int added = 0;
        if (prompt.mode != SlideTemplatePrompt::kAsIs) {
            placeholderFound = true;
            const bool multiple = prompt.mode == SlideTemplatePrompt::kPromptForSlides;
            // Lives across the rounds of the picture dialog, so only the very first slide takes
            // over the id.
            bool first = true;
            for (;;) {
                const std::vector<std::wstring> paths = ui.ChoosePictures(prompt.prompt, multiple);
                if (paths.empty()) break;
                std::vector<std::pair<std::wstring, std::wstring>> failures;
                // The slides are held by pointer, so these addresses stay good while later
                // insertions shift the list.
                std::vector<const SlideRecord*> made;
                ui.BeginProgress(int(paths.size()));
                ui.SetStatusText(L"Adding Slides");
                for (const std::wstring& path : paths) {
                    // Stopping ends this batch only; slides already inserted stay.
                    if (!ui.StepProgress()) break;
                    try {
                        // False skips the picture without counting it or listing it as a failure.
                        if (!InsertSlideFromPicture(path, *prototype, position)) continue;
                    } catch (const verbose_exception& e) {
                        failures.emplace_back(path, ExceptionMessage(e));
                        continue;
                    }
                    made.push_back(&GetSlide(position));
                    // The first slide keeps the placeholder's id, so links to it still work.
                    if (first) GetSlide(position).id = prototype->id;
                    first = false;
                    ++added, ++position;
                    // The limit covers all rounds together: with a count of 3 and two slides from
                    // the first round, the second round adds one and stops.
                    if (added >= prompt.count) break;
                }
                CheckNewPictures(made, failures);
                ui.EndProgress();
                // A single-picture placeholder gets one round, even if its picture failed.
                if (!multiple || added >= prompt.count) break;
                // Without askAgain the picture dialog simply comes back until it is cancelled or
                // the count is reached.
                if (prompt.askAgain && !ui.AskYesNo(L"Insert more slides?")) break;
            }
        }
        // Slides without a prompt also come this way, as nothing was added for them.
        if (added == 0) {
            prototype->templatePrompt = prompt;
            InsertSlide(std::move(prototype), position++);
            UpdateAllViews();
        }
    }
    ui.SetStatusReady();
    UpdateSlideStartTimes();
    UpdateAllViews();
    // A template without placeholders has asked for no pictures yet, so the matching insert
    // command is run instead.
    if (!placeholderFound) {
        ui.RunCommand(folder ? kCommandInsertFolder : kCommandInsertSlide);
    } else {
        SetModifiedFlag(true);
    }
    if (!slides_.empty() && templateInfo_.promptToPreview &&
        ui.AskYesNo(L"Do you want to preview the slide show now?"))
        ui.RunCommand(kCommandPreviewShow);
}

bool CTrevoltDoc::OnSaveDocument(const std::wstring& path) {
    CommitPendingEdits();
    if (templateMode_) {
        if (!SaveTemplate(path)) return false;
        SetModifiedFlag(false);
        return true;
    }
    // The document's own path is kept across the write; whether it changes to the new name is left
    // to the caller, as DoSave does with replace.
    const std::wstring keptPath = pathName_;
    try {
        SaveShow(path);
    } catch (const verbose_exception& e) {
        ui_->ShowMessage(ExceptionMessage(e));
        return false;
    }
    pathName_ = keptPath;
    return true;
}

bool CTrevoltDoc::SaveTemplate(const std::wstring& path) {
    // A document of its own, exportable, so that every media file is embedded; it borrows
    // this document's embedded files for the write.
    CTrevoltDoc copy;
    copy.show_ = show_;
    copy.show_.web = WebPublishSettings();
    for (const auto& slide : slides_) {
        auto kept = std::make_unique<SlideRecord>(*slide);
        // A placeholder's sample picture is left out of the template; only the slide and its
        // prompt go in.
        if (kept->templatePrompt.mode != SlideTemplatePrompt::kAsIs && !kept->picture.pictureLess) {
            kept->picture.pictureLess = true;
            kept->picture.path.clear();
        }
        copy.slides_.push_back(std::move(kept));
    }
    struct Borrow {
        EmbeddedFileList& a;
        EmbeddedFileList& b;
        Borrow(EmbeddedFileList& x, EmbeddedFileList& y) : a(x), b(y) { a.Swap(b); }
        // Gives the embedded files back on every way out, a failed write included, and before copy
        // is destroyed.
        ~Borrow() { a.Swap(b); }
    } borrow(embedded_, copy.embedded_);
    try {
        CFileStream file(NativePath(path), CFileStream::modeWrite);
        CArchive ar(file, CArchive::store);
        copy.WriteShow(ar);
        templateInfo_.Store(ar);
        file.Commit();
    } catch (const std::exception& e) {
        ui_->ShowMessage(L"Error saving template: " + ExceptionMessage(e));
        return false;
    }
    return true;
}

// True lets the caller discard the document: nothing was modified, the user declined, or the save
// succeeded. Cancelling a question or dialog, or a failed save, gives false.
bool CTrevoltDoc::SaveModified() {
    CommitPendingEdits();
    if (!IsModified()) return true;
    std::wstring name = PathName(pathName_).GetFileName();
    if (name.empty()) name = title_;
    if (name.empty()) name = L"Untitled";
    const DocumentUi::Answer answer = ui_->AskYesNoCancel(FormatString(L"Save changes to %s?", name.c_str()));
    if (answer == DocumentUi::Answer::kCancel) return false;
    if (answer == DocumentUi::Answer::kNo) return true;
    // An empty path makes DoSave ask for one.
    if (!templateMode_) return DoSave(pathName_, true);
    if (!pathName_.empty()) return OnSaveDocument(pathName_);
    DocumentUi::TemplateSave dialog{title_, kTemplateCategory, templateInfo_, {}};
    if (!ui_->ChooseTemplateSave(dialog) || dialog.path.empty()) return false;
    templateInfo_ = dialog.info;
    pathName_ = dialog.path;
    return OnSaveDocument(dialog.path);
}

// An empty path asks the user for one. With replace the document takes the saved name; without it
// the file is a copy and the document keeps its own.
bool CTrevoltDoc::DoSave(const std::wstring& path, bool replace) {
    std::wstring name = path;
    if (name.empty()) {
        std::wstring suggested = pathName_;
        if (replace && suggested.empty()) {
            // Cut at the first character a Windows file name cannot hold: "Trip: day 1" becomes
            // "Trip" and then "Trip.trv". A title that starts with one leaves no suggestion.
            suggested = title_.substr(0, title_.find_first_of(L":/\\"));
            if (!suggested.empty()) suggested += std::wstring(L".") + kShowExtension;
        }
        name = ui_->ChooseSavePath(kSaveShowTitle, suggested, kShowFilter, kShowExtension);
        if (name.empty()) return false;
    }
    // A failed save leaves no file behind and any earlier file as it was, so nothing is
    // deleted here.
    if (!OnSaveDocument(name)) return false;
    if (replace) {
        pathName_ = name;
        title_ = PathName(name).GetTitle();
    }
    return true;
}

void CTrevoltDoc::OnFileSave() {
    if (pathName_.empty()) {
        OnFileSaveAs();
    } else {
        OnSaveDocument(pathName_);
    }
}

void CTrevoltDoc::OnFileSaveAs() {
    std::wstring chosen;
    if (templateMode_) {
        DocumentUi::TemplateSave dialog{title_, kTemplateCategory, templateInfo_, {}};
        if (!ui_->ChooseTemplateSave(dialog) || dialog.path.empty()) return;
        chosen = dialog.path;
        templateInfo_ = dialog.info;
    } else {
        chosen = ui_->ChooseSavePath(kSaveShowTitle, pathName_, kShowFilter, kShowExtension);
        if (chosen.empty()) return;
    }
    OnSaveDocument(chosen);
    pathName_ = chosen;
    title_ = PathName(chosen).GetTitle();
}

bool CTrevoltDoc::OnOpenTemplate(const std::wstring& path) {
    // Unsaved work is offered for saving first, since the next step empties the document.
    if (path.empty() || !SaveModified()) return false;
    DeleteContents();
    SetModifiedFlag(true);
    if (!LoadTemplate(path, true)) return false;
    pathName_ = path;
    title_ = PathName(path).GetTitle();
    return true;
}

void CTrevoltDoc::OnConvertToTemplate() {
    if (templateMode_ || !SaveModified()) return;
    // Set only after SaveModified, which would otherwise write the current show as a template.
    templateMode_ = true;
    // With no path the next save asks for a name, so the show's own file is not overwritten by the
    // template.
    pathName_.clear();
    SetModifiedFlag(true);
}
