#pragma once
// The "Transition" page of the slide properties sheet: the transition into the slide, its
// speed, its own options, and a live preview: a small movie from the previous slide's
// picture into this one, built on a worker thread after every change and played in the
// page. A preview that cannot be built says why; the page stays usable.

#include <memory>
#include <string>

#include <QFutureWatcher>

#include "content/SlideTransition.h"
#include "dialogs/slide/PageSlideProperties.h"
#include "dialogs/slide/TransitionPreview.h"

class BusyOverlay;
class CDlgTransition;
class CSubDlgDuration;
class QComboBox;
class QLabel;
namespace swfplayer {
class PlayerWidget;
}

class CPageTransitionProperties : public CPageSlideProperties {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 156;
    static constexpr int kDefaultTip = 154;
    static constexpr int kPreviewSide = 200;  // pixels
    enum ControlIds : int {
        kTransitionId = 1002,
        kPreviewId = 1018,
        kOptionsPlaceId = 1037,
        kPreviewFrameId = 1038,
        kSpeedId = 1075,
    };
    // The preview pictures of the master slide: the program's JPEG pictures.
    static constexpr int kMasterFromPicture = 431;
    static constexpr int kMasterToPicture = 430;

    explicit CPageTransitionProperties(slidesheet::SlideSheetServices* sheet);
    ~CPageTransitionProperties() override;

    bool SaveToSlide(SlideRecord& target, bool current) override;
    void LoadFromSlide() override;
    bool OnSetActive() override;
    void OnOK() override;
    void OnCancel() override;

    // The transition chosen by its index in the list, as choosing it in the list does.
    void ChooseTransition(int index);
    // The speed from the duration panel (seconds).
    void SetSeconds(double seconds);

    const SlideTransition& Transition() const { return *transition_; }
    double Seconds() const { return seconds_; }
    // A preview is being built, or waits to be.
    bool IsBuilding() const { return building_; }
    // The movie the preview plays; empty before the first one.
    const std::wstring& PreviewPath() const { return previewPath_; }
    // Why the last preview could not be built; empty when it was.
    const std::wstring& PreviewError() const { return previewError_; }
    bool PreviewHasFrom() const { return source_.hasFrom; }
    swfplayer::PlayerWidget& Preview() { return *preview_; }

  signals:
    // A preview was built and is playing (or could not be built).
    void previewShown(bool ok);

  protected:
    void DoDataExchange(DataExchange& dx) override;

  private:
    void UpdateTransition();
    // The options page of the page's transition in the options place; a page made for
    // another transition goes first.
    void ShowOptions();
    void DestroyOptions();
    void RebuildPreview();
    void PreviewBuilt();
    void DeletePreview();

    std::unique_ptr<SlideTransition> transition_;
    int index_ = 0;
    double seconds_ = 1.0;
    TransitionPreviewSource source_;
    std::wstring previewPath_;
    std::wstring buildingPath_;
    std::wstring previewError_;
    bool building_ = false;
    bool rebuildWaiting_ = false;

    QComboBox* combo_;
    CSubDlgDuration* speed_;
    swfplayer::PlayerWidget* preview_;
    QLabel* previewMessage_;
    QWidget* optionsPlace_;      // hidden; the options page takes its place
    CDlgTransition* options_ = nullptr;  // edits *transition_; null for kinds without options
    BusyOverlay* busy_;
    QFutureWatcher<std::wstring> watcher_;
};
