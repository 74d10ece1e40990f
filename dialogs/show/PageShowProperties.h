#pragma once
// The "Show" page of the show properties sheet: frame rate, looping, picture compression
// and the example picture of the preview, with the movie size shown read-only. The size
// changes only through "Change...", which rescales the document at once under its own
// undo record and takes the result into the working copy.
//
// The loop-to slide range is checked only when the page is left or the sheet closes with
// OK; the frame rate range (1 to 30) at every save.

#include <functional>

#include "controls/dialogs/TipSheet.h"

class CDlgChangeMovieSize;
class CPictureWnd;
class CTrevoltDoc;
class CUnitsEdit;
class ShowPreviewRenderer;
class ShowProperties;
struct MovieSettings;

class CPageShowProperties : public CTipPage {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 196;
    static constexpr int kWidthId = 1214;
    static constexpr int kHeightId = 1215;
    static constexpr int kPixelsId = 1009;
    static constexpr int kInchesId = 1010;
    static constexpr int kCentimetersId = 1024;
    static constexpr int kFrameRateId = 1001;
    static constexpr int kLoopId = 1007;
    static constexpr int kLoopToId = 1055;
    static constexpr int kCompressionId = 1042;
    static constexpr int kExampleId = 1003;
    static constexpr int kPreviewId = 1131;
    static constexpr int kChangeId = 1016;
    static constexpr int kMaxFrameRate = 30;  // also the loop-to slide's bound

    // Neither is owned; both outlive the page.
    CPageShowProperties(MovieSettings* movie, ShowPreviewRenderer* renderer);
    ~CPageShowProperties() override;

    // Where "Change..." applies a new size: the document and the working copy the movie
    // settings belong to. Without them the button does nothing.
    void SetSizeChangeTarget(CTrevoltDoc* document, ShowProperties* working);
    // Runs the Change Movie Size dialog; IDOK to apply. Tests answer in its place.
    std::function<int(CDlgChangeMovieSize&)> runSizeDialog;

    CPictureWnd* Preview() const { return preview_; }

    void OnInitDialog() override;
    bool OnSetActive() override;

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    // A save for a control's notification: the loop-to range waits for the page's leaving.
    bool SaveRefreshing();
    void EnableControls();
    void ApplyUnit();
    void RenderPreview();
    void OnChangeSize();

    MovieSettings* movie_;
    ShowPreviewRenderer* renderer_;
    CTrevoltDoc* document_ = nullptr;
    ShowProperties* working_ = nullptr;
    CUnitsEdit* width_;
    CUnitsEdit* height_;
    CPictureWnd* preview_;
    bool refreshing_ = false;
};
