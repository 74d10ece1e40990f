/*
 * Tests the wizard by pressing its real buttons and reading which page is active, which buttons
 * are enabled and what the history holds. Fixture builds five pages whose Next answers leave one
 * out, so the order visited differs from the order added. The wizard is shown without exec(), so
 * each click runs directly in the test and the outcome is read from result(). Showing it matters
 * for the checks too, because isVisible() is false for the children of a hidden window.
 */
#include "controls/wizard/Wizard.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/wizard/WizardPage.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

constexpr int kTitleId = 1238;

// An interior page that goes where `next` says (0: the next page) and refuses to be left
// while its check fails.
class StepPage : public CWizardPageInterior {
  public:
    StepPage(int id, const wchar_t* title, const wchar_t* subtitle, int next = 0)
        : CWizardPageInterior(id, title, subtitle), next_(next) {}
    int OnWizardNext() override { return next_; }
    // Takes the place of the validating save, so `valid` alone decides; the wizard asks it on Next
    // and on Back.
    bool OnKillActive() override { return valid; }
    bool valid = true;

  private:
    int next_;
};

class WelcomePage : public CWizardPageWelcome {
  public:
    WelcomePage() : CWizardPageWelcome(479, kTitleId) {
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QStringLiteral("Welcome to the Wizard."), this);
        // The base class finds the label by this id when it sets the title font.
        SetControlId(title, kTitleId);
        layout->addWidget(title);
    }
};

// Welcome 479, then 471 (skips to 478), 472, 478, completion 480.
struct Fixture {
    Fixture() : wizard(L"Define Web Site") {
        wizard.AddPage(welcome = new WelcomePage);
        wizard.AddPage(location =
                           new StepPage(471, L"Website Location", L"Choose the type of location", 478));
        wizard.AddPage(address = new StepPage(472, L"World Wide Web Address", L"Where users find your show"));
        // The null subtitle lets a test see the header without its second text.
        wizard.AddPage(folder = new StepPage(478, L"Publish Folder", nullptr, 480));
        wizard.AddPage(complete = new CWizardPageComplete(480, kTitleId));
        QImage side(164, 314, QImage::Format_RGB32);
        side.fill(Qt::darkBlue);
        QImage header(49, 49, QImage::Format_RGB32);
        header.fill(Qt::darkGreen);
        wizard.SetBitmaps(header, side);
        // Shown last, because the first show activates the start page and needs the pages in
        // place. The history then holds 479.
        wizard.show();
    }
    int Shown() const { return wizard.GetActivePage()->TemplateId(); }
    // Which buttons a user sees enabled: "B" back, "N" next, "F" finish.
    std::string Buttons() const {
        std::string shown;
        // Back is tested for being enabled only, since SetWizardButtons does not hide it, while
        // Next and Finish take turns in one place.
        if (wizard.BackButton()->isEnabled()) shown += 'B';
        if (wizard.NextButton()->isVisible() && wizard.NextButton()->isEnabled()) shown += 'N';
        if (wizard.FinishButton()->isVisible() && wizard.FinishButton()->isEnabled()) shown += 'F';
        return shown;
    }

    CWizard wizard;
    // The pages belong to the wizard as its child widgets, so these pointers are good for as long
    // as it lives.
    WelcomePage* welcome;
    StepPage* location;
    StepPage* address;
    StepPage* folder;
    CWizardPageComplete* complete;
};

TEST(Wizard, BackFollowsThePagesVisitedNotThePageOrder) {
    Fixture f;
    EXPECT_EQ(f.Shown(), 479);
    EXPECT_EQ(f.Buttons(), "N") << "Next alone on the first page";

    f.wizard.NextButton()->click();
    EXPECT_EQ(f.Shown(), 471);
    EXPECT_EQ(f.Buttons(), "BN");
    f.wizard.NextButton()->click();
    EXPECT_EQ(f.Shown(), 478) << "472 skipped";
    f.wizard.NextButton()->click();
    EXPECT_EQ(f.Shown(), 480);
    EXPECT_EQ(f.Buttons(), "BF") << "Back and Finish on the completion page";
    EXPECT_FALSE(f.wizard.NextButton()->isVisible());
    EXPECT_EQ(f.wizard.History(), (std::vector<int>{479, 471, 478, 480}));

    // Each Back drops two ids and the activation pushes one: 479, 471, 478, 480 shrinks to 479,
    // 471, and showing 478 adds it again.
    f.wizard.BackButton()->click();
    EXPECT_EQ(f.Shown(), 478);
    f.wizard.BackButton()->click();
    EXPECT_EQ(f.Shown(), 471) << "back to the page visited before, not its neighbour 472";
    f.wizard.BackButton()->click();
    EXPECT_EQ(f.Shown(), 479);
    EXPECT_EQ(f.Buttons(), "N");
    EXPECT_EQ(f.wizard.History(), std::vector<int>{479});
    // The single entry is the page being shown, so there is none to go back to and it must not be
    // dropped.
    EXPECT_EQ(f.wizard.PopPage(), -1);
    EXPECT_EQ(f.wizard.History(), std::vector<int>{479});
}

