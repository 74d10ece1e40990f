/*
 * Assembles the wizard's pages and holds the state they share: a working definition and a copy of
 * the "don't show" choice. The pages edit these copies, and the caller's list and flag are written
 * in Skip() and StoreResult(), so cancelling leaves both as they were.
 */
#include "publish/dialogs/WebsiteWizard.h"

#include "publish/dialogs/WebsiteWizardPages.h"
#include "publish/dialogs/WebsiteWizardPictures.h"
#include "publish/dialogs/WebsiteListEdit.h"

CWebsiteWizard::CWebsiteWizard(WebsiteList& list, bool& dontShowWizard, bool editing, QWidget* parent)
    : CWizard(L"Define Web Site", parent),
      list_(list),
      programDontShow_(dontShowWizard),
      dontShow_(dontShowWizard),
      editing_(editing) {
    // The order is part of the flow: a page that returns 0 from OnWizardNext leads to the one
    // added after it.
    AddPage(new CDlgWebsiteWiz0(*this));
    AddPage(new CDlgWebsiteWiz1(*this));
    AddPage(new CDlgWebsiteWiz2(*this));
    AddPage(new CDlgWebsiteWiz3(*this));
    AddPage(new CDlgWebsiteWiz4(*this));
    AddPage(new CDlgWebsiteWiz5(*this));
    AddPage(new CDlgWebsiteWiz6(*this));
    AddPage(new CDlgWebsiteWiz7(*this));
    AddPage(new CDlgWebsiteWiz10(*this));
    AddPage(new CDlgWebsiteWizComplete(*this));
    const QImage badge = WebsiteWizardBadge(editing);
    SetBitmaps(WebsiteWizardHeader(badge), WebsiteWizardSide(badge));
}

void CWebsiteWizard::Skip() {
    programDontShow_ = dontShow_;
    EndDialog(kSkipResult);
}

void CWebsiteWizard::StoreResult() {
    programDontShow_ = dontShow_;
    StoreWebsiteDefinition(list_, working_, openingName_, editing_);
}
