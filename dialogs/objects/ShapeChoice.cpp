#include "dialogs/objects/ShapeChoice.h"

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
    (void)parent, (void)screenPos;
    return false;
}
