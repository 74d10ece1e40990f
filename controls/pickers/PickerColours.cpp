/*
 * Builds the picker's set of colours from two Qt palettes, the application's palette for QMenu and
 * the widget's own, and mixes the tint for a hovered cell.
 */
#include "controls/pickers/PickerColours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

PickerColours SystemPickerColours(const QWidget* widget) {
    // A null widget gets the application's default palette.
    const QPalette own = widget ? widget->palette() : QApplication::palette();
    const QPalette menus = QApplication::palette("QMenu");
    PickerColours colours;
    colours.menu = menus.color(QPalette::Window);
    colours.menuText = menus.color(QPalette::WindowText);
    colours.highlight = own.color(QPalette::Highlight);
    colours.highlightText = own.color(QPalette::HighlightedText);
    colours.buttonShadow = own.color(QPalette::Dark);
    colours.buttonLight = own.color(QPalette::Light);
    colours.windowFrame = own.color(QPalette::Shadow);
    colours.window = own.color(QPalette::Base);
    colours.windowText = own.color(QPalette::Text);
    colours.buttonText = own.color(QPalette::ButtonText);
    return colours;
}

QColor HoverTint(const QColor& menu, const QColor& highlight) {
    // The weights add up to 255, not 256, so each channel stays below 256; menu 240 with highlight
    // 0 gives 49920 / 256 = 195.
    auto mix = [](int m, int h) { return (m * 208 + h * 47) / 256; };
    return QColor(mix(menu.red(), highlight.red()), mix(menu.green(), highlight.green()),
                  mix(menu.blue(), highlight.blue()));
}
