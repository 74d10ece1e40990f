#pragma once
// Image lists of button pictures: a row of equally sized images with alpha, drawn blended
// over whatever is below (the stand-in for the class library's image list), and the one
// routine that makes the normal, hot and disabled lists of a button set from one strip.
// Buttons never own their lists: the program keeps them and they outlive every button.

#include <array>
#include <vector>

#include <QImage>
#include <QSize>

#include "platform/Win32Types.h"

class QPainter;
class WinBitmap;

class CImageList {
  public:
    // An empty list of images of that size (pixels); false for a size that is not positive.
    bool Create(int width, int height);
    // Appends the images of a strip: strip width / image width images, cut from the left;
    // the strip must be as high as the images. False (nothing added) otherwise.
    bool Add(const QImage& strip);
    void DeleteImageList();

    bool IsEmpty() const { return size_.isEmpty(); }
    int GetImageCount() const { return int(images_.size()); }
    QSize GetImageSize() const { return size_; }
    // The image (32-bit, straight alpha); a null image for an index out of range.
    QImage GetImage(int index) const;
    // Draws the image with its top-left at (x, y), blended by its alpha; an index out of
    // range draws nothing.
    void Draw(QPainter& painter, int index, int x, int y) const;

  private:
    QSize size_;
    std::vector<QImage> images_;
};

// The hot curve darkens (close to 255 * (v / 255)^1.33), the disabled curve lightens
// strongly; both rise monotonically from 0 to 255.
const std::array<BYTE, 256>& HotCurve();
const std::array<BYTE, 256>& DisabledCurve();

// Fills the three lists from one strip of images imageWidth wide (0: square images, as
// wide as the strip is high). A strip without alpha gets it from its key colour, the
// colour of its lower-left pixel: every pixel of that colour becomes transparent. The
// normal list holds the strip as it is, the hot list every channel through the hot curve,
// the disabled list the grey value (76 R + 150 G + 30 B) >> 8 through the disabled curve.
// On failure the three lists are emptied and false returned.
bool BuildButtonImageLists(CImageList& normal, CImageList& hot, CImageList& disabled, const QImage& strip,
                           int imageWidth);
// The same from the program's bitmap resource; false when there is none or it cannot be read.
bool BuildButtonImageLists(CImageList& normal, CImageList& hot, CImageList& disabled, UINT bitmapId,
                           int imageWidth);

// A copy of a 24- or 32-bit picture as a QImage (24 bits as RGB32, 32 bits as ARGB32 with
// the picture's alpha taken as straight); a null image for other depths.
QImage ToQImage(const WinBitmap& picture);
// The picture of a bitmap resource; a null image when there is none or it is unreadable.
QImage LoadBitmapImage(UINT bitmapId);
