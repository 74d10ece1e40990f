#pragma once
// The program's flat image buttons: a tool-bar style and a push-button style background
// under an image-list button, drawn by the desktop's style when the program is themed and
// classically otherwise, and the concrete buttons over the program's shared 24-pixel and
// 16-pixel image lists.

#include <QRect>

#include "controls/buttons/ImageList.h"
#include "controls/buttons/OwnerDrawButton.h"

// DrawFrameControl's button states (DFC_BUTTON).
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr UINT DFCS_CHECKED = 0x0400;
inline constexpr UINT DFCS_HOT = 0x1000;
inline constexpr UINT DFCS_FLAT = 0x4000;

// A classic push-button frame in the given state: pushed or checked sunken (checked on a
// lighter face), flat with a thin border, otherwise raised.
void DrawFrameControlButton(QPainter& painter, const QRect& rect, UINT state);

// The theme state of a tool-bar button: 3 pressed; 6 hot and checked, 2 hot (hovering or
// focused); 5 checked; 1 normal.
int ToolBarButtonThemeState(const ButtonItemState& state, bool hovering, bool checked);
// The classic DrawFrameControl state of a tool-bar button; 0 for an idle unchecked button
// (only the face is filled).
UINT ToolBarButtonClassicState(const ButtonItemState& state, bool hovering, bool checked);
// The theme state of a push button: 4 disabled, 3 pressed, 2 hot, 5 default, 1 normal.
int PushButtonThemeState(const ButtonItemState& state, bool hovering);
UINT PushButtonClassicState(const ButtonItemState& state, bool hovering, bool checked);

class CXPToolBarButton : public CImageListButton {
    Q_OBJECT
  public:
    using CImageListButton::CImageListButton;

  protected:
    void DrawBackground(QPainter& painter, const ButtonItemState& state) const override;
};

class CXPPushButton : public CImageListButton {
    Q_OBJECT
  public:
    using CImageListButton::CImageListButton;

  protected:
    void DrawBackground(QPainter& painter, const ButtonItemState& state) const override;
};

// The program's shared image lists of one size: normal, hot and disabled. Filled once at
// start-up (BuildButtonImageLists); they outlive every button.
struct ButtonImageListSet {
    CImageList lists[3];
    bool Build(const QImage& strip, int imageWidth) {
        return BuildButtonImageLists(lists[0], lists[1], lists[2], strip, imageWidth);
    }
};
ButtonImageListSet& ToolbarImageLists24();
ButtonImageListSet& ToolbarImageLists16();
// Fills both shared sets from the program's strips (PNG 497 of 24-pixel images, PNG 494 of
// 16-pixel ones); false when a strip is missing or unreadable (its buttons stay empty).
bool LoadToolbarImageLists();

class TBButton24 : public CXPToolBarButton {
    Q_OBJECT
  public:
    explicit TBButton24(int imageIndex, QWidget* parent = nullptr);
};

class TBButton16 : public CXPToolBarButton {
    Q_OBJECT
  public:
    explicit TBButton16(int imageIndex, QWidget* parent = nullptr);
};

class PushButton24 : public CXPPushButton {
    Q_OBJECT
  public:
    explicit PushButton24(int imageIndex, QWidget* parent = nullptr);
};
