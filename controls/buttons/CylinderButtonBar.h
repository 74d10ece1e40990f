#pragma once
// A row of cylinder buttons made from one strip of images (one button per image), laid out
// across the bar: 50 pixels a button with lit end pieces filling the spare width when there
// is room, the buttons stretched otherwise. A click on button i emits command(ids[i]) when
// the bar has a command list; the buttons' tool tips are the program's strings of those ids.

#include <memory>
#include <vector>

#include <QWidget>

#include "controls/buttons/ImageList.h"
#include "controls/buttons/SculptButton.h"

// Where the bar's pieces go for a client width and a button count (pixels, x and width).
struct CylinderBarLayout {
    bool endPieces = false;
    QRect leftEnd, rightEnd;                   // x and width only; empty without end pieces
    std::vector<std::pair<int, int>> buttons;  // (x, width) per button
};
CylinderBarLayout LayOutCylinderBar(int width, int count);

class CCylinderButtonBar2 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDefaultButtonWidth = 50;
    static constexpr int kDefaultButtonHeight = 30;
    static constexpr int kFirstButtonId = 1024;

    // strip: the button images side by side, each imageWidth wide (see
    // BuildButtonImageLists); commands: one command id per button, or empty for none.
    CCylinderButtonBar2(const QImage& strip, int imageWidth, std::vector<int> commands = {},
                        bool flat = false, QWidget* parent = nullptr);
    // The same from the program's bitmap resource.
    CCylinderButtonBar2(UINT bitmapId, int imageWidth, std::vector<int> commands = {}, bool flat = false,
                        QWidget* parent = nullptr);
    ~CCylinderButtonBar2() override;

    int ButtonCount() const { return int(buttons_.size()); }
    CCylinderButton2* Button(int index) const;
    CCylinderButton2* LeftEnd() const { return leftEnd_; }
    CCylinderButton2* RightEnd() const { return rightEnd_; }
    const std::vector<int>& Commands() const { return commands_; }

    QSize sizeHint() const override;

  signals:
    // A button of the command list was clicked.
    void command(int commandId);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void Build(const QImage& strip, int imageWidth, bool flat);
    void LayOut();

    CImageList lists_[3];
    SculptLighting lighting_;
    std::vector<int> commands_;
    std::vector<CCylinderButton2*> buttons_;  // children
    CCylinderButton2* leftEnd_ = nullptr;
    CCylinderButton2* rightEnd_ = nullptr;
};
