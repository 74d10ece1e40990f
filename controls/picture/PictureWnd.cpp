/*
 * Shows a picture, fitted or zoomed with scroll bars, and carries area frames over it. SetPicture
 * and LoadPictureFile both lead to ShowImage, which fits the picture; sizing then goes through
 * LayOut, which settles bars, scroll position and viewport before the frames are moved. Decoding
 * files and scaling large pictures down run on worker threads, and generation_ is raised with each
 * new picture, load or cancel so that a late result can be recognised and dropped. Painting works
 * from source_, or from the cached scaled_ copy when the picture is shown reduced.
 */
#include "controls/picture/PictureWnd.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "controls/picture/AOIHandles.h"
#include "imaging/jpeg/ReducedImageLoad.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

using namespace picture_mapping;

namespace {

constexpr QRgb kGrey = 0xFF808080;
constexpr int kLineStep = 10;

// The picture's own pixels as an image (24 bits as BGR888, 32 as ARGB32) over its memory,
// without copying: a large picture is converted and scaled by the workers, never on the
// window's thread. Pictures of fewer bits are turned into a 24-bit copy. An empty image
// for an empty picture.
QImage ImageOver(const WinBitmap& picture) {
    if (picture.IsEmpty()) return QImage();
    if (picture.BitsPerPixel() == 24)
        return QImage(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                      QImage::Format_BGR888);
    if (picture.BitsPerPixel() == 32)
        return QImage(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                      QImage::Format_ARGB32);
    // The recursive call meets a 24-bit picture and returns an image lying over deep's memory. The
    // copy() is needed because deep is destroyed on return.
    WinBitmap deep(picture);
    deep.ConvertDepthInPlace(24);
    return ImageOver(deep).copy();
}

QImage Scaled(const QImage& source, QSize size) {
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// The area the picture is drawn in; the frames are its children.
class PictureViewport : public QWidget {
  public:
    explicit PictureViewport(CPictureWnd* owner) : QWidget(owner), owner_(owner) {
        // Qt does not clear the background first, so PaintViewport has to cover the whole exposed
        // area itself, with the picture and the grey bands.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        owner_->PaintViewport(painter, event->rect());
    }
    // The position sent is in viewport pixels and may lie on a grey band; a receiver that needs
    // picture pixels has to convert it.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            emit owner_->pictureClicked(event->modifiers(), event->position().toPoint());
    }

  private:
    CPictureWnd* owner_;
};

CPictureWnd::CPictureWnd(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);  // the arrow and paging keys scroll a zoomed picture
    viewport_ = new PictureViewport(this);
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    vertical_ = new QScrollBar(Qt::Vertical, this);
    horizontal_->hide();
    vertical_->hide();
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->setSingleStep(kLineStep);
        connect(bar, &QScrollBar::valueChanged, this, &CPictureWnd::Scrolled);
    }
    // Runs on the window's thread. The copy is kept only if it belongs to the current picture and
    // still has the displayed size; otherwise it is dropped and a new one requested, because
    // requests made while the worker was busy were ignored.
    connect(&scaling_, &QFutureWatcher<QImage>::finished, this, [this] {
        QImage image = scaling_.result();
        if (scalingGeneration_ == generation_ && image.size() == QSize(displayed_.width, displayed_.height)) {
            scaled_ = std::move(image);
            viewport_->update();
            emit scaledPictureReady();
        } else {
            RequestScaledCopy();  // the size changed while it was made
        }
    });
    connect(&loading_, &QFutureWatcher<LoadedPicture>::finished, this, &CPictureWnd::PictureLoaded);

    busy_ = new QProgressBar(viewport_);
    // An empty range makes the bar a moving busy indicator, since the decoder reports no progress.
    busy_->setRange(0, 0);
    busy_->hide();
    busyDelay_ = new QTimer(this);
    busyDelay_->setSingleShot(true);
    // A load that ends within half a second stops this timer in EndLoading, so the bar does not
    // flash up for quick files.
    busyDelay_->setInterval(500);
    connect(busyDelay_, &QTimer::timeout, this, [this] {
        if (!IsLoading()) return;
        busy_->setGeometry(viewport_->width() / 4, viewport_->height() / 2 - 10, viewport_->width() / 2, 20);
        busy_->show();
    });
    cancelLoad_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Enabled only during a load, so that Escape is otherwise left to the rest of the window.
    cancelLoad_->setEnabled(false);
    connect(cancelLoad_, &QShortcut::activated, this, &CPictureWnd::CancelLoading);
}

