/*
 * Holds one FillProps behind a colour picker. SetFill stores a fill given by the program, a
 * palette choice arrives through ReportChange as a solid fill, and the two added menu items edit
 * the fill and finish in FillSetByMenu; both user routes emit fillChanged. Painting goes through
 * DrawSwatch, which leaves solid fills to the picker and takes the others from the picture cache,
 * whose ready signal repaints the button.
 */
#include "dialogs/fill/MSOFillControl.h"

#include <QPainter>
#include <QRegion>

#include "content/FillSample.h"
#include "controls/dialogs/DataExchange.h"
#include "dialogs/fill/FillEffectsLink.h"
#include "dialogs/fill/FillPictureCache.h"
#include "dialogs/fill/FillPictureChoice.h"
#include "support/Exceptions.h"

namespace {

// Menu positions after "More Colors...".
constexpr int kFillEffectsItem = 1;
// Exists only when the control was made with a picture item. In a menu of two items the size test
// in OnMenuItem fails, so position 2 goes to the picker.
constexpr int kPictureItem = 2;
// The swatch shows fills at half their size.
constexpr double kSwatchScale = 0.5;

// The swatch less its corner pixels: a rectangle rounded by a 2 x 2 ellipse.
QRegion RoundedSwatch(const QRect& swatch) {
    QRegion region(swatch);
    for (const QPoint& corner :
         {swatch.topLeft(), swatch.topRight(), swatch.bottomLeft(), swatch.bottomRight()})
        region -= QRegion(QRect(corner, QSize(1, 1)));
    return region;
}

}  // namespace

CMSOFillControl::CMSOFillControl(bool withPicture, QWidget* parent)
    : COfficeColorCustom(parent), pictures_(new FillPictureCache(this)) {
    connect(pictures_, &FillPictureCache::ready, this, qOverload<>(&QWidget::update));
    AppendMenuItem(L"Fill Effects...", kFillEffectsCommand);
    if (withPicture) AppendMenuItem(L"Picture...", kPictureCommand);
}

CMSOFillControl::~CMSOFillControl() = default;

void CMSOFillControl::SetFill(const FillProps& fill) {
    fill_ = fill;
    if (fill_.type == FillProps::kSolid)
        SetColor(fill_.colour);
    else
        update();
}

void CMSOFillControl::OnMenuItem(int position) {
    if (position == kFillEffectsItem) {
        // DrawSwatch leaves its half scale in fill_, so the sheet would otherwise start from 0.5.
        fill_.scale = 1.0;
        // The sheet edits a copy, so cancelling leaves the stored type, colours and names alone.
        FillProps working = fill_;
        if (!RunFillEffects(working, this)) return;
        fill_ = working;
        FillSetByMenu();
    } else if (position == kPictureItem && int(MenuItems().size()) > kPictureItem) {
        std::wstring path = fill_.picture.path;
        if (!ChooseFillPicture(this, path)) return;
        fill_.picture.path = path;
        fill_.type = FillProps::kPicture;
        FillSetByMenu();
    } else {
        COfficeColorCustom::OnMenuItem(position);
    }
}

void CMSOFillControl::FillSetByMenu() {
    update();
    Reporting([this] { emit fillChanged(); });
}

void CMSOFillControl::ReportChange() {
    // The fill is made solid before anyone is told, so a listener that calls GetFill sees the new
    // colour.
    fill_.type = FillProps::kSolid;
    fill_.colour = GetColor();
    update();
    COfficeColorCustom::ReportChange();
    Reporting([this] { emit fillChanged(); });
}

bool CMSOFillControl::DrawSwatch(QPainter& painter, const QRect& swatch) {
    if (fill_.type == FillProps::kSolid) return false;
    fill_.scale = kSwatchScale;
    const WinBitmap& picture = pictures_->Picture(fill_, swatch.size());
    painter.save();
    painter.setClipRegion(RoundedSwatch(swatch), Qt::IntersectClip);
    // QRect's right and bottom are the last pixels inside, RECT's lie one past them: columns 3 to
    // 12 become left 3, right 13.
    DrawOverCheckerboard(picture, RECT{swatch.left(), swatch.top(), swatch.right() + 1, swatch.bottom() + 1},
                         painter);
    painter.restore();
    return true;
}

void DDX_FillControl(DataExchange& dx, int id, FillProps& fill) {
    auto* control = qobject_cast<CMSOFillControl*>(dx.Control(id));
    if (!control) return;
    if (dx.Saving()) {
        const double scale = fill.scale;
        fill = control->GetFill();
        fill.scale = scale;
    } else {
        control->SetFill(fill);
    }
}
