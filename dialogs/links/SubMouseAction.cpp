/*
 * Keeps a private copy of one mouse action, action_, and shows the controls its kind needs.
 * Loading copies the host's record into action_, with a slide id turned into a list position, and
 * pushes it to the controls; saving pulls the controls into action_ and turns the position back
 * into an id in the host's record. A new kind, file or edited link is first brought into action_,
 * then the panel is refreshed and the host notified. The kind list has to be filled before an
 * exchange, because its rows are mapped to kinds through kinds_.
 */
#include "dialogs/links/SubMouseAction.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

#include "controls/ControlId.h"
#include "controls/buttons/ImageList.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "dialogs/links/DlgEditHyperlink.h"
#include "dialogs/links/DlgSendMail.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

constexpr TipEntry kActionTips[] = {{CSubMouseAction::kKindId, 136},  {CSubMouseAction::kSlideId, 245},
                                    {CSubMouseAction::kEditId, 367},  {CSubMouseAction::kBrowseId, 409},
                                    {CSubMouseAction::kPauseId, 410}, {CSubMouseAction::kPlayPauseId, 411}};

constexpr int kIconSide = 48;

bool IsSlideJump(std::int32_t kind) {
    return kind == MouseAction::kJumpToSlide || kind == MouseAction::kJumpToSlideIndex;
}

// The kinds for which Refresh shows the Continue, Play, Pause list. For other kinds the list is
// hidden, but DoDataExchange still carries its value.
bool TakesPlayState(std::int32_t kind) {
    switch (kind) {
        case MouseAction::kJumpToSlide:
        case MouseAction::kJumpToSlideIndex:
        case MouseAction::kPreviousSlide:
        case MouseAction::kNextSlide:
        case MouseAction::kRewind:
        case MouseAction::kJumpToLastViewed:
        case MouseAction::kJumpToEnd:
            return true;
        default:
            return false;
    }
}

// The slide's list icon fitted into the square, the rest left clear.
QIcon SlideIcon(const SlideRecord& slide) {
    QPixmap square(kIconSide, kIconSide);
    square.fill(Qt::transparent);
    const QImage icon = ToQImage(slide.listIcon);
    if (!icon.isNull()) {
        const QImage fitted =
            icon.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&square);
        // Centres the fitted icon: a 4:3 picture scales to 48 by 36 and is drawn at (0, 6).
        painter.drawImage((kIconSide - fitted.width()) / 2, (kIconSide - fitted.height()) / 2, fitted);
    }
    return QIcon(square);
}

// The picture of slide positions past the show's last slide: a raised button face.
QIcon NumberIcon(const QPalette& palette) {
    QPixmap square(kIconSide, kIconSide);
    square.fill(palette.color(QPalette::Button));
    QPainter painter(&square);
    qDrawShadePanel(&painter, 0, 0, kIconSide, kIconSide, palette, false, 2);
    return QIcon(square);
}

}  // namespace

