#pragma once
// The object canvas of the slide's "Text and Graphics" page: the slide's picture fitted
// into the window with the slide's text-and-graphics objects drawn over it. The user picks
// objects (Ctrl+click adds, a rubber band selects several), moves, sizes and turns the
// focused one through the handles window over it, walks the objects with Tab, and edits a
// text box's text in place with a caret, a mouse selection, the clipboard and a one-step
// undo; a click on the focused text box starts editing, and so do Enter and F2, Escape
// ends it. Enter on the canvas never reaches the dialog's default button. A status strip
// along the bottom shows the focused object's position, size and angle and toggles the
// Unicode character map and the snap grid. Everything that changes the list itself (delete,
// clipboard, select all, centring, object files, dropped files) goes to the page as a
// command. Geometry: objects in 1/10,000 of the slide, the slide size and the status values
// in slide pixels, everything else in window pixels.

#include <cstdint>
#include <memory>

#include <QImage>
#include <QPointer>
#include <QPolygon>
#include <QWidget>

#include "dialogs/canvas/InPlaceTextEdit.h"
#include "platform/Win32Types.h"

class CLayeredAoiWnd;
class CLayeredCaret;
class CPositionStatus;
class CToolTipCtrlEx;
class DlgUnicode;
class QMenu;
class QPainterPath;
class TAGTextBox;
class TagObjectList;
class TandGObj;
class TextVariableSlide;
class WinBitmap;

