// Editing a text box in place: starting and ending, the text-mode keys and commands, the
// caret, the clipboard's text and the character map's characters.
#include <QClipboard>
#include <QFocusEvent>
#include <QApplication>
#include <QKeyEvent>

#include "controls/LayeredCaret.h"
#include "controls/picture/LayeredAoiWnd.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "dialogs/canvas/CanvasClipboard.h"
#include "dialogs/canvas/TagPlacement.h"
#include "dialogs/objecttools/DlgUnicode.h"
#include "showcore/TextVariables.h"
#include "support/Exceptions.h"

namespace {

// The menu's own ids, which TextCommand accepts beside the key commands. The ids from
// kFirstVariable up carry a text variable's number: 1003 stands for variable 3.
constexpr int kMenuCenterAcross = 100;
constexpr int kMenuCenterUpDown = 101;
constexpr int kMenuUndo = 102;
constexpr int kMenuCut = 103;
constexpr int kMenuCopy = 104;
constexpr int kMenuPaste = 105;
constexpr int kMenuDelete = 106;
constexpr int kMenuSelectAll = 107;
constexpr int kFirstVariable = 1000;
constexpr int kLastVariable = 1100;

}  // namespace

// Null unless a text box is focused and being edited. The text methods use it as their guard, so a
// late call after editing has ended does nothing.
TAGTextBox* CTagPlacement::EditedBox() const {
    return editing_ && focused_ && focused_->GetType() == TandGObj::kTextBox
               ? static_cast<TAGTextBox*>(focused_)
               : nullptr;
}

// Needs focused_ to be set to a text box. The caret starts at 0 with no undo, and callers that
// want it elsewhere place it afterwards. Taking the focus from the handles makes the keys arrive
// at the canvas.
void CTagPlacement::BeginEditing() {
    editing_ = true;
    edit_.Reset();
    setFocus(Qt::MouseFocusReason);
    caret_->Show();
    PlaceCaret();
    InvalidateObject(*focused_);
}

// Nothing has to be committed, since each edit goes straight into the box's text. Only the caret,
// the selection and the undo are dropped.
void CTagPlacement::EndEditing() {
    mouseSelecting_ = false;
    if (!editing_) return;
    caret_->Hide();
    // Fetched before editing_ is cleared, because EditedBox returns null afterwards.
    TAGTextBox* box = EditedBox();
    editing_ = false;
    edit_.Reset();
    if (box) {
        InvalidateObject(*box);
        AnnounceFocus();  // a screen reader hears the text the box now holds
    }
}

void CTagPlacement::focusOutEvent(QFocusEvent* event) {
    // Editing goes on while the focus is only lent: to the canvas's own handles or strip, to
    // a context menu, or to the character map that types into the box.
    QWidget* next = QApplication::focusWidget();
    const bool lent = event->reason() == Qt::PopupFocusReason || (next && isAncestorOf(next)) ||
                      (characterMap_ && QApplication::activeWindow() == characterMap_);
    if (!lent) {
        // Comes first because EndEditing repaints the box, which may have been removed from the
        // list.
        ForgetRemovedObjects();
        EndEditing();
    }
    QWidget::focusOutEvent(event);
}

void CTagPlacement::PlaceCaret() {
    TAGTextBox* box = EditedBox();
    if (!box) return;
    const auto line = box->GetCaretLine(DisplayRECT(), edit_.Caret());
    caret_->SetLine(QPoint(line[0].x, line[0].y), QPoint(line[1].x, line[1].y));
}

// Redraws the whole box; TextEdited is the cheaper way when the text and indices from before the
// edit are known.
void CTagPlacement::TextChanged() {
    TAGTextBox* box = EditedBox();
    if (!box) return;
    InvalidateObject(*box);
    PlaceCaret();
}

// Takes the state from before the edit, so callers must copy the text and both indices before they
// touch edit_.
void CTagPlacement::TextEdited(const std::wstring& before, int anchorBefore, int endBefore) {
    TAGTextBox* box = EditedBox();
    if (!box) return;
    // Only what the edit changed: a keystroke in a long text redraws a line or two.
    const QRect changed =
        box->ChangedDrawing(DisplayRECT(), before, anchorBefore, endBefore, edit_.Anchor(), edit_.End());
    if (!changed.isEmpty()) update(changed & ObjectArea(*box));
    PlaceCaret();
}

