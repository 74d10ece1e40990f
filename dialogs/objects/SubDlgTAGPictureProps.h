#pragma once
// The picture's panel (template 496, "Picture"): its background (over 1212), the border
// width slider (1068, 0 to 100, shown in 1245 as "N pixels"), "Keep original shape" (1006),
// "Drop Shadow" (1041), the file's name (1185), and image buttons to turn the picture a
// quarter left (1016) or right (1017) and to open another picture (1029). Every change of
// its own is category 0.

#include "dialogs/objects/SubDlgTAGProps.h"

class TAGPicture;

class CSubDlgTAGPictureProps : public CSubDlgTAGProps {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 496;
    static constexpr int kBorderId = 1068;
    static constexpr int kBorderValueId = 1245;
    static constexpr int kKeepShapeId = 1006;
    static constexpr int kDropShadowId = 1041;
    static constexpr int kFileNameId = 1185;
    static constexpr int kRotateLeftId = 1016;
    static constexpr int kRotateRightId = 1017;
    static constexpr int kOpenId = 1029;

    CSubDlgTAGPictureProps(const TagPropsContext& context, QWidget* parent);

    // Turns the picture a quarter (the buttons' commands).
    void Rotate(bool clockwise);
    // Takes the picture of that path through the picture information cache (read on a
    // worker thread); a picture that cannot be read is reported in a message box and the
    // object keeps its own, as it does when the wait is stopped. True when the picture was
    // taken.
    bool TakePicture(const std::wstring& path);

  protected:
    void ExchangeObject(DataExchange& dx) override;

  private:
    TAGPicture* Picture() const;
    void OnOpen();
};

// A quarter turn of a picture object in a slide of that pixel size: the thumbnail turned,
// the rotation code stepped (0 to 3, wrapping), the pixel width and height exchanged, and
// the rectangle's width and height exchanged about its centre in slide pixels.
void TurnPictureQuarter(TAGPicture& picture, bool clockwise, SIZE slide);
