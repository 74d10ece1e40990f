/*
 * Runs the property sheet for one slide, or for the master slide when the index is negative. The
 * sheet holds copies of the slide for its pages, and Apply lets the pages write into the
 * document's slide under one undo record. Prev, Next and delete go through GoToSlide, which
 * applies first, then loads the active page and marks the others for reloading. A marked page
 * still shows an earlier slide, so saving skips it. The background picture is drawn on demand and
 * kept until the slide changes.
 */
#include "dialogs/slide/DlgSlideProperties.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <QBoxLayout>
#include <QPushButton>

#include "controls/ControlId.h"
#include "controls/VerboseErrorBox.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "dialogs/slide/DlgApplyAllEdit.h"
#include "dialogs/slide/PageDurationProperties.h"
#include "dialogs/slide/PageEditSlide.h"
#include "dialogs/slide/PageSlideSoundProperties.h"
#include "dialogs/slide/PageSlideTemplate.h"
#include "dialogs/slide/PageSlideWeb.h"
#include "dialogs/slide/PageTandGProperties.h"
#include "dialogs/slide/PageTransitionProperties.h"
#include "dialogs/slide/SlideBackground.h"
#include "document/TrevoltDoc.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

constexpr TipEntry kSheetTips[] = {
    {IDOK, 301},
    {IDCANCEL, 299},
    {CDlgSlideProperties::kPrevId, 297},
    {CDlgSlideProperties::kNextId, 298},
    {CDlgSlideProperties::kApplyAllId, 179},
    {CDlgSlideProperties::kApplySelectedId, 177},
    {CDlgSlideProperties::kDeleteId, 354},
};
constexpr int kSheetDefaultTip = 154;

// Picture-only buttons are named after their tool tips.
struct SheetButton {
    int id;
    int image;
    const char* text;
    const char* name;
};
// The order is tied to targets in AddSheetButtons, and the first two entries get the full width;
// change both places together.
constexpr SheetButton kButtons[] = {
    {CDlgSlideProperties::kPrevId, 18, "Prev", "Previous Slide"},
    {CDlgSlideProperties::kNextId, 19, "Next", "Next Slide"},
    {CDlgSlideProperties::kDeleteId, 2, "", "Remove Slide"},
    {CDlgSlideProperties::kApplySelectedId, 21, "", "Apply to selected slides"},
    {CDlgSlideProperties::kApplyAllId, 20, "", "Apply to all slides"},
};
constexpr int kButtonHeight = 28;
constexpr int kApplyGap = 8;
constexpr int kApplyPairGap = 4;

// The master slide's previews show the program's own sample picture.
constexpr wchar_t kSamplePicture[] = L"*\\Res\\JPEG\\431.JPEG";
constexpr RECT kSampleCrop{0, 0, 256, 191};

// Searches depth first, because indexOf sees only a layout's direct items. Items that are widgets
// or spacers have no layout, and the null check ends the search there.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
    if (!layout) return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(widget) >= 0) return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

}  // namespace

CDlgSlideProperties::CDlgSlideProperties(CTrevoltDoc& document, int slideIndex, QWidget* parent,
                                         int startPage, bool showTips)
    : CTipSheet(L"", parent, SheetPageFromRemembered(startPage, slideIndex < 0), showTips, true),
      document_(document),
      index_(slideIndex) {
    if (IsMasterSlide()) {
        loaded_ = document_.GetShowProperties().masterSlide;
        working_ = loaded_;
        // Only the working copy gets the sample picture; loaded_ and the document keep the master
        // slide's own values.
        working_.picture.path = kSamplePicture;
        working_.picture.crop = kSampleCrop;
    } else {
        loaded_ = document_.GetSlide(index_);
        working_ = loaded_;
    }
    UpdateTitle();

    // The pages in their tab order: transition, duration, edit (not for the master slide),
    // sound, web, objects, and template (templates only).
    AddSlidePage(new CPageTransitionProperties(this));
    auto* duration = new CPageDurationProperties(this);
    // Lets SetSlideDisplayTime reach the duration page without the sheet keeping a typed pointer
    // to it.
    setDisplayTime_ = [duration](int milliseconds) { duration->SetDisplayTime(milliseconds); };
    AddSlidePage(duration);
    // Leaving this page out moves the later ones down by one index, which SheetPageFromRemembered
    // and RememberedFromSheetPage make up for.
    if (!IsMasterSlide()) {
        auto* edit = new CPageEditSlide(this);
        edit->SetApplyOptionsDialog([this](EditApplyOptions& options) {
            CDlgApplyAllEdit dialog(this);
            dialog.applyMargins = options.margins;
            dialog.applyAdjustments = options.adjustments;
            dialog.applyRotation = options.rotation;
            dialog.applyIncludeInIndex = options.includeInIndex;
            // Cancel returns before options is written, so the earlier choices stay.
            if (dialog.DoModal() != IDOK) return false;
            // Filled by position, so the order here must follow the fields of EditApplyOptions.
            options = {dialog.applyMargins, dialog.applyAdjustments, dialog.applyRotation,
                       dialog.applyIncludeInIndex};
            return true;
        });
        AddSlidePage(edit);
    }
    AddSlidePage(new CPageSlideSoundProperties(this));
    AddSlidePage(new CPageSlideWeb(this));
    AddSlidePage(new CPageTandGProperties(this));
    if (document_.IsTemplate()) AddSlidePage(new CPageSlideTemplate(this));

    SetTips(kSheetTips, int(std::size(kSheetTips)), kSheetDefaultTip);
    AddSheetButtons();
}

