#pragma once
// "Change Movie Size": the new movie size, chosen from thirteen presets or typed in the
// shared length unit (0 to 2016 pixels), and what of the show is scaled with it. The
// caller sets the size and flags before running it and reads them after OK.

#include <array>

#include "content/TagObjectList.h"
#include "controls/dialogs/TipDialog.h"

class CUnitsEdit;
class QComboBox;

struct MovieSizePreset {
    const wchar_t* name;
    int width;  // pixels
    int height;
};

// The presets in the order of the combo box, after "Custom" (index 0).
extern const std::array<MovieSizePreset, 13> kMovieSizePresets;
// The first preset (1 to 13) of exactly that size, else 0 (Custom).
int MovieSizePresetIndex(int width, int height);

class CDlgChangeMovieSize : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 451;
    static constexpr int kPresetId = 1002;
    static constexpr int kWidthId = 1214;
    static constexpr int kHeightId = 1215;
    static constexpr int kPixelsId = 1009;
    static constexpr int kInchesId = 1010;
    static constexpr int kCentimetersId = 1024;
    static constexpr int kScaleFrameId = 1034;
    static constexpr int kScaleMarginsId = 1035;
    static constexpr int kScalePositionId = 1041;
    static constexpr int kScaleSizeId = 1042;
    static constexpr int kScaleFontsId = 1007;
    static constexpr int kMaxPixels = 2016;

    explicit CDlgChangeMovieSize(QWidget* parent = nullptr);

    // The size (pixels) and the scaling flags; the defaults are those of the Show page.
    MovieSizeChange change{0, 0, true, true, true, false, true};

    int PresetIndex() const { return preset_; }
    CUnitsEdit* WidthEdit() const { return width_; }
    CUnitsEdit* HeightEdit() const { return height_; }
    QComboBox* PresetCombo() const { return presets_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void OnPresetChosen(int previous);
    void OnUnitClicked();
    void ApplyUnit();

    int preset_ = 0;
    QComboBox* presets_;
    CUnitsEdit* width_;
    CUnitsEdit* height_;
};
