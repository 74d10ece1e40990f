/*
 * Tests the frame and matte page on its own, over a private copy of a show, with its message boxes
 * recorded instead of shown. PageRig holds the show, the renderer and the page, and the tests
 * choose list entries, type lengths, click units or drag the picture area, then read the record
 * back. The page's lengths are stored in pixels whatever unit is displayed, and the unit itself is
 * shared sheet memory, so tests that depend on it set it first. The last test builds a real movie
 * and compares its first frame with the preview, pixel by pixel.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "controls/ControlId.h"
#include "controls/fields/UnitsEdit.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/show/PageFrameAndMatteProperties.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/Player.h"

namespace {

using MattePage = CPageFrameAndMatteProperties;

const std::wstring kNotWide =
    L"The movie size is not wide enough to fit the frame and matte!\nYou must make the movie width larger or "
    L"the frame and/or matte width smaller.";
const std::wstring kNotTall =
    L"The movie size is not tall enough to fit the frame and matte!\nYou must make the movie height larger "
    L"or "
    L"the frame and/or matte height smaller.";

// A page standalone over its own working copy, with the messages it shows recorded.
struct PageRig {
    // The initializers run in the order of the members below, so the renderer and the page get
    // pointers to a finished show. The handler captures `this`: the rig must stay where it was
    // made.
    explicit PageRig(const ShowProperties& start) : show(start), renderer(&show), page(&show, &renderer) {
        previous = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        page.show();
        page.EnsureInitialized();
    }
    // Runs before the members are destroyed, so no message can be written to `messages` after it
    // is gone.
    ~PageRig() { SetMessageBoxHandler(previous); }

    template <class T>
    T* Item(int id) {
        // Null when the control is missing or of another class, so a wrong id shows up at the
        // first use.
        return qobject_cast<T*>(GetDlgItem(&page, id));
    }
    void Choose(int comboId, int index) {
        auto* combo = Item<QComboBox>(comboId);
        combo->setCurrentIndex(index);
        // The page listens for a user's choice, which setCurrentIndex by itself does not announce.
        emit combo->activated(index);
    }

    ShowProperties show;
    ShowPreviewRenderer renderer;
    MattePage page;
    std::vector<std::wstring> messages;
    MessageBoxHandler previous;
};

ShowProperties Show640By480(bool frame, int frameWidth, RECT margins) {
    ShowProperties show;
    show.movie.width = 640, show.movie.height = 480;
    // Without the control bar, the frame and matte are the only settings in play.
    show.controlBar.flags = 0;
    // Without a fill there is no frame, yet its width is still stored, and the page must show the
    // matching size entry.
    if (frame) show.frameAndMatte.frameFill = FillProps(0x303030);
    show.frameAndMatte.frameWidth = DWORD(frameWidth);
    show.frameAndMatte.margins = margins;
    return show;
}

TEST(PageFrameAndMatte, PresetsAndEnablingFollowTheRecord) {
    showsheet::SheetMemory().lengthUnit = 0;
    // The expected entries come from the numbers: margins of 0 and 18 are entries 0 and 1, frame
    // widths of 18 and 54 are entries 0 and 2. A margin of 20 or a width of 25 matches no preset
    // and gives "Exactly:".
    struct Case {
        bool frame;
        int width;
        int margin;
        int marginsPreset, sizePreset;
    } cases[] = {
        {false, 18, 0, 0, 0},  // a new show: no frame, "Minimum", "Small"
        {true, 54, 18, 1, 2},
        {true, 25, 20, MattePage::kMarginsExactly, MattePage::kFrameSizeExactly},
    };
    for (const Case& c : cases) {
        PageRig rig(Show640By480(c.frame, c.width, RECT{c.margin, c.margin, c.margin, c.margin}));
        EXPECT_EQ(rig.Item<QComboBox>(MattePage::kMarginsId)->currentIndex(), c.marginsPreset) << c.width;
        EXPECT_EQ(rig.Item<QComboBox>(MattePage::kFrameSizeId)->currentIndex(), c.sizePreset) << c.width;
        // Enabling depends on the frame alone, while being read-only depends on the list entry
        // alone; the two are checked separately because the width edit has both.
        for (int id : {MattePage::kFrameStyleId, MattePage::kFrameSizeId, MattePage::kFrameWidthId})
            EXPECT_EQ(GetDlgItem(&rig.page, id)->isEnabled(), c.frame) << id;
        EXPECT_EQ(rig.Item<CUnitsEdit>(MattePage::kTopId)->IsReadOnly(),
                  c.marginsPreset != MattePage::kMarginsExactly);
        EXPECT_EQ(rig.Item<CUnitsEdit>(MattePage::kFrameWidthId)->IsReadOnly(),
                  c.sizePreset != MattePage::kFrameSizeExactly);
    }

    // Choosing "Exactly:" opens the edits; a preset sets the margins and closes them again.
    PageRig rig(Show640By480(false, 18, RECT{18, 18, 18, 18}));
    // Equal margins of 18 are a preset, so the edits start closed and it is this choice that opens
    // them.
    rig.Choose(MattePage::kMarginsId, MattePage::kMarginsExactly);
    EXPECT_FALSE(rig.Item<CUnitsEdit>(MattePage::kTopId)->IsReadOnly());
    rig.Choose(MattePage::kMarginsId, 3);
    EXPECT_EQ(rig.show.frameAndMatte.margins, (RECT{72, 72, 72, 72}));
    EXPECT_TRUE(rig.Item<CUnitsEdit>(MattePage::kTopId)->IsReadOnly());
    EXPECT_EQ(rig.Item<CUnitsEdit>(MattePage::kTopId)->GetValue(), 72);
}

// 640 - 2 x 54 - left - right must leave 20 pixels; the same down the movie.
TEST(PageFrameAndMatte, TheFitCheckKeepsTheUserOnThePageOnlyWhenLeaving) {
    showsheet::SheetMemory().lengthUnit = 0;
    // The frame takes 2 x 54 = 108. Across, 640 - 108 - 512 leaves 20 and passes, but 257 on each
    // side leaves 18. Down, 480 - 108 - 352 leaves 20, and 177 leaves 18. With 300 on all sides
    // both directions fail and only the width is reported.
    struct Case {
        RECT margins;
        std::wstring message;
    } cases[] = {
        {{256, 0, 256, 0}, L""},      {{257, 0, 257, 0}, kNotWide},     {{0, 176, 0, 176}, L""},
        {{0, 177, 0, 177}, kNotTall}, {{300, 300, 300, 300}, kNotWide},
    };
    for (const Case& c : cases) {
        PageRig rig(Show640By480(true, 54, c.margins));
        // Saves made by the page's own notifications never check.
        rig.Choose(MattePage::kFrameStyleId, 2);
        EXPECT_TRUE(rig.messages.empty());
        // The new style is stored even in the cases whose margins do not fit.
        EXPECT_EQ(rig.show.frameAndMatte.frameStyle, DWORD(FrameAndMatte::kBeveled));

        // False keeps the user on the page.
        EXPECT_EQ(rig.page.OnKillActive(), c.message.empty()) << c.margins.left;
        if (c.message.empty()) {
            EXPECT_TRUE(rig.messages.empty());
        } else {
            ASSERT_EQ(rig.messages.size(), 1u);
            EXPECT_EQ(rig.messages[0], c.message);
            // The focus goes to the margins list, where the user can put the size right.
            EXPECT_EQ(rig.page.focusWidget(), GetDlgItem(&rig.page, MattePage::kMarginsId));
        }
        // The check refuses but corrects nothing: the margins stay as they were given.
        EXPECT_EQ(rig.show.frameAndMatte.margins, c.margins);
    }
}

TEST(PageFrameAndMatte, UnitsShowAndTakeLengthsInTheSharedUnit) {
    struct Case {
        int unit;
        int radioId;
        // At 72 pixels to the inch, 54 pixels are 0.75 inch, shown as 75 hundredths. In
        // centimeters they are 0.75 x 2.54 = 1.905, shown rounded as 191.
        int frameWidthShown;  // 54 pixels in the unit's display value
        const char* typed;
        int typedPixels;
    } cases[] = {
        {0, MattePage::kPixelsId, 54, "36", 36},
        {1, MattePage::kInchesId, 75, "0.5", 36},
        {2, MattePage::kCentimetresId, 191, "2.54", 72},
    };
    for (const Case& c : cases) {
        // Back to pixels for each case, as the previous case leaves its own unit behind.
        showsheet::SheetMemory().lengthUnit = 0;
        PageRig rig(Show640By480(true, 54, RECT{10, 10, 10, 10}));
        rig.Item<QRadioButton>(c.radioId)->click();
        EXPECT_EQ(showsheet::SheetMemory().lengthUnit, c.unit);
        auto* width = rig.Item<CUnitsEdit>(MattePage::kFrameWidthId);
        EXPECT_EQ(width->GetDisplayValue(), c.frameWidthShown) << c.unit;
        // Changing the unit changes the display, never the pixels behind it.
        EXPECT_EQ(width->GetValue(), 54) << c.unit;

        auto* left = rig.Item<CUnitsEdit>(MattePage::kLeftId);
        // Margins of 10 match no preset, so the edit is open for typing.
        ASSERT_FALSE(left->IsReadOnly());
        // Selected first, so that the keys replace the old text instead of adding to it.
        left->Edit()->selectAll();
        QTest::keyClicks(left->Edit(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(rig.page.OnKillActive()) << c.unit;
        EXPECT_EQ(rig.show.frameAndMatte.margins.left, c.typedPixels) << c.unit;
        // The width was not edited and must not drift: 1.91 centimeters would be 54.14 pixels, but
        // 54 is kept.
        EXPECT_EQ(rig.show.frameAndMatte.frameWidth, 54u) << c.unit;
    }

    // 5 inches is 360 pixels, beyond the margins' 300: the range message, the old value kept.
    showsheet::SheetMemory().lengthUnit = 1;
    PageRig rig(Show640By480(true, 54, RECT{10, 10, 10, 10}));
    rig.Item<CUnitsEdit>(MattePage::kTopId)->Edit()->selectAll();
    QTest::keyClicks(rig.Item<CUnitsEdit>(MattePage::kTopId)->Edit(), QStringLiteral("5"));
    EXPECT_FALSE(rig.page.OnKillActive());
    EXPECT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.show.frameAndMatte.margins.top, 10);
    showsheet::SheetMemory().lengthUnit = 0;
}

TEST(PageFrameAndMatte, DraggingThePictureAreaSetsTheMargins) {
    showsheet::SheetMemory().lengthUnit = 0;
    PageRig rig(Show640By480(true, 18, RECT{36, 36, 36, 36}));
    // Margins of 36 are entry 2 of the list.
    ASSERT_EQ(rig.Item<QComboBox>(MattePage::kMarginsId)->currentIndex(), 2);
    auto* preview = rig.Item<CPictureWnd>(MattePage::kPreviewId);
    ASSERT_EQ(preview->AoiCount(), 1);
    // Each side lies frame plus margin inside the movie, 18 + 36 = 54, so the right edge is 640 -
    // 54 = 586 and the bottom 480 - 54 = 426.
    EXPECT_EQ(preview->Aoi(0)->GetAoiRect(), (RECT{54, 54, 586, 426}));
    emit preview->aoiNotify(0, CAOIHandles::Finished, RECT{40, 60, 600, 400});
    // The way back takes the frame off again: left 40 - 18 = 22, top 60 - 18 = 42, right 640 - 600
    // - 18 = 22, bottom 480 - 400 - 18 = 62.
    EXPECT_EQ(rig.show.frameAndMatte.margins, (RECT{22, 42, 22, 62}));
    EXPECT_EQ(rig.Item<CUnitsEdit>(MattePage::kBottomId)->GetValue(), 62);
    // The list keeps its entry until the page is opened again.
    EXPECT_EQ(rig.Item<QComboBox>(MattePage::kMarginsId)->currentIndex(), 2);
}

TEST(PageFrameAndMatte, EveryTabStopHasAName) {
    PageRig rig(Show640By480(true, 18, RECT{20, 20, 20, 20}));
    EXPECT_GE(TabStops(&rig.page).size(), 15u);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(UnnamedTabStops(&rig.page).empty()) << UnnamedTabStops(&rig.page).front();
}

// The preview shows the frame and matte where and as the movie does: a one-slide show built
// by the movie builder, its first frame drawn by our player.
TEST(PageFrameAndMatte, ThePreviewMatchesTheMoviesFirstFrame) {
    buildtest::Scratch scratch;
    CTrevoltDoc document;
    buildtest::MakeShow(document, {scratch.Picture("slide.jpg", 200, 150, 0x2060C0)}, 320, 240, 12, 1000,
                        L"None", 0);
    ShowProperties& settings = document.GetShowProperties();
    // A control bar would cover part of the picture along the edges that are compared.
    settings.controlBar.flags = 0;
    FrameAndMatte& frame = settings.frameAndMatte;
    frame.frameFill = FillProps(0x204080);
    frame.frameWidth = 20;
    frame.matteFill = FillProps(0x60C0A0);
    frame.margins = RECT{30, 30, 30, 30};
    BuildObserver quiet;
    const auto movie = scratch.Path("show.swf");
    ASSERT_GT(CreateFlashMovie(document, movie.wstring(), kPublishFile, quiet), 0u);
    swfplayer::Player player;
    player.Load(movie.string());
    // The movie has to be stepped once before its first frame can be rendered.
    player.Step();
    QImage shown(320, 240, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    player.Render(shown);

    // The rig copies the settings the movie was built from, so both pictures come from the same
    // values.
    PageRig rig(settings);
    const WinBitmap& canvas = rig.renderer.GetCanvas();
    ASSERT_EQ(canvas.Width(), 320);
    auto preview = [&](int x, int y) {
        const BYTE* p = canvas.PixelAt(x, y);
        // The canvas keeps its pixels as blue, green, red, while qRgb takes red first.
        return qRgb(p[2], p[1], p[0]);
    };
    auto near = [](QRgb a, QRgb b, int tolerance) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    // Fill colours hold red in the lowest byte, so 0x60C0A0 is red A0, green C0, blue 60.
    const QRgb matte = qRgb(0xA0, 0xC0, 0x60), frameColour = qRgb(0x80, 0x40, 0x20);
    // From each edge along the middle row and column: the same frame width in both, the
    // band's unshaded middle in the frame's colour, the matte's colour inside it. The
    // shading's steep stops are left out: the player samples a gradient at pixel centres.
    const std::pair<QPoint, QPoint> edges[] = {
        {{0, 120}, {1, 0}}, {{319, 120}, {-1, 0}}, {{160, 0}, {0, 1}}, {{160, 239}, {0, -1}}};
    for (const auto& [start, step] : edges) {
        // Minus one means not found yet. The first matte pixel met on the way in gives the frame's
        // width: steps 0 to 19 are frame, so it turns up at 20.
        int previewWidth = -1, movieWidth = -1;
        for (int d = 0; d < 60; ++d) {
            const QPoint at = start + d * step;
            if (previewWidth < 0 && near(preview(at.x(), at.y()), matte, 4)) previewWidth = d;
            if (movieWidth < 0 && near(shown.pixel(at), matte, 4)) movieWidth = d;
        }
        EXPECT_EQ(previewWidth, 20) << start.x() << "," << start.y();
        EXPECT_EQ(movieWidth, 20) << start.x() << "," << start.y();
        // Ten steps in is the middle of the 20-pixel band.
        const QPoint middle = start + 10 * step;
        EXPECT_TRUE(near(preview(middle.x(), middle.y()), frameColour, 2))
            << std::hex << preview(middle.x(), middle.y());
        EXPECT_TRUE(near(shown.pixel(middle), frameColour, 6)) << std::hex << shown.pixel(middle);
        // The matte runs from step 20 to step 49, so all three points lie in it, starting with its
        // first pixel.
        for (int d : {20, 25, 29}) {
            const QPoint at = start + d * step;
            EXPECT_TRUE(near(preview(at.x(), at.y()), shown.pixel(at), 4))
                << at.x() << "," << at.y() << std::hex << " preview " << preview(at.x(), at.y()) << " movie "
                << shown.pixel(at);
        }
    }
}

}  // namespace
