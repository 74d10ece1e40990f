#pragma once
// A grid of the characters one font really has within a code range, one 26 x 26 pixel cell
// each, the glyph drawn black on white at 24 pixels in the middle 22 x 22 of its cell. The
// user picks one with the mouse or the arrow keys (or a screen reader selects it); Enter or
// a double click activates it. A screen reader hears each cell by the name its owner gives
// (SetCellNamer), else by its code ("U+0041").
//
// The grid is a list view over the codes found, so only the cells in sight are laid out
// and drawn; finding the codes asks the font's character map once per code (a 20,000-code
// range takes about a millisecond). A face that is not installed (and has no stand-in in the
// face alias table) shows nothing rather than another face's glyphs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QListView>

#include "platform/text/Font.h"

class DataExchange;
class ShapeListModel;

class CShapeList : public QListView {
    Q_OBJECT
  public:
    static constexpr int kControlId = 1040;
    static constexpr int kCellSpacing = 26;  // pixels, both ways
    static constexpr int kGlyphCell = 22;    // pixels, both ways
    static constexpr int kFontHeight = kCellSpacing - 2;

    explicit CShapeList(QWidget* parent = nullptr);
    ~CShapeList() override;

    // Nothing happens when the name is the current one; otherwise the grid is rebuilt in
    // the new face. Before the first name the grid is empty.
    void SetFontName(const std::wstring& name);
    const std::wstring& FontName() const { return fontName_; }
    // Codes first..last, both included (defaults 33 and 255).
    void SetCharRange(int first, int last);

    // The picked character; kept while the grid does not show it (nothing is highlighted).
    std::uint16_t SelectedCharacter() const { return selected_; }
    // Highlights the character's cell, if any, and scrolls to it. Sends no signal.
    void SetSelectedCharacter(std::uint16_t code);

    // The codes shown, ascending.
    const std::vector<std::uint16_t>& Glyphs() const;
    // The cell of a code, in the viewport's pixels; empty when the code is not shown.
    QRect CellRect(std::uint16_t code) const;

    // The cell under the mouse becomes the selected one, as if clicked.
    void SetTrackSelect(bool on);

    // What a screen reader calls the cell of a code in the grid's font (the font is null
    // for a face the machine lacks); an empty name leaves the code.
    using CellNamer = std::function<QString(const HFONT& font, std::uint16_t code)>;
    void SetCellNamer(CellNamer namer);

  signals:
    // The user picked another character (a click, the keyboard or tracking).
    void selectionChanged(std::uint16_t code);
    // Double click or Enter on a character.
    void characterActivated(std::uint16_t code);
    // A left click on a character (after its selection).
    void characterClicked(std::uint16_t code);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    void Rebuild();
    void Reselect();

    ShapeListModel* model_;
    std::wstring fontName_;
    HFONT font_;  // null before a name is set and for a face the machine lacks
    bool fontSet_ = false;
    std::uint16_t selected_ = 0;
    int first_ = 33;
    int last_ = 255;
    bool reselecting_ = false;
    bool trackSelect_ = false;
};

// Saving reads the selected character; loading sets it and highlights it.
void DDX_ShapeList(DataExchange& dx, int id, std::uint16_t& character);
