#pragma once
// A drop-down list whose items show a picture and a text. The pictures are cut from a
// strip (a bitmap resource), imageWidth pixels each, white being transparent; item i shows
// picture i, and items beyond the strip's pictures show their text alone.

#include <string>
#include <vector>

#include <QComboBox>

#include "controls/buttons/ImageList.h"
#include "platform/Win32Types.h"

class CIconComboBox : public QComboBox {
    Q_OBJECT
  public:
    // Without such a resource every item shows its text alone.
    CIconComboBox(UINT bitmapId, int imageWidth, const std::vector<std::wstring>& texts,
                  QWidget* parent = nullptr);
    CIconComboBox(const QImage& strip, int imageWidth, const std::vector<std::wstring>& texts,
                  QWidget* parent = nullptr);

    const CImageList& Images() const { return images_; }

  private:
    CImageList images_;
};
