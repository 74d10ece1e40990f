/*
 * Drives a real canvas in a shown window with made-up mouse, key, focus, menu and drop events,
 * then checks the objects, the signals meant for the page, the painted pixels and the keyboard
 * focus. The Canvas helper owns the list the widget works on, so a test can change that list
 * behind the widget's back just as the page can. Many keys are sent to whichever widget has the
 * focus, because with an object focused that is the handles window and not the canvas. Tests that
 * paste or open a menu fill the clipboard first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <set>
#include <QMimeData>
#include <QDropEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "controls/LayeredCaret.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "dialogs/canvas/CanvasClipboard.h"
#include "dialogs/canvas/TagPlacement.h"
#include "controls/ControlId.h"
#include "controls/dialogs/Tips.h"
#include "controls/picture/LayeredAoiWnd.h"
#include "dialogs/objecttools/DlgUnicode.h"
#include "controls/picture/PositionStatus.h"
#include "content/ContentDocument.h"

namespace {

// The rectangle is in 1/10,000 of the slide. The caller owns the box until it is appended to a
// list.
std::unique_ptr<TAGTextBox> Box(RECT rect, const wchar_t* text) {
    auto box = std::make_unique<TAGTextBox>();
    box->rect = rect;
    box->text = text;
    return box;
}

// A canvas of 644 x 504 showing a 640 x 480 slide at (2, 2), between two line edits.
struct Canvas {
    // The list and the bitmap are declared before the window, so they are destroyed after it. The
    // canvas is the window's child and refers to both until it is deleted.
    TagObjectList objects;
    WinBitmap background{640, 480, 24};
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    CTagPlacement* canvas;
    QLineEdit* after;

    explicit Canvas(int count = 3) {
        // Each box is 1500 wide with a gap of 500 to the next. On the 640 x 480 slide the first
        // three start at 64, 192 and 320 slide pixels, and all reach from 48 to 144 down.
        for (int i = 0; i < count; ++i)
            objects.Append(Box(RECT{1000 + 2000 * i, 1000, 2500 + 2000 * i, 3000}, L"Text"));
        // Created between the two line edits because Qt's Tab order follows the order of creation.
        // The tests for leaving the canvas rely on these neighbours.
        canvas = new CTagPlacement(objects, &window);
        after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(before);
        layout->addWidget(canvas);
        layout->addWidget(after);
        // Takes away the 2-pixel rim on each side and the 20-pixel strip to leave exactly 640 x
        // 480. The scale is then 1, and a window pixel is a slide pixel plus 2.
        canvas->setFixedSize(644, 504);
        canvas->SetSlideSize(640, 480);
        canvas->SetBackground(&background);
        canvas->SetSlide(&EmptyVariableSlide());
        window.show();
        // The window has to be shown and active before setFocus, or QApplication::focusWidget()
        // would not give the canvas.
        QApplication::setActiveWindow(&window);
        canvas->setFocus();
    }
    TandGObj* At(std::size_t i) { return &objects[i]; }
    // The window point at the middle of an object.
    QPoint Centre(std::size_t i) {
        // The display with exclusive right and bottom edges. Object 0 covers 66 to 162 across and
        // 50 to 146 down, so its middle is (114, 98).
        const RECT r = objects[i].GetPixelRect(RECT{2, 2, 642, 482});
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The fixed format has no transparency, so pixels compare directly with qRgb values.
    QImage Picture() { return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

void SetClipboard(const QStringList& formats) {
    // The formats are added in the order given, which matters because the canvas judges the
    // clipboard by that order. The clipboard takes ownership of the data.
    auto* data = new QMimeData;
    for (const QString& format : formats)
        data->setData(format, format.startsWith("text/") ? QByteArray("pasted") : QByteArray("x"));
    QApplication::clipboard()->setMimeData(data);
}

}  // namespace

TEST(TagPlacement, LayoutScalesObjectsAndPlacesTheStrip) {
    Canvas c;
    EXPECT_EQ(c.canvas->DisplayRect(), QRect(2, 2, 640, 480));
    EXPECT_DOUBLE_EQ(c.canvas->Scale(), 1.0);
    EXPECT_EQ(c.canvas->StatusStrip()->geometry(), QRect(0, 484, 644, 20));
    // 324 less the rim is 320, and 264 less the rim and the strip is 240: half of the slide in
    // both directions.
    c.canvas->setFixedSize(324, 264);
    EXPECT_EQ(c.canvas->DisplayRect(), QRect(2, 2, 320, 240));
    EXPECT_DOUBLE_EQ(c.canvas->Scale(), 0.5);
}

TEST(TagPlacement, ATextBoxBreaksItsLinesWhereTheMovieDoesAtEverySize) {
    Canvas c(0);
    // The text is 321 pixels wide in the 640 x 480 movie, its box's field holds 316.
    c.objects.Append(Box(RECT{2500, 4000, 7500, 6000}, L"Grüße vom Meer – Sommer 2026"));
    const auto& box = static_cast<const TAGTextBox&>(c.objects[0]);
    const auto lines = [&] {
        const QRect d = c.canvas->DisplayRect();
        // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the
        // exclusive edges of a RECT.
        const auto rects = box.MeasureCharacters(RECT{d.left(), d.top(), d.right() + 1, d.bottom() + 1});
        int count = 1;
        // A line break shows as a character whose top differs from that of the one before it, so
        // the count starts at 1 and grows with each change.
        for (std::size_t i = 1; i < box.text.size(); ++i) count += rects[i].top() != rects[i - 1].top();
        return count;
    };
    // The scales are 1, 0.625, about 0.43 and 2. If line breaks were worked out from rounded
    // window pixels, some of these sizes could give another count.
    for (const QSize size : {QSize(644, 504), QSize(404, 324), QSize(291, 231), QSize(1284, 984)}) {
        c.canvas->setFixedSize(size);
        c.Picture();
        EXPECT_EQ(lines(), 2) << size.width();
    }
}

TEST(TagPlacement, TabWalksDownTheListAndLeavesAtBothEnds) {
    Canvas c;
    std::vector<TandGObj*> focused;
    QObject::connect(c.canvas, &CTagPlacement::focusChanged, [&](TandGObj* o) { focused.push_back(o); });
    // The first Tab gives the focus to the handles, so each key asks anew for the focus widget.
    // The walk goes from index 2, the topmost, down to 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // nothing focused: the topmost
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused, (std::vector<TandGObj*>{c.At(2), c.At(1), c.At(0)}));
    EXPECT_TRUE(c.canvas->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the bottom object: leave
    EXPECT_FALSE(c.canvas->isAncestorOf(QApplication::focusWidget()) ||
                 QApplication::focusWidget() == c.canvas);
    // Leaving by Tab moves only the keyboard; the object stays the canvas's focused one.
    EXPECT_EQ(c.canvas->FocusedObject(), c.At(0));

    c.canvas->SelectObject(c.At(2), false);
    // The keyboard is in a line edit at this point, and SelectObject does not fetch it from there,
    // so the canvas is given it by hand.
    c.canvas->setFocus();
    QTest::keyClick(c.canvas, Qt::Key_Backtab, Qt::ShiftModifier);  // the topmost: leave backwards
    EXPECT_EQ(QApplication::focusWidget(), c.before);
}

TEST(TagPlacement, ShiftTabWithNothingFocusedTakesTheFirstAndAnEmptyListLeaves) {
    Canvas c;
    // Backwards, the walk enters at the bottom object, the opposite end from Tab.
    QTest::keyClick(c.canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(c.canvas->FocusedObject(), c.At(0));
    Canvas empty(0);
    QTest::keyClick(empty.canvas, Qt::Key_Tab);
    // With no objects to walk, the first Tab already goes on to the next control.
    EXPECT_EQ(QApplication::focusWidget(), empty.after);
}

TEST(TagPlacement, CtrlClickAddsAndRubberBandSparesTheFocusedObject) {
    Canvas c;
    QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(0));
    // The added object becomes the focused one, while the first keeps its selected flag.
    QTest::mouseClick(c.canvas, Qt::LeftButton, Qt::ControlModifier, c.Centre(1));
    EXPECT_EQ(c.canvas->FocusedObject(), c.At(1));
    EXPECT_TRUE(c.At(0)->selected && c.At(1)->selected);
    EXPECT_FALSE(c.At(2)->selected);
    QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(2));  // a plain click selects one
    EXPECT_FALSE(c.At(0)->selected || c.At(1)->selected);

    // A band over objects 0 and 1 from empty space, then one touching nothing.
    int ended = 0;
    QObject::connect(c.canvas, &CTagPlacement::selectionChanged, [&] { ++ended; });
    // The first band spans x 10 to 330 and y 100 to 300, which touches objects 0 and 1 and also
    // the left edge of object 2 at 322. The second stays left of x 66 and touches none, so it
    // clears the first two again.
    for (const auto& [to, expected] : {std::pair{QPoint(330, 100), true}, std::pair{QPoint(20, 20), false}}) {
        QTest::mousePress(c.canvas, Qt::LeftButton, {}, QPoint(10, 300));
        QTest::mouseMove(c.canvas, to);
        EXPECT_FALSE(c.canvas->RubberBand().isEmpty());
        QTest::mouseRelease(c.canvas, Qt::LeftButton, {}, to);
        EXPECT_EQ(c.At(0)->selected, expected);
        EXPECT_EQ(c.At(1)->selected, expected);
        EXPECT_TRUE(c.At(2)->selected);  // focused: never touched by a band
        EXPECT_EQ(c.canvas->FocusedObject(), c.At(2));
    }
    // A band reports once when it ends, even if it selected nothing.
    EXPECT_EQ(ended, 2);
}

TEST(TagPlacement, HandlesChangeMovesTheFocusedObject) {
    Canvas c;
    c.canvas->SelectObject(c.At(1), false);
    EXPECT_TRUE(c.canvas->Handles()->isVisible());
    // The signal stands in for a drag of the handles, so the test needs no mouse positions on
    // them.
    emit c.canvas->Handles()->aoiChanged(CTagPlacement::kHandlesId, RECT{5000, 5000, 7500, 7500}, 30);
    EXPECT_EQ(c.At(1)->rect, (RECT{5000, 5000, 7500, 7500}));
    EXPECT_EQ(c.At(1)->rotation, 30);
    // In slide pixels: 5000 of 640 is 320 and 7500 is 480; of 480 they are 240 and 360.
    EXPECT_EQ(c.canvas->StatusStrip()->GetValues(), (CPositionStatus::Values{320, 240, 480, 360, 30}));
}

TEST(TagPlacement, NoBackgroundShowsLightGreyAndNoObjects) {
    Canvas c;
    // The box covers the whole slide and its text is large and white, so the samples below are
    // bound to meet it if objects are painted.
    c.objects[0].rect = RECT{0, 0, 10000, 10000};
    static_cast<TAGTextBox&>(c.objects[0]).text = L"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    static_cast<TAGTextBox&>(c.objects[0]).font.size = 200;
    static_cast<TAGTextBox&>(c.objects[0]).font.colour = 0xFFFFFF;
    const auto distinct = [](const QImage& image) {
        // Every third pixel of the display is enough to find the text. The rim and the strip are
        // left out because they have colours of their own.
        std::set<QRgb> colours;
        for (int y = 2; y < 482; y += 3)
            for (int x = 2; x < 642; x += 3) colours.insert(image.pixel(x, y));
        return colours;
    };
    EXPECT_GT(distinct(c.Picture()).size(), 1u);  // the text shows over the (black) background
    c.canvas->SetBackground(nullptr);
    // A single colour over the whole display shows that neither the bitmap nor any object was
    // drawn.
    EXPECT_EQ(distinct(c.Picture()), (std::set<QRgb>{qRgb(0xF0, 0xF0, 0xF0)}));
}

TEST(TagPlacement, GridLinesLieAtTheStepsInTheGridColour) {
    Canvas c(0);
    // The two spacings differ so that a mix-up of across and down would show.
    c.canvas->SetGrid(40, 60, 0xFF00FF00);
    emit c.canvas->StatusStrip()->notify(1);  // the "Snap Grid" button
    EXPECT_TRUE(c.canvas->IsGridShown());
    const QImage picture = c.Picture();
    // The first and the last line across: 600 is the last multiple of 40 below 640.
    for (int x : {2 + 40, 2 + 600}) EXPECT_EQ(picture.pixel(x, 100), qRgb(0, 255, 0)) << x;
    // 60 is a step down but not across, so this pixel has to stay background.
    EXPECT_EQ(picture.pixel(2 + 60, 100), qRgb(0, 0, 0));
    // 420 is seven steps of 60, and x 300 lies on no upright line, so the colour can come only
    // from the level one.
    EXPECT_EQ(picture.pixel(300, 2 + 420), qRgb(0, 255, 0));
    c.canvas->ToggleGrid();
    EXPECT_EQ(c.Picture().pixel(42, 100), qRgb(0, 0, 0));
}

TEST(TagPlacement, FormatThatCountsIsTheLastRecognisedOne) {
    // The same two formats appear in both orders, and an unrecognised picture format after a
    // recognised one does not displace it.
    struct Case {
        QStringList formats;
        CanvasClip expected;
    };
    const Case cases[] = {
        {{"text/plain"}, CanvasClip::kText},
        {{"text/plain", "application/x-quorvane-Trevolt%20TAG%20Object"}, CanvasClip::kObjects},
        {{"application/x-quorvane-Trevolt%20TAG%20Object", "text/plain"}, CanvasClip::kText},
        {{"text/plain", "application/x-trevolt-slides", "image/png"}, CanvasClip::kSlides},
        {{"image/png"}, CanvasClip::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatThatCounts(c.formats), c.expected) << c.formats.join(",").toStdString();
}

TEST(TagPlacement, TextEditingPastesOnlyWhenTextCounts) {
    Canvas c;
    c.canvas->SelectObject(c.At(0), false);
    // The object is focused already, so this click starts editing instead of selecting.
    QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(0));
    ASSERT_TRUE(c.canvas->IsEditing());
    EXPECT_TRUE(c.canvas->Caret()->IsShown());
    auto& box = static_cast<TAGTextBox&>(c.objects[0]);
    QTest::keyClick(c.canvas, Qt::Key_End);
    // Brings the caret to the end wherever the click had put it; Right stops at 4, the length of
    // "Text".
    for (int i = 0; i < 5; ++i) QTest::keyClick(c.canvas, Qt::Key_Right);
    EXPECT_EQ(c.canvas->TextEdit().Caret(), 4);

    // The object format comes last and so counts, which makes Ctrl+V do nothing in a text box
    // although text is there too. The reversed order below does paste.
    SetClipboard({"text/plain", "application/x-quorvane-Trevolt%20TAG%20Object"});
    QTest::keyClick(c.canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text, L"Text");
    SetClipboard({"application/x-quorvane-Trevolt%20TAG%20Object", "text/plain"});
    QTest::keyClick(c.canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text, L"Textpasted");
    QTest::keyClick(c.canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.text, L"Text");
    // Undo holds one step and swaps, so the second Ctrl+Z puts the pasted text back.
    QTest::keyClick(c.canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.text, L"Textpasted");
}

TEST(TagPlacement, TextVariableFromTheMenuLeavesTheCaretInFront) {
    Canvas c;
    c.canvas->SelectObject(c.At(0), false);
    QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(0));
    auto& box = static_cast<TAGTextBox&>(c.objects[0]);
    QTest::keyClick(c.canvas, Qt::Key_Home);
    // Eight steps are more than the text has, so the caret is at 0 whatever the click chose, and
    // one Right then puts it at 1.
    for (int i = 0; i < 8; ++i) QTest::keyClick(c.canvas, Qt::Key_Left);
    QTest::keyClick(c.canvas, Qt::Key_Right);
    // Ids from 1000 up insert a variable's token. The caret stays at 1, in front of it, instead of
    // moving behind the inserted characters.
    c.canvas->TextCommand(1000);
    EXPECT_EQ(box.text, L"T^(Name)ext");
    EXPECT_EQ(c.canvas->TextEdit().Caret(), 1);
    QTest::keyClick(c.canvas, Qt::Key_A, Qt::ControlModifier);
    c.canvas->TextCommand(106);  // the menu's Delete
    EXPECT_EQ(box.text, L"");
}

TEST(TagPlacement, ObjectModeKeysAndMenuGoToThePage) {
    Canvas c;
    std::vector<int> commands;
    QObject::connect(c.canvas, &CTagPlacement::command, [&](int id) { commands.push_back(id); });
    c.canvas->SelectObject(c.At(1), false);
    // These are the handles, so the keys have to reach the canvas's object commands through them.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Delete);
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_X, Qt::ControlModifier);
    // The canvas only reports the commands, in the order of the keys; changing the list is left to
    // the page.
    EXPECT_EQ(commands, (std::vector<int>{32856, 32917, 32918, 32919, 32920}));

    // A picture is nothing the canvas can paste, so the Paste item has to be off while the others
    // stay on.
    SetClipboard({"image/png"});
    const auto menu = c.canvas->CreateContextMenu();
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? QString("-")
                                        : action->text() + (action->isEnabled() ? "" : "(off)") + "=" +
                                              action->data().toString());
    EXPECT_EQ(items.join(" ").toStdString(),
              "Cut=32920 Copy=32918 Paste(off)=32919 - Center Across=32943 Center Up && Down=32945 - "
              "Load...=32978 Save...=32979");
}

// Shift+F10 or the Menu key: the menu of the canvas's mode, also while the handles have the
// keys, at the caret, the focused object or the slide's middle, wherever the mouse is.
TEST(TagPlacement, TheKeyboardsContextMenuOpensWhereTheUserWorks) {
    // Each row brings the canvas into one mode and works out the point there, because the caret
    // and the handles have no place before that.
    struct Case {
        const char* mode;
        std::function<QPoint(Canvas&)> prepare;  // gives the expected point, canvas pixels
        const char* firstItem;
    };
    const Case cases[] = {
        {"object",
         [](Canvas& c) {
             c.canvas->SelectObject(c.At(1), false);
             return c.canvas->Handles()->geometry().center();
         },
         "Cut"},
        {"text",
         [](Canvas& c) {
             c.canvas->SelectObject(c.At(0), false);
             QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(0));
             return c.canvas->Caret()->geometry().center();
         },
         "Undo"},
        {"nothing", [](Canvas& c) { return c.canvas->DisplayRect().center(); }, "Cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Canvas canvas;
        SetClipboard({"text/plain"});
        // Runs prepare first, then turns its point into the screen coordinates that the menu's
        // position is given in.
        const QPoint expected = canvas.canvas->mapToGlobal(c.prepare(canvas));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == canvas.canvas || canvas.canvas->isAncestorOf(focus));
        QString first;
        QPoint at;
        // Queued before the event is sent because an open menu can run its own event loop and hold
        // up sendEvent. The timer fires inside that loop, notes the menu and closes it so the test
        // can go on.
        QTimer::singleShot(0, canvas.canvas, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                first = menu->actions().value(0)->text();
                at = menu->pos();
                menu->close();
            }
        });
        // The event carries the middle of the focus widget, which need not be where the menu
        // belongs. With nothing focused that is (321, 251), while the slide's middle is (321,
        // 241).
        const QPoint middle = focus->rect().center();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, middle, focus->mapToGlobal(middle));
        QApplication::sendEvent(focus, &key);
        EXPECT_EQ(first, QString::fromLatin1(c.firstItem));
        EXPECT_EQ(at, expected);
    }
}

TEST(TagPlacement, FocusedObjectIsDescribedForScreenReaders) {
    Canvas c;
    EXPECT_FALSE(c.canvas->accessibleName().isEmpty());
    c.canvas->SelectObject(c.At(0), false);
    EXPECT_EQ(c.canvas->accessibleDescription(), QStringLiteral("Text box: Text"));
    // The handles hold the keyboard focus, so a screen reader would miss the object if only the
    // canvas described it.
    EXPECT_EQ(c.canvas->Handles()->accessibleDescription(), QStringLiteral("Text box: Text"));
    c.canvas->SelectObject(nullptr, false);
    EXPECT_EQ(c.canvas->accessibleDescription(), QString());
}

TEST(TagPlacement, ObjectsTakenOutByThePageAreLetGo) {
    Canvas c;
    c.canvas->SelectObject(c.At(2), false);
    // Object 1 is now hovered and object 2 focused. The two pop_back calls destroy both, so the
    // canvas is left with two pointers it must drop before using them.
    QTest::mouseMove(c.canvas, c.Centre(1));
    c.objects.GetObjects().pop_back();
    c.objects.GetObjects().pop_back();
    QTest::mouseMove(c.canvas, QPoint(5, 5));
    c.Picture();
    EXPECT_EQ(c.canvas->FocusedObject(), nullptr);

    // The same for a text box being edited, whatever reaches the canvas next.
    const std::vector<std::function<void(Canvas&)>> next = {
        [](Canvas& c) { c.canvas->SelectObject(nullptr, false); },
        [](Canvas& c) { c.canvas->UpdateSelection(); },
        [](Canvas& c) { c.canvas->TextCommand(107); },
        [](Canvas& c) { c.canvas->InsertCharacter(u'x'); },
        [](Canvas& c) { c.canvas->CreateContextMenu(); },
        [](Canvas& c) { QTest::keyClick(c.canvas, Qt::Key_X); },
        [](Canvas& c) {
            emit c.canvas->Handles()->aoiChanged(CTagPlacement::kHandlesId, RECT{0, 0, 10, 10}, 0);
        },
    };
    // Each step gets a fresh canvas with its only box being edited. The list is cleared without
    // notice, so the step itself is the first call that can find out.
    for (const auto& step : next) {
        Canvas e(1);
        e.canvas->SelectObject(e.At(0), false);
        QTest::mouseClick(e.canvas, Qt::LeftButton, {}, e.Centre(0));
        ASSERT_TRUE(e.canvas->IsEditing());
        e.objects.Clear();
        step(e);
        EXPECT_FALSE(e.canvas->IsEditing());
        EXPECT_EQ(e.canvas->FocusedObject(), nullptr);
    }
}

TEST(TagPlacement, HoverOutlineFollowsTheMouseButNotOntoTheFocusedObject) {
    Canvas c;
    c.canvas->SelectObject(c.At(2), false);
    QTest::mouseMove(c.canvas, c.Centre(0));
    EXPECT_EQ(c.canvas->HoveredObject(), c.At(0));
    // Taken while the frame is visible, for the comparison with the picture after the mouse has
    // left.
    const QImage hovered = c.Picture();
    // Left of the first object's edge at 66 and well below the objects' bottom at 146.
    QTest::mouseMove(c.canvas, QPoint(20, 400));  // empty slide
    EXPECT_EQ(c.canvas->HoveredObject(), nullptr);
    EXPECT_NE(hovered, c.Picture());          // the frame was drawn and is gone
    QTest::mouseMove(c.canvas, c.Centre(2));  // under the handles
    EXPECT_EQ(c.canvas->HoveredObject(), nullptr);
    // The strip starts at y 484, so this point is inside the canvas widget but off the slide.
    QTest::mouseMove(c.canvas, QPoint(300, 495));  // over the strip
    EXPECT_EQ(c.canvas->HoveredObject(), nullptr);
}

TEST(TagPlacement, StripSpinFocusesTheObjectAtItsPosition) {
    Canvas c;
    c.canvas->SelectObject(c.At(2), false);
    std::vector<TandGObj*> focused;
    QObject::connect(c.canvas, &CTagPlacement::focusChanged, [&](TandGObj* o) { focused.push_back(o); });
    emit c.canvas->StatusStrip()->spinMoved(0);
    // Repeats the position of the object now focused, which must not be reported a second time.
    emit c.canvas->StatusStrip()->spinMoved(0);
    EXPECT_EQ(focused, (std::vector<TandGObj*>{c.At(0)}));
    EXPECT_EQ(c.canvas->FocusedObject(), c.At(0));
}

TEST(TagPlacement, DroppedLocalFilesGoToThePage) {
    Canvas c;
    QStringList dropped;
    QObject::connect(c.canvas, &CTagPlacement::filesDropped,
                     [&](const QStringList& paths) { dropped = paths; });
    QMimeData data;
    // The web address has no local path and is left out, while the two files around it keep their
    // order.
    data.setUrls({QUrl::fromLocalFile("/tmp/a.jpg"), QUrl("https://example.invalid/b.png"),
                  QUrl::fromLocalFile("/tmp/c.ttg")});
    // A drop follows an accepted drag, so the enter event is sent and checked first.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.canvas, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.canvas, &drop);
    EXPECT_EQ(dropped, (QStringList{"/tmp/a.jpg", "/tmp/c.ttg"}));
}

TEST(TagPlacement, TextMenuEnablesByTheSelectionAndTheClipboard) {
    Canvas c;
    c.canvas->SelectObject(c.At(0), false);
    QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(0));
    ASSERT_TRUE(c.canvas->IsEditing());
    SetClipboard({"image/png"});
    // Builds a new menu at each call, since the items' states are fixed when it is created.
    const auto describe = [&] {
        QStringList items;
        const auto menu = c.canvas->CreateContextMenu();
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) items << action->text() + (action->isEnabled() ? "" : "(off)");
        return items.join(",").toStdString();
    };
    EXPECT_EQ(describe(),
              "Undo(off),Cut(off),Copy(off),Paste Text(off),Delete(off),Select All,Text Box,Variables");
    // Selecting all gives Cut, Copy and Delete something to work on, and the text now on the
    // clipboard turns on Paste Text.
    QTest::keyClick(c.canvas, Qt::Key_A, Qt::ControlModifier);
    SetClipboard({"text/plain"});
    EXPECT_EQ(describe(), "Undo(off),Cut,Copy,Paste Text,Delete,Select All,Text Box,Variables");
    c.canvas->TextCommand(103);  // Cut
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Text"));
    // The cut left an empty box, so nothing is selected, but the step can be undone and the
    // clipboard holds the cut text.
    EXPECT_EQ(describe(), "Undo,Cut(off),Copy(off),Paste Text,Delete(off),Select All,Text Box,Variables");
}

TEST(TagPlacement, EditingEndsWhenTheFocusLeavesOrAnotherObjectIsChosen) {
    Canvas c;
    c.canvas->SelectObject(c.At(0), false);
    QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(0));
    ASSERT_TRUE(c.canvas->IsEditing());
    emit c.canvas->Handles()->aoiChanged(CTagPlacement::kHandlesId, RECT{1000, 1000, 3000, 3000}, 0);
    EXPECT_TRUE(c.canvas->IsEditing());  // a move of the handles keeps editing
    // OnHandlesChanged puts the caret back to the start, since a new box size can break the lines
    // elsewhere.
    EXPECT_EQ(c.canvas->TextEdit().Caret(), 0);
    // Opening a menu takes the focus with this reason. If that ended editing, the text menu would
    // have no text left to act on.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);  // the text menu opening
    QApplication::sendEvent(c.canvas, &popup);
    EXPECT_TRUE(c.canvas->IsEditing());
    // A real loss of focus to another control does end editing and hides the caret with it.
    c.after->setFocus();
    EXPECT_FALSE(c.canvas->IsEditing());
    EXPECT_FALSE(c.canvas->Caret()->IsShown());
}

TEST(TagPlacement, CharacterMapShowsBesideTextBoxesAndTypesIntoTheEditedOne) {
    Canvas c;
    c.canvas->SelectObject(c.At(0), false);
    emit c.canvas->StatusStrip()->notify(0);  // the "Unicode Character Map" button
    EXPECT_TRUE(c.canvas->IsCharacterMapShown());
    auto* map = c.canvas->findChild<DlgUnicode*>();
    ASSERT_NE(map, nullptr);
    // Beside the text box, not over it.
    const RECT r = c.objects[0].GetPixelRect(RECT{2, 2, 642, 482});
    // The map's frame is compared in screen coordinates, so the box is moved there too. It is not
    // turned, so its plain rectangle will do.
    const QRect box(c.canvas->mapToGlobal(QPoint(r.left, r.top)), QSize(r.right - r.left, r.bottom - r.top));
    EXPECT_FALSE(map->frameGeometry().intersects(box));
    QTest::mouseClick(c.canvas, Qt::LeftButton, {}, c.Centre(0));
    ASSERT_TRUE(c.canvas->IsEditing());
    // Five steps are one more than the text's length, so the caret is at 0 and the picked
    // character lands in front.
    for (int i = 0; i < 5; ++i) QTest::keyClick(c.canvas, Qt::Key_Left);
    emit map->characterPicked(u'\u00E9');
    EXPECT_EQ(static_cast<TAGTextBox&>(c.objects[0]).text, L"\u00E9Text");
    // Without a text box the map is hidden but stays wanted, which is why the next box brings it
    // back.
    c.canvas->SelectObject(nullptr, false);
    EXPECT_FALSE(c.canvas->IsCharacterMapShown());
    c.canvas->SelectObject(c.At(1), false);  // still wanted: back with the next text box
    EXPECT_TRUE(c.canvas->IsCharacterMapShown());
    // The signal tells the canvas that the user closed the map, so it is no longer wanted. Hiding
    // it is done by hand because the signal alone closes no window.
    emit map->closed();
    map->hide();
    c.canvas->SelectObject(c.At(2), false);
    EXPECT_FALSE(c.canvas->IsCharacterMapShown());
}

TEST(TagPlacement, TipsNameTheHandlesAndTheStrip) {
    Canvas c;
    CToolTipCtrlEx tips(nullptr);
    c.canvas->AddTips(tips);
    const CToolTipCtrlEx::Tool* handles = tips.Find(c.canvas->Handles());
    ASSERT_NE(handles, nullptr);
    EXPECT_EQ(handles->stringId, 391);
    // One entry comes from the canvas itself and three from the strip, whose AddTips is called
    // along with it.
    EXPECT_EQ(tips.ToolCount(), 4u);  // the handles, the up-down and the two buttons
    // The constructor gives the canvas its control id, so it can be found from the window by
    // number.
    EXPECT_EQ(GetDlgItem(&c.window, CTagPlacement::kControlId), c.canvas);
}

// A keyboard user edits the focused text box: Enter (either key) or F2 starts with the
// caret at the end of its text, Escape goes back to the object and its handles.
TEST(TagPlacement, EnterAndF2EditTheFocusedTextBoxAndEscapeLeaves) {
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter with the keypad
    // modifier, so both need a row.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Qt::Key_Return, {}}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_F2, {}}};
    for (const auto& k : cases) {
        Canvas c;
        c.canvas->SelectObject(c.At(1), false);
        ASSERT_EQ(QApplication::focusWidget(), c.canvas->Handles());
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        ASSERT_TRUE(c.canvas->IsEditing()) << k.key;
        // The caret stands behind the four characters of "Text", so the typed letters are
        // appended.
        EXPECT_EQ(c.canvas->TextEdit().Caret(), 4);
        // The focus widget is asked for again at each step, because editing and leaving it may
        // pass the keyboard between the handles and the canvas.
        QTest::keyClicks(QApplication::focusWidget(), "ed");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(c.canvas->IsEditing());
        EXPECT_EQ(static_cast<TAGTextBox&>(c.objects[1]).text, L"Texted");
        EXPECT_EQ(c.canvas->FocusedObject(), c.At(1));
        EXPECT_EQ(QApplication::focusWidget(), c.canvas->Handles());
        // The description has to be renewed on leaving, or a screen reader would still read the
        // text from before the edit.
        EXPECT_EQ(c.canvas->accessibleDescription(), QStringLiteral("Text box: Texted"));
    }
}

// Enter on the canvas, with or without an object, and while a box is edited, stays on the
// canvas; Escape while editing leaves the box, a second Escape closes the dialog as usual.
TEST(TagPlacement, EnterNeverPressesTheDialogsDefaultButton) {
    TagObjectList objects;
    // The box starts empty, so the text checked at the end comes from the typed keys alone.
    objects.Append(Box(RECT{1000, 1000, 4000, 3000}, L""));
    auto shape = std::make_unique<TAGShape>();
    shape->rect = RECT{5000, 5000, 7000, 7000};
    objects.Append(std::move(shape));
    WinBitmap background{640, 480, 24};
    QDialog dialog;
    auto* canvas = new CTagPlacement(objects, &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A QDialog clicks its default button on an Enter that no child has taken. The dialog closing
    // is therefore the sign that the canvas let the key through.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(canvas);
    layout->addWidget(ok);
    canvas->setFixedSize(644, 504);
    canvas->SetSlideSize(640, 480);
    canvas->SetBackground(&background);
    canvas->SetSlide(&EmptyVariableSlide());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    canvas->TakeKeyboard();
    EXPECT_EQ(QApplication::focusWidget(), canvas);  // nothing focused: the canvas itself
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    canvas->SelectObject(&objects[1], false);  // a shape: nothing to edit
    // A shape has no text to edit, yet the key still has to be taken here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(canvas->IsEditing());

    canvas->SelectObject(&objects[0], false);
    canvas->TakeKeyboard();
    EXPECT_EQ(QApplication::focusWidget(), canvas->Handles());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "Hi");
    // While a box is edited Enter is a line feed in its text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "there");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(static_cast<TAGTextBox&>(objects[0]).text, L"Hi\nthere");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(canvas->IsEditing());
    // Editing is over, so the canvas passes this Escape on and the dialog closes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Rejected shows that Escape closed the dialog; the OK button would have given Accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The handles' sizing keys stay theirs where the window has them as shortcuts (a property
// sheet's Ctrl+PageDown); keys they do not use go on to the window.
TEST(TagPlacement, TheHandlesKeepTheirKeysFromTheWindowsShortcuts) {
    Canvas c;
    std::vector<int> fired;
    // The window claims both keys, but the handles use only the first. Each shortcut notes its key
    // when it fires.
    for (QKeyCombination key : {Qt::CTRL | Qt::Key_PageDown, Qt::CTRL | Qt::Key_Tab})
        QObject::connect(new QShortcut(QKeySequence(key), &c.window), &QShortcut::activated,
                         [&fired, key] { fired.push_back(key.key()); });
    c.canvas->SelectObject(c.At(1), false);
    ASSERT_EQ(QApplication::focusWidget(), c.canvas->Handles());
    // A copy, since the key below changes the object's own rectangle.
    const RECT before = c.At(1)->rect;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    // The changed rectangle shows that the handles handled the key; its absence from the list
    // below shows that the window's shortcut did not fire.
    EXPECT_NE(c.At(1)->rect, before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(fired, std::vector<int>{Qt::Key_Tab});
}