CDlgSlideProperties::~CDlgSlideProperties() = default;

// pages_ keeps the typed pointers that Apply and GoToSlide loop over, so slide pages have to be
// added through here.
void CDlgSlideProperties::AddSlidePage(CPageSlideProperties* page) {
    pages_.push_back(page);
    AddPage(page);
}

void CDlgSlideProperties::AddSheetButtons() {
    ApplyButton()->hide();
    QPushButton* ok = OkButton();
    auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(this, IDCANCEL));
    QBoxLayout* row = LayoutHolding(layout(), ok);
    const int width = std::max(ok->sizeHint().width(), cancel->sizeHint().width());
    const int height = std::max(kButtonHeight, ok->sizeHint().height());
    PushButton24** targets[] = {&prev_, &next_, &delete_, &applySelected_, &applyAll_};
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const SheetButton& b = kButtons[i];
        auto* button = new PushButton24(b.image, this);
        SetControlId(button, b.id);
        button->setText(QString::fromLatin1(b.text));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFont(cancel->font());
        button->setToolTip(QString::fromLatin1(b.name));
        // Prev and Next already have a caption to be read out; the picture buttons have none.
        if (*b.text == 0) SetAccessibleText(button, QString::fromLatin1(b.name));
        // Prev and Next take OK's size, the picture buttons half of it.
        button->setFixedSize(i < 2 ? width : width / 2, height);
        *targets[i] = button;
    }
    // Left of OK: Prev, Next, delete, then after a gap the two apply buttons close together.
    auto* applyPair = new QHBoxLayout;
    applyPair->setSpacing(kApplyPairGap);
    applyPair->addWidget(applySelected_);
    applyPair->addWidget(applyAll_);
    if (row) {
        row->insertWidget(0, prev_);
        row->insertWidget(1, next_);
        row->insertWidget(2, delete_);
        // The row adds its own spacing around the gap, so that is taken off: width 80 and spacing
        // 6 give 40 + 8 - 6 = 42. A very wide spacing cannot make the gap negative.
        row->insertSpacing(3, std::max(0, width / 2 + kApplyGap - row->spacing()));
        row->insertLayout(4, applyPair);
    }
    for (QPushButton* button : std::initializer_list<QPushButton*>{ok, cancel})
        button->setMinimumHeight(kButtonHeight);
    // The five new buttons were created after OK and Cancel, so without this chain Tab would not
    // follow the order on screen.
    QWidget* order[] = {prev_, next_, delete_, applySelected_, applyAll_, ok, cancel};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    connect(prev_, &QAbstractButton::clicked, this, [this] { GoToSlide(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { GoToSlide(+1); });
    connect(delete_, &QAbstractButton::clicked, this, [this] { DeleteCurrentSlide(); });
    connect(applySelected_, &QAbstractButton::clicked, this, [this] { ApplyPageToSlides(kApplySelected); });
    connect(applyAll_, &QAbstractButton::clicked, this, [this] { ApplyPageToSlides(kApplyAll); });

    if (IsMasterSlide())
        for (PushButton24* button : {prev_, next_, delete_, applySelected_, applyAll_}) button->hide();
    // Takes the index of the last slide, not the count: 5 slides pass 4.
    EnableMoves(SlideCount() - 1);
    // A one-slide show keeps its only slide.
    delete_->setEnabled(SlideCount() > 1);
}

void CDlgSlideProperties::OnInitDialog() {
    CTipSheet::OnInitDialog();
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // The sheet opens exactly over its owner's window.
    if (QWidget* owner = parentWidget()) setGeometry(owner->window()->geometry());
    if (CTipPage* page = GetActivePage()) page->setFocus(Qt::OtherFocusReason);
}

ShowProperties& CDlgSlideProperties::ShowProps() {
    return document_.GetShowProperties();
}

int CDlgSlideProperties::SlideCount() const {
    return document_.GetSlideCount();
}

// Returns the document's own record, so writes through it change the show. It depends on index_,
// so fetch it again after a move.
SlideRecord& CDlgSlideProperties::DocumentSlide() {
    return IsMasterSlide() ? document_.GetShowProperties().masterSlide : document_.GetSlide(index_);
}

// Null for the first slide and for the master slide, neither of which has one before it.
const SlideRecord* CDlgSlideProperties::PreviousSlide() const {
    return index_ > 0 ? document_.GetSlides()[std::size_t(index_ - 1)].get() : nullptr;
}

void CDlgSlideProperties::UpdateTitle() {
    const std::wstring title = IsMasterSlide() ? std::wstring(L"Slide Properties - Master Slide")
                                               : L"Slide Properties - " + loaded_.GetDisplayName();
    setWindowTitle(QString::fromStdWString(title));
}

// lastMovable is the index of the last slide, so with 2 the Next button works on slides 0 and 1.
// The test for index_ >= 0 keeps Next off for the master slide, whose negative index would pass
// the other comparison.
void CDlgSlideProperties::EnableMoves(int lastMovable) {
    prev_->setEnabled(index_ > 0);
    next_->setEnabled(index_ >= 0 && index_ < lastMovable);
}

// The remembered number counts the edit page even where the sheet lacks it. With the edit page at
// 2, a remembered 3 opens page 2 of the master slide's sheet, and a remembered 2 falls back to
// page 1.
int CDlgSlideProperties::SheetPageFromRemembered(int page, bool masterSlide) {
    return masterSlide && page > kEditPageIndex - 1 ? page - 1 : page;
}

// Adds the edit page's place again: on the master slide's sheet, page 2 is remembered as 3, while
// pages before the edit page keep their number.
int CDlgSlideProperties::RememberedFromSheetPage(int page, bool masterSlide) {
    return masterSlide && page > kEditPageIndex - 1 ? page + 1 : page;
}

// A negative index, as when no page is active, is remembered as the first page.
int CDlgSlideProperties::RememberedPage() const {
    return RememberedFromSheetPage(std::max(GetActiveIndex(), 0), IsMasterSlide());
}

bool CDlgSlideProperties::Apply() {
    SlideRecord& slide = DocumentSlide();
    // Built before the pages write, while the slide still has its old values; it is dropped if
    // nothing changes.
    auto record = std::make_unique<UndoSlideProperties>(
        slide, IsMasterSlide() ? L"Master Slide Properties" : L"Slide properties");
    bool changed = false;
    // Each page is asked even after one has reported a change, since every page writes its own
    // part.
    for (CPageSlideProperties* page : pages_)
        if (!page->ReloadPending() && page->SaveToSlide(slide, true)) changed = true;
    if (changed) {
        document_.AddUndoRecord(std::move(record));
        // A changed duration shifts the start of the slides after it.
        document_.UpdateSlideStartTimes();
    }
    return changed;
}

void CDlgSlideProperties::GoToSlide(int step) {
    const int target = index_ + step;
    if (IsMasterSlide() || target < 0 || target >= SlideCount()) return;
    // A page that does not validate does not hold the user here.
    if (CTipPage* page = GetActivePage()) page->UpdateData(true);
    // Must run before index_ moves, because DocumentSlide would otherwise hand out the target
    // slide and the edits would land there.
    Apply();
    index_ = target;
    loaded_ = document_.GetSlide(index_);
    working_ = loaded_;
    backgroundStale_ = true;
    CTipPage* active = GetActivePage();
    for (CPageSlideProperties* page : pages_) {
        if (page == active) {
            // Only the visible page is loaded now; the mark on the others keeps Apply from writing
            // their old values into the new slide.
            page->LoadFromSlide();
            page->SetReloadPending(false);
        } else {
            page->SetReloadPending(true);
        }
    }
    UpdateTitle();
    EnableMoves(SlideCount() - 1);
}

// Moves to a neighbour first, so the sheet never stays on a removed slide. That move also applies
// pending edits, which can add an undo record of its own before the one for the deletion.
void CDlgSlideProperties::DeleteCurrentSlide() {
    const int i = index_;
    const int n = SlideCount();
    if (IsMasterSlide() || n < 2) return;
    if (n == i + 1) {
        GoToSlide(-1);
    } else {
        // With 5 slides and i = 2 this loads slide 3, which drops to place 2 once slide 2 is taken
        // out. For the last slide, the step back above leaves index_ right as it is.
        GoToSlide(+1);
        index_ = i;  // the following slide moves into place i
    }
    if (CTipPage* page = GetActivePage()) page->update();
    document_.AddUndoRecord(std::make_unique<UndoDeleteSlide>(document_.TakeSlide(i), i));
    document_.UpdateSlideStartTimes();
    document_.UpdateAllViews();
    // n is the count before the deletion, so 2 means a single slide is left, and n - 2 is the new
    // last index.
    delete_->setEnabled(n != 2);
    EnableMoves(n - 2);
}

// Copies the active page's settings alone. Returns false when the page does not validate, the user
// declines, or no slide changed.
bool CDlgSlideProperties::ApplyPageToSlides(int mode) {
    auto* page = dynamic_cast<CPageSlideProperties*>(GetActivePage());
    if (!page || !page->UpdateData(true)) return false;
    std::wstring label = page->Caption() + L" Properties";
    if (!page->ConfirmApplyToAll()) return false;
    label += mode == kApplyAll ? L" of all slides" : L" of selected slides";
    // Collects the changes of all slides, so that they form one entry in the undo list.
    auto record = std::make_unique<UndoRecordMulti>(label);
    const auto& slides = document_.GetSlides();
    for (std::size_t s = 0; s < slides.size(); ++s) {
        SlideRecord& slide = *slides[s];
        if (mode != kApplyAll && !slide.selected) continue;
        // Taken for each slide before the page writes, but kept only if that slide really changed.
        auto before = std::make_unique<UndoSlideProperties>(slide, L"Slide properties");
        // The flag is true only for the slide the sheet is showing.
        if (!page->ReloadPending() && page->SaveToSlide(slide, int(s) == index_))
            record->Add(std::move(before));
    }
    // Nothing changed, so no empty entry goes into the undo list.
    if (record->Size() == 0) return false;
    document_.AddUndoRecord(std::move(record));
    document_.UpdateSlideStartTimes();
    return true;
}

void CDlgSlideProperties::CreateBackground() {
    try {
        DrawSlideBackground(document_.GetShowProperties(), working_, !IsMasterSlide(), background_);
    } catch (const verbose_exception& e) {
        // The frame and the dotted line stay.
        ShowVerboseError(L"An error occurred loading the file:\n" + DisplayPath(working_.picture.path), e,
                         VEX_WHERE("CDlgSlideProperties::CreateBackground"));
    }
    // Cleared after a failure too; otherwise each request for the picture would load the file
    // again and repeat the error box.
    backgroundStale_ = false;
}

// The reference is to the sheet's own bitmap, whose content is replaced when a later slide is
// drawn.
const WinBitmap& CDlgSlideProperties::BackgroundPicture() {
    if (backgroundStale_) CreateBackground();
    return background_;
}

void CDlgSlideProperties::SetSlideDisplayTime(int milliseconds) {
    if (setDisplayTime_) {
        setDisplayTime_(milliseconds);
    } else {
        working_.SetDuration(milliseconds);
    }
}

void CDlgSlideProperties::ApplyShowProperties(const TagObjectList& masterObjects) {
    // Built before the assignment so that it gets the old properties; of these only the master
    // objects change here.
    auto record = std::make_unique<UndoShowProperties>(document_.GetShowProperties());
    document_.GetShowProperties().masterObjects = masterObjects;
    document_.AddUndoRecord(std::move(record));
}