TEST(Wizard, APageThatFailsItsCheckStaysWithItsHistory) {
    Fixture f;
    f.wizard.NextButton()->click();
    f.wizard.NextButton()->click();
    ASSERT_EQ(f.Shown(), 478);
    // A refused Next changes nothing, as the check comes before the activation. A refused Back has
    // already popped 478 and 471, so the expected history shows that the wizard restored it.
    f.folder->valid = false;
    f.wizard.NextButton()->click();
    EXPECT_EQ(f.Shown(), 478);
    f.wizard.BackButton()->click();
    EXPECT_EQ(f.Shown(), 478);
    EXPECT_EQ(f.wizard.History(), (std::vector<int>{479, 471, 478}));
    f.folder->valid = true;
    f.wizard.BackButton()->click();
    EXPECT_EQ(f.Shown(), 471);
}

TEST(Wizard, ExteriorPagesShowTheTitleFontAndSidePictureInteriorPagesTheHeader) {
    Fixture f;
    // The title font is set when a page is initialised, which for the welcome page happened as the
    // fixture showed the wizard.
    QWidget* title = GetDlgItem(f.welcome, kTitleId);
    ASSERT_NE(title, nullptr);
    // family() returns the name that was asked for, not the face that was found, so this holds
    // where no such font is installed.
    EXPECT_EQ(title->font().family(), "Veranda");
    EXPECT_EQ(title->font().pixelSize(), 20);
    EXPECT_EQ(title->font().weight(), QFont::Bold);
    EXPECT_FALSE(title->font().italic());
    EXPECT_FALSE(f.wizard.Header()->isVisible());
    EXPECT_TRUE(f.wizard.SidePicture()->isVisible());
    EXPECT_EQ(f.wizard.SidePicture()->pixmap().size(), QSize(164, 314));

    f.wizard.NextButton()->click();
    EXPECT_TRUE(f.wizard.Header()->isVisible());
    EXPECT_FALSE(f.wizard.SidePicture()->isVisible());
    EXPECT_EQ(f.wizard.HeaderTitle()->text(), "Website Location");
    EXPECT_EQ(f.wizard.HeaderSubtitle()->text(), "Choose the type of location");
    EXPECT_TRUE(f.wizard.HeaderSubtitle()->isVisible());
    f.wizard.NextButton()->click();
    EXPECT_EQ(f.wizard.HeaderTitle()->text(), "Publish Folder");
    EXPECT_FALSE(f.wizard.HeaderSubtitle()->isVisible()) << "a page without subtitle";
}

TEST(Wizard, EndsWithFinishCancelOrAPagesOwnResult) {
    {
        Fixture f;
        // Three presses lead from 479 through 471 and 478 to 480, the completion page, where
        // Finish is visible and takes the click.
        for (int i = 0; i < 3; ++i) f.wizard.NextButton()->click();
        f.wizard.FinishButton()->click();
        EXPECT_EQ(f.wizard.result(), ID_WIZFINISH);
        EXPECT_FALSE(f.wizard.isVisible());
    }
    {
        Fixture f;
        f.wizard.NextButton()->click();
        f.wizard.CancelButton()->click();
        EXPECT_EQ(f.wizard.result(), IDCANCEL);
    }
    {
        Fixture f;
        f.wizard.close();
        EXPECT_EQ(f.wizard.result(), IDCANCEL) << "the close box cancels";
    }
    {
        Fixture f;
        // Goes straight to done(), so the page's number becomes the result and the pages' OnCancel
        // is not called.
        f.wizard.EndDialog(3);
        EXPECT_EQ(f.wizard.result(), 3);
    }
}

}  // namespace
