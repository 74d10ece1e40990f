#pragma once
// A slide showing a picture file of a chosen size, and a host with the duration page's
// placeholder the camera editors take.

#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/dialogs/DialogControls.h"
#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"

struct CameraFixture {
    QTemporaryDir dir;
    SlideRecord slide;
    QWidget host;

    explicit CameraFixture(int width = 400, int height = 300, QColor colour = QColor(40, 90, 200)) {
        RegisterSlidePictureReaders();
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
        slide.picture.path = path.toStdWString();
        slide.picture.width = width;
        slide.picture.height = height;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(AddPlaceholder(&host, 1111));
        host.resize(900, 560);
        host.show();
    }
};
