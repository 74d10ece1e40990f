/*
 * Edits a font description through a row for face and size and a row for style, alignment and
 * colour. The panel works on its own copy, font_: a user action reaches Changed, which saves the
 * controls into the copy and notifies the host, while SetFont goes the other way and reloads the
 * controls. DDX_Font connects the copy with a host's record and protects the alignment when its
 * buttons are hidden. The picker's custom colours are loaded from the profile in the constructor
 * and stored again in the destructor.
 */
#include "dialogs/subdialogs/FontSubDialog.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "content/TextFonts.h"
#include "controls/ControlId.h"
#include "controls/Profile.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/OfficeColorCustom.h"
#include "controls/pickers/OfficeColorPicker.h"

namespace {

const wchar_t* const kSizes[] = {L"8", L"10", L"12", L"14", L"16", L"18", L"20",
                                 L"24", L"28", L"32", L"36", L"48", L"60", L"72"};

constexpr const wchar_t* kProfileSection = L"Controls";
constexpr const wchar_t* kProfileEntry = L"FontCustomColors";

constexpr TipEntry kFontTips[] = {{1002, 192}, {1012, 193}, {1016, 194}, {1006, 195}, {1041, 196},
                                  {1034, 247}, {1009, 201}, {1010, 202}, {1024, 203}};

TBButton24* ImageButton(QWidget* parent, int id, int image, COwnerDrawButton::Kind kind) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    button->SetKind(kind);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(28, 28);
    return button;
}

}  // namespace

CSubDlgFont::CSubDlgFont(int templateId, bool showAlignment)
    : CSubDialog(templateId),
      showAlignment_(showAlignment),
      face_(AddCombo(this, kFaceId)),
      size_(AddCombo(this, kSizeId, true)),
      colour_(new COfficeColorCustom(this)),
      alignmentGroup_(new QButtonGroup(this)) {
    SetTips(kFontTips, int(std::size(kFontTips)), 0);
    SetControlId(colour_, kColourId);
    // No labels of their own: they are named by their tool tips' words.
    SetAccessibleText(face_, QStringLiteral("Typeface"));
    SetAccessibleText(size_, QStringLiteral("Point Size"));
    SetAccessibleText(size_->lineEdit(), QStringLiteral("Point Size"));  // Tab stops at the edit
    SetAccessibleText(colour_, QStringLiteral("Color"));
    for (const wchar_t* size : kSizes) size_->addItem(QString::fromWCharArray(size));
    // Without this, Qt would add a typed size to the list when Enter is pressed.
    size_->setInsertPolicy(QComboBox::NoInsert);

    std::array<COLORREF, 16> custom{};
    std::vector<BYTE> stored;
    // Only a block of exactly 16 colours is accepted (64 bytes at 4 bytes each); a shorter one
    // would make the memcpy read past its end. Otherwise the picker keeps the colours it starts
    // with.
    if (GetProfileBinary(kProfileSection, kProfileEntry, stored) && stored.size() == sizeof custom) {
        std::memcpy(custom.data(), stored.data(), sizeof custom);
        colour_->SetCustomColours(custom);
    }

    auto* bold = ImageButton(this, kBoldId, 7, COwnerDrawButton::Kind::CheckBox);
    auto* italic = ImageButton(this, kItalicId, 8, COwnerDrawButton::Kind::CheckBox);
    auto* shadow = ImageButton(this, kShadowId, 9, COwnerDrawButton::Kind::CheckBox);
    const int alignIds[3] = {kAlignLeftId, kAlignCentreId, kAlignRightId};
    // The index ties three things together: buttons 0, 1 and 2 are left, centre and right, with
    // images 10, 11 and 12 and the same group ids. They are created even when alignment is not
    // shown, so alignment_ has no unset pointers, and are then just hidden.
    for (int i = 0; i < 3; ++i) {
        alignment_[i] = ImageButton(this, alignIds[i], 10 + i, COwnerDrawButton::Kind::Radio);
        alignmentGroup_->addButton(alignment_[i], i);
        alignment_[i]->setVisible(showAlignment_);
    }
    alignment_[0]->SetGroupStart(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    first->addWidget(face_, 1);
    first->addWidget(size_);
    auto* second = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(bold), static_cast<QWidget*>(italic), static_cast<QWidget*>(shadow)})
        second->addWidget(w);
    second->addSpacing(8);
    for (TBButton24* b : alignment_) second->addWidget(b);
    second->addStretch();
    second->addWidget(colour_);
    layout->addLayout(first);
    layout->addLayout(second);

    typing_.setSingleShot(true);
    typing_.setInterval(kTypingDelayMs);
    connect(&typing_, &QTimer::timeout, this, &CSubDlgFont::Changed);
    // textEdited comes from the user's typing, not from setText, so loading the controls does not
    // start the timer. Each edit restarts the 600 ms, so typing 36 quickly gives one change and
    // not a 3 first.
    connect(size_->lineEdit(), &QLineEdit::textEdited, this, [this] { typing_.start(); });
    connect(face_, qOverload<int>(&QComboBox::activated), this, &CSubDlgFont::Changed);
    connect(size_, qOverload<int>(&QComboBox::activated), this, &CSubDlgFont::Changed);
    connect(colour_, &COfficeColorPicker::colorChanged, this, &CSubDlgFont::Changed);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(bold), static_cast<QAbstractButton*>(italic),
                               static_cast<QAbstractButton*>(shadow)})
        connect(b, &QAbstractButton::clicked, this, &CSubDlgFont::Changed);
    for (TBButton24* b : alignment_) connect(b, &QAbstractButton::clicked, this, &CSubDlgFont::Changed);
}

