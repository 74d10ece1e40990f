#pragma once
// The show document: one open show. It owns the show properties, the slides in play
// order, the files embedded in the show, the template information and the undo history,
// and offers the operations that change the slide list as a whole. It holds no windows:
// views follow it through DocumentObserver, and the reader asks its questions through
// ReaderQuestions.

#include <memory>
#include <string>
#include <vector>

#include "content/ContentDocument.h"
#include "document/DocumentObserver.h"
#include "document/DocumentUi.h"
#include "document/EditChoices.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/TemplateInfo.h"
#include "document/UndoRecords.h"
#include "showcore/EmbeddedFileList.h"
#include "showcore/ShowDocumentLink.h"

class CTrevoltDoc : public ShowDocumentLink, public ContentDocument {
  public:
    using SlideList = std::vector<std::unique_ptr<SlideRecord>>;

    CTrevoltDoc();
    ~CTrevoltDoc() override;
    CTrevoltDoc(const CTrevoltDoc&) = delete;
    CTrevoltDoc& operator=(const CTrevoltDoc&) = delete;

    // --- life cycle ---
    // Empties the document: no slides, default show properties and template information,
    // no undo history, no embedded files (the next embedded id stays).
    void ResetContents();
    // Lets the views drop their editing state, empties the document and makes it the
    // program's current document.
    void DeleteContents();
    // A new, empty show: emptied, no path, not modified.
    bool OnNewDocument();

    // --- files ---
    // Reads a show file (.trv) into the document. A file that cannot be read, is damaged or
    // of an incompatible build throws verbose_exception "Failed to open document." followed
    // by the cause, and leaves the document as it was. On success the document holds the
    // show, is the current document and is not modified (unless reading changed it).
    void OpenShow(const std::wstring& path);
    // Opens a show, or a template in template mode when the extension is "trt" in any
    // letter case; reports a failure in an error box and gives false. A show of a test
    // build (2377 to 3615) asks whether to save it now in the current layout.
    bool OnOpenDocument(const std::wstring& path);
    // Reads a template into the emptied document: in template mode when edit is set,
    // otherwise ready to become a new show (slide jumps to slides it lacks retargeted to
    // the slides the user adds). The document's path and modified flag stay. A template
    // that cannot be read shows "Error loading template", leaves default show properties
    // and gives false; an empty path gives true.
    bool LoadTemplate(const std::wstring& path, bool edit);
    // Each object that jumps to a slide the document lacks jumps to the counter's id
    // instead, and the counter grows; true when any object jumps to a slide.
    bool RetargetSlideJumps(TagObjectList& objects, DWORD& counter);
    // After LoadTemplate without edit: offers the help, fills each placeholder slide with
    // the pictures the user picks, then lets the user add slides when the template had no
    // placeholder (folder: "Insert Folder" rather than "Insert Slide").
    void StartFromTemplate(bool folder);
    // Writes the show or, in template mode, the template; failures are reported and give
    // false with the modified flag unchanged. The document's path stays.
    bool OnSaveDocument(const std::wstring& path);
    // Writes a template of this show: placeholder slides lose their pictures, web
    // publishing settings are left out, media files are embedded. Reports a failure
    // ("Error saving template: ") and gives false; the file is then as it was.
    bool SaveTemplate(const std::wstring& path);
    // Before the show is closed or replaced: asks whether to save changes; true when the
    // caller may go on.
    bool SaveModified();
    // Saves under the path, or under a name the user picks when it is empty; with replace
    // the name becomes the document's. False when cancelled or failed.
    bool DoSave(const std::wstring& path, bool replace);
    void OnFileSave();
    void OnFileSaveAs();
    // Opens the chosen template for editing when the current show may be replaced.
    bool OnOpenTemplate(const std::wstring& path);
    // The show becomes a template, saved under a name asked for at the next save.
    void OnConvertToTemplate();
    // Writes the show (or, in template mode, the template) to the path through a temporary
    // file renamed into place; clears the modified flag. Failures throw verbose_exception
    // and leave any existing file as it was.
    void SaveShow(const std::wstring& path);
    // Reads a template file (.trt): the show, then its template information (its help
    // file is installed in the temporary folder). Failures as OpenShow.
    void OpenTemplate(const std::wstring& path);

    // Storing: clears the export flag, then WriteShow. Loading: ReadShow.
    void Serialize(CArchive& ar);
    // The show file: build, format version, show properties, slides, embedded files.
    void WriteShow(CArchive& ar);
    // Reads a show file into this (emptied) document. Throws CArchiveException for a
    // damaged file or a refused build (after telling the user which); the document is then
    // partly filled and must be emptied.
    void ReadShow(CArchive& ar);
    // A template: the show file, then the template information.
    void WriteTemplate(CArchive& ar);
    void ReadTemplate(CArchive& ar);

