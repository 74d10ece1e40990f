/*
 * Paints a fill over a checkerboard inside a plain edge, on a button. The picture comes from the
 * cache at paint time; when a worker has to draw it, the cache's ready signal causes another paint
 * that picks up the result.
 */
#include "dialogs/fill/FillSampleWnd.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "content/FillSample.h"
#include "dialogs/fill/FillPictureCache.h"

namespace {
constexpr int kBorder = 2;  // pixels of sunken edge around the picture
}  // namespace

FillSampleWnd::FillSampleWnd(QWidget* parent) : QPushButton(parent), pictures_(new FillPictureCache(this)) {
    connect(pictures_, &FillPictureCache::ready, this, qOverload<>(&QWidget::update));
}

void FillSampleWnd::ShowFill(const FillProps& fill) {
    fill_ = fill;
    update();
}

bool FillSampleWnd::IsDrawing() const {
    return pictures_->IsDrawing();
}

void FillSampleWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inside = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (inside.isEmpty()) return;
    const WinBitmap& picture = pictures_->Picture(fill_, inside.size());
    // QRect's right and bottom are the last pixels inside, while RECT's lie one past them: a
    // 60-pixel button has its inside at 2 to 57, passed as 2 to 58.
    DrawOverCheckerboard(picture, RECT{inside.left(), inside.top(), inside.right() + 1, inside.bottom() + 1},
                         painter);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