// Both workers are waited for before the members go, since the scaler may be reading pixels the
// caller frees next. The frames are owned by frames_ but are also Qt children of the viewport;
// deleting them while it still exists takes them off its child list, so they are not deleted
// twice.
CPictureWnd::~CPictureWnd() {
    scaling_.waitForFinished();
    loading_.waitForFinished();
    RemoveAllAois();
}

// A 24- or 32-bit picture is not copied: source_ lies over the caller's memory, which must stay
// valid until another picture is set or the window is destroyed. A null picture empties the
// window, and a failed conversion leaves it empty with the error text shown.
void CPictureWnd::SetPicture(const WinBitmap* picture, int logicalWidth, int logicalHeight) {
    ++generation_;  // a file still decoding no longer counts
    EndLoading();
    loadError_.clear();
    QImage image;
    try {
        // A worker may still be scaling the previous picture, which the caller may free now.
        scaling_.waitForFinished();
        if (picture) image = ImageOver(*picture);
    } catch (const std::exception& e) {
        loadError_ = QString::fromUtf8(e.what());
    }
    ShowImage(std::move(image), logicalWidth, logicalHeight);
}

void CPictureWnd::ShowImage(QImage image, int logicalWidth, int logicalHeight) {
    ++generation_;  // a copy still being scaled is of the old picture
    source_ = std::move(image);
    scaled_ = QImage();
    // Only when both sizes are zero does the picture's own size serve as the logical size.
    logical_ = (logicalWidth == 0 && logicalHeight == 0) ? PictureSize() : Size{logicalWidth, logicalHeight};
    displayed_ = PictureSize();
    // Existing frames outlive a change of picture. They get the new logical size here, and their
    // final rectangle when ZoomToFit reaches RepositionFrames.
    for (auto& frame : frames_)
        frame->SetPictureRectAndLogicalSize(GetPictureRect(), logical_.width, logical_.height);
    ZoomToFit();
    viewport_->update();
}

// Returns at once with the old picture already cleared; the result arrives in PictureLoaded.
void CPictureWnd::LoadPictureFile(const std::wstring& path, int logicalWidth, int logicalHeight) {
    const int generation = ++generation_;
    requestedLogical_ = {logicalWidth, logicalHeight};
    source_ = QImage();
    scaled_ = QImage();
    loadError_.clear();
    viewport_->update();
    const int minWidth = std::max(1, width()), minHeight = std::max(1, height());
    // The lambda captures values and not the window, so the worker touches no widget or member.
    // Errors travel back as text in the result, because an exception leaving the worker would be
    // rethrown by result() on the window's thread.
    loading_.setFuture(QtConcurrent::run([path, minWidth, minHeight]() {
        LoadedPicture loaded;
        try {
            WinBitmap picture;
            const int reduction = LoadImageFileAtLeastFromPath(picture, path, minWidth, minHeight);
            // The size is scaled back to that of the whole file: 1000 pixels decoded at a
            // reduction of 4 count as 4000.
            loaded.fullWidth = picture.Width() * reduction;
            loaded.fullHeight = picture.Height() * reduction;
            loaded.image = ImageOver(picture).copy();  // the decoded picture goes with this thread
        } catch (const std::exception& e) {
            loaded.error = QString::fromUtf8(e.what());
        }
        return loaded;
    }));
    // May be set after the worker has started, because the watcher reports through the event loop
    // and PictureLoaded cannot run before this method returns.
    loadingGeneration_ = generation;
    loadingPath_ = QString::fromStdWString(DisplayPath(path));
    busyDelay_->start();
    cancelLoad_->setEnabled(true);
}

void CPictureWnd::EndLoading() {
    busyDelay_->stop();
    busy_->hide();
    cancelLoad_->setEnabled(false);
}

// The worker is not stopped; it decodes to the end and PictureLoaded then ignores its result. The
// window stays empty, and no pictureLoaded signal is sent for a cancelled load.
void CPictureWnd::CancelLoading() {
    if (!IsLoading()) return;
    ++generation_;  // its result no longer counts
    EndLoading();
    viewport_->update();
}

