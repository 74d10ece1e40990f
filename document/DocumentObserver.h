#pragma once
// How the document talks to the windows that show it and to the user while it reads a
// show, without depending on any window: the caller implements these interfaces. The
// defaults are what a program without windows needs: nothing to update, no selection, and
// the safe answer to every question (no change, no deletion).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "showcore/MissingFiles.h"
#include "platform/wintypes.h"

class SlideRecord;
class UndoRecord;

// A view of the document (the slide list).
class DocumentObserver {
  public:
    virtual ~DocumentObserver() = default;
    // The document changed as a whole: redraw.
    virtual void OnDocumentChanged() {}
    // The document is being emptied: drop in-place editing state.
    virtual void OnDocumentEmptied() {}
    // Copy the list's selection into the slides' selected flags.
    virtual void SyncSelection() {}
    // The list item with the focus, -1 for none; giving it to an item (or none).
    virtual int GetFocusedItem() const { return -1; }
    virtual void SetFocusedItem(int) {}
    // The slide's list icon must be drawn again (objects shown or not in thumbnails).
    virtual void OnListIconStale(int) {}
    // The undo step of in-place edits made to the document through the view (the slide
    // bar's times and transition) and not yet in the history; null when there are none.
    virtual const UndoRecord* PendingEdit() const { return nullptr; }
    bool HasUnappliedEdits() const { return PendingEdit() != nullptr; }
    // Puts the pending edits into the history as their undo step. The document asks before
    // every undo, redo and save and before it records any other change.
    virtual void CommitPendingEdits() {}
    // Slides just made from picture files, of which only the header has been read, and the
    // files of the same insertion that failed already (path, cause): a view that takes them
    // (true) reads the whole pictures off the window's thread and reports the failures, those
    // given and those it finds, together once it is done, so one insertion gives one report.
    virtual bool CheckNewPictures(const std::vector<const SlideRecord*>&,
                                  const std::vector<std::pair<std::wstring, std::wstring>>&) {
        return false;
    }
    // The show was edited: after every views update and undo record, and for the list's
    // in-place edits. Texts that describe the show (its length) follow it here.
    virtual void OnShowEdited() {}
    // Whether the show has unsaved changes may have changed (the modified flag was set).
    virtual void OnModifiedChanged() {}
};

// The questions the show reader asks.
class ReaderQuestions {
  public:
    virtual ~ReaderQuestions() = default;
    // An old show of many slides: upgrade its thumbnails? Default no.
    virtual bool AskUpgradeThumbnails() { return false; }
    // An upgraded old show: a new thumbnail from the slide's picture, called for every
    // slide once the show is read. Drawing pictures lives above the document; by default
    // the stored thumbnail stays.
    virtual void RebuildThumbnail(SlideRecord&) {}
    // Lets the user find missing files; found paths are written through the entries and
    // found entries removed. Default: nothing found.
    virtual void SearchMissingFiles(MissingFileList&) {}
};
