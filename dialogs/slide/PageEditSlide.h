#pragma once
// The "Edit" page of the slide properties sheet: the slide's picture cropped (by frame or by
// margins, typed or dragged on the picture), turned by quarter turns, adjusted in
// brightness, contrast and saturation, listed in the index or not, or replaced by another
// picture file; with the picture's size and camera data. Only the slide's picture record
// changes, never the file.
//
// The picture is decoded on a worker thread, at most 768 x 768 pixels; the picture controls
// stay disabled until it is shown. Crop and margins are pixels of the picture as shown (its
// width and height exchange with each quarter turn); the record keeps the crop in pixels
// of the unturned picture.

#include <functional>
#include <memory>

#include <QFutureWatcher>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "dialogs/slide/CropMargins.h"
#include "dialogs/slide/PageSlideProperties.h"
#include "document/SlidePicture.h"

class BusyOverlay;
class CBuddySlider;
class CLayeredAoiWnd;
class CPictureWnd;
class QLabel;
class QLineEdit;
class QTimer;

// What "apply to all" takes from this page to the other slides.
struct EditApplyOptions {
    bool margins = false;
    bool adjustments = false;
    bool rotation = false;
    bool includeInIndex = false;
};

class CPageEditSlide : public CPageSlideProperties {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 200;
    static constexpr int kLargestShown = 768;  // pixels a side of the displayed picture
    static constexpr int kRetypeDelayMs = 600;
    enum ControlIds : int {
        kTopId = 1001,
        kNameId = 1003,
        kBottomId = 1004,
        kLeftId = 1005,
        kIncludeInIndexId = 1006,
        kRotateLeftId = 1016,
        kRotateRightId = 1017,
        kFrameId = 1024,
        kMarginsId = 1025,
        kResetId = 1029,
        kOpenPictureId = 1030,
        kStoreId = 1034,
        kRightId = 1055,
        kPictureId = 1061,
        kBrightnessId = 1068,
        kContrastId = 1069,
        kSaturationId = 1070,
        kFileId = 1134,
        kFileLabelId = 1144,
        kContrastTextId = 1198,
        kBrightnessTextId = 1199,
        kSaturationTextId = 1200,
        kSizeTextId = 1201,
        kDateTextId = 1202,
        kExposureTextId = 1203,
        kFocalLengthTextId = 1204,
        kCropEditorId = 99,
    };
    enum CropMode { kFrameMode = 0, kMarginsMode = 1 };

    static const std::wstring kCropMessage;

    explicit CPageEditSlide(slidesheet::SlideSheetServices* sheet);
    ~CPageEditSlide() override;

    bool SaveToSlide(SlideRecord& target, bool current) override;
    void LoadFromSlide() override;
    bool ConfirmApplyToAll() override;

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;
    void OnCancel() override;

    // The options dialog asked before an apply to several slides: edits the options, false
    // when cancelled. Without one the options stay as they are.
    void SetApplyOptionsDialog(std::function<bool(EditApplyOptions&)> dialog) { askOptions_ = std::move(dialog); }
    EditApplyOptions& ApplyOptions() { return options_; }

    // The commands of the buttons.
    void RotateLeft() { Rotate(false); }
    void RotateRight() { Rotate(true); }
    void ResetMargins();
    // Takes the picture file in place of the slide's (the open-picture button asks for it).
    void UsePictureFile(const std::wstring& path);

    const SlidePicture& Picture() const { return picture_; }
    RECT Crop() const { return crop_; }  // as shown
    RECT Margins() const { return margins_; }
    ShownSize Shown() const { return shown_; }
    int Mode() const { return mode_; }
    // From the start of a decode until its picture (or its failure) is shown.
    bool IsDecoding() const { return decodePending_; }
    CPictureWnd& View() { return *view_; }
    CLayeredAoiWnd* CropEditor() { return cropEditor_; }
    const WinBitmap& DisplayedPicture() const { return displayed_; }

  signals:
    // The picture was decoded and shown, or could not be.
    void pictureShown(bool ok);

  protected:
    void DoDataExchange(DataExchange& dx) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Decoded {
        std::shared_ptr<WinBitmap> picture;  // unturned, fitted in 768 x 768
        int width = 0;                       // the file's pixels
        int height = 0;
        CameraInfo camera;
        std::wstring error;
    };
    enum class DecodeFor { kLoad, kOpen };

    void BuildControls();
    void Decode(const std::wstring& path, DecodeFor purpose);
    void DecodeArrived();
    void LoadFailed();
    void OpenFailed(const std::wstring& path, const std::wstring& reason);
    void ShowFill(ShownSize size);
    void Rotate(bool right);
    void MakeDisplayed();
    void RefreshView();
    void PlaceCropEditor();
    void CropDragged(const RECT& edges);
    void EnablePictureControls(bool enable);
    void ShowFileOrName();
    void ShowInfo();
    bool ReadControls() { return UpdateData(true); }
    void FillControls();
    void ChooseOtherPicture();
    void SliderMoved(CBuddySlider* slider);

    SlidePicture picture_;
    int loadedRotation_ = 0;
    ShownSize unturned_;
    ShownSize shown_;
    RECT margins_{};
    RECT crop_{};
    int mode_ = kMarginsMode;
    // The picture could not be decoded: its crop is kept as it was.
    bool failed_ = false;
    // Controls being filled: their change signals are the page's own doing.
    bool filling_ = false;
    bool decodePending_ = false;
    EditApplyOptions options_;
    std::function<bool(EditApplyOptions&)> askOptions_;

    WinBitmap source_;     // unturned, as decoded
    WinBitmap displayed_;  // turned as shown
    WinBitmap adjusted_;   // what the view shows
    QFutureWatcher<Decoded> decoding_;
    DecodeFor decodingFor_ = DecodeFor::kLoad;
    std::wstring decodingPath_;
    int generation_ = 0;
    int decodingGeneration_ = 0;

    CPictureWnd* view_ = nullptr;
    CLayeredAoiWnd* cropEditor_ = nullptr;
    CBuddySlider* sliders_[3] = {};
    QLabel* fileName_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* info_[4] = {};
    QTimer* retype_ = nullptr;
    BusyOverlay* busy_ = nullptr;
};