void CPictureWnd::PictureLoaded() {
    // A cancel, a newer load or a SetPicture has raised generation_ since this load began.
    // Whichever did so already looks after the busy bar and the shortcut.
    if (loadingGeneration_ != generation_) return;
    EndLoading();
    LoadedPicture loaded = loading_.result();
    if (!loaded.error.isEmpty() || loaded.image.isNull()) {
        ShowImage(QImage(), 0, 0);
        // The two-argument form of arg() fills both places in one pass, so a percent sign and
        // digit inside the path are not taken for a placeholder.
        loadError_ =
            QStringLiteral("The file: %1\ncould not be read because:\n%2").arg(loadingPath_, loaded.error);
        viewport_->update();
        emit pictureLoaded(false);
        return;
    }
    // Frames are in the whole picture's units even when it was decoded reduced.
    Size logical = requestedLogical_;
    if (logical.width == 0 && logical.height == 0) logical = {loaded.fullWidth, loaded.fullHeight};
    ShowImage(std::move(loaded.image), logical.width, logical.height);
    emit pictureLoaded(true);
}

// With no picture the displayed size becomes the whole client area, so frames still have a
// rectangle to work in.
void CPictureWnd::ZoomToFit() {
    fit_ = true;
    displayed_ = FitDisplayedSize(FullClientSize(), PictureSize(), mapMode_ == Isotropic);
    scrollX_ = scrollY_ = 0;
    LayOut();
    viewport_->update();
}

// Zooms about the middle of the view. With a view 400 wide, the picture's left edge at -100 and
// 1000 pixels displayed at 2000, the centre is (200 + 100) x 1000 / 2000 = 150; at factor 4 the
// new scroll position is (150 - 50) x 4 = 400, which puts pixel 150 in the middle again.
void CPictureWnd::SetZoom(double factor) {
    const Size picture = PictureSize();
    if (picture.width <= 0 || picture.height <= 0 || factor <= 0) return;
    // The picture point at the centre of the view now.
    const RECT shown = GetPictureRect();
    const double dw = std::max<LONG>(1, shown.right - shown.left),
                 dh = std::max<LONG>(1, shown.bottom - shown.top);
    const double centreX = (viewport_->width() / 2.0 - shown.left) * picture.width / dw;
    const double centreY = (viewport_->height() / 2.0 - shown.top) * picture.height / dh;

    fit_ = false;
    displayed_ = ZoomedDisplayedSize(picture, factor);
    // The bars are decided ahead of LayOut because the new scroll position depends on the page
    // size they leave. LayOut repeats the decision with the same inputs and so agrees.
    const ScrollBars bars =
        DecideScrollBars(FullClientSize(), style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent), displayed_);
    const POINT scroll =
        ScrollKeepingCentre(centreX, centreY, picture, displayed_, bars.pageWidth, bars.pageHeight);
    scrollX_ = bars.horizontal ? scroll.x : 0;
    scrollY_ = bars.vertical ? scroll.y : 0;
    LayOut();
    viewport_->update();
}

// Taken from the width alone, and relative to the pixels held: for a file decoded at a reduction
// of 2, a zoom of 1 shows it at half its full width.
double CPictureWnd::GetZoom() const {
    return source_.width() > 0 ? double(displayed_.width) / source_.width() : 1.0;
}

RECT CPictureWnd::GetPictureRect() const {
    return PictureRect({viewport_->width(), viewport_->height()}, displayed_, scrollX_, scrollY_, centre_);
}

void CPictureWnd::ClientToPicture(POINT& point) const {
    point = picture_mapping::ClientToPicture(GetPictureRect(), PictureSize(), point);
}

void CPictureWnd::PictureToClient(POINT& point) const {
    point = picture_mapping::PictureToClient(GetPictureRect(), PictureSize(), point);
}

void CPictureWnd::LayOut() {
    const Size full = FullClientSize();
    ScrollBars bars{false, false, full.width, full.height};
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!fit_) bars = DecideScrollBars(full, extent, extent, displayed_);
    if (!bars.horizontal) scrollX_ = 0;
    if (!bars.vertical) scrollY_ = 0;
    scrollX_ = ClampScroll(scrollX_, displayed_.width, bars.pageWidth);
    scrollY_ = ClampScroll(scrollY_, displayed_.height, bars.pageHeight);

    // Setting a range or value makes a bar emit valueChanged. Without this flag Scrolled would run
    // halfway through, read one bar's new value with the other's old one, and overwrite the scroll
    // position being applied.
    updatingBars_ = true;
    viewport_->setGeometry(0, 0, bars.pageWidth, bars.pageHeight);
    horizontal_->setGeometry(0, bars.pageHeight, bars.pageWidth, full.height - bars.pageHeight);
    vertical_->setGeometry(bars.pageWidth, 0, full.width - bars.pageWidth, bars.pageHeight);
    horizontal_->setRange(0, ScrollLimit(displayed_.width, bars.pageWidth));
    horizontal_->setPageStep(bars.pageWidth);
    // The value goes in after the range, because a slider clamps a value to the range it has at
    // that moment.
    horizontal_->setValue(scrollX_);
    vertical_->setRange(0, ScrollLimit(displayed_.height, bars.pageHeight));
    vertical_->setPageStep(bars.pageHeight);
    vertical_->setValue(scrollY_);
    horizontal_->setVisible(bars.horizontal);
    vertical_->setVisible(bars.vertical);
    updatingBars_ = false;
    // Comes last because GetPictureRect depends on the viewport size and scroll position settled
    // above.
    RepositionFrames();
}

