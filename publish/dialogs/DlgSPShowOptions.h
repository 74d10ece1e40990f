#pragma once
// "Self Playing Show Options": full screen, closing at the end, a custom icon and the
// additional files stored with a self-playing show (and with the auto-playing CD's). Edits
// the caller's options on OK only; it starts from the defaults each time it is used.

#include "controls/dialogs/TipDialog.h"
#include "publish/SelfPlaying.h"

class CDlgSPShowOptions : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 347;
    static constexpr int kFullScreenId = 1006;
    static constexpr int kBrowseIconId = 1016;
    static constexpr int kAddFilesId = 1017;
    static constexpr int kRemoveFileId = 1029;
    static constexpr int kCloseAtEndId = 1034;
    static constexpr int kFilesId = 1040;
    static constexpr int kCustomIconId = 1041;
    static constexpr int kIconPathId = 1157;

    explicit CDlgSPShowOptions(SelfPlayingOptions& options, QWidget* parent = nullptr);

    void OnBrowseIcon();
    void OnAddFiles();
    void OnRemoveFile();
    void OnSelChangeFiles();
    void UpdateRemoveButton();

  protected:
    void DoDataExchange(DataExchange& dx) override;
    void OnInitDialog() override;
    void OnOK() override;

  private:
    void Refill();

    SelfPlayingOptions& result_;
    SelfPlayingOptions working_;
};
