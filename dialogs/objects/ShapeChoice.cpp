/*
 * Sends each request for a shape to the installed chooser, or to the modal glyph picker when none
 * is installed. The chooser is one static function shared by the whole program, so whoever
 * replaces it should put the returned one back.
 */
#include "dialogs/objects/ShapeChoice.h"

#include "dialogs/objecttools/DlgChooseShape.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {
ShapeChooser& Chooser() {
    static ShapeChooser chooser;
    return chooser;
}
}  // namespace

ShapeChooser SetShapeChooser(ShapeChooser chooser) {
    ShapeChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

bool ChooseShape(QWidget* parent, QPoint screenPos, std::wstring& fontName, std::uint16_t& character) {
    if (Chooser()) return Chooser()(parent, screenPos, fontName, character);
    CDlgChooseShape picker(parent, screenPos.x(), screenPos.y());
    picker.fontName = fontName;
    picker.character = character;
    if (picker.DoModal() != IDOK) return false;
    fontName = picker.fontName;
    character = picker.character;
    return true;
}
