#pragma once
// "Publish Video": the format (Windows Media or AVI), "TV Safe", a Windows Media profile
// (profile files of the profiles folder first, then the system profiles) or an AVI
// compressor with its frame size and rate. The choices are kept under "VideoOptions" of
// the program's settings key. OK fills the caller's profile or AVI settings; when this
// computer lacks what the chosen format needs, OK names the Debian packages to install
// and the dialog stays open.

#include <memory>
#include <string>
#include <vector>

#include "controls/dialogs/TipDialog.h"
#include "publish/video/VideoOptions.h"

class CDlgPublishVideo : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 460;
    static constexpr int kWindowsMediaId = 1009;  // first of the format radios
    static constexpr int kAviId = 1010;
    static constexpr int kTvSafeId = 1006;
    static constexpr int kProfileId = 1002;
    static constexpr int kLoadId = 1016;
    static constexpr int kRemoveId = 1017;
    static constexpr int kEditorId = 1029;
    static constexpr int kDescriptionId = 1216;
    static constexpr int kVideoTextId = 1121;
    static constexpr int kAudioTextId = 1120;
    static constexpr int kCompressorId = 1012;
    static constexpr int kConfigureId = 1030;
    static constexpr int kFrameSizeId = 1042;
    static constexpr int kFrameRateId = 1069;

    // programKey: the key below which "VideoOptions" lives; profilesFolder: the per-user
    // folder of profile files (empty: none).
    CDlgPublishVideo(WMProfile& profile, AviSettings& avi, std::wstring programKey, std::wstring profilesFolder,
                     QWidget* parent = nullptr);
    ~CDlgPublishVideo() override;

    // Read after OK.
    int format = 0;  // 0 Windows Media, 1 AVI
    bool titleSafe = false;

    const std::vector<WMProfileDescription>& Profiles() const { return profiles_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void BuildControls();
    void UpdateEnabled();
    void ShowDescriptions();
    void FillProfileCombo(const std::wstring& wanted);
    void FillFrameSizes();
    void OnLoadProfile();
    void OnRemoveProfile();
    AviCodecInfo& Compressor() const;

    WMProfile& profile_;
    AviSettings& avi_;
    std::wstring programKey_;
    std::wstring profilesFolder_;
    std::unique_ptr<WMProfileManager> manager_;
    std::vector<WMProfileDescription> profiles_;
    int profileIndex_ = -1;
    int compressorIndex_ = 0;
    int sizeIndex_ = 0;
    std::wstring frameRate_ = L"30";
    std::wstring description_;
    std::wstring videoText_;
    std::wstring audioText_;
    bool initializing_ = false;
};

// The dialog over the stored options; true on OK, the choice in `format`, `titleSafe` and
// the profile or AVI settings.
struct VideoChoice {
    int format = 0;
    bool titleSafe = false;
    WMProfile profile;
    AviSettings avi;
};
bool RunPublishVideoDialog(QWidget* owner, const std::wstring& profilesFolder, VideoChoice& choice);
