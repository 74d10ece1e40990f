#pragma once
// A slide properties sheet reduced to the services its pages ask for, over a real
// document; it counts the background invalidations and the display times handed on.
// Pages are tested standalone on it.

#include <functional>
#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "dialogs/slide/PageSlideProperties.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/render/SlideBitmap.h"

class FakeSlideSheet : public slidesheet::SlideSheetServices {
  public:
    FakeSlideSheet() { RegisterSlidePictureReaders(); }

    CTrevoltDoc& Document() override { return document; }
    ShowProperties& ShowProps() override { return document.GetShowProperties(); }
    const SlideRecord& LoadedSlide() const override { return loaded; }
    SlideRecord& WorkingSlide() override { return working; }
    bool IsMasterSlide() const override { return master; }
    const SlideRecord* PreviousSlide() const override { return previous.get(); }
    const WinBitmap& BackgroundPicture() override { return background; }
    void SetBackgroundStale() override { ++staleCount; }
    void SetSlideDisplayTime(int milliseconds) override {
        if (displayTime) displayTime(milliseconds);
    }
    void ApplyShowProperties(const TagObjectList&) override {}

    // Shows the slide: the loaded and the working copies both become it.
    void Show(const SlideRecord& slide) {
        loaded = slide;
        working = slide;
    }

    // A picture file: the left half red, the right half blue, so turns show.
    std::wstring MakePicture(int width, int height, const QString& name = QStringLiteral("picture.png")) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        QPainter(&image).fillRect(0, 0, width / 2, height, QColor(255, 0, 0));
        const QString path = dir.filePath(name);
        image.save(path);
        return path.toStdWString();
    }
    SlideRecord SlideOf(const std::wstring& path, int width, int height) {
        SlideRecord slide;
        slide.picture.path = path;
        slide.picture.width = width;
        slide.picture.height = height;
        slide.picture.crop = RECT{0, 0, width, height};
        return slide;
    }

    QTemporaryDir dir;
    CTrevoltDoc document;
    SlideRecord loaded;
    SlideRecord working;
    std::unique_ptr<SlideRecord> previous;
    bool master = false;
    WinBitmap background;
    int staleCount = 0;
    std::function<void(int)> displayTime;
};
