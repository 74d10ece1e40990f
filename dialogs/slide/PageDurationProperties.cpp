/*
 * Edits the camera move of one slide: a tab picks the kind and a stack shows the editor for it.
 * LoadFromSlide copies the loaded slide's movement into movement_, ShowKind attaches the matching
 * editor to its part of that copy, DoDataExchange pulls in what the user entered, and SaveToSlide
 * writes the copy to a slide record. A change of tab and a load both end in ShowKind. A load can
 * be left pending, so OnSetActive and SetDisplayTime carry it out before going on.
 */
#include "dialogs/slide/PageDurationProperties.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/camera/SubDlgPan.h"
#include "dialogs/camera/SubDlgPanZoom.h"
#include "dialogs/camera/SubDlgZoom.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"

namespace {

// The order matters: a tab's index is stored as the movement kind and also picks the page of the
// editor stack. The doubled ampersand shows as one, since a single one would mark a shortcut key.
const wchar_t* const kTabTexts[] = {L"Still", L"Pan", L"Zoom", L"Pan && Zoom"};

}  // namespace

CPageDurationProperties::CPageDurationProperties(slidesheet::SlideSheetServices* sheet)
    : CPageSlideProperties(sheet, kTemplateId, 0, L"Show"),
      still_(new CSubDlgStill),
      pan_(new CSubDlgPan),
      zoom_(new CSubDlgZoom),
      panZoom_(new CSubDlgPanZoom) {
    SetTips(nullptr, 0, kDefaultTip);
    tabs_ = new QTabBar(this);
    SetControlId(tabs_, kTabsId);
    SetAccessibleText(tabs_, QStringLiteral("Camera move"));
    tabs_->setFocusPolicy(Qt::StrongFocus);
    // Just the still tab for now; LoadFromSlide adds the other three once it sees a slide with a
    // picture file.
    tabs_->addTab(DialogText(kTabTexts[0]));
    // Each editor takes the place of a placeholder of its own, one page of the stack each.
    editors_ = new QStackedWidget(this);
    for (int kind = 0; kind < 4; ++kind) {
        auto* host = new QWidget(editors_);
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(AddPlaceholder(host, kSubDialogId));
        editors_->addWidget(host);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 10, 10);
    layout->addWidget(tabs_);
    layout->addWidget(editors_, 1);
    // Skipped while loading_ is set, because adding, removing or selecting tabs from code raises
    // this signal too and would overwrite the kind just loaded.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (loading_ || index < 0) return;
        movement_.kind = index;
        ShowKind();
        editors_->setFocus();
    });
}

CPageDurationProperties::~CPageDurationProperties() {
    // An editor joins the page when its kind is first shown; the others are deleted here,
    // and with them the preview files the zoom editors hold.
    for (QWidget* editor : std::initializer_list<QWidget*>{still_, pan_, zoom_, panZoom_})
        if (!editor->parent()) delete editor;
}

bool CPageDurationProperties::NoPictureFile() const {
    return SlideSheet().LoadedSlide().picture.pictureLess;
}

bool CPageDurationProperties::OnSetActive() {
    if (ReloadPending()) {
        LoadFromSlide();
        SetReloadPending(false);
    }
    return CPageSlideProperties::OnSetActive();
}

void CPageDurationProperties::LoadFromSlide() {
    movement_ = SlideSheet().LoadedSlide().movement;
    loading_ = true;
    if (NoPictureFile()) {
        movement_.kind = kMovementShow;
        while (tabs_->count() > 1) tabs_->removeTab(tabs_->count() - 1);
    } else if (tabs_->count() == 1) {
        for (int kind = 1; kind < 4; ++kind) tabs_->addTab(DialogText(kTabTexts[kind]));
    }
    // A kind without a tab falls back to still; with four tabs, a stored 4 or -1 would match no
    // editor.
    if (movement_.kind < 0 || movement_.kind >= tabs_->count()) movement_.kind = kMovementShow;
    tabs_->setCurrentIndex(movement_.kind);
    loading_ = false;
    // The tab signal was ignored during the load, so the editor has to be attached here.
    ShowKind();
}

void CPageDurationProperties::ShowKind() {
    QWidget* host = editors_->widget(movement_.kind);
    const RECT area = SlideSheet().ShowProps().GetPictureRect();
    SlideRecord& slide = SlideSheet().WorkingSlide();
    switch (movement_.kind) {
        case kMovementPan:
            pan_->Attach(&movement_.pan, host);
            break;
        case kMovementZoom:
            zoom_->Attach(&slide, &movement_.zoom, host, RectWidth(area), RectHeight(area));
            break;
        case kMovementPanZoom:
            panZoom_->Attach(&slide, &movement_.panZoom, host, RectWidth(area), RectHeight(area));
            break;
        default:
            // The still editor works on an unsigned copy of the time. A negative time becomes 0
            // first, as -1 would turn into 4294967295.
            showTime_ = UINT(std::max(0, movement_.showTime));
            still_->Attach(&showTime_, host);
            break;
    }
    editors_->setCurrentIndex(movement_.kind);
}

CSubDialog* CPageDurationProperties::ShownEditor() const {
    switch (movement_.kind) {
        case kMovementPan:
            return pan_;
        case kMovementZoom:
            return zoom_;
        case kMovementPanZoom:
            return panZoom_;
        default:
            return still_;
    }
}

void CPageDurationProperties::SelectKind(int kind) {
    tabs_->setCurrentIndex(kind);
}

void CPageDurationProperties::DoDataExchange(DataExchange& dx) {
    if (!dx.Saving()) {
        if (ShownEditor()->IsInitialized()) ShownEditor()->UpdateData(false);
        return;
    }
    // The shown editor's values first: a refused value keeps the user on the page.
    if (ShownEditor()->IsInitialized() && !ShownEditor()->UpdateData(true)) throw DataExchange::Failure{};
    // showTime_ is filled when the still editor is attached, so under another kind it may be out
    // of date and must not replace the stored time.
    if (movement_.kind == kMovementShow) movement_.showTime = int(showTime_);
}

// Returns true when the target was changed. A target without a picture file refuses a pan or zoom
// and keeps its own movement.
bool CPageDurationProperties::SaveToSlide(SlideRecord& target, bool) {
    if (target.picture.pictureLess && movement_.kind != kMovementShow) return false;
    if (target.movement == movement_) return false;
    target.movement = movement_;
    return true;
}

void CPageDurationProperties::SetDisplayTime(int milliseconds) {
    // The pending load goes first; done later by OnSetActive, it would overwrite the time set
    // here.
    if (ReloadPending()) {
        LoadFromSlide();
        SetReloadPending(false);
    }
    movement_.showTime = milliseconds;
    movement_.pan.panTime = milliseconds;
    movement_.zoom.SetDuration(milliseconds);
    movement_.panZoom.ScaleToDuration(milliseconds);
    // Attaches the shown editor again so that it starts from the new time.
    ShowKind();
}
