/*
 * Draws content objects on white images and checks single pixels or the box around all ink, so
 * placement, turning, shadows and thumbnails are tested without stored reference pictures. Drawn()
 * produces the image and Ink() measures it; in the default area ten relative units make one pixel.
 * ThumbnailShow plays the open document and is current while it lives, which lets navigation
 * buttons and linked groups find their target slide. The last tests draw on worker threads, which
 * get a target's thumbnail only through a snapshot taken beforehand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <QImage>
#include <QPainter>

#include "content/ContentDocument.h"
#include "content/DrawingSnapshot.h"
#include "content/ObjectPainting.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "showcore/TextVariables.h"
#include "showcore/EmbeddedFileList.h"
#include "showcore/ShowDocumentLink.h"
#include "imaging/jpeg/JpegBmp.h"

namespace {

// 1/10,000 of this area is a tenth of a pixel, so rectangles read as pixels.
const RECT kArea{0, 0, 1000, 1000};
// Pixels of a Format_RGB32 image read back with alpha 255, so white has to include it for the
// comparisons to hold.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Gives pixels within kArea: 100 becomes 1000 of 10,000, a tenth of 1000 pixels. In an area of
// another size the arguments are thousandths of its width and height.
RECT Rel(int left, int top, int right, int bottom) {
    return RECT{left * 10, top * 10, right * 10, bottom * 10};
}

// A 24-bit picture, its left half red and its right half blue.
WinBitmap RedBlue(int w, int h) {
    WinBitmap picture(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bytes of a pixel run blue, green, red, so p[0] is blue and p[2] is red.
            BYTE* p = picture.PixelAt(x, y);
            p[0] = x < w / 2 ? 0 : 255;
            p[2] = x < w / 2 ? 255 : 0;
        }
    return picture;
}

// The image takes its size from the area's right and bottom, so the area must start at (0, 0). No
// slide is passed, which leaves text variables without one to take values from.
QImage Drawn(const TandGObj& object, const RECT& area = kArea) {
    QImage image(area.right, area.bottom, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    object.Draw(painter, area, nullptr);
    return image;
}

// The box of every pixel that is not white.
QRect Ink(const QImage& image) {
    // Starts as a null rectangle, which uniting ignores; a blank image therefore gives a null
    // result, and tests use that to see that nothing was drawn.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite) ink |= QRect(x, y, 1, 1);
    return ink;
}

// QRect::right() and bottom() are the last pixels inside, so a box from 100 that is 300 wide is
// expected to end at 399. The tolerance absorbs antialiased edges.
void ExpectBoxNear(const QRect& actual, const QRect& expected, int tolerance, const std::string& what) {
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << what;
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << what;
    EXPECT_NEAR(actual.right(), expected.right(), tolerance) << what;
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << what;
}

// The limits leave room for scaling and for the JPEG coding that the show's thumbnails go through.
bool IsRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool IsBlue(QRgb c) {
    return qBlue(c) > 200 && qGreen(c) < 60 && qRed(c) < 60;
}

// Sets the thumbnail directly, so no picture file is needed. Its 4:3 shape does not matter,
// because a picture is stretched to fill its rectangle.
std::unique_ptr<TAGPicture> PictureObject(const RECT& rect) {
    auto picture = std::make_unique<TAGPicture>();
    picture->rect = rect;
    picture->SetThumbnail(RedBlue(40, 30));
    return picture;
}

std::unique_ptr<TAGShape> Shape(const RECT& rect, COLORREF colour) {
    auto shape = std::make_unique<TAGShape>();
    shape->rect = rect;
    shape->background = TAGBackground(kSymbolFontName, FillProps(colour), '3');
    // A shadow would add ink that belongs to neither the colour nor the box being checked.
    shape->background.shadow = false;
    return shape;
}

class HarbourSlide : public TextVariableSlide {
  public:
    std::wstring GetDisplayName() const override { return L"Harbour"; }
    std::wstring GetPicturePath() const override { return L"C:\\harbour.jpg"; }
    std::wstring GetLabel() const override { return L"Harbour"; }
    RECT GetCrop() const override { return RECT{}; }
    const CameraInfo& GetCamera() const override { return camera_; }
    int GetSlideNumber() const override { return 2; }
    const UserVariableList& GetSlideVariables() const override { return variables_; }

  private:
    CameraInfo camera_;
    UserVariableList variables_;
};

// A show of three slides whose stored thumbnails are red-and-blue pictures of 60 x 30;
// the slide with id 7 is the second, named "Harbour".
class ThumbnailShow : public ShowDocumentLink, public ContentDocument {
  public:
    ThumbnailShow() {
        thumbnail_.Encode(RedBlue(60, 30));
        // Comes last, when the thumbnail is ready. Drawing code finds the show through this
        // registration, so a test must keep the object alive for as long as its drawings need a
        // target.
        SetCurrentDocument(this);
    }
    ~ThumbnailShow() override { ForgetCurrentDocument(this); }

    EmbeddedFileList& GetEmbeddedFiles() override { return files_; }
    bool IsExportable() const override { return false; }
    std::wstring EmbedFile(const std::wstring& path) override { return path; }
    const UserVariableList& GetUserVariables() const override { return variables_; }
    void AddMissingTextureGroup(const std::wstring&) override {}

    int GetSlideCount() const override { return 3; }
    // Slide id 7 sits at index 1; another id yields -1, which the buttons treat as having no
    // target.
    int FindSlideIndex(std::int32_t slideId) const override { return slideId == 7 ? 1 : -1; }
    const TextVariableSlide& GetVariableSlide(int index) const override {
        return index == 1 ? harbour_ : EmptyVariableSlide();
    }
    const JpegBitmap* FindSlideThumbnail(int) const override {
        // Counts reads so that the worker tests can prove the document was left alone. The index
        // is ignored: all slides share one thumbnail.
        ++thumbnailReads;
        return &thumbnail_;
    }

    mutable int thumbnailReads = 0;

  private:
    EmbeddedFileList files_;
    UserVariableList variables_;
    JpegBitmap thumbnail_;
    HarbourSlide harbour_;
};

std::unique_ptr<TAGSlideNav> Button(const RECT& rect, std::int32_t kind, std::int32_t slide) {
    auto button = std::make_unique<TAGSlideNav>();
    button->rect = rect;
    button->action.kind = kind;
    button->action.slide = slide;
    return button;
}

}  // namespace

// Each object is built afresh for each angle, so no drawing can influence the next. The show stays
// alive throughout because the button with a target has to find slide 7.
TEST(ObjectDrawing, EveryKindDrawsInItsRectangleTurnedAboutItsCentre) {
    ThumbnailShow show;
    const RECT rect = Rel(100, 200, 400, 300);  // 300 x 100 pixels, centre (250, 250)
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<TandGObj>()> make;
    };
    const Kind kinds[] = {
        {"picture", [&] { return PictureObject(rect); }},
        {"picture without thumbnail",
         [&] {
             auto p = std::make_unique<TAGPicture>();
             p->rect = rect;
             return p;
         }},
        {"movie",
         [&] {
             auto m = std::make_unique<TAGSwfMovie>();
             m->rect = rect;
             return m;
         }},
        {"shape", [&] { return Shape(rect, 0x00FF00); }},
        {"navigation button",
         [&] {
             auto button = Button(rect, MouseAction::kJumpToSlide, 7);
             button->cropThumbnail = true;  // fills the rectangle
             return button;
         }},
        {"navigation button without target", [&] { return Button(rect, MouseAction::kJumpToSlide, 5); }},
        {"group",
         [&] {
             auto group = std::make_unique<TAGGroup>();
             group->rect = rect;
             // Members are placed in ten-thousandths of the group, so this shape covers the group
             // completely and its ink is the group's box.
             group->members.Append(Shape(RECT{0, 0, 10000, 10000}, 0x0000FF));
             return group;
         }},
    };
    for (const Kind& kind : kinds) {
        for (const int degrees : {0, 90, 180, 270, 30}) {
            std::unique_ptr<TandGObj> object = kind.make();
            object->rotation = degrees;
            const QRect ink = Ink(Drawn(*object));
            const std::string what = std::string(kind.name) + " at " + std::to_string(degrees);
            // Width is 300 * 0.866 + 100 * 0.5 = 309.8 and height 300 * 0.5 + 100 * 0.866 = 236.6;
            // laid around (250, 250) that gives about 95 to 404 and 132 to 367.
            if (degrees == 30) {
                // The box around a 300 x 100 rectangle turned by 30 degrees: 310 x 237 (a
                // shape's rounded corners take up to 3 pixels off it).
                ExpectBoxNear(ink, QRect(QPoint(95, 132), QPoint(404, 367)), 4, what);
            } else if (degrees % 180 == 0) {
                ExpectBoxNear(ink, QRect(QPoint(100, 200), QPoint(399, 299)), 1, what);
            } else {
                // A quarter turn swaps the sides about the centre (250, 250), so 300 x 100 becomes
                // 100 x 300, from (200, 100) to (299, 399).
                ExpectBoxNear(ink, QRect(QPoint(200, 100), QPoint(299, 399)), 1, what);
            }
        }
    }
}

// The ink box is the same at 0 and 180 degrees, so the direction of a turn can be seen only in the
// colours. Each sample lies 10 pixels inside one end of the 200-pixel side.
TEST(ObjectDrawing, QuarterTurnsCarryThePictureWithThem) {
    // The thumbnail's red half is on its left; a quarter turn clockwise puts it on top.
    const struct {
        int degrees;
        QPoint red, blue;
    } cases[] = {
        {0, {160, 250}, {340, 250}},
        {90, {250, 160}, {250, 340}},
        {180, {340, 250}, {160, 250}},
        {270, {250, 340}, {250, 160}},
    };
    for (const auto& c : cases) {
        auto picture = PictureObject(Rel(150, 200, 350, 300));
        picture->rotation = c.degrees;
        const QImage image = Drawn(*picture);
        EXPECT_TRUE(IsRed(image.pixel(c.red))) << c.degrees;
        EXPECT_TRUE(IsBlue(image.pixel(c.blue))) << c.degrees;
    }
}

TEST(ObjectDrawing, GroupMembersArePlacedInGroupUnitsAndTurnWithTheGroup) {
    TAGGroup group;
    group.rect = Rel(200, 200, 600, 400);                                   // 400 x 200 pixels
    group.members.Append(Shape(RECT{0, 0, 2500, 5000}, 0x0000FF));          // top-left 100 x 100
    // Left is 200 + 0.75 * 400 = 500 and top is 200 + 0.5 * 200 = 300. A half turn makes the two
    // members trade places.
    group.members.Append(Shape(RECT{7500, 5000, 10000, 10000}, 0xFF0000));  // bottom-right
    const struct {
        int degrees;
        QRect red, blue;
    } cases[] = {
        {0, QRect(200, 200, 100, 100), QRect(500, 300, 100, 100)},
        {180, QRect(500, 300, 100, 100), QRect(200, 200, 100, 100)},
    };
    for (const auto& c : cases) {
        group.rotation = c.degrees;
        const QImage image = Drawn(group);
        EXPECT_TRUE(IsRed(image.pixel(c.red.center()))) << c.degrees;
        EXPECT_TRUE(IsBlue(image.pixel(c.blue.center()))) << c.degrees;
        // The group's centre lies in neither member, so it must stay white at both angles.
        EXPECT_EQ(image.pixel(400, 300), kWhite) << c.degrees;
    }
    // The group is still turned by 180 degrees here; the box around both members is the same as
    // upright.
    ExpectBoxNear(Ink(Drawn(group)), QRect(QPoint(200, 200), QPoint(599, 399)), 1, "two members");
    // The members keep their own rectangles.
    EXPECT_EQ(group.members[0].rect.right, 2500);
}

TEST(ObjectDrawing, PictureShadowGrowsWithTheAreaAndBordersShrinkThePicture) {
    const struct {
        int areaHeight;
        int border;
        bool shadow;
        int shadowSize;
        int pictureRight;  // last picture column, from the rectangle's left
    } cases[] = {
        {480, 0, true, 10, 199 - 10},  // 10 pixels of shadow per 480 of area height
        {960, 0, true, 20, 199 - 20},
        {480, 8, false, 0, 199 - 8},
        {480, 8, true, 10, 199 - 18},
    };
    for (const auto& c : cases) {
        // The area is twice as wide as high, so a shadow scaled by the width instead of the height
        // would come out too large.
        const RECT area{0, 0, 2 * c.areaHeight, c.areaHeight};
        TAGPicture picture;
        picture.SetThumbnail(RedBlue(40, 30));
        // 200 x 100 pixels from (100, 50).
        picture.rect = TandGObj::ToRelativeRect(RECT{100, 50, 300, 150}, area);
        picture.dropShadow = c.shadow;
        picture.borderSize = c.border;
        const QImage image = Drawn(picture, area);
        const std::string what = std::to_string(c.areaHeight) + "/" + std::to_string(c.border);
        // The two neighbouring columns pin the edge exactly. With border 8 and shadow 10 the
        // picture loses 18 columns on the right and ends at 199 - 18 = 181.
        EXPECT_TRUE(IsBlue(image.pixel(100 + c.pictureRight, 100))) << what;
        EXPECT_FALSE(IsBlue(image.pixel(100 + c.pictureRight + 1, 100))) << what;
        // The shadow takes its room from the right and bottom, so the top-left corner moves by the
        // border alone.
        EXPECT_TRUE(IsRed(image.pixel(100 + c.border, 50 + c.border))) << what;
        if (c.shadow) {
            // The shadow darkens below the picture and stays grey.
            const QRgb below = image.pixel(150, 150 - c.border - c.shadowSize / 2);
            EXPECT_LT(qRed(below), 250) << what;
            EXPECT_EQ(qRed(below), qBlue(below)) << what;
        }
    }
    // A border that leaves no room draws the background alone.
    TAGPicture framed;
    framed.SetThumbnail(RedBlue(40, 30));
    framed.rect = Rel(100, 100, 200, 150);
    // The rectangle is 50 pixels high, and a border of 25 above and below leaves a height of zero.
    framed.borderSize = 25;
    framed.background = TAGBackground(kSymbolFontName, FillProps(0x00FF00), '3');
    framed.background.shadow = false;
    const QImage image = Drawn(framed);
    EXPECT_EQ(image.pixel(150, 125), 0xFF00FF00u);
}

TEST(ObjectDrawing, MovieIsACyanFrameAroundTheMovieSymbol) {
    TAGSwfMovie movie;
    movie.rect = Rel(100, 100, 500, 400);
    const QImage image = Drawn(movie);
    // The antialiased line at 102 shares itself with the row above.
    for (const int y : {101, 102}) {
        // Cyan on white keeps green and blue at 255 and lowers only red, so a weak red still shows
        // an antialiased line.
        EXPECT_LT(qRed(image.pixel(300, y)), 255) << y;
        EXPECT_EQ(qGreen(image.pixel(300, y)), 255) << y;
        EXPECT_EQ(qBlue(image.pixel(300, y)), 255) << y;
    }
    EXPECT_EQ(image.pixel(300, 100), kWhite);
    // The 96-pixel symbol scaled by 1000 / 480 and centred: its dark body left of the middle.
    EXPECT_LT(qRed(image.pixel(217, 250)), 100);
}

TEST(ObjectDrawing, NavigationButtonShowsItsTargetsThumbnailInTheThumbnailSize) {
    // 100 x 50 pixels at thumbnail size 80: the thumbnail stays in the centred 80 x 40.
    const RECT rect = Rel(100, 100, 200, 150);
    {
        // Without a document nothing is drawn.
        auto button = Button(rect, MouseAction::kJumpToSlide, 7);
        EXPECT_TRUE(Ink(Drawn(*button)).isNull());
    }
    // Created after the block above, which depends on no document being current.
    ThumbnailShow show;
    const struct {
        const char* name;
        std::int32_t kind, slide;
        bool crop;
        QRect ink;
    } cases[] = {
        // The 2:1 thumbnail fits the 80 x 40 box exactly either way.
        {"by id", MouseAction::kJumpToSlide, 7, false, QRect(110, 105, 80, 40)},
        {"by index", MouseAction::kJumpToSlideIndex, 2, true, QRect(110, 105, 80, 40)},
        {"no such id", MouseAction::kJumpToSlide, 3, false, QRect(110, 105, 80, 40)},
        {"index past the end", MouseAction::kJumpToSlideIndex, 3, false, QRect(110, 105, 80, 40)},
    };
    for (const auto& c : cases) {
        auto button = Button(rect, c.kind, c.slide);
        button->thumbnailSize = 80;
        button->cropThumbnail = c.crop;
        const QImage image = Drawn(*button);
        ExpectBoxNear(Ink(image), c.ink, 1, c.name);
        // Tells the cases apart by their names: those that begin with "by " have a target and show
        // the red half at (120, 125).
        const bool target = std::string(c.name).rfind("by ", 0) == 0;
        EXPECT_EQ(IsRed(image.pixel(120, 125)), target) << c.name;
        if (!target) {
            EXPECT_NEAR(qRed(image.pixel(120, 125)), 127, 1) << c.name;  // half black
        }
    }
    // A square box: fitted, the thumbnail keeps its proportions; cropped, it fills the box.
    for (const bool crop : {false, true}) {
        auto button = Button(Rel(100, 100, 200, 200), MouseAction::kJumpToSlide, 7);
        button->cropThumbnail = crop;
        // Fitted into 100 x 100, the 2:1 thumbnail is 100 x 50 and leaves 25 rows free above and
        // below; cropped, it covers the square.
        const QRect expected = crop ? QRect(100, 100, 100, 100) : QRect(100, 125, 100, 50);
        ExpectBoxNear(Ink(Drawn(*button)), expected, 1, crop ? "cropped" : "fitted");
    }
}

TEST(ObjectDrawing, LinkedGroupsGiveTheirMembersTheTargetSlide) {
    ThumbnailShow show;
    const auto group = [](const std::wstring& text, bool linked) {
        TAGGroup g;
        g.rect = Rel(100, 100, 600, 300);
        g.linkedToNavigation = linked;
        g.action.kind = MouseAction::kJumpToSlide;
        g.action.slide = 7;
        auto box = std::make_unique<TAGTextBox>();
        box->rect = RECT{0, 0, 10000, 10000};
        box->text = text;
        g.members.Append(std::move(box));
        return g;
    };
    const QImage expanded = Drawn(group(L"Harbour", false));
    // Without this check the comparison below would also pass if both groups drew nothing.
    EXPECT_FALSE(Ink(expanded).isNull());
    // The linked group resolves the variable from slide 7, whose name is "Harbour", so it must
    // match the group with the name typed in, pixel for pixel.
    EXPECT_EQ(Drawn(group(L"^(Name)", true)), expanded);
    // A worker has no target to look up: the members get the slide given (here none).
    QImage onWorker;
    std::thread worker([&] { onWorker = Drawn(group(L"^(Name)", true)); });
    // The image is written by the worker and may be read only after the join.
    worker.join();
    EXPECT_EQ(onWorker, Drawn(group(L"^(Name)", false)));
}

TEST(ObjectDrawing, WorkersDrawIconsWithoutTheDocument) {
    ThumbnailShow show;
    TagObjectList objects;
    objects.Append(Button(Rel(0, 0, 500, 500), MouseAction::kJumpToSlide, 7));
    objects.Append(Shape(Rel(500, 500, 1000, 1000), 0xFF0000));
    auto linked = std::make_unique<TAGGroup>();
    linked->rect = Rel(0, 500, 500, 1000);
    linked->linkedToNavigation = true;
    linked->action.kind = MouseAction::kJumpToSlide;
    linked->action.slide = 7;
    linked->members.Append(Button(RECT{0, 0, 10000, 10000}, MouseAction::kJumpToSlide, 7));
    objects.Append(std::move(linked));
    // A copy to compare with at the end: drawing must leave the list unchanged.
    const TagObjectList before = objects;

    WinBitmap icon(100, 100, 24);
    icon.Fill(0xFFFFFFFFu);
    std::thread worker([&] {
        // The icon's picture at (10, 10, 90, 90); the objects clipped to (10, 10, 60, 90).
        DrawObjectsOnPicture(icon, RECT{10, 10, 60, 90}, RECT{10, 10, 90, 90}, 80 / 480.0, objects);
    });
    worker.join();
    // Neither the button nor the linked group, both aimed at slide 7, may have asked the show for
    // its thumbnail from the worker.
    EXPECT_EQ(show.thumbnailReads, 0);
    const auto pixel = [&](int x, int y) {
        const BYTE* p = icon.PixelAt(x, y);
        return qRgb(p[2], p[1], p[0]);
    };
    // The button's stand-in, half black; the linked group's button too.
    EXPECT_EQ(qRed(pixel(30, 30)), 127);
    EXPECT_EQ(qRed(pixel(30, 70)), 127);
    // The shape's left part inside the clip, nothing right of it.
    EXPECT_TRUE(IsBlue(pixel(55, 70)));
    // The shape spans 50 to 90 here, so (70, 70) would be blue if the clip did not end at 60.
    EXPECT_EQ(pixel(70, 70), qRgb(255, 255, 255));
    // Outside the icon's picture, which starts at (10, 10).
    EXPECT_EQ(pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_TRUE(objects == before);
}

TEST(ObjectDrawing, WorkersHoldingASnapshotDrawTheTargetsThumbnail) {
    ThumbnailShow show;
    TagObjectList objects;
    objects.Append(Button(Rel(0, 0, 500, 500), MouseAction::kJumpToSlide, 7));
    auto group = std::make_unique<TAGGroup>();
    group->rect = Rel(0, 500, 500, 1000);
    group->members.Append(Button(RECT{0, 0, 10000, 10000}, MouseAction::kJumpToSlideIndex, 2));
    objects.Append(std::move(group));
    // Taken on the show's thread: one read per target, none later.
    const DrawingSnapshot snapshot(show, objects);
    // The group's button counts too, so the snapshot has to look for targets inside groups as well
    // as at the top level.
    EXPECT_EQ(show.thumbnailReads, 2);

    WinBitmap icon(100, 100, 24);
    icon.Fill(0xFFFFFFFFu);
    std::thread worker([&] {
        // Offers the snapshot to this thread for as long as the scope lives. The scope is given a
        // pointer, so the snapshot must outlive the worker; the join below sees to that.
        DrawingSnapshotScope scope(&snapshot);
        DrawObjectsOnPicture(icon, RECT{0, 0, 100, 100}, RECT{0, 0, 100, 100}, 100 / 480.0, objects);
    });
    worker.join();
    EXPECT_EQ(show.thumbnailReads, 2);
    const auto pixel = [&](int x, int y) {
        const BYTE* p = icon.PixelAt(x, y);
        return qRgb(p[2], p[1], p[0]);
    };
    // Both buttons show the red and blue thumbnail, not the half-black stand-in.
    EXPECT_TRUE(IsRed(pixel(15, 25)));
    EXPECT_TRUE(IsRed(pixel(15, 75)));
    // Without the scope the worker is back to the stand-in.
    WinBitmap plain(100, 100, 24);
    plain.Fill(0xFFFFFFFFu);
    std::thread bare([&] {
        DrawObjectsOnPicture(plain, RECT{0, 0, 100, 100}, RECT{0, 0, 100, 100}, 100 / 480.0, objects);
    });
    bare.join();
    const BYTE* p = plain.PixelAt(15, 25);
    // Black at half strength over white gives 127, which shows that the snapshot, though still
    // alive, reaches no thread without a scope.
    EXPECT_EQ(p[2], 127);
}
