#pragma once
// The colour picker's palette: a popup window under its picker with an optional automatic
// cell on top, the 40 named colours in an 8 x 5 grid and the picker's menu items below a
// separator. It follows the mouse and the arrow keys (each move is a preview for the
// picker) and ends with the current cell (Enter, Space, a mouse button released over a
// cell) or cancelled (Escape, a click outside, the window closed by the system).
//
// Every cell is also a focusable child button named by its colour or text, so a screen
// reader hears each cell as the keyboard reaches it and can pick one: on the bus the palette
// is a window named after its picker, a colour cell a radio button (checked and selected for
// the colour it opened with) whose toggle picks it as a press does.

#include <vector>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "controls/pickers/PaletteLayout.h"
#include "platform/Win32Types.h"

class QAbstractButton;

class ColourPalettePopup : public QWidget {
    Q_OBJECT
  public:
    // owner: the picker button. texts: the picker's caption (the automatic cell's text;
    // none when it is empty), then one text per menu item. The cell of the shown colour
    // is selected and current; for a colour the palette lacks, none is selected and the
    // first colour is current.
    ColourPalettePopup(QWidget* owner, COLORREF shown, const QStringList& texts);
    ~ColourPalettePopup() override;

    // Places the palette at the button's lower-left corner (global coordinates) inside the
    // work area of the button's screen, and shows it with the keyboard focus on the current cell.
    void ShowAt(const QRect& buttonGlobal);

    const PaletteLayout& Layout() const { return layout_; }
    // Positions in Layout().cells; -1: none.
    int CurrentCell() const { return current_; }
    int SelectedCell() const { return selected_; }
    // Makes the cell current (focus, repaint) and sends a preview when it changed.
    void SetCurrentCell(int position);
    // Hides the palette and sends the final notification: the current cell, or kind -1
    // when cancelled or there is none. Only the first call counts.
    void End(bool cancelled);
    bool HasEnded() const { return ended_; }

    // The text a cell shows or is named by.
    QString CellName(int position) const;

  signals:
    // final: false for a preview while moving, true once at the end. kind: PaletteCellKind.
    void notify(bool final, int kind, int index);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    int CellAt(const QPoint& pos) const;
    void Notify(bool final, int position);

    QPointer<QWidget> owner_;
    QStringList texts_;
    PaletteLayout layout_;
    std::vector<QAbstractButton*> cellButtons_;
    int current_ = -1;
    int selected_ = -1;
    bool ended_ = false;
};
