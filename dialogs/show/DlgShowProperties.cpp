#include "dialogs/show/DlgShowProperties.h"

#include <QPushButton>
#include <QTabWidget>

#include "dialogs/show/PageControlProperties.h"
#include "dialogs/show/PageFrameAndMatteProperties.h"
#include "dialogs/show/PageIndexProperties.h"
#include "dialogs/show/PagePreloadProperties.h"
#include "dialogs/show/PageShowProperties.h"
#include "dialogs/show/PageSoundProperties.h"
#include "dialogs/show/PageWebProperties.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "document/TrevoltDoc.h"
#include "document/preview/ShowPreviewRenderer.h"

namespace {

// The pages this sheet holds, in tab order; the constructor adds them in this order.
constexpr CDlgShowProperties::Page kTabs[] = {
    CDlgShowProperties::kShowPage,     CDlgShowProperties::kFrameAndMattePage, CDlgShowProperties::kSoundPage,
    CDlgShowProperties::kControlsPage, CDlgShowProperties::kWebPage,           CDlgShowProperties::kPreloadPage,
    CDlgShowProperties::kIndexPage};

// The tab of a page (-1: the page last shown); the first tab for a page the sheet lacks.
int TabOf(int page) {
    if (page < 0) page = showsheet::SheetMemory().lastPage;
    for (std::size_t tab = 0; tab < std::size(kTabs); ++tab)
        if (kTabs[tab] == page) return int(tab);
    return 0;
}

}  // namespace

CDlgShowProperties::CDlgShowProperties(CTrevoltDoc& document, ShowProperties& working, int startPage,
                                       QWidget* parent, bool showTips)
    : CTipSheet(L"Slide Show Properties", parent, TabOf(startPage), showTips, false),
      document_(document),
      working_(working),
      renderer_(std::make_unique<ShowPreviewRenderer>(&working)) {
    ApplyButton()->hide();
    // The caption's "?" asks for help on what is clicked next.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    renderer_->SetDocument(&document);
    renderer_->SetSampleChoice(showsheet::SheetMemory().examplePicture);

    showPage_ = new CPageShowProperties(&working.movie, renderer_.get());
    showPage_->SetSizeChangeTarget(&document, &working);
    soundPage_ = new CPageSoundProperties(&working.soundTrack);

    // The pages in the order of kTabs.
    AddPage(showPage_);
    AddPage(new CPageFrameAndMatteProperties(&working, renderer_.get()));
    AddPage(soundPage_);
    AddPage(new CPageControlProperties(&working.controlBar, renderer_.get()));
    AddPage(new CPageWebProperties(&working.webLink, &working.userVariables, &document));
    AddPage(new CPagePreloadProperties(&working.preload));
    AddPage(new CPageIndexProperties(&working.frameAndMatte.indexSettings, renderer_.get()));
    Q_ASSERT(GetPageCount() == int(std::size(kTabs)));
}

CDlgShowProperties::~CDlgShowProperties() {
    const int tab = GetActiveIndex();
    showsheet::SheetMemory().lastPage = tab >= 0 && tab < int(std::size(kTabs)) ? kTabs[tab] : kShowPage;
    showsheet::SheetMemory().examplePicture = renderer_->GetSampleChoice();
    // The pages hold pointers into the renderer: they go first, without the tab changes
    // (page leaving and activation) that taking a page away would otherwise run.
    TabControl()->blockSignals(true);
    while (GetPageCount() > 0) delete GetPage(0);
}
