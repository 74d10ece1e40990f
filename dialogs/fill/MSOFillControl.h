#pragma once
// The fill button of the property pages: a colour picker ("More Colors..." first) whose
// menu adds "Fill Effects..." (the gradient and texture sheet) and, when asked for,
// "Picture...". A solid fill shows as the picker's colour; any other fill is drawn into the
// swatch over the checkerboard, clipped to a rounded rectangle, and kept until the fill or
// the swatch size changes. Fills read from files (pictures, the user's own textures) are
// drawn on a worker thread: the checkerboard shows until they are ready.
//
// Every change of the fill by the user is reported by fillChanged: a colour chosen in the
// palette (the fill becomes solid) and a fill set through a menu item.

#include "content/FillProps.h"
#include "controls/pickers/OfficeColorCustom.h"

class FillPictureCache;

class CMSOFillControl : public COfficeColorCustom {
    Q_OBJECT
  public:
    static constexpr int kFillEffectsCommand = 32888;
    static constexpr int kPictureCommand = 32946;

    explicit CMSOFillControl(bool withPicture, QWidget* parent = nullptr);
    ~CMSOFillControl() override;

    const FillProps& GetFill() const { return fill_; }
    // Takes the fill: a solid one sets the picker's colour, any other is drawn.
    void SetFill(const FillProps& fill);

    // 1 "Fill Effects...": the sheet on the fill (its scale 1); 2 "Picture...": a picture
    // file for a picture fill. Others go to the picker.
    void OnMenuItem(int position) override;

  signals:
    void fillChanged();

  protected:
    void ReportChange() override;
    bool DrawSwatch(QPainter& painter, const QRect& swatch) override;

  private:
    void FillSetByMenu();

    FillProps fill_{kNoColour};
    FillPictureCache* pictures_;
};

// Saving copies the button's fill into `fill`, which keeps its own scale; loading gives
// the button the fill.
void DDX_FillControl(DataExchange& dx, int id, FillProps& fill);
