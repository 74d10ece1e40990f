#pragma once
// A colour button: it shows its colour as a swatch (optionally with the colour's name) in a
// drop-down field or on a push button, and a click, Space or the Down-arrow key opens the
// palette of 40 named colours with an optional automatic cell (the button's text is its
// caption) and the button's menu items.
//
// Two colours: the committed one (the value) and the shown one, which differs only while
// the palette previews the colour under the mouse or the keyboard (live preview). Choosing
// a colour or the automatic cell commits it and reports the change (colorChanged); a menu
// item keeps the committed colour and runs the item (OnMenuItem); Escape, a click outside
// and closing the palette restore the committed colour.
//
// COLORREF values are 0x00BBGGRR; 0xFF000000 (kAutomaticColour) is no colour.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QPushButton>

#include "controls/pickers/ColourPalettePopup.h"
#include "controls/pickers/NamedColours.h"
#include "platform/Win32Types.h"

class CDC;
class DataExchange;
class QPainter;

class COfficeColorPicker : public QPushButton {
    Q_OBJECT
  public:
    struct MenuItem {
        std::wstring text;
        int commandId;
    };

    explicit COfficeColorPicker(QWidget* parent = nullptr);
    ~COfficeColorPicker() override;

    // The value becomes the committed colour and, when it differs from the shown colour, the
    // shown one too (repainted). True when the committed colour changed.
    bool SetColor(COLORREF colour);
    COLORREF GetColor() const { return committed_; }
    COLORREF GetShownColor() const { return shown_; }
    // The colour the automatic cell commits (no colour by default).
    void SetAutomaticColor(COLORREF colour) { automatic_ = colour; }
    COLORREF GetAutomaticColor() const { return automatic_; }

    // Looks: a drop-down field (default) or a push button; the colour's name beside a
    // square swatch (default) or a swatch over the whole face; whether the palette
    // previews the colour under the mouse in the button (off by default).
    void SetDropDownLook(bool dropDown);
    bool HasDropDownLook() const { return dropDown_; }
    void SetShowName(bool show);
    bool ShowsName() const { return showName_; }
    void SetLivePreview(bool preview) { livePreview_ = preview; }
    bool HasLivePreview() const { return livePreview_; }

    // The palette's menu items below the colours, in order.
    void InsertMenuItem(int position, const std::wstring& text, int commandId);
    void AppendMenuItem(const std::wstring& text, int commandId);
    const std::vector<MenuItem>& MenuItems() const { return menu_; }

    // Opens the palette under the button, as a click does; nothing while one is open or
    // while a change is being reported.
    void OpenPalette();
    bool IsPaletteOpen() const { return palette_ != nullptr; }
    ColourPalettePopup* Palette() const { return palette_; }

    // Runs the menu item at that position: the base sends its command (menuCommand).
    virtual void OnMenuItem(int position);

  signals:
    // The change report: a colour or the automatic cell was chosen in the palette.
    void colorChanged(COLORREF colour);
    // A menu item's command for the owner.
    void menuCommand(int commandId);

  protected:
    // Reports a change (colorChanged) through Reporting.
    virtual void ReportChange();
    // Sends a report: clicks (a receiver pressing the button) do not open the palette meanwhile.
    void Reporting(const std::function<void()>& send);
    // Lets a derived button draw the swatch itself; true when it did (every SetColor then
    // repaints, since the drawing may depend on more than the colour).
    virtual bool DrawSwatch(QPainter& painter, const QRect& swatch);

    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    void OnPaletteNotify(bool final, int kind, int index);
    void ShowColour(COLORREF colour);
    void DrawFace(CDC& dc, QRect& content);

    COLORREF shown_ = kAutomaticColour;
    COLORREF committed_ = kAutomaticColour;
    COLORREF automatic_ = kAutomaticColour;
    std::vector<MenuItem> menu_;
    QPointer<ColourPalettePopup> palette_;
    bool reporting_ = false;
    bool hot_ = false;
    bool forceRedraw_ = false;
    bool dropDown_ = true;
    bool showName_ = true;
    bool livePreview_ = false;
};

// Loading sets the picker's colour from the value's low 24 bits; saving puts the shown
// colour into them and keeps the value's high byte.
void DDX_OfficeColor(DataExchange& dx, int id, COLORREF& value);
