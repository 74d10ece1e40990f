/*
 * Fills a combo box with texts and matching pictures cut from one strip. The resource constructor
 * only loads the strip and passes it on; a null strip leaves the image list empty, so the items
 * are added without icons.
 */
#include "controls/fields/IconComboBox.h"

#include <QIcon>
#include <QPixmap>

namespace {

// The strip with white (the mask colour) made transparent.
QImage MaskWhite(const QImage& strip) {
    // With this format each pixel is a QRgb with an alpha byte, as the loop needs. The comparison
    // ignores alpha, and 0 is fully transparent.
    QImage image = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xFFFFFF) row[x] = 0;
    }
    return image;
}

}  // namespace

CIconComboBox::CIconComboBox(UINT bitmapId, int imageWidth, const std::vector<std::wstring>& texts,
                             QWidget* parent)
    : CIconComboBox(LoadBitmapImage(bitmapId), imageWidth, texts, parent) {}

CIconComboBox::CIconComboBox(const QImage& strip, int imageWidth, const std::vector<std::wstring>& texts,
                             QWidget* parent)
    : QComboBox(parent) {
    if (!strip.isNull() && images_.Create(imageWidth, strip.height())) {
        images_.Add(MaskWhite(strip));
        // Without this the style's icon size would apply and could shrink larger pictures.
        setIconSize(images_.GetImageSize());
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString text = QString::fromStdWString(texts[i]);
        const QImage image = images_.GetImage(int(i));
        if (image.isNull())
            addItem(text);
        else
            addItem(QIcon(QPixmap::fromImage(image)), text);
    }
}
