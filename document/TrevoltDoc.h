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
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/TemplateInfo.h"
#include "document/UndoRecords.h"
#include "document/core/EmbeddedFileList.h"
#include "document/core/ShowDocumentLink.h"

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
    // OpenShow reporting a failure in an error box; false on failure.
    bool OnOpenDocument(const std::wstring& path);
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
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsTemplate() const { return templateMode_; }
    void SetTemplateMode(bool on) { templateMode_ = on; }
    DWORD GetFileBuild() const { return fileBuild_; }
    bool ChangedWhileLoading() const { return changedWhileLoading_; }
    const std::wstring& GetPathName() const { return pathName_; }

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

    // --- undo ---
    void AddUndoRecord(std::unique_ptr<UndoRecord> record);
    bool CanUndo() const { return undoIndex_ != -1; }
    bool CanRedo() const { return undoIndex_ < undoCount_ - 1; }
    void Undo();
    void Redo();
    // The record Undo would toggle next, or Redo; null when there is none.
    const UndoRecord* GetUndoRecord() const;
    const UndoRecord* GetRedoRecord() const;
    int GetUndoIndex() const { return undoIndex_; }
    int GetUndoCount() const { return undoCount_; }
    std::size_t GetUndoSlotCount() const { return undo_.size(); }

    // --- views and questions ---
    void AddObserver(DocumentObserver* observer);
    void RemoveObserver(DocumentObserver* observer);
    void UpdateAllViews();
    // Null restores the default answers.
    void SetReaderQuestions(ReaderQuestions* questions);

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
    std::vector<DocumentObserver*> observers_;
    ReaderQuestions* questions_;
};

// True for the picture file extensions the program opens (case-insensitive): jpg, jpeg,
// bmp, gif, wmf, psd, tif, tga, crw, png, ico.
bool IsPictureFile(const std::wstring& path);

// The show file's format version, written after the build.
inline constexpr DWORD kShowFormatVersion = 5;
