/*
 * Reads a template into a private document and turns its look into a picture that a widget paints.
 * Load clears the old picture, reads the file and, only after a successful read, has a renderer
 * draw the canvas that ToImage copies. The widget keeps its own QImage and fits it at paint time,
 * so it must be given the picture again after each Load.
 */
#include "app/templates/TemplatePreview.h"

#include <QPainter>

#include "document/TrevoltDoc.h"
#include "showcore/ShowDocumentLink.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "support/Exceptions.h"

namespace {

// Reading a show makes its document the program's current one; the preview's document
// must not stay that.
class KeepCurrentDocument {
  public:
    KeepCurrentDocument() : kept_(FindCurrentDocument()) {}
    ~KeepCurrentDocument() { SetCurrentDocument(kept_); }
    KeepCurrentDocument(const KeepCurrentDocument&) = delete;
    KeepCurrentDocument& operator=(const KeepCurrentDocument&) = delete;

  private:
    ShowDocumentLink* kept_;
};

QImage ToImage(const WinBitmap& canvas) {
    if (canvas.Width() <= 0 || canvas.Height() <= 0 || canvas.BitsPerPixel() != 24) return {};
    // This QImage only points at the canvas's pixels; copy() detaches the result, so it outlives
    // the renderer that Load keeps on its stack.
    return QImage(canvas.Bits(), canvas.Width(), canvas.Height(), canvas.Stride(), QImage::Format_BGR888)
        .copy();
}

}  // namespace

TemplatePreview::TemplatePreview() : document_(std::make_unique<CTrevoltDoc>()) {}

TemplatePreview::~TemplatePreview() = default;

bool TemplatePreview::Load(const std::wstring& path) {
    picture_ = QImage();
    bool loaded = true;
    {
        const KeepCurrentDocument keep;
        document_->ResetContents();
        if (!path.empty() && !document_->LoadTemplate(path, true)) {
            // Drops whatever the failed read left behind, so Description() gives no text from a
            // broken template.
            document_->ResetContents();
            loaded = false;
        }
    }
    if (path.empty() || !loaded) return loaded;
    ShowPreviewRenderer renderer(&document_->GetShowProperties());
    renderer.SetDocument(document_.get());
    renderer.SetSampleChoice(ShowPreviewRenderer::kLandscapeSample);
    try {
        renderer.Render(false);
        picture_ = ToImage(renderer.GetCanvas());
    } catch (const verbose_exception&) {
        picture_ = QImage();  // a look that cannot be drawn leaves the preview empty
    }
    return true;
}

const std::wstring& TemplatePreview::Description() const {
    return document_->GetTemplateInfo().description;
}

CTemplatePreviewWnd::CTemplatePreviewWnd(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTemplatePreviewWnd::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

QRect CTemplatePreviewWnd::PictureRect() const {
    if (picture_.isNull()) return {};
    // A 640x480 picture in a 300x300 window becomes 300x225 and starts at y = (300 - 225) / 2 =
    // 37.
    QSize shown = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void CTemplatePreviewWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect shown = PictureRect();
    // The widget is marked opaque, so Qt does not erase it first; the bands and the picture
    // together must cover the whole window.
    const QRegion grey = QRegion(rect()) - QRegion(shown);
    for (const QRect& band : grey) painter.fillRect(band, QColor(0x80, 0x80, 0x80));
    if (!shown.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shown, picture_);
    }
}
