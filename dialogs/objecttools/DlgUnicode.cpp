/*
 * Shows the characters of one Unicode block in a grid, describes the one the grid reports as
 * selected and passes an activated one on as a signal. The constructor lays out the controls,
 * shows the first block and loads the names before it connects any signal. From then on the block
 * list drives the grid, and the grid drives the description through the name table. Closing hides
 * the window and keeps its state.
 */
#include "dialogs/objecttools/DlgUnicode.h"

#include <QComboBox>
#include <QLabel>

#include "app/widgets/ShapeList.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objecttools/UnicodeBlocks.h"
#include "platform/resources/ProgramResources.h"
#include "support/AppPaths.h"
#include "support/PathName.h"

namespace {

// The template's layout, in pixels; the anchors below move it with the window's size.
constexpr int kMargin = 8;
constexpr int kWidth = 420;
constexpr int kHeight = 340;
constexpr int kRowHeight = 24;

// The grid grows with the window both ways, while the description stays at the bottom and grows in
// width only.
constexpr ResizeAnchor kAnchors[] = {
    {DlgUnicode::kGridId, kAnchorKeepTop | kAnchorKeepLeft | kAnchorBottom | kAnchorRight, 1},
    {DlgUnicode::kDescriptionId, kAnchorKeepLeft | kAnchorBottom | kAnchorRight, 1},
};

}  // namespace

DlgUnicode::DlgUnicode(QWidget* owner) : CResizableDialog(kAnchors, int(std::size(kAnchors)), owner) {
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Unicode Character Map"));
    resize(kWidth, kHeight);

    blocks_ = AddCombo(this, kBlockId);
    for (const UnicodeBlock& block : UnicodeBlocks()) blocks_->addItem(QString::fromWCharArray(block.name));
    QLabel* label = AddLabel(this, -1, L"Unicode &Range:", blocks_);
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(kMargin, kMargin, labelWidth, kRowHeight);
    blocks_->setGeometry(2 * kMargin + labelWidth, kMargin, 260, kRowHeight);

    grid_ = new CShapeList(this);
    SetControlId(grid_, kGridId);
    SetAccessibleText(grid_, QStringLiteral("Characters"));
    const int gridTop = 2 * kMargin + kRowHeight;
    const int descriptionTop = kHeight - kMargin - kRowHeight;
    // With the sizes above the grid starts at 40 and the description at 308, which leaves the grid
    // 308 - 8 - 40 = 260 pixels of height and a margin on either side of it.
    grid_->setGeometry(kMargin, gridTop, kWidth - 2 * kMargin, descriptionTop - kMargin - gridTop);

    description_ = AddLabel(this, kDescriptionId, L"");
    // Some names are in angle brackets, such as "<CJK Ideograph, First>", which automatic format
    // detection could take for markup.
    description_->setTextFormat(Qt::PlainText);
    // The dialog's background leaves it out (its row excludes it): it paints its own.
    description_->setAutoFillBackground(true);
    description_->setGeometry(kMargin, descriptionTop, kWidth - 2 * kMargin, kRowHeight);
    setTabOrder(blocks_, grid_);

    // Filling the list made its first block current before the signal was connected, so the grid
    // has to be given that block's range here.
    const UnicodeBlock& first = UnicodeBlocks().front();
    grid_->SetFontName(kGridFont);
    grid_->SetCharRange(first.first, first.last);
    grid_->SetTrackSelect(true);

    if (auto bytes = resources::FindResourceBytes(L"RCZ", kNameTableId))
        names_.LoadBlock(bytes->data(), bytes->size());
    // The merge extends what the resource loaded, so it comes second. Its result is not checked:
    // without the file the resource's names serve alone.
    names_.MergeFile(PathName(PathName(ProgramFilePath).GetFolder(), kHanNamesFile));

    connect(blocks_, &QComboBox::currentIndexChanged, this, &DlgUnicode::OnBlockChosen);
    connect(grid_, &CShapeList::selectionChanged, this,
            [this](std::uint16_t code) { description_->setText(Describe(char16_t(code))); });
    connect(grid_, &CShapeList::characterActivated, this,
            [this](std::uint16_t code) { emit characterPicked(char16_t(code)); });
    hide();
}

QString DlgUnicode::Describe(char16_t code) const {
    // Upper case is applied before the name is appended, so only the number is affected: 0x4e8c
    // gives "U+4E8C" and a name keeps its small letters.
    const QString number = QStringLiteral("U+%1").arg(unsigned(code), 4, 16, QLatin1Char('0')).toUpper();
    const std::string name = names_.Lookup(code);
    return name.empty()
               ? number
               : number + QStringLiteral(":  ") + QString::fromUtf8(name.data(), qsizetype(name.size()));
}

void DlgUnicode::OnBlockChosen(int index) {
    const auto blocks = UnicodeBlocks();
    // A combo box reports -1 when it has no current entry.
    if (index < 0 || std::size_t(index) >= blocks.size()) return;
    grid_->SetCharRange(blocks[std::size_t(index)].first, blocks[std::size_t(index)].last);
    // The old text described a character of the block just left.
    description_->clear();
    grid_->SetTrackSelect(true);
}

// Replaces the base class's handling, so the dialog is hidden without finishing with a result.
// Visibility is read before hiding, and a second call on a hidden window therefore emits nothing.
void DlgUnicode::reject() {
    const bool wasShown = isVisible();
    hide();
    if (wasShown) emit closed();
}
