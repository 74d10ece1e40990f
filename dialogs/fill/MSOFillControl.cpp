#include "dialogs/fill/MSOFillControl.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QRegion>
#include <QtConcurrent>

#include "content/FillSample.h"
#include "controls/dialogs/DataExchange.h"
#include "dialogs/fill/FillEffectsLink.h"
#include "dialogs/fill/FillPictureChoice.h"
#include "support/Exceptions.h"

namespace {

// Menu positions after "More Colors...".
constexpr int kFillEffectsItem = 1;
constexpr int kPictureItem = 2;
// The swatch shows fills at half their size.
constexpr double kSwatchScale = 0.5;

// Fills whose drawing reads a file of the user's.
bool ReadsFiles(const FillProps& fill) {
    return fill.type == FillProps::kPicture || (fill.type == FillProps::kTexture && fill.texture.IsCustom());
}

// The swatch less its corner pixels: a rectangle rounded by a 2 x 2 ellipse.
QRegion RoundedSwatch(const QRect& swatch) {
    QRegion region(swatch);
    for (const QPoint& corner :
         {swatch.topLeft(), swatch.topRight(), swatch.bottomLeft(), swatch.bottomRight()})
        region -= QRegion(QRect(corner, QSize(1, 1)));
    return region;
}

WinBitmap RenderFill(const FillProps& fill, QSize size) {
    WinBitmap picture;
    try {
        fill.RenderToBitmap(picture, RECT{0, 0, size.width(), size.height()});
    } catch (const verbose_exception&) {
        picture.Clear();  // nothing but the checkerboard
    }
    return picture;
}

}  // namespace

CMSOFillControl::CMSOFillControl(bool withPicture, QWidget* parent) : COfficeColorCustom(parent) {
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
        fill_.scale = 1.0;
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
    fill_.type = FillProps::kSolid;
    fill_.colour = GetColor();
    update();
    COfficeColorCustom::ReportChange();
    Reporting([this] { emit fillChanged(); });
}

bool CMSOFillControl::DrawSwatch(QPainter& painter, const QRect& swatch) {
    if (fill_.type == FillProps::kSolid) return false;
    UpdateSwatchPicture(swatch.size());
    painter.save();
    painter.setClipRegion(RoundedSwatch(swatch), Qt::IntersectClip);
    DrawOverCheckerboard(drawnPicture_,
                         RECT{swatch.left(), swatch.top(), swatch.right() + 1, swatch.bottom() + 1}, painter);
    painter.restore();
    return true;
}

void CMSOFillControl::UpdateSwatchPicture(QSize size) {
    if (drawnFill_ == fill_ && drawnSize_ == size) return;
    fill_.scale = kSwatchScale;
    if (!ReadsFiles(fill_)) {
        pending_.reset();
        drawnPicture_ = RenderFill(fill_, size);
        drawnFill_ = fill_;
        drawnSize_ = size;
        return;
    }
    if (pending_ && pendingFill_ == fill_ && pendingSize_ == size) return;  // on its way
    drawnPicture_.Clear();
    pendingFill_ = fill_;
    pendingSize_ = size;
    pending_ = std::make_unique<QFutureWatcher<WinBitmap>>();
    QFutureWatcher<WinBitmap>* watcher = pending_.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != pending_.get()) return;  // a newer drawing replaced it
        drawnPicture_ = watcher->result();
        drawnFill_ = pendingFill_;
        drawnSize_ = pendingSize_;
        pending_.release()->deleteLater();
        update();
    });
    watcher->setFuture(QtConcurrent::run([fill = fill_, size] { return RenderFill(fill, size); }));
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
