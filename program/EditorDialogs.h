#pragma once
// The program's dialogs with the property dialogs the shell opens: the application's own
// (`ProgramDialogs`) and those of dialogs/, which the shell cannot depend on.

#include "app/dialogs/ProgramDialogs.h"

class EditorDialogs : public ProgramDialogs {
  public:
    bool HasTransitionOptions(const SlideTransition& transition) const override;
    bool RunTransitionOptions(QWidget* owner, SlideTransition& working, std::optional<QPoint> at) override;
    bool RunShowProperties(QWidget* owner, CTrevoltDoc& document, ShowProperties& working, int page,
                           bool showTips) override;
    // Remembers the sheet's rectangle with the program state.
    void RunSlideProperties(QWidget* owner, CTrevoltDoc& document, int slideIndex, DWORD& page,
                            bool showTips) override;
    bool RunPublishVideo(QWidget* owner, CTrevoltDoc& document, std::wstring& videoFolder,
                         const std::wstring& profilesFolder, BuildObserver& observer) override;
    void RunInstallWindowsMedia(QWidget* owner) override;
    void RunPreviewShow(QWidget* owner, CTrevoltDoc& document, DWORD& clientWidth, DWORD& clientHeight,
                        DWORD fullScreenMonitor) override;
    void PublishSelfPlayingShow(QWidget* owner, CTrevoltDoc& document, std::wstring& publishFolder,
                                BuildObserver& observer) override;
    void PublishScreenSaver(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer) override;
    void PublishAutoPlayCd(QWidget* owner, CTrevoltDoc& document, BuildObserver& observer) override;
    bool PublishWebPage(QWidget* owner, CTrevoltDoc& document, WebsiteList& sites, bool& skipWizard,
                        BuildObserver& build) override;
};

// The runners the controls of dialogs/ take from the program (the fill buttons' sheet).
void PlugInEditorRunners();
