#pragma once
// The options panel of a loading-screen style, shown on the Preload page in place of its
// placeholder and swapped when another style is chosen. A panel edits its own copy of the
// style; Exchange moves that copy to and from the record's style.

#include <memory>

#include "controls/dialogs/SubDialog.h"
#include "document/PreloadProperties.h"

class CDlgPreloadStyle : public CSubDialog {
    Q_OBJECT
  public:
    using CSubDialog::CSubDialog;

    // Takes the place of the host's placeholder control; false when there is none.
    virtual bool CreateIn(QWidget* host, int placeholderId) { return Create(host, placeholderId); }
    // Saving copies the panel's style (its controls saved first) into `style`; loading
    // copies `style` into the panel and loads its controls. A style of another kind is
    // left alone. A failed save ends the pass (DataExchange::Failure).
    virtual void Exchange(DataExchange& dx, PreloadStyle& style) = 0;
};

// "None": an empty panel.
class CDlgPreloadNone : public CDlgPreloadStyle {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 342;
    CDlgPreloadNone() : CDlgPreloadStyle(kTemplateId) {}
    void Exchange(DataExchange&, PreloadStyle&) override {}
};

// The panel of the style's kind, holding a copy of it; not yet placed.
std::unique_ptr<CDlgPreloadStyle> CreatePreloadOptionsDialog(const PreloadStyle& style);

class QComboBox;

// The loading screen's vertical positions: "Top", "Upper", "Middle", "Lower", "Bottom".
QComboBox* AddPreloadPositionList(QWidget* parent, int id);

namespace preload_detail {
// Shared by the panels: copies between a panel's own style and the record's, when the
// record's is of the panel's kind.
template <class Style, class Panel>
void ExchangeStyle(DataExchange& dx, PreloadStyle& style, Style& own, Panel& panel) {
    auto* same = dynamic_cast<Style*>(&style);
    if (!same) return;
    if (dx.Saving()) {
        if (panel.IsInitialized() && !panel.UpdateData(true)) throw DataExchange::Failure{};
        *same = own;
    } else {
        own = *same;
        if (panel.IsInitialized()) panel.UpdateData(false);
    }
}
}  // namespace preload_detail
