#pragma once
// Sculpted buttons: owner-drawn buttons whose face is rendered from a surface shape under a
// fixed light (SculptShape.h) whenever their size changes. CSculptButton draws a caption
// image (made from its text, icon or bitmap) over the face; CSculptButton2 is an image-list
// button whose background is the face. Pushed buttons are framed sunken and drawn one pixel
// lower right; flat buttons get no frame.

#include <memory>

#include <QAbstractButton>
#include <QImage>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "controls/buttons/ImageList.h"
#include "controls/buttons/OwnerDrawButton.h"
#include "controls/buttons/SculptShape.h"

// The 3-D frame of a sculpted button over (0, 0, size): pushed, dark shadow top-left and
// highlight bottom-right; raised, the reverse.
void DrawSculptFrame(QPainter& painter, QSize size, bool pushed);

class CSculptButton : public QAbstractButton {
    Q_OBJECT
  public:
    CSculptButton(std::unique_ptr<CSculptButtonShape> shape, QWidget* parent = nullptr);
    ~CSculptButton() override;

    // Takes over an existing button (see COwnerDrawButton::Attach): its place, text or
    // icon become this button's caption. Returns true.
    bool ReplaceButton(QAbstractButton* existing);

    // A bitmap as the caption (0xC0C0C0 pixels are transparent); a null image goes back to
    // the text or icon.
    void SetBitmap(const QImage& bitmap);
    // Caption placement inside the face (Qt::AlignLeft/Right/Top/Bottom; 3 pixels from the
    // edge), centred by default.
    void SetCaptionAlignment(Qt::Alignment alignment);
    void SetFlat(bool flat);
    bool IsFlat() const { return flat_; }
    void SetLighting(const SculptLighting& lighting);

    // The face for the current size (rendered now when the size changed).
    const WinBitmap& Face() const {
        RenderFace();
        return face_;
    }
    int FaceRenders() const { return faceRenders_; }
    // The three caption images (normal, pushed, disabled), 32-bit with alpha, for the
    // current caption.
    const CImageList& CaptionImages() const;
    // The button as it paints now.
    QImage Render() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void RenderFace() const;
    void MakeCaptionImages() const;

    std::unique_ptr<CSculptButtonShape> shape_;
    SculptLighting lighting_;
    mutable QSize faceSize_;
    mutable WinBitmap face_;
    mutable int faceRenders_ = 0;
    QImage bitmap_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    bool flat_ = false;
    // The caption images and what they were made from.
    mutable CImageList caption_;
    mutable QString captionText_;
    mutable qint64 captionIcon_ = -1;
    mutable qint64 captionBitmap_ = -1;
    mutable QFont captionFont_;
    mutable bool captionMade_ = false;
};

// A sculpted button on a cylinder (horizontal: curved from top to bottom).
class CCylinderButton : public CSculptButton {
    Q_OBJECT
  public:
    explicit CCylinderButton(bool horizontal = true, QWidget* parent = nullptr);
};

class CSculptButton2 : public CImageListButton {
    Q_OBJECT
  public:
    CSculptButton2(std::unique_ptr<CSculptButtonShape> shape, const SculptLighting& lighting, int imageIndex,
                   const CImageList* normal, const CImageList* hot, const CImageList* disabled,
                   QWidget* parent = nullptr);

    void SetFlat(bool flat);
    bool IsFlat() const { return flat_; }
    // The face for the current size (rendered now when the size changed).
    const WinBitmap& Face() const {
        RenderFace();
        return face_;
    }
    int FaceRenders() const { return faceRenders_; }
    // Takes over an existing button (COwnerDrawButton::Attach) and renders the face for
    // its size.
    void Attach(QAbstractButton* existing);

  protected:
    void DrawBackground(QPainter& painter, const ButtonItemState& state) const override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void RenderFace() const;

    std::unique_ptr<CSculptButtonShape> shape_;
    SculptLighting lighting_;
    mutable QSize faceSize_;
    mutable WinBitmap face_;
    mutable int faceRenders_ = 0;
    bool flat_ = false;
};

// An image-list button on a horizontal cylinder.
class CCylinderButton2 : public CSculptButton2 {
    Q_OBJECT
  public:
    CCylinderButton2(const SculptLighting& lighting, int imageIndex, const CImageList* normal,
                     const CImageList* hot, const CImageList* disabled, QWidget* parent = nullptr);
};

// The face picture as a QImage (a copy), for drawing.
QImage FaceImage(const WinBitmap& face);