CSubDlgFont::~CSubDlgFont() {
    // The picker still exists here, as Qt deletes child widgets only in the base destructor, after
    // this body has run.
    const std::array<COLORREF, 16>& custom = colour_->CustomColours();
    std::vector<BYTE> bytes(sizeof custom);
    std::memcpy(bytes.data(), custom.data(), sizeof custom);
    WriteProfileBinary(kProfileSection, kProfileEntry, bytes);
}

bool CSubDlgFont::CreateIn(QWidget* host) { return Create(host, kPlaceholderId); }

void CSubDlgFont::SetFont(const FontProps& font) {
    font_ = font;
    if (IsInitialized()) UpdateData(false);
}

void CSubDlgFont::FillFaces() {
    // The set drops the repeated names of a family with several entries and sorts the rest by
    // character code, capitals before small letters.
    std::set<std::wstring> faces;
    for (const FontFamilyEntry& entry : TextFontTable()) faces.insert(entry.lf.lfFaceName);
    face_->clear();
    for (const std::wstring& face : faces) face_->addItem(QString::fromStdWString(face));
}

void CSubDlgFont::OnInitDialog() {
    // Has to come before the base call: filling clears the list and would lose a face already
    // selected.
    FillFaces();
    CSubDialog::OnInitDialog();
}

void CSubDlgFont::DoDataExchange(DataExchange& dx) {
    DDX_OfficeColor(dx, kColourId, font_.colour);
    if (showAlignment_) {
        int alignment = font_.alignment;
        DDX_Radio(dx, kAlignLeftId, alignment);
        // A negative index stands for no button checked; the alignment held before is then kept.
        if (dx.Saving() && alignment >= 0) font_.alignment = alignment;
    }
    DDX_Text(dx, kSizeId, font_.size);
    if (dx.Saving()) {
        DDX_CBString(dx, kFaceId, font_.face);
    } else {
        // A face this machine lacks (a show from elsewhere) stays in the list, so saving keeps it.
        if (face_->findText(QString::fromStdWString(font_.face), Qt::MatchFixedString) < 0)
            face_->addItem(QString::fromStdWString(font_.face));
        DDX_CBStringExact(dx, kFaceId, font_.face);
    }
    DDX_Check(dx, kBoldId, font_.bold);
    DDX_Check(dx, kItalicId, font_.italic);
    DDX_Check(dx, kShadowId, font_.dropShadow);
}

void CSubDlgFont::Changed() {
    // A typed size may still be waiting for its delay. This save takes it along, so the timer
    // would only report the same state again.
    typing_.stop();
    if (!UpdateData(true)) return;
    Notify(kChangedCode);
}

void DDX_Font(DataExchange& dx, FontProps& font, CSubDlgFont& panel) {
    if (dx.Saving()) {
        if (panel.IsInitialized() && !panel.UpdateData(true)) throw DataExchange::Failure{};
        // The assignment below replaces the whole record, so the alignment is set aside first.
        // With the buttons hidden, a record holding 2 gets its 2 back even if the panel's copy
        // holds 0.
        const std::int32_t alignment = font.alignment;
        font = panel.Font();
        if (!panel.ShowsAlignment()) font.alignment = alignment;
    } else {
        FontProps loaded = font;
        if (!panel.ShowsAlignment()) loaded.alignment = panel.Font().alignment;
        panel.SetFont(loaded);
    }
}
