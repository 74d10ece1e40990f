// The text box, movie, group, shape and slide-navigation panels: what each sends the page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "controls/buttons/XPButtons.h"
#include "controls/pickers/OfficeColorCustom.h"
#include "dialogs/objects/SubDlgTAGGroupProps.h"
#include "dialogs/objects/SubDlgTAGMovieProps.h"
#include "dialogs/objects/SubDlgTAGSlideNavProps.h"
#include "dialogs/objects/SubDlgTextBoxProps.h"
#include "dialogs/objects/tests/PanelHost.h"
#include "dialogs/subdialogs/FontSubDialog.h"

using Sent = std::vector<std::pair<int, int>>;

namespace {
// One object of each kind.
struct EveryKind {
    TAGTextBox text;
    TAGPicture picture;
    TAGSwfMovie movie;
    TAGShape shape;
    TAGGroup group;
    TAGSlideNav button;
};
}  // namespace

// The factory picks the panel by the object's kind, and a null object gets template 432 with no
// caption instead of a null panel. Every panel must also take over the placeholder's control id,
// because that id is how the place on the page is found whichever panel fills it.
TEST(PropertiesDialog, EachKindGetsItsPanelAndNoneTheEmptyOne) {
    EveryKind o;
    const struct {
        TandGObj* object;
        int templateId;
        const char* caption;
    } cases[] = {
        {&o.text, 428, "Text Box"}, {&o.picture, 496, "Picture"}, {&o.movie, 430, "SWF Movie"},
        {&o.shape, 431, "Shape"},   {&o.group, 433, "Group"},     {&o.button, 438, "Slide Navigation"},
        {nullptr, 432, ""}};
    for (const auto& c : cases) {
        PanelHost host(c.object);
        EXPECT_EQ(host.panel->TemplateId(), c.templateId);
        EXPECT_EQ(host.panel->Caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(host.panel->Object(), c.object);
        EXPECT_EQ(GetControlId(host.panel), CSubDlgTAGProps::kPlaceholderId);
    }
}

// One user action sends one notify, whose value is the category of a single differing property.
// The expected pairs show the categories: 3 for size, 1 for colour, 5 for bold.
TEST(TextBoxProps, TheFirstFontPropertyThatDiffersIsSent) {
    TAGTextBox box;
    PanelHost host(&box);
    auto* panel = static_cast<CSubDlgTextBoxProps*>(host.panel);
    CSubDlgFont* font = panel->FontPanel();

    // The size alone.
    font->SizeBox()->setCurrentText(QStringLiteral("48"));
    // Qt emits activated only for a user's choice, not for setCurrentText, so the test emits it by
    // hand to make the panel compare the fonts.
    emit font->SizeBox()->activated(font->SizeBox()->currentIndex());
    EXPECT_EQ(box.font.size, 48);
    // Colour and size at once: colour comes first.
    font->SizeBox()->setCurrentText(QStringLiteral("12"));
    // Setting the colour by code sends nothing by itself. The difference waits until the size box
    // is activated, so both changes fall into one comparison and only {0, 1} is sent.
    font->ColourPicker()->SetColor(0x0000FF);
    emit font->SizeBox()->activated(font->SizeBox()->currentIndex());
    EXPECT_EQ(box.font.colour, 0x0000FFu);
    // Bold alone.
    qobject_cast<QAbstractButton*>(GetDlgItem(font, CSubDlgFont::kBoldId))->click();
    EXPECT_TRUE(box.font.bold);
    EXPECT_EQ(host.sent, (Sent{{0, 3}, {0, 1}, {0, 5}}));

    // Equal properties give 0. With the shadow alone the result is 7; when the face differs too it
    // is 2, so the face is tested before the shadow.
    FontProps a, b;
    EXPECT_EQ(FontChangeCategory(a, b), 0);
    b.dropShadow = true;
    EXPECT_EQ(FontChangeCategory(a, b), 7);
    b.face = L"Other";
    EXPECT_EQ(FontChangeCategory(a, b), 2);
}

// Width and height are held in twentieths of a pixel, so 550 * 20 must read as 550. With 120
// frames at the context's 12 frames a second the length is 120 / 12 = 10.0 seconds, and the button
// sends it as 10000 milliseconds under notify code 1 rather than 0.
TEST(MovieProps, TheTimeButtonAsksForTheMoviesLength) {
    TAGSwfMovie movie;
    movie.path = L"C:\\movies\\intro.swf";
    movie.frameCount = 120;
    movie.width = 550 * 20;
    movie.height = 400 * 20;
    PanelHost host(&movie, TagPropsContext{12, SIZE{640, 480}});
    EXPECT_EQ(host.Item<QLabel>(CSubDlgTAGMovieProps::kSizeTextId)->text(),
              QStringLiteral("550 x 400 (pixels), 10.0 sec."));
    EXPECT_EQ(host.Item<QLabel>(CSubDlgTAGMovieProps::kFileNameId)->text(), QStringLiteral("intro"));
    host.Item<QAbstractButton>(CSubDlgTAGMovieProps::kTimeId)->click();
    EXPECT_EQ(host.sent, (Sent{{1, 10000}}));

    // The fraction is dropped: 100 * 1000 / 12 = 8333.3 gives 8333. A rate of zero gives -1
    // instead of a division.
    EXPECT_EQ(MovieLengthMs(100, 12), 8333);
    EXPECT_EQ(MovieLengthMs(1, 8), 125);
    EXPECT_EQ(MovieLengthMs(10, 0), -1);
}

// Unlike the boxes of the slide navigation panel, these two neither notify nor touch the object
// when clicked. The flags change only when UpdateData(true) saves the controls.
TEST(MovieProps, OptionBitsReachTheMovieAtTheNextExchange) {
    TAGSwfMovie movie;
    PanelHost host(&movie);
    EXPECT_TRUE(host.Item<QCheckBox>(CSubDlgTAGMovieProps::kTransparentId)->isChecked());
    EXPECT_FALSE(host.Item<QCheckBox>(CSubDlgTAGMovieProps::kClipId)->isChecked());
    host.Item<QCheckBox>(CSubDlgTAGMovieProps::kTransparentId)->click();
    host.Item<QCheckBox>(CSubDlgTAGMovieProps::kClipId)->click();
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(movie.flags, DWORD(TAGSwfMovie::kTransparent));
    ASSERT_TRUE(host.panel->UpdateData(true));
    // The whole value is compared, so the transparent bit must be cleared as well as the clip bit
    // set.
    EXPECT_EQ(movie.flags, DWORD(TAGSwfMovie::kClip));
}

TEST(GroupProps, LinkingWithoutANavigationMemberChangesNothing) {
    TAGGroup group;
    group.AddMember(std::make_unique<TAGShape>());
    PanelHost host(&group);
    auto* link = host.Item<QCheckBox>(CSubDlgTAGGroupProps::kLinkId);
    EXPECT_FALSE(link->isEnabled());
    // Qt's click() does nothing on a disabled button, so the box is enabled to reach the panel's
    // own check for a navigation member.
    link->setEnabled(true);  // as if it were offered
    link->click();
    EXPECT_FALSE(link->isChecked());
    ASSERT_TRUE(host.panel->UpdateData(true));
    EXPECT_FALSE(group.linkedToNavigation);
    // Loading the controls again works out the enabled state from the group, which undoes the
    // forced enabling above.
    host.panel->UpdateData(false);
    EXPECT_FALSE(link->isChecked());
    EXPECT_FALSE(link->isEnabled());
    EXPECT_TRUE(host.sent.empty());
}

// At the moment of linking, values go from the member to the group; from then on they go from the
// group to the member. The click acts on the group at once and is reported as category 0.
TEST(GroupProps, LinkingTakesTheMembersActionAndKeepsItInStep) {
    TAGGroup group;
    auto button = std::make_unique<TAGSlideNav>();
    button->mouseOverStyle = TandGObj::kGlow;
    button->action.kind = MouseAction::kJumpToSlide;
    group.AddMember(std::move(button));
    PanelHost host(&group);
    auto* link = host.Item<QCheckBox>(CSubDlgTAGGroupProps::kLinkId);
    ASSERT_TRUE(link->isEnabled());
    link->click();
    EXPECT_TRUE(group.linkedToNavigation);
    EXPECT_EQ(group.mouseOverStyle, TandGObj::kGlow);
    // The pointer to the button was moved into the group, so the member is looked up through
    // FindSlideNav.
    EXPECT_TRUE(group.action == group.FindSlideNav()->action);
    EXPECT_EQ(host.sent, (Sent{{0, 0}}));

    // While linked, the group's own style goes to the member at each exchange.
    group.mouseOverStyle = TandGObj::kPush;
    host.Item<QComboBox>(CSubDlgTAGGroupProps::kModeOverId)->setCurrentIndex(2);
    ASSERT_TRUE(host.panel->UpdateData(true));
    EXPECT_EQ(group.modeOver, TAGGroup::kHideAll);
    EXPECT_EQ(group.FindSlideNav()->mouseOverStyle, TandGObj::kPush);
}

// Size sends category 30, crop 31 and the proportion box the general 0, and each reaches the
// object without an exchange.
TEST(SlideNavProps, ThumbnailSizeAndCropHaveTheirOwnCategories) {
    TAGSlideNav button;
    PanelHost host(&button);
    EXPECT_EQ(host.Item<QLabel>(CSubDlgTAGSlideNavProps::kSizeValueId)->text(), QStringLiteral("100%"));
    auto* size = host.Item<QSlider>(CSubDlgTAGSlideNavProps::kSizeId);
    EXPECT_EQ(size->minimum(), 50);
    // QSlider reports a value set by code just as one set by the user, so this runs the panel's
    // handler. The value must lie above the minimum of 50 or it would be clamped.
    size->setValue(70);
    host.Item<QCheckBox>(CSubDlgTAGSlideNavProps::kCropId)->click();
    host.Item<QCheckBox>(CSubDlgTAGSlideNavProps::kConstrainId)->click();
    EXPECT_EQ(button.thumbnailSize, 70);
    EXPECT_TRUE(button.cropThumbnail);
    EXPECT_EQ(host.sent, (Sent{{0, 30}, {0, 31}, {0, 0}}));
    // Another button loads without a report.
    TAGSlideNav other;
    other.thumbnailSize = 55;
    // The slider moves from 70 to 55 here and so signals a change, which the panel must not take
    // for an edit: the count of notifies stays at three.
    host.panel->SetObject(&other);
    EXPECT_EQ(size->value(), 55);
    EXPECT_EQ(host.sent.size(), 3u);
}

TEST(PropertiesDialog, EveryTabStopHasAName) {
    EveryKind o;
    for (TandGObj* object :
         std::initializer_list<TandGObj*>{&o.text, &o.picture, &o.movie, &o.shape, &o.group, &o.button}) {
        PanelHost host(object);
        for (QWidget* w : host.panel->findChildren<QWidget*>()) {
            // The host is never shown, so isVisible would be false for every control. isVisibleTo
            // asks whether the control would show if the panel did, which still leaves out the
            // hidden ones.
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(host.panel)) continue;
            // What a screen reader says.
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            // A control without an accessible interface counts as nameless and fails the check
            // below.
            const QString name = face ? face->text(QAccessible::Name) : QString();
            EXPECT_FALSE(StripMnemonic(name).trimmed().isEmpty())
                << host.panel->Caption().toStdString() << ": " << w->metaObject()->className() << " "
                << GetControlId(w);
        }
    }
}