bool CTagPlacement::HandleTextKey(QKeyEvent* event) {
    TAGTextBox* box = EditedBox();
    if (!box) return false;
    if (const int id = ControlKeyCommand(event)) {
        TextCommand(id);
        return true;
    }
    // Other Ctrl combinations are not typing and are left to the caller.
    if (event->modifiers() & Qt::ControlModifier) return false;
    // The edits below change box->text in place, so the old state is copied now for TextEdited.
    const std::wstring before = box->text;
    const int anchorBefore = edit_.Anchor(), endBefore = edit_.End();
    bool changed = true;
    switch (event->key()) {
        case Qt::Key_Backspace:
            changed = edit_.Backspace(box->text);
            break;
        case Qt::Key_Delete:
            changed = edit_.Delete(box->text);
            break;
        case Qt::Key_Left:
            edit_.Left(box->text);
            break;
        case Qt::Key_Right:
            edit_.Right(box->text);
            break;
        // Taken without moving the caret, so the key does not go on to the handles and move the
        // box.
        case Qt::Key_Up:
            break;
        case Qt::Key_Escape:
            // Back to the object: its handles take the keys again.
            EndEditing();
            // Only after EndEditing, so the handles take the focus when text mode is already over.
            if (handles_->isVisible()) handles_->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Type stores 13 as a line feed.
            edit_.Type(box->text, 13);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            edit_.Type(box->text, 9);
            break;
        default: {
            const QString typed = event->text();
            changed = false;
            // Code points, so a character made of two UTF-16 units is one call. Type stands before
            // the ||, so each character is typed even after an earlier one succeeded.
            for (char32_t c : typed.toUcs4()) changed = edit_.Type(box->text, c) || changed;
            // Keys without text, such as function keys, are handed back as not handled.
            if (!changed) return false;
        }
    }
    TextEdited(before, anchorBefore, endBefore);
    return true;
}

// Reached by a signal from the character map, which can come at any moment, so the object is
// checked again first.
void CTagPlacement::InsertCharacter(char16_t code) {
    ForgetRemovedObjects();
    TAGTextBox* box = EditedBox();
    if (!box) return;
    const std::wstring before = box->text;
    const int anchorBefore = edit_.Anchor(), endBefore = edit_.End();
    if (edit_.Type(box->text, code)) TextEdited(before, anchorBefore, endBefore);
}

void CTagPlacement::CopySelectedText() {
    if (TAGTextBox* box = EditedBox())
        QApplication::clipboard()->setText(QString::fromStdWString(edit_.SelectedText(box->text)));
}

// Does nothing when the format that counts is objects or slides, even if the clipboard also offers
// text. The redraw is left to TextCommand.
void CTagPlacement::PasteText() {
    TAGTextBox* box = EditedBox();
    if (!box || ClipboardFormatThatCounts() != CanvasClip::kText) return;
    edit_.Paste(box->text, QApplication::clipboard()->text().toStdWString());
}

void CTagPlacement::TextCommand(int id) {
    ForgetRemovedObjects();
    TAGTextBox* box = EditedBox();
    if (!box) return;
    // An edit can change the box's area, so the old one is kept and repainted along with the new.
    const QRect before = ObjectArea(*box);
    switch (id) {
        case kSelectAll:
        case kMenuSelectAll:
            edit_.SelectAll(box->text);
            break;
        case kCopy:
        case kMenuCopy:
            CopySelectedText();
            break;
        case kCut:
        case kMenuCut:
            // Without this test a cut with nothing selected would replace the clipboard's content
            // with an empty text.
            if (edit_.HasSelection()) {
                CopySelectedText();
                edit_.Cut(box->text);
            }
            break;
        case kMenuDelete:
            // Cut removes the selection with undo but does not touch the clipboard, which is just
            // what a delete needs.
            edit_.Cut(box->text);
            break;
        case kPaste:
        case kMenuPaste:
            PasteText();
            break;
        case kTextUndo:
        case kMenuUndo:
            edit_.Undo(box->text);
            break;
        case kMenuCenterAcross:
            emit command(kCenterAcross);
            break;
        case kMenuCenterUpDown:
            emit command(kCenterUpDown);
            break;
        default:
            // Both ends are included. An empty token inserts nothing and leaves the undo as it
            // was.
            if (id >= kFirstVariable && id <= kLastVariable) {
                std::wstring token;
                try {
                    token = TextVariableToken(UINT(id - kFirstVariable));
                } catch (const std::truntime_error&) {
                    // No document: no user variables to insert.
                }
                if (!token.empty()) edit_.InsertAtCaret(box->text, token);
            }
            break;
    }
    // The page may have ended editing on a command.
    if (EditedBox()) {
        update(before);
        TextChanged();
    }
}