CSubMouseAction::CSubMouseAction() : CSubDialog(kTemplateId) {
    SetTips(kActionTips, int(std::size(kActionTips)), 0);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    kind_ = AddCombo(this, kKindId);
    grid->addWidget(AddLabel(this, -1, L"&Action:", kind_), 0, 0);
    grid->addWidget(kind_, 0, 1, 1, 3);

    label_ = AddLabel(this, kLabelId, L"");
    text_ = AddLabel(this, kTextId, L"");
    // Plain text keeps a URL or file name that contains markup from being rendered as rich text.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    slides_ = AddCombo(this, kSlideId);
    slides_->setIconSize(QSize(kIconSide, kIconSide));
    auto* browse = AddButton(this, kBrowseId, L"&Browse...");
    auto* edit = AddButton(this, kEditId, L"&Edit...");
    grid->addWidget(label_, 1, 0);
    // The text and the slide list share one grid cell. Refresh shows at most one of them, since
    // the kinds that set a text are not slide jumps.
    grid->addWidget(text_, 1, 1);
    grid->addWidget(slides_, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(edit, 1, 3);

    auto* pause = AddCheck(this, kPauseId, L"&Pause");
    playPause_ = AddCombo(this, kPlayPauseId);
    for (const char* text : {"Continue", "Play", "Pause"}) playPause_->addItem(QString::fromLatin1(text));
    SetAccessibleText(playPause_, QStringLiteral("Play or pause after the action"));
    grid->addWidget(pause, 2, 0);
    grid->addWidget(playPause_, 2, 1);
    grid->setColumnStretch(1, 1);

    // activated is emitted for the user's choices only, so filling or loading the lists from code
    // does not run these handlers.
    connect(kind_, &QComboBox::activated, this, [this] { OnKindChanged(); });
    connect(slides_, &QComboBox::activated, this, [this] { Notify(kChangedCode, kSlideChanged); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(playPause_, &QComboBox::activated, this, [this] {
        UpdateData(true);
        Notify(kChangedCode, kPlayPauseChanged);
    });
}

bool CSubMouseAction::Create(CTrevoltDoc* document, QWidget* host, int placeholderId) {
    // Set before the base call so that the document is in place when OnInitDialog draws the slide
    // icons.
    document_ = document;
    return CSubDialog::Create(host, placeholderId);
}

void CSubMouseAction::OnInitDialog() {
    // The rows must exist before the first load, because DoDataExchange looks up the row of
    // action_.kind in kinds_.
    FillKinds();
    slideIcons_.clear();
    if (document_)
        for (const auto& slide : document_->GetSlides()) slideIcons_.push_back(SlideIcon(*slide));
    numberIcon_ = NumberIcon(palette());
    CSubDialog::OnInitDialog();
    Refresh();
}

// Keeps kinds_ and the combo in the same order, so that a row number is also an index into kinds_.
// In navigation mode both hold just the two jump kinds.
void CSubMouseAction::FillKinds() {
    kinds_.clear();
    for (const MouseActionKindName& entry : kMouseActionKindNames)
        if (!navigationMode_ || IsSlideJump(entry.kind)) kinds_.push_back(entry);
    const QSignalBlocker quiet(kind_);
    kind_->clear();
    for (const MouseActionKindName& entry : kinds_) kind_->addItem(QString::fromWCharArray(entry.name));
}

// Lists the document's slides as "1. name" and, for a jump to a slide index, adds bare numbers up
// to 300: a show of 5 slides gets rows "6." to "300.". A show with 300 slides or more gets no
// number rows.
void CSubMouseAction::FillSlides() {
    const QSignalBlocker quiet(slides_);
    slides_->clear();
    int count = 0;
    if (document_)
        for (const auto& slide : document_->GetSlides()) {
            // The icons were drawn in OnInitDialog; a slide past the end of that list gets an
            // empty icon instead of an index out of range.
            const QIcon icon =
                std::size_t(count) < slideIcons_.size() ? slideIcons_[std::size_t(count)] : QIcon();
            slides_->addItem(icon, QStringLiteral("%1. %2").arg(count + 1).arg(
                                       QString::fromStdWString(slide->GetDisplayName())));
            ++count;
        }
    if (action_.kind == MouseAction::kJumpToSlideIndex)
        for (int n = count + 1; n <= kSlideIndexCount; ++n)
            slides_->addItem(numberIcon_, QStringLiteral("%1.").arg(n));
    // A position past the end selects the last row: 400 in a list of 300 gives row 299. An empty
    // list gives -1, which is no selection.
    slides_->setCurrentIndex(std::min<int>(action_.slide, slides_->count() - 1));
}

// Decides everything from action_, not from the controls, so callers must bring action_ up to date
// first.
void CSubMouseAction::Refresh() {
    const std::int32_t kind = action_.kind;
    const bool jump = IsSlideJump(kind);
    QString label;
    QString text;
    switch (kind) {
        case MouseAction::kHyperlink:
            label = QStringLiteral("URL:");
            text = QString::fromStdWString(action_.link.url);
            break;
        case MouseAction::kPlaySwf: {
            label = QStringLiteral("File:");
            const std::wstring& path = action_.filePath;
            // Shows the file name only: "C:\movies\next.swf" becomes "next.swf". Without a
            // separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
            // path.
            text = QString::fromStdWString(path.substr(path.find_last_of(L"\\/") + 1));
            break;
        }
        case MouseAction::kSendMail:
            label = QStringLiteral("To:");
            text = QString::fromStdWString(action_.mail.to);
            break;
        default:
            if (jump) label = QStringLiteral("Slide:");
    }
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
    text_->setText(text);
    text_->setVisible(!text.isEmpty());
    // FillSlides selects the row action_.slide, so by now that must be a position and not a slide
    // id.
    if (jump) {
        FillSlides();
        SetLabelFor(label_, slides_);
    }
    slides_->setVisible(jump);
    GetDlgItem(this, kBrowseId)->setVisible(kind == MouseAction::kPlaySwf);
    GetDlgItem(this, kEditId)->setVisible(kind == MouseAction::kHyperlink || kind == MouseAction::kSendMail);
    GetDlgItem(this, kPauseId)->setVisible(pauseOffered_ && kind == MouseAction::kHyperlink);
    playPause_->setVisible(TakesPlayState(kind));
}

// For use after code has changed action_. Controls the user may have touched must be saved with
// UpdateData(true) before that change, or this overwrites them.
void CSubMouseAction::Reload() {
    UpdateData(false);
    Refresh();
}

void CSubMouseAction::DoDataExchange(DataExchange& dx) {
    auto listed = std::find_if(kinds_.begin(), kinds_.end(),
                               [&](const MouseActionKindName& entry) { return entry.kind == action_.kind; });
    // A kind that is not listed maps to row -1, and saving with no row chosen leaves action_.kind
    // as it was.
    int index = listed == kinds_.end() ? -1 : int(listed - kinds_.begin());
    DDX_CBIndex(dx, kKindId, index);
    if (dx.Saving() && index >= 0) action_.kind = kinds_[std::size_t(index)].kind;
    // Loading selects the slide once Refresh has filled the list for the kind.
    if (dx.Saving() && slides_->count() > 0) action_.slide = slides_->currentIndex();
    // When the box is not offered, action_.pause keeps the value it was loaded with.
    if (pauseOffered_) DDX_Check(dx, kPauseId, action_.pause);
    DDX_CBIndex(dx, kPlayPauseId, action_.option);
}

void CSubMouseAction::Exchange(DataExchange& dx, MouseAction& record) {
    if (dx.Saving()) {
        UpdateData(true);
        // The conversions below work on the host's record; action_ keeps the list position, which
        // the panel goes on using.
        record = action_;
        if (record.kind == MouseAction::kJumpToSlide && document_) {
            const auto& slides = document_->GetSlides();
            // With slides 101, 102 and 103, position 2 saves as id 103. A position outside the
            // show saves as 0.
            const bool inside = record.slide >= 0 && std::size_t(record.slide) < slides.size();
            record.slide = inside ? std::int32_t(slides[std::size_t(record.slide)]->id) : 0;
        } else if (!IsSlideJump(record.kind)) {
            record.slide = 0;
        }
        if (record.kind == MouseAction::kPlaySwf && record.filePath.empty())
            record.kind = MouseAction::kNoAction;
        return;
    }
    action_ = record;
    // A negative search result becomes 0, so an id that is not in the show selects the first
    // slide. With no document the slide list stays empty, and the id passes through load and save
    // unchanged.
    if (action_.kind == MouseAction::kJumpToSlide && document_)
        action_.slide = std::max(0, document_->FindSlideIndex(action_.slide));
    else if (!IsSlideJump(action_.kind))
        action_.slide = 0;
    Reload();
}

void CSubMouseAction::SetNavigationMode(bool on) {
    navigationMode_ = on;
    // Corrected before the list is rebuilt, so that the kind has a row in it. Exchange loads a
    // kind without a target with slide 0, so such a record then points at the first slide.
    if (on && !IsSlideJump(action_.kind)) action_.kind = MouseAction::kJumpToSlide;
    FillKinds();
    Reload();
}

void CSubMouseAction::OnKindChanged() {
    // Brings the new row into action_.kind, by which Refresh picks the controls.
    UpdateData(true);
    Refresh();
    if (action_.kind != MouseAction::kNoAction) Notify(kChangedCode, kKindChanged);
}

void CSubMouseAction::OnBrowse() {
    UpdateData(true);
    FileDialog dialog(L"Select File", this);
    // The dialog works on a copy of the path; if it returns false, action_ stays as it was and the
    // host hears nothing.
    std::wstring path = action_.filePath;
    if (!dialog.GetOpenPath(path, kFlashFileFilter)) return;
    action_.filePath = path;
    Reload();
    Notify(kChangedCode, kFileChosen);
}

void CSubMouseAction::OnEdit() {
    // Saves the controls first, because the Reload below writes action_ back over them.
    UpdateData(true);
    Category edited;
    if (action_.kind == MouseAction::kHyperlink) {
        CDlgEditHyperlink dialog(this, slide_ ? &slide_->GetVariableSlide() : nullptr);
        dialog.link = action_.link;
        // The editor has its own copy of the record, taken over on OK only. The notification below
        // follows either answer.
        if (dialog.DoModal() == IDOK) action_.link = dialog.link;
        edited = kHyperlinkEdited;
    } else if (action_.kind == MouseAction::kSendMail) {
        CDlgSendMail dialog(this);
        dialog.mail = action_.mail;
        if (dialog.DoModal() == IDOK) action_.mail = dialog.mail;
        edited = kMailEdited;
    } else {
        return;
    }
    Reload();
    Notify(kChangedCode, edited);
}
