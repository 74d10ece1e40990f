#pragma once
// The slide list: the one view of the show document and its main editing surface. One
// row per slide in the detailed list, the compact list or the slide sorter; the list's
// selection and current row kept in step with the slides' selected flags and the
// document's current slide; the slide commands of the Edit and View menus and of the
// context menu; the focused slide's timing and transition through the slide bar.
//
// The frame owns the menus and the slide bar: it calls the command functions, asks the
// Can... functions for their enabling, shows the status texts the view sends, and hands
// the slide bar's controls to AttachSlideBar.

#include <functional>
#include <memory>
#include <vector>

#include <QListView>
#include <QUrl>

#include "app/CommandIds.h"
#include "app/view/SlideViewMode.h"
#include "document/DocumentObserver.h"

class CSlideEdit;
class CTrevoltDoc;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QMimeData;
class SlideRecord;
class SlideListDelegate;
class SlideListModel;
class UndoSlideProperties;
class ViewportOverlay;

class CTrevoltView : public QListView, public DocumentObserver {
    Q_OBJECT
  public:
    // Registers with the document as its view and reads "ViewMode" (default the sorter).
    explicit CTrevoltView(CTrevoltDoc& document, QWidget* parent = nullptr);
    // Writes "ViewMode" back; an unrecorded slide edit is dropped.
    ~CTrevoltView() override;

    CTrevoltDoc& Document() const { return document_; }
    SlideListModel& Model() const { return *model_; }

    // --- commands (ids in app/CommandIds.h) ---
    // Runs a command; false when it is not the view's or not enabled now.
    bool RunCommand(int id);
    // Enabled now; checked for the ticked items (the current view mode, a flagged slide).
    bool CanRunCommand(int id) const;
    bool IsCommandChecked(int id) const;

    void OnInsertSlide();
    void OnInsertFolder();
    // Inserts the files at the insert position (after the focused slide, else at the end)
    // under the label; a folder's files name an empty, unmodified show after the folder.
    void InsertFiles(const std::vector<std::wstring>& paths, const std::wstring& label,
                     const std::wstring& folderForTitle = {});
    void OnInsertBlankSlide();
    void OnDeleteSlides();
    // The selected slides deleted under "Delete slides" or, for a cut, "Cut"; the focus goes
    // to the next unselected slide, else the last one before.
    void DeleteSelected(bool cut);
    void OnSelectAll();
    void OnFlagSlide();
    void OnRotate(bool right);
    void SetViewMode(SlideViewMode mode);
    SlideViewMode GetViewMode() const { return mode_; }
    void OnNextViewMode();
    // Every slide's icon is made again at the size (96 to 160 in steps of 16).
    void SetThumbnailSize(int pixels);
    int GetThumbnailSize() const;
    bool CanLargerThumbnails() const;
    bool CanSmallerThumbnails() const;

    // --- positions ---
    // The slide under a point of the viewport, -1 outside every slide.
    int HitTestSlide(QPoint point) const;
    // The first row (lists) whose top is in view; the sorter's first visible slide.
    int FirstVisibleRow() const;
    // The position new slides go to: after the focused slide, else at the end.
    int InsertPosition() const;

    // --- the slide bar ---
    // The edits of the slide bar and the strip go to the focused slide and are one undo
    // step ("Slide properties") until another slide takes the focus or the document records
    // anything else (an undo, a redo, a save, another change). Choosing a transition opens
    // no options: the Transition Options command does.
    //
    // Fills the transition list and follows the focused slide: the combo (transition names)
    // and the texts beside the slide bar's up-downs (any may be null). The up-downs count
    // hundredths of a second: slideBarChanged sets them, SetSlideBarTime takes their moves.
    // The widgets stay the frame's.
    void AttachSlideBar(QComboBox* transitions, QLabel* transitionText, QLabel* slideText);
    // A slide bar up-down moved to a time of the focused slide (hundredths of a second);
    // outside 0 to 100 s nothing changes.
    void SetSlideBarTime(bool transition, int hundredths);
    // The strip over the focused row of the detailed list: a child of the list's parent,
    // where a screen reader finds its controls among the window's (ViewportOverlay.h).
    CSlideEdit* SlideEdit() const { return strip_; }
    // The focused slide's timing and transition into the slide bar and the status bar.
    void UpdateSlideEdit();

    // --- DocumentObserver ---
    void OnDocumentChanged() override;
    void OnDocumentEmptied() override;
    void SyncSelection() override { SyncSelectionFromList(); }
    int GetFocusedItem() const override;
    void SetFocusedItem(int index) override;
    void OnListIconStale(int index) override;
    const UndoRecord* PendingEdit() const override;
    void CommitPendingEdits() override;
    // The pictures are read whole by the icon workers; those that fail go to the document's
    // failed-files list once all of them are read.
    bool CheckNewPictures(const std::vector<const SlideRecord*>& slides,
                          const std::vector<std::pair<std::wstring, std::wstring>>& failures) override;

    void SyncSelectionFromList();
    void SyncSelectionToList();

