#pragma once
// The About box on the logo panel: the program's title, "Version 2.0 (Build: n)", the
// legal notice (string 217), a link to the maker's web site (the only text with the hand
// cursor; a click, Enter or Space opens the site in the desktop's browser), the web address,
// the ownership, brand and library notices with the system the program runs on, and
// "Diagnostics", which shows the picture cache's statistics in a table report.

#include <functional>
#include <string>

#include "app/dialogs/DlgQuorvaneLogo.h"

class QLabel;

class CAboutDlg : public CDlgQuorvaneLogo {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 100;
    static constexpr int kVersionId = 1000;
    static constexpr int kNoticeId = 1066;
    static constexpr int kLinkId = 1090;
    static constexpr int kMoreInfoId = 1121;
    static constexpr int kOwnershipId = 1156;
    static constexpr int kBrandId = 1120;
    static constexpr int kAddressId = 1091;
    static constexpr int kDiagnosticsId = 1016;
    static constexpr int kLegalNoticeString = 217;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* Item(int id) const;

    // What "Diagnostics" runs; by default the picture cache's report.
    std::function<void(QWidget* parent)> diagnostics;

  protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// The maker's web site, the About box's link and address.
extern const char* const kMakerWebSite;

// "Version 2.0 (Build: n)".
std::wstring AboutVersionLine(unsigned build);
// The brand and library notices with the versions of the libraries and the system.
std::wstring AboutLibraryNotice();

// The picture cache's statistics (this run and the stored ones under the program's
// "Statistics" key) in a modal table report.
void ShowBitmapCacheDiagnostics(QWidget* parent);