    // --- state ---
    bool IsModified() const { return modified_; }
    // Tells the observers (OnModifiedChanged).
    void SetModifiedFlag(bool modified = true);
    // Unsaved changes: the modified flag, or an in-place edit of a view not applied yet.
    bool HasUnsavedChanges() const;
    bool IsTemplate() const { return templateMode_; }
    void SetTemplateMode(bool on) { templateMode_ = on; }
    DWORD GetFileBuild() const { return fileBuild_; }
    bool ChangedWhileLoading() const { return changedWhileLoading_; }
    const std::wstring& GetPathName() const { return pathName_; }
    void SetPathName(const std::wstring& path) { pathName_ = path; }
    const std::wstring& GetTitle() const { return title_; }
    void SetTitle(const std::wstring& title) { title_ = title; }

    ShowProperties& GetShowProperties() { return show_; }
    const ShowProperties& GetShowProperties() const { return show_; }
    TemplateInfo& GetTemplateInfo() { return templateInfo_; }
    const TemplateInfo& GetTemplateInfo() const { return templateInfo_; }
    const SlideList& GetSlides() const { return slides_; }
    int GetSlideCount() const override { return int(slides_.size()); }
    SlideRecord& GetSlide(int index) { return *slides_[std::size_t(index)]; }
    const std::vector<std::wstring>& GetMissingTextureGroups() const { return missingTextureGroups_; }

    int editorSlideIndex = -1;       // set by the view
    bool previewActualSize = false;  // set and cleared by the preview window

    // --- slides ---
    SlideRecord* FindSlideById(DWORD id);
    // The position of the slide object, -1 when it is not in the list.
    int FindSlideIndex(const SlideRecord* slide) const;
    // The position of the first slide with the id, -1 when none has it.
    int FindSlideIndex(std::int32_t slideId) const override;
    const TextVariableSlide& GetVariableSlide(int index) const override;
    const JpegBitmap* FindSlideThumbnail(int index) const override;
    void InsertSlide(std::unique_ptr<SlideRecord> slide, int index);
    // Takes the slide at the index out of the list.
    std::unique_ptr<SlideRecord> TakeSlide(int index);
    // A new slide from a picture file (or blank for an empty path) made from the prototype
    // and inserted at the index; false, doing nothing, for a file that is not a picture by
    // its extension. Failures of the picture pass on.
    bool InsertSlideFromPicture(const std::wstring& path, const SlideRecord& prototype, int index);
    // Moves the slides at the ascending indices as one block to the target position;
    // UnmoveSlides with the same arguments undoes it. Invalid arguments change nothing.
    void MoveSlides(int target, const std::vector<int>& indices);
    void UnmoveSlides(int target, const std::vector<int>& indices);
    // Removes the selected slides and pushes one undo record for them ("Delete slides",
    // or "Cut"); nothing when none is selected.
    void DeleteSelectedSlides(bool cut);
    // Start time of every slide; returns the show's length (ms).
    DWORD UpdateSlideStartTimes();

    // --- editing commands (the dialogs' answers come in as arguments) ---
    // The show properties sheet (through the document's ui) over a copy of the show
    // properties, on the page (-1: the page last shown). On OK with a changed copy the copy
    // replaces the show properties under one undo record ("Slide show properties"). True
    // when the show changed: so, or the sheet changed the movie size (which stays, with its
    // own record, also when the sheet is cancelled). The caller refreshes its views.
    bool EditShowProperties(int page);
    // The show at a new movie size: frame margins and width taken from the working copy of
    // the show properties sheet, the frame, matte and every object rescaled, all as one
    // undo record ("Change Movie Size") holding only the slides that changed. The working
    // copy then receives the rescaled values. Nothing is recorded when nothing changes.
    // The change says the new size (pixels) and what of the objects follows it.
    void ChangeMovieSize(ShowProperties& working, const MovieSizeChange& change);
    // The lengths the timing dialog shows, after the view's selection is copied in.
    SlideTimingLengths GetSlideTimingLengths();
    // Times the slides to the length: Absolute gives each slide an equal share (the entire
    // show counts one share more than it has slides), Proportional scales each total time.
    // Display times never fall below 0. One undo record ("Timings").
    void ChangeSlideTimings(const SlideTimingChoice& choice);
    // Each slide (or each selected one) gets a transition drawn from the prototypes
    // (numbers 1 to 10) with random options and its former duration; one undo record
    // ("Randomize Transitions"). Nothing for an empty list.
    void RandomizeTransitions(const std::vector<int>& prototypes, bool selectedOnly,
                              TransitionRandom& random);
    // Slides from the files, made from the master slide and inserted from the index on;
    // files that are not pictures are skipped, files that fail listed together. One undo
    // record labelled singular for one slide, plural (singular + "s" when empty) for more;
    // none when nothing was added. Escape at a progress step keeps what was added.
    void AddSlidesFromFiles(const std::vector<std::wstring>& paths, int index, const std::wstring& singular,
                            const std::wstring& plural = {});
    // The master slide as the slide properties sheet left it; one undo record ("Slide
    // properties") when it changed.
    void ApplyMasterSlide(const SlideRecord& edited);
    // Turns every selected slide a quarter turn (right or left) under one undo record:
    // "Rotate slides" for several, "Rotate slide" for one; nothing without a selection.
    // This document must be the current one (the icons take its show properties).
    void RotateSelectedSlides(bool right);
    // Inverts the program-wide thumbnails-with-objects switch and has the views remake the
    // icons of every slide with objects. Not recorded for undo.
    void OnToggleThumbnailObjects();
    // The Edit menu's Undo and Redo: enabled or not, and the text while enabled ("Undo " and
    // the record's label); a disabled command keeps its last text.
    bool OnUpdateUndo(std::wstring& text) const;
    bool OnUpdateRedo(std::wstring& text) const;

