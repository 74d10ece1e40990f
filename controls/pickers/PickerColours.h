#pragma once
// The system colours the colour picker and its palette draw with, from the desktop's
// palette (menus take the menu palette), and the conversions between COLORREF and QColor.

#include <QColor>

#include "platform/Win32Types.h"

class QWidget;

struct PickerColours {
    QColor menu;  // palette background
    QColor menuText;
    QColor highlight;
    QColor highlightText;
    QColor buttonShadow;  // swatch outlines, the palette's edge
    QColor buttonLight;   // the etched separator's light line
    QColor windowFrame;   // the button swatch's frame
    QColor window;        // the drop-down look's field
    QColor windowText;
    QColor buttonText;
};

// The colours for drawing in (or over) the widget.
PickerColours SystemPickerColours(const QWidget* widget);

// The palette cell's tint under the mouse when it is not the selected colour: menu x 208 +
// highlight x 47, / 256 per channel.
QColor HoverTint(const QColor& menu, const QColor& highlight);

inline QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
inline COLORREF FromQColor(const QColor& colour) {
    return RGB(BYTE(colour.red()), BYTE(colour.green()), BYTE(colour.blue()));
}