class CTagPlacement : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kControlId = 1061;
    // The handles window's id among the canvas's controls.
    static constexpr int kHandlesId = 99;
    // Commands for the page.
    enum Command : int {
        kSelectAll = 32856,
        kNextObject = 32911,
        kPreviousObject = 32914,
        kDelete = 32917,
        kCopy = 32918,
        kPaste = 32919,
        kCut = 32920,
        kTextUndo = 32921,
        kCenterAcross = 32943,
        kCenterUpDown = 32945,
        kLoad = 32978,
        kSave = 32979
    };

    CTagPlacement(TagObjectList& objects, QWidget* parent);  // the page's working list, bottom first
    ~CTagPlacement() override;

    void AddTips(CToolTipCtrlEx& tips);
    void SetSlideSize(int width, int height);         // pixels of the show's frame rectangle
    void SetBackground(const WinBitmap* background);  // owned by the page; null: light grey, no objects
    void SetSlide(const TextVariableSlide* slide);    // nothing painted while null
    void SelectObject(TandGObj* object, bool add);
    void UpdateSelection();  // after the page changed the focused object's geometry
    void InvalidateObject(const TandGObj& object);
    TandGObj* FocusedObject() const { return focused_; }
    // Gives the keyboard to the focused object's handles, or to the canvas without one.
    void TakeKeyboard();

    // ---- state the page and tests read -----------------------------------------------------
    QRect DisplayRect() const { return display_; }
    double Scale() const { return scale_; }
    // The topmost object whose turned outline holds the point (window pixels); null for none.
    TandGObj* ObjectAt(QPoint point) const;
    // The object with the hover outline, or null.
    const TandGObj* HoveredObject() const { return hovered_; }
    bool IsEditing() const { return editing_; }
    const InPlaceTextEdit& TextEdit() const { return edit_; }
    bool IsGridShown() const { return gridShown_; }
    QSize GridSpacing() const { return QSize(gridX_, gridY_); }
    std::uint32_t GridColour() const { return gridColour_; }
    bool IsCharacterMapWanted() const { return characterMapWanted_; }
    bool IsCharacterMapShown() const;
    // The rubber band while one is dragged (window pixels), else empty.
    QRect RubberBand() const { return banding_ ? band_ : QRect(); }
    CLayeredAoiWnd* Handles() const { return handles_; }
    CPositionStatus* StatusStrip() const { return status_; }
    CLayeredCaret* Caret() const { return caret_; }

    // ---- the commands behind the keys, menus and strip buttons -----------------------------
    // A text-mode command (the text menu's ids 100 to 107 and 1000 up, the text keys' ids).
    void TextCommand(int id);
    // Shows or hides the grid (and snapping to it).
    void ToggleGrid();
    void SetGrid(int horizontalSpacing, int verticalSpacing, std::uint32_t argb);
    void ToggleCharacterMap();
    // A character from the Unicode map, as if typed.
    void InsertCharacter(char16_t code);
    // The context menu of the mode the canvas is in, its actions' data their command ids;
    // null when the clipboard cannot be read.
    std::unique_ptr<QMenu> CreateContextMenu();

  signals:
    void focusChanged(TandGObj* object);  // a click, Tab, Shift+Tab or the strip's spin focused it
    void selectionChanged();              // a rubber band ended
    // Object-mode commands for the page: 32856 select all, 32917 delete, 32918 copy, 32919
    // paste, 32920 cut, 32943/32945 centre, 32978/32979 load/save.
    void command(int id);
    void filesDropped(const QStringList& paths);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Layout (TagPlacement.cpp).
    void Layout();
    RECT DisplayRECT() const;
    RECT SlideRECT() const;
    // The window area an object may paint or be outlined in.
    QRect ObjectArea(const TandGObj& object) const;
    QPolygon Outline(const TandGObj& object) const;
    int IndexOf(const TandGObj* object) const;
    void PlaceHandles();
    void RefreshStatus();
    void OnHandlesChanged(const RECT& edges, int rotation);
    void OnHandlesMenu(int menuCommand);
    void OnStripNotify(int code);
    void FocusAndNotify(TandGObj* object);
    void AnnounceFocus();
    void UpdateCharacterMap();
    void OpenSnapGridSettings();
    void ApplySnapSteps();

    // Painting (CanvasPainting.cpp).
    void PaintSlide(QPainter& painter, const QRect& clip);
    void PaintGrid(QPainter& painter);
    void RefreshScaledBackground();
    static QPainterPath HoverFrame(const TandGObj& object, const RECT& area);

    // Mouse and keys (CanvasInput.cpp).
    // The command of a Ctrl key of the two key tables (select all, copy, paste, cut, undo); 0 for none.
    static int ControlKeyCommand(const QKeyEvent* event);
    // The keys of both tables, taken before any shortcut of the window.
    static bool IsCanvasShortcut(const QKeyEvent* event);
    // The handles' own keys, taken before any shortcut of the window while they have the focus.
    static bool IsHandlesKey(const QKeyEvent* event);
    bool HandleObjectKey(QKeyEvent* event);
    bool HandleTextKey(QKeyEvent* event);
    void WalkObjects(bool forward);
    void LeaveCanvas(bool forward);
    void SetHover(const TandGObj* object);
    // Lets go of objects the page took out of the list without telling the canvas; every
    // entry point calls it before touching the focused or hovered object.
    void ForgetRemovedObjects();
    void UpdateBand(QPoint point);

    // Text editing (CanvasText.cpp).
    TAGTextBox* EditedBox() const;
    void BeginEditing();
    void EndEditing();
    void TextChanged();
    // Repaints what an edit changed from the text before it and its selection; moves the caret.
    void TextEdited(const std::wstring& before, int anchorBefore, int endBefore);
    void PlaceCaret();
    void CopySelectedText();
    void PasteText();

    // Menus (CanvasMenus.cpp).
    std::unique_ptr<QMenu> CreateObjectMenu();
    std::unique_ptr<QMenu> CreateTextMenu();
    // Where the keyboard's context menu opens: at the caret, else the focused object, else
    // the slide's middle (CanvasInput.cpp).
    QPoint KeyboardMenuPoint() const;

    TagObjectList& objects_;
    CLayeredAoiWnd* handles_;
    CPositionStatus* status_;
    CLayeredCaret* caret_;
    QPointer<DlgUnicode> characterMap_;
    bool characterMapWanted_ = false;
    bool characterMapPlaced_ = false;
    static constexpr int kTitleRoom = 32;  // pixels of a window manager's title bar
    TandGObj* focused_ = nullptr;
    const TextVariableSlide* slide_ = nullptr;
    double scale_ = 1.0;
    int slideWidth_ = 0;
    int slideHeight_ = 0;
    QRect display_;
    const WinBitmap* background_ = nullptr;
    QImage scaledBackground_;  // the background at the display size, made once per size
    bool editing_ = false;
    InPlaceTextEdit edit_;
    bool mouseSelecting_ = false;
    const TandGObj* hovered_ = nullptr;
    bool banding_ = false;
    QRect band_;
    QPoint bandAnchor_;
    int gridX_ = 40;
    int gridY_ = 40;
    std::uint32_t gridColour_ = 0x800000FF;
    bool gridShown_ = false;
    bool settingSpin_ = false;
};