void CPictureWnd::Scrolled() {
    if (updatingBars_) return;
    // The shift is old minus new: going from 100 to 130 gives -30, which moves the picture left.
    const int dx = scrollX_ - horizontal_->value(), dy = scrollY_ - vertical_->value();
    scrollX_ = horizontal_->value();
    scrollY_ = vertical_->value();
    if (dx == 0 && dy == 0) return;
    viewport_->scroll(dx, dy);  // moves the frames with the picture
    RepositionFrames();
}

void CPictureWnd::RepositionFrames() {
    const RECT shown = GetPictureRect();
    for (auto& frame : frames_) frame->SetPictureRect(shown);
}

// A fitted picture is fitted again; a zoomed one keeps its size, and LayOut clamps its scroll
// position to the new pages.
void CPictureWnd::resizeEvent(QResizeEvent*) {
    if (fit_)
        ZoomToFit();
    else
        LayOut();
}

void CPictureWnd::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar =
        (event->modifiers() & Qt::ShiftModifier) || !vertical_->isVisible() ? horizontal_ : vertical_;
    if (!bar->isVisible()) return;
    // Qt reports 120 per wheel notch. A delta of 240 with three lines per notch lowers the
    // position by 2 x 3 x 10 = 60 pixels.
    const int notches = event->angleDelta().y() / 120;
    bar->setValue(bar->value() - notches * QApplication::wheelScrollLines() * kLineStep);
    event->accept();
}

void CPictureWnd::keyPressEvent(QKeyEvent* event) {
    // The bars' own steps from the keyboard: a line with the arrows, a page with the paging
    // keys, the ends with Home and End.
    QScrollBar* bar = nullptr;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Left:
            bar = horizontal_, action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Right:
            bar = horizontal_, action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_Up:
            bar = vertical_, action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Down:
            bar = vertical_, action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            bar = vertical_, action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            bar = vertical_, action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            bar = vertical_, action = QAbstractSlider::SliderToMinimum;
            break;
        case Qt::Key_End:
            bar = vertical_, action = QAbstractSlider::SliderToMaximum;
            break;
        default:
            break;
    }
    // Keys with no use here, or whose bar is hidden, go to the base class, which lets the parent
    // widget have them.
    if (!bar || !bar->isVisible()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The bar clamps the step to its range and emits valueChanged, so the scrolling itself happens
    // in Scrolled.
    bar->triggerAction(action);
    event->accept();
}

// At most one worker scales at a time. A request made meanwhile is ignored, and the finished
// handler asks again if its result no longer fits.
void CPictureWnd::RequestScaledCopy() {
    const QSize size(displayed_.width, displayed_.height);
    if (source_.isNull() || size.isEmpty() || scaling_.isRunning()) return;
    // A small source is scaled at once, so scaled_ is ready when this returns. The product is
    // taken in 64 bits because large dimensions could overflow an int.
    if (qint64(source_.width()) * source_.height() <= kWorkerScalePixels) {
        scaled_ = Scaled(source_, size);
        return;
    }
    scalingGeneration_ = generation_;
    // The worker gets its own QImage handle but shares the pixels, which is why SetPicture waits
    // for it before letting go of the old picture.
    scaling_.setFuture(QtConcurrent::run(Scaled, source_, size));
}

