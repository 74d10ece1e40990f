/*
 * Edits an object's entry and exit effects in two like groups of controls, built from one table.
 * The constructor makes the controls without values; initialisation then places an options panel
 * bound to each effect's current style and selects that style by name. Picking a style swaps in a
 * fresh copy from the style list together with a panel for it. Panels write straight into the
 * effect's style object, so panel and style have to be replaced as a pair. Saving takes each
 * effect's panel first, then its start time and mode.
 */
#include "dialogs/objects/DlgObjectEffects.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/dialogs/DialogControls.h"
#include "dialogs/objects/DanceEffectExchange.h"
#include "dialogs/objects/EffectStyleDialogs.h"

namespace {

// The position of a text in modes is the start mode stored in the effect, so the order must stay:
// for Out, 2 is "after the in effect".
struct EffectGroup {
    const wchar_t* title;
    int startId, modeId, styleId, optionsId;
    std::vector<const char*> modes;
};

// Indexed by Which, so In stays first.
const EffectGroup kGroups[2] = {{L"&In",
                                 CDlgObjectEffects::kInStartId,
                                 CDlgObjectEffects::kInModeId,
                                 CDlgObjectEffects::kInStyleId,
                                 CDlgObjectEffects::kInOptionsId,
                                 {"after the start of the slide", "after the start of the transition"}},
                                {L"&Out",
                                 CDlgObjectEffects::kOutStartId,
                                 CDlgObjectEffects::kOutModeId,
                                 CDlgObjectEffects::kOutStyleId,
                                 CDlgObjectEffects::kOutOptionsId,
                                 {"before the end of the slide", "after the end of the slide",
                                  "after the in effect", "after the start of the slide"}}};

}  // namespace

CDlgObjectEffects::CDlgObjectEffects(const EffectStyleList& styles, QWidget* parent)
    : CTipDialog(kTemplateId, parent, false), styles_(styles) {
    setWindowTitle(QStringLiteral("Effects"));
    // Effect() cannot be used here: the derived class that holds the effects is not constructed
    // yet.
    for (int which = kIn; which <= kOut; ++which) {
        const EffectGroup& g = kGroups[which];
        QGroupBox* group = AddGroup(this, -1, g.title);
        QLineEdit* start = AddEdit(group, g.startId);
        start->setMaximumWidth(60);
        QComboBox* mode = AddCombo(group, g.modeId);
        for (const char* text : g.modes) mode->addItem(QString::fromLatin1(text));
        SetAccessibleText(mode, QStringLiteral("Start ") + StripMnemonic(QString::fromWCharArray(g.title)));
        QComboBox* style = AddCombo(group, g.styleId);
        for (const std::wstring& name : styles_.Names()) style->addItem(QString::fromStdWString(name));
        styleLists_[which] = style;

        auto* startRow = new QHBoxLayout;
        startRow->addWidget(start);
        startRow->addWidget(AddLabel(group, -1, L"sec."));
        startRow->addWidget(mode, 1);
        auto* form = new QFormLayout;
        form->addRow(AddLabel(group, -1, L"Start", start), startRow);
        form->addRow(AddLabel(group, -1, L"Effect", style), style);
        auto* column = new QVBoxLayout(group);
        column->addLayout(form);
        column->addWidget(AddPlaceholder(group, g.optionsId));
        column->addStretch();
        Body()->addWidget(group);
        // activated reports only choices made by the user, so selecting the current style in
        // OnInitDialog does not replace it with a default copy.
        connect(style, qOverload<int>(&QComboBox::activated), this,
                [this, which](int index) { OnStyleChosen(Which(which), index); });
    }
    AddOkCancelButtons();
}

void CDlgObjectEffects::OnInitDialog() {
    for (int which = kIn; which <= kOut; ++which) ShowOptions(Which(which));
    CTipDialog::OnInitDialog();
    for (int which = kIn; which <= kOut; ++which) {
        const std::size_t index = styles_.IndexOf(Effect(Which(which)).GetName());
        // A style name the list lacks leaves the box without a selection.
        styleLists_[which]->setCurrentIndex(index < styles_.Size() ? int(index) : -1);
    }
}

void CDlgObjectEffects::ShowOptions(Which which) {
    std::unique_ptr<EffectStyleDlgOptions> panel = CreateEffectOptionsDialog(Effect(which).Style());
    // The placeholder, or the panel that took its place, gives way to the new panel.
    if (panel->CreateIn(this, kGroups[which].optionsId)) options_[which] = panel.release();
}

void CDlgObjectEffects::OnStyleChosen(Which which, int index) {
    if (index < 0 || std::size_t(index) >= styles_.Size()) return;
    DanceEffect& effect = Effect(which);
    // A copy of its own keeps edits out of the shared list. It is declared before the panel, so
    // when placing fails the panel bound to it is destroyed first, and the effect keeps its old
    // style.
    std::unique_ptr<PMDanceEffect> style = styles_.CloneAt(std::size_t(index));
    // The old panel edits the old style: it goes first.
    std::unique_ptr<EffectStyleDlgOptions> panel = CreateEffectOptionsDialog(*style);
    if (!panel->CreateIn(this, kGroups[which].optionsId)) return;
    options_[which] = panel.release();
    // The panel stays bound to the style: the effect takes the object itself over.
    effect.SetStyle(std::move(style));
}

void CDlgObjectEffects::DoDataExchange(DataExchange& dx) {
    for (int which = kIn; which <= kOut; ++which) {
        const EffectGroup& g = kGroups[which];
        // A panel that refuses its input stops the save before this effect's timing is read; while
        // loading, its result is ignored.
        if (options_[which] && !options_[which]->UpdateData(dx.Saving()) && dx.Saving())
            throw DataExchange::Failure{};
        DDX_DanceEffect(dx, g.startId, g.modeId, Effect(Which(which)));
    }
}

// The base keeps a reference to the style list, not a copy, so the list has to outlive the dialog.
DlgOverlayEffects::DlgOverlayEffects(QWidget* parent) : CDlgObjectEffects(GraphicEffectRegistry(), parent) {}

DlgTextEffects::DlgTextEffects(QWidget* parent) : CDlgObjectEffects(TextEffectRegistry(), parent) {}
