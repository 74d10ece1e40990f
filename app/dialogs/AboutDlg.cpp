/*
 * Builds the About box in two steps. The constructor lays out labels under control ids, several of
 * them with empty text, and OnInitDialog later finds those labels by id, fills them in and
 * enlarges the box if the wrapped text needs it. The website link is an ordinary label: an event
 * filter turns clicks and keys on it into opening the browser. The Diagnostics button goes through
 * a replaceable function, which starts out as the picture cache report built from the live state
 * and the statistics in the registry.
 */
#include "app/dialogs/AboutDlg.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/BuildNumber.h"
#include "app/ProgramState.h"
#include "controls/dialogs/DialogButtons.h"
#include "app/dialogs/DlgTableReport.h"
#include "controls/ControlId.h"
#include "controls/Profile.h"
#include "controls/StringTable.h"
#include "controls/dialogs/DialogControls.h"
#include "moviebuilder/render/BitmapCacheStatistics.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Format.h"
#include "support/RegKey.h"
#include "support/SystemInfo.h"

// The maker's own address is not settled; a reserved name opens nothing of anyone else's.
const char* const kMakerWebSite = "https://www.quorvane.example/";

namespace {

QFont ArialFont(int pixelHeight, int weight) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Plain text format keeps Qt from guessing that a text is rich text and interpreting characters
// such as "<" in it. Word wrap is on by default here; the one-line labels switch it off
// afterwards.
QLabel* AddText(QWidget* parent, int id, const std::wstring& text, const QFont& font) {
    QLabel* label = AddLabel(parent, id, text);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

std::wstring AboutVersionLine(unsigned build) {
    return FormatString(L"Version 2.0 (Build: %d)", int(build));
}

std::wstring AboutLibraryNotice() {
    std::wstring system = theSystemInfo.GetWindowsName();
    const std::wstring cpu = theSystemInfo.GetCPUDescription();
    // The separator appears only between two known parts: "A" and "B" give "A; B", while either
    // one alone stands without it. If both are empty, the "Running on" line is left out.
    if (!cpu.empty()) system += (system.empty() ? L"" : L"; ") + cpu;
    std::wstring notice = FormatString(L"Flash is a trademark of Adobe Systems Incorporated.\n"
                                       L"Built with Qt %s, zlib %s, FFmpeg, LAME, HarfBuzz and ICU.",
                                       FormatDllVersion(theSystemInfo.qtVersion).c_str(),
                                       FormatDllVersion(theSystemInfo.zlibVersion).c_str());
    if (!system.empty()) notice += L"\nRunning on " + system + L".";
    return notice;
}

void ShowBitmapCacheDiagnostics(QWidget* parent) {
    // Declared outside the try block and assigned only after a complete read, so an exception from
    // opening or reading leaves the defaults in place.
    BitmapCacheStatistics stored;
    try {
        RegKey statistics;
        statistics.Open(HKEY_CURRENT_USER, GetProgramRegistryKey() + L"\\" + kStatisticsKey);
        stored = ReadBitmapCacheStatistics(statistics);
    } catch (const std::exception&) {
        // Nothing stored yet: the report shows the defaults.
    }
    const BitmapCacheReport report = BitmapCacheReportTexts(GetBitmapCacheState(), stored);
    CDlgTableReport dialog(report.labels, report.values, parent);
    dialog.DoModal();
}

CAboutDlg::CAboutDlg(QWidget* parent) : CDlgQuorvaneLogo(kTemplateId, parent), diagnostics(ShowBitmapCacheDiagnostics) {
    setWindowTitle(QStringLiteral("About ") + QGuiApplication::applicationDisplayName());
    TitleRow()->addWidget(AddLabel(this, kTitleId, L""));

    Content()->addWidget(AddText(this, kVersionId, L"", ArialFont(14, 600)));
    Content()->addWidget(AddText(this, kNoticeId, L"", ArialFont(9, 400)));
    Content()->addSpacing(8);

    const QFont small = ArialFont(11, 400);
    QLabel* link = AddText(this, kLinkId, L"Visit the Quorvane website.", small);
    link->setWordWrap(false);
    link->setCursor(Qt::PointingHandCursor);
    // A label takes no keyboard focus by default; without this, Tab could not reach the link and
    // the key handling in eventFilter would never run.
    link->setFocusPolicy(Qt::StrongFocus);
    QPalette linkPalette = link->palette();
    // The label draws its text in the WindowText colour, so the palette's link colour is copied
    // into that role.
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    link->setPalette(linkPalette);
    link->installEventFilter(this);
    Content()->addWidget(link);

    auto* moreInfo = new QHBoxLayout;
    QLabel* address = AddText(this, kAddressId, QString::fromLatin1(kMakerWebSite).toStdWString(), small);
    address->setWordWrap(false);
    QLabel* forMore = AddText(this, kMoreInfoId, L"For more information: ", small);
    forMore->setWordWrap(false);
    moreInfo->addWidget(forMore);
    moreInfo->addWidget(address, 1);
    Content()->addLayout(moreInfo);
    Content()->addWidget(
        AddText(this, kOwnershipId, L"Trevolt and Halvex are trademarks of Quorvane. All rights reserved.", small));
    Content()->addWidget(AddText(this, kBrandId, L"", small));
    Content()->addStretch(1);

    QDialogButtonBox* buttons = ::AddOkCancelButtons(this, false);
    QPushButton* diagnosticsButton = AddButton(this, kDiagnosticsId, L"Diagnostics");
    buttons->addButton(diagnosticsButton, QDialogButtonBox::ActionRole);
    // The function is looked up at each click, so one assigned after construction takes effect,
    // and an empty one makes the button do nothing.
    connect(diagnosticsButton, &QPushButton::clicked, this, [this] {
        if (diagnostics) diagnostics(this);
    });
    Content()->addWidget(buttons);
    resize(440, 320);
}

void CAboutDlg::OnInitDialog() {
    CDlgQuorvaneLogo::OnInitDialog();
    Item(kVersionId)->setText(QString::fromStdWString(AboutVersionLine(GetProgramBuild())));
    Item(kNoticeId)->setText(QString::fromStdWString(LoadResourceString(kLegalNoticeString)));
    Item(kBrandId)->setText(QString::fromStdWString(AboutLibraryNotice()));
    Item(kTitleId)->setText(QGuiApplication::applicationDisplayName());
    // The wrapped notices got their texts only now: grow to show them whole.
    layout()->activate();
    // The box only ever grows here: at height 320, a needed height of 380 enlarges it to 380,
    // while 300 leaves it alone.
    const int needed = heightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

// Gives null when the id is unknown or belongs to something other than a label, such as the
// Diagnostics button. OnInitDialog uses the result unchecked, so the ids it passes must match
// labels made in the constructor.
QLabel* CAboutDlg::Item(int id) const {
    return qobject_cast<QLabel*>(GetDlgItem(this, id));
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Item(kLinkId)) {
        bool activate = false;
        if (e->type() == QEvent::MouseButtonRelease)
            activate = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            activate = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        if (activate) {
            QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerWebSite)));
            // The event ends here. An Enter passed on would travel from the label to the dialog,
            // where it can press the default button and close the box.
            return true;
        }
    }
    return CDlgQuorvaneLogo::eventFilter(watched, e);
}
