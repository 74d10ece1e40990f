#pragma once
// The logo panel: a dialog base that paints the maker's artwork along its top and left
// edges at any size: the corner picture (GIF 200) fixed at the top left, the top band
// tiled with GIF 202 to the right edge, the left column tiled with GIF 205 down to the
// bottom corner picture (GIF 204), fixed at the bottom left. The rest is the dialog's own
// background. A control with the title id gets the title font ("Arial", 20 pixels, weight
// 600) and sits on the top band in white.
//
// Derived dialogs add their controls to Content(), whose margins keep them clear of the
// bands, and the title control to TitleRow().

#include <QImage>

#include "controls/dialogs/TipDialog.h"

class QHBoxLayout;

class CDlgQuorvaneLogo : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTitleId = 1074;
    static constexpr int kCornerPicture = 200;
    static constexpr int kTopTile = 202;
    static constexpr int kBottomCornerPicture = 204;
    static constexpr int kLeftTile = 205;

    CDlgQuorvaneLogo(int templateId, QWidget* parent);

    // The four pictures (null images when the program lacks them).
    const QImage& Corner() const { return corner_; }
    const QImage& TopTile() const { return topTile_; }
    const QImage& BottomCorner() const { return bottomCorner_; }
    const QImage& LeftTile() const { return leftTile_; }

  protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* e) override;

    // The row beside the corner picture, on the top band.
    QHBoxLayout* TitleRow() const { return titleRow_; }
    // Where the dialog's controls go, right of the left column and below the top band.
    QVBoxLayout* Content() const { return content_; }

  private:
    QImage corner_, topTile_, bottomCorner_, leftTile_;
    QHBoxLayout* titleRow_;
    QVBoxLayout* content_;
};

// One of the program's GIF pictures through the picture object, as the program reads GIFs;
// a null image when it is missing or unreadable.
QImage LoadGifPicture(unsigned id);