void CPictureWnd::PaintViewport(QPainter& painter, const QRect& exposed) {
    const RECT shown = GetPictureRect();
    const QRect target(shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
    const Size client{viewport_->width(), viewport_->height()};
    if (!source_.isNull() && !target.isEmpty()) {
        const QRect area = exposed.intersected(target);
        // At full size or above, a scaled copy of the whole picture could be huge, so none is
        // kept.
        if (displayed_.width >= source_.width() && displayed_.height >= source_.height()) {
            // Zoomed in: only the part of the picture under the exposed area is converted
            // and scaled.
            const double sx = double(source_.width()) / target.width(),
                         sy = double(source_.height()) / target.height();
            // With 100 source pixels over 400 on screen, an exposed strip 20 wide starting 50 in
            // maps to 12.5 to 17.5. The covering pixels are 12 to 17, and the fractional offset of
            // 0.5 is passed to drawImage so that strips painted separately line up.
            const QRectF from((area.x() - target.x()) * sx, (area.y() - target.y()) * sy, area.width() * sx,
                              area.height() * sy);
            const QRect covering = from.toAlignedRect().intersected(source_.rect());
            if (!covering.isEmpty()) {
                const QImage part =
                    source_.copy(covering).convertToFormat(QImage::Format_ARGB32_Premultiplied);
                painter.drawImage(QRectF(area), part, from.translated(-covering.topLeft()));
            }
        } else {
            if (scaled_.size() != target.size()) RequestScaledCopy();
            // Tested again because RequestScaledCopy may have filled scaled_ directly for a small
            // picture.
            if (scaled_.size() == target.size())
                painter.drawImage(area.topLeft(), scaled_, area.translated(-target.topLeft()));
            else if (!scaled_.isNull())
                painter.drawImage(target, scaled_);  // the old copy stretched until the new one comes
            else
                painter.fillRect(area, QColor::fromRgb(kGrey));
        }
        // Receivers of painted draw in the pixels of source_: with 200 pixels shown over 100, a
        // point at 50 lands 25 from the picture's left edge. The save and restore keep this
        // transform and any pen they set away from the bands and text below.
        painter.save();
        painter.translate(target.topLeft());
        painter.scale(double(target.width()) / source_.width(), double(target.height()) / source_.height());
        emit painted(painter);
        painter.restore();
    }
    RECT bands[4];
    // Without a picture displayed_ may still be non-empty, so an empty rectangle is passed to have
    // the whole client area painted grey.
    const int n = GreyBands(client, source_.isNull() ? RECT{0, 0, 0, 0} : shown, bands);
    for (int i = 0; i < n; ++i)
        painter.fillRect(QRect(bands[i].left, bands[i].top, bands[i].right - bands[i].left,
                               bands[i].bottom - bands[i].top),
                         QColor::fromRgb(kGrey));
    // Drawn after the bands, which would otherwise cover the text.
    if (source_.isNull() && !loadError_.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(viewport_->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         loadError_);
    }
}

// The returned frame stays owned by frames_ and is valid until RemoveAllAois. Listeners receive
// the frame's index, fixed here as its place in the list; that holds because frames are added at
// the end and removed all together.
CAOIHandles* CPictureWnd::AddAoi(const RECT& aoi) {
    auto frame = std::make_unique<CAOIHandles>(viewport_, nextFrameId_++, GetPictureRect(), logical_.width,
                                               logical_.height);
    CAOIHandles* raw = frame.get();
    const int index = int(frames_.size());
    connect(raw, &CAOIHandles::aoiNotify, this,
            [this, index](int code, const RECT& area) { emit aoiNotify(index, code, area); });
    raw->SetAoiRect(aoi);
    raw->show();
    frames_.push_back(std::move(frame));
    return raw;
}

// Gives null for an index out of range, which lets the setters below ignore a bad index.
CAOIHandles* CPictureWnd::Aoi(int index) const {
    return index >= 0 && index < AoiCount() ? frames_[index].get() : nullptr;
}

// False means either that there is no such frame or that the frame itself returned false.
bool CPictureWnd::SetAoiRect(const RECT& aoi, int index) {
    CAOIHandles* frame = Aoi(index);
    return frame && frame->SetAoiRect(aoi);
}

void CPictureWnd::SetAoiLimits(int left, int top, int right, int bottom, int index) {
    if (CAOIHandles* frame = Aoi(index)) frame->SetLimits(left, top, right, bottom);
}

void CPictureWnd::SetAoiAspect(int numerator, int denominator, int index) {
    if (CAOIHandles* frame = Aoi(index)) frame->SetAspectRatio(numerator, denominator);
}

// Reaches the frames present now; AddAoi does not apply it to later ones.
void CPictureWnd::SetAoiMinSize(int width, int height) {
    for (auto& frame : frames_) frame->SetMinSize(width, height);
}

void CPictureWnd::ShowLastAoi(bool show) {
    if (!frames_.empty()) frames_.back()->setVisible(show);
}

// Deletes the frames, so pointers from AddAoi or Aoi are no longer valid, and the next frame added
// has index 0 again.
void CPictureWnd::RemoveAllAois() {
    frames_.clear();
    viewport_->update();
}