    // --- undo ---
    // Pushes the record after the views' pending edits (CommitPendingEdits), so that each
    // change is undone after the ones made before it.
    void AddUndoRecord(std::unique_ptr<UndoRecord> record);
    // The views' in-place edits not yet recorded (the slide bar's) become their undo step.
    // Undo, Redo, saving and every recorded change do this first.
    void CommitPendingEdits();
    // A pending edit counts as the newest step: it can be undone, and nothing redone past it.
    bool CanUndo() const { return undoIndex_ != -1 || PendingEdit(); }
    bool CanRedo() const { return undoIndex_ < undoCount_ - 1 && !PendingEdit(); }
    void Undo();
    void Redo();
    // The record Undo would toggle next (a view's pending edit first), or Redo; null when
    // there is none.
    const UndoRecord* GetUndoRecord() const;
    const UndoRecord* GetRedoRecord() const;
    int GetUndoIndex() const { return undoIndex_; }
    int GetUndoCount() const { return undoCount_; }
    std::size_t GetUndoSlotCount() const { return undo_.size(); }

    // --- views and questions ---
    // The first observer is the slide list (the one asked for the focus and selection).
    void AddObserver(DocumentObserver* observer);
    void RemoveObserver(DocumentObserver* observer);
    // Recomputes the slides' start times, then tells the views that the document changed
    // and every observer that the show was edited.
    void UpdateAllViews();
    // A view edited slides in place (not yet under an undo record): OnShowEdited.
    void NotifyShowEdited();
    // The whole pictures of slides just made from files are checked by the first view that
    // takes them; it reports them with the failures of the same insertion. Without such a
    // view the failures are shown at once.
    void CheckNewPictures(const std::vector<const SlideRecord*>& slides,
                          const std::vector<std::pair<std::wstring, std::wstring>>& failures);
    // Null restores the default answers.
    void SetReaderQuestions(ReaderQuestions* questions);
    // Null restores the default (no windows: safe answers, every choice cancelled).
    void SetUi(DocumentUi* ui);
    DocumentUi& GetUi() const { return *ui_; }

    // --- ShowDocumentLink ---
    EmbeddedFileList& GetEmbeddedFiles() override { return embedded_; }
    const EmbeddedFileList& GetEmbeddedFiles() const { return embedded_; }
    bool IsExportable() const override { return templateInfo_.exportable; }
    std::wstring EmbedFile(const std::wstring& path) override;
    const UserVariableList& GetUserVariables() const override { return show_.userVariables; }
    void AddMissingTextureGroup(const std::wstring& name) override;
    // The bytes of the embedded file the media path names; empty when none.
    const std::vector<BYTE>& GetEmbeddedFileBytes(const std::wstring& path) const;

  private:
    // Exchanges everything a show file fills with another document.
    void SwapContents(CTrevoltDoc& other);
    void ReadFile(const std::wstring& path, bool asTemplate);
    const UndoRecord* PendingEdit() const;

    ShowProperties show_;
    SlideList slides_;
    EmbeddedFileList embedded_;
    TemplateInfo templateInfo_;
    std::vector<std::unique_ptr<UndoRecord>> undo_;  // slots past the count may be empty
    int undoIndex_ = -1;
    int undoCount_ = 0;
    bool changedWhileLoading_ = false;
    DWORD fileBuild_ = 0;
    bool templateMode_ = false;
    std::vector<std::wstring> missingTextureGroups_;
    bool modified_ = false;
    std::wstring pathName_;
    std::wstring title_;
    std::vector<DocumentObserver*> observers_;
    bool committing_ = false;  // the views' pending edits are being recorded
    ReaderQuestions* questions_;
    DocumentUi* ui_;
};

// Builds after 2376 and before 3616 were test versions whose files may not stay readable.
bool IsTestVersionBuild(DWORD build);

// The picture file extensions the program opens, lower case, in the order its picture
// filter lists them: jpg, jpeg, bmp, gif, wmf, psd, tif, tga, crw, png, ico.
const std::vector<std::wstring>& PictureFileExtensions();
// True when the path's extension is one of them (case-insensitive).
bool IsPictureFile(const std::wstring& path);

// The show file's format version, written after the build.
inline constexpr DWORD kShowFormatVersion = 5;
