#include "dialogs/show/DlgPreloadStyle.h"

#include <QComboBox>

#include "dialogs/show/DlgPreloadSmoothBar.h"
#include "dialogs/show/DlgPreloadText.h"

std::unique_ptr<CDlgPreloadStyle> CreatePreloadOptionsDialog(const PreloadStyle& style) {
    if (auto* text = dynamic_cast<const PreloadText*>(&style)) return std::make_unique<CDlgPreloadText>(*text);
    if (auto* bar = dynamic_cast<const PreloadSmoothBar*>(&style)) return std::make_unique<CDlgPreloadSmoothBar>(*bar);
    return std::make_unique<CDlgPreloadNone>();
}

namespace preload_detail {

void FillPositionCombo(QComboBox* combo) {
    for (const char* text : {"Top", "Upper", "Middle", "Lower", "Bottom"}) combo->addItem(QString::fromLatin1(text));
}

void ExchangeIndex(DataExchange& dx, int id, DWORD& value) {
    int index = int(value);
    DDX_CBIndex(dx, id, index);
    if (dx.Saving() && index >= 0) value = DWORD(index);
}

}  // namespace preload_detail
