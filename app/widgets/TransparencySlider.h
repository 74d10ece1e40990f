#pragma once
// The slider wherever a transparency is set: behind its track it shows a checkerboard
// (the program's bitmap 360) under a black gradient that fades from opaque at the left to
// clear at the right, so the value reads as "how much shows through". The picture spans
// the groove's width and reaches from the top of the slider to the bottom of its handle;
// it is made again whenever the slider's size or style changes. The buddy text and range
// are the buddy slider's.

#include <QRect>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "controls/fields/BuddySlider.h"

class TransparencySlider : public CBuddySlider {
    Q_OBJECT
  public:
    static constexpr UINT kCheckerboardBitmap = 360;

    explicit TransparencySlider(QWidget* parent = nullptr);

    // The picture behind the track (24 bits per pixel; empty when the area is) and where
    // it is drawn, in the slider's pixels.
    const WinBitmap& TrackPicture() const { return track_; }
    QRect TrackArea() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void BuildTrackPicture();

    WinBitmap track_;
};