    // --- drag, drop and clipboard ---
    // Where a slide dragged to a point goes: after the target slide, or before it (before
    // the first slide: target -1). The sorter drops before a slide left of the first
    // column's pictures, the lists before the first slide in the upper half of its row.
    struct DropPlace {
        int target = -1;
        bool before = false;
        friend bool operator==(const DropPlace&, const DropPlace&) = default;
    };
    DropPlace DropPlaceAt(QPoint point) const;
    // The slide position a drop at the place inserts at.
    static int DropPosition(DropPlace place) { return place.before ? place.target : place.target + 1; }
    // The selected slides dropped at the place (dragged from the source slide): moved as one
    // block ("Move slide") or copied ("Copy Slides"). A drop that would leave the show as it
    // is does nothing; false then.
    bool DropSlides(int source, DropPlace place, bool copy);
    // The selected slides, in show order, as the payload (kSlidePayloadMime) and, for other
    // programs, their picture files as a file list. Throws mfc_exception ("Copy: ...").
    // Cut deletes the slides only once they are on the clipboard.
    std::unique_ptr<QMimeData> CopySlidesToMime();
    // Copy, Cut, Paste of the Edit menu; failures go to the document's message box.
    void OnCopy();
    void OnCut();
    void OnPaste();
    // Slides or files on the clipboard.
    static bool CanPaste();
    // The payload's slides after the focused slide (else at the end) under one "Paste"
    // record, each with a new id. A damaged payload throws and changes nothing.
    void PasteSlides(const std::vector<BYTE>& payload);
    // Dropped or pasted files at the position: pictures inserted ("Drop file(s)"), a show
    // named first opened instead, the rest skipped with a status message; a picture that
    // cannot be read goes to the failed-files list. Only local files count.
    void DropFiles(const QList<QUrl>& urls, int position);
    // Opens a dropped show; true when it opened (the application's own open).
    void SetShowOpener(std::function<bool(const std::wstring&)> opener) { showOpener_ = std::move(opener); }
    // True while drops must be refused (a movie is being built).
    void SetDropRefusal(std::function<bool()> refuse) { dropRefused_ = std::move(refuse); }
    // The bar drawn for a drop place (viewport pixels; empty for none).
    QRect InsertionBarFor(DropPlace place) const;
    // The insertion bar of the drag on its way (viewport pixels), empty without one.
    QRect InsertionBar() const { return insertionBar_; }

  signals:
    // A text for a pane of the status bar (2: the current slide).
    void statusText(const QString& text, int pane);
    // The thumbnail size changed: the frame keeps it in the program's settings.
    void thumbnailSizeChanged(int pixels);
    // The view mode changed: the frame shows the slide bar except in the detailed list.
    void viewModeChanged(SlideViewMode mode);
    // The slide bar follows the focused slide: enabled while there is one, its up-downs at
    // the slide's and the transition's time (hundredths of a second; 0 without a slide).
    void slideBarChanged(bool enabled, int slideHundredths, int transitionHundredths);
    // The slide properties sheet, whose window lives elsewhere.
    void slidePropertiesRequested(int index);
    // The selection, the focused slide or the show changed: the enabling of the commands
    // (and their keys) may have changed with it.
    void commandsChanged();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // One set of the controls that edit the focused slide's timing.
    struct TimingControls {
        QComboBox* transitions = nullptr;
        QDoubleSpinBox* slideTime = nullptr;
        QDoubleSpinBox* transitionTime = nullptr;
        QLabel* transitionText = nullptr;
        QLabel* slideText = nullptr;
    };
    void Connect(const TimingControls& controls);
    void Show(const TimingControls& controls, const SlideRecord* slide);
    void PlaceStrip();
    // The keyboard focus moved in the application: the strip hides while the focus is in a
    // window that is neither the list nor the strip (and its pop-ups), shows again when the
    // focus comes back.
    void OnApplicationFocus(QWidget* old, QWidget* now);
    bool HoldsFocus(const QWidget* widget) const;
    void ApplyModeLayout();
    void OnFocusChanged(int index);
    void OnTimeChanged(bool transition, int hundredths);
    void OnTransitionChosen(int prototype);
    // The focused slide, about to be edited in place: its state before the edit is kept for
    // the pending undo step (another slide's pending step is recorded first). Null without
    // a focused slide.
    SlideRecord* BeginSlideEdit();
    // Selection and focus set on the list without echoing back into the document.
    void SelectOnly(int index);
    // The focus to the slide, the selection as it is; scrolled into view.
    void FocusSlide(int index);
    std::unique_ptr<QMenu> BuildContextMenu(int index);
    void SetInsertionBar(QRect bar);
    bool DropsRefused();
    // A failure of a clipboard command, in the document's message box.
    void ReportError(const std::exception& error);

    CTrevoltDoc& document_;
    SlideListModel* model_;
    SlideListDelegate* delegate_;
    SlideViewMode mode_;
    // The slide's state before its first in-place edit; null until an edit.
    std::unique_ptr<UndoSlideProperties> pending_;
    SlideRecord* pendingSlide_ = nullptr;  // the slide the pending record holds
    bool syncing_ = false;
    CSlideEdit* strip_;
    ViewportOverlay* stripPlace_;  // owns the strip
    bool focusAway_ = false;       // the focus left the list and the strip for another window
    TimingControls bar_;
    TimingControls stripControls_;
    // The drag on its way.
    bool dragging_ = false;
    int dragSource_ = -1;
    QPoint hotSpot_;  // the pressed point within its slide's cell
    QRect insertionBar_;
    std::function<bool(const std::wstring&)> showOpener_;
    std::function<bool()> dropRefused_;
};
