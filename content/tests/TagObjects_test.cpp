/*
 * Checks the objects placed on slides and the lists that own them: storing and loading, copying,
 * comparing, reordering, rescaling and filling in text variables. Many tests start from
 * EveryKind(), turn it into bytes and load those back, intact or damaged. Object rectangles are in
 * ten-thousandths of the movie area, and pixels are worked out from an area passed in. The last
 * tests supply a small slide and show, because expansion takes its values from a slide and, for
 * linked groups, finds that slide through the current document.
 */
#include "content/TagObjectList.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/PictureInfoCache.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "content/tests/ArchiveTesting.h"
#include "content/tests/SampleObjects.h"
#include "content/ContentDocument.h"
#include "showcore/EmbeddedFileList.h"
#include "showcore/ShowDocumentLink.h"
#include "showcore/TextVariables.h"
#include "support/PathName.h"
#include "swf/reader/SWFReader.h"

namespace {

TEST(TagObjectList, EveryKindRoundTripsByteIdentical) {
    const TagObjectList list = EveryKind();
    std::vector<BYTE> first, second;
    const TagObjectList loaded = RoundTrip(list, &first, &second);
    EXPECT_TRUE(loaded == list);
    EXPECT_FALSE(loaded.flag);
    EXPECT_EQ(first, second);
    ASSERT_EQ(loaded.Size(), 6u);
    // Position 1 is the picture in EveryKind(); the cast relies on that order.
    const auto& picture = static_cast<const TAGPicture&>(loaded[1]);
    ASSERT_EQ(picture.GetThumbnail().BitsPerPixel(), 32);
    std::vector<BYTE> alphaBefore, alphaAfter;
    // Alpha is compared on its own, so the check does not depend on how picture equality treats
    // thumbnails.
    static_cast<const TAGPicture&>(list[1]).GetThumbnail().ExtractAlpha(alphaBefore, false);
    picture.GetThumbnail().ExtractAlpha(alphaAfter, false);
    EXPECT_EQ(alphaBefore, alphaAfter);
    EXPECT_EQ(picture.slideIds.ids, (std::vector<std::int32_t>{3, 9, 5}));
}

TEST(TagObjectList, CopiesAreDeepAndEqualityFollowsEveryObject) {
    TagObjectList list = EveryKind();
    TagObjectList copy(list);
    EXPECT_TRUE(copy.flag);  // a list made as a copy starts with the flag set
    // Equal although EveryKind() cleared its flag and the copy has it set: the flag takes no part
    // in equality.
    EXPECT_TRUE(copy == list);
    // Reaches a member inside a group. If groups shared their members, the original would change
    // too and the lists would still be equal.
    static_cast<TAGGroup&>(copy[4]).members[1].rotation = 90;
    EXPECT_FALSE(copy == list);
    list[0].selected = true;
    TagObjectList assigned;
    assigned.flag = false;
    assigned = list;
    EXPECT_FALSE(assigned.flag);
    // Selection is neither copied by assignment nor compared, so the lists are equal with only one
    // of them selected.
    EXPECT_FALSE(assigned[0].selected);
    EXPECT_TRUE(assigned == list);
}

TEST(TagObjectList, StoredLayoutOfOneShape) {
    TagObjectList list;
    auto shape = std::make_unique<TAGShape>();
    shape->rect = RECT{1, 2, 3, 4};
    // A negative value shows the signed little-endian form: -5 is 0xFFFFFFFB, stored as FB FF FF
    // FF.
    shape->rotation = -5;
    list.Append(std::move(shape));
    const std::vector<BYTE> bytes = StoredBytes(list);
    // Flag (1 byte), object count (4), type code 3 for a shape (4), then the rectangle (16). An
    // object that is not pinned stores no id count, so the rotation follows the pinned byte
    // directly.
    const std::vector<BYTE> head = {1,    1,    0,    0,   0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0,
                                    0,    0,    3,    0,   0, 0, 4, 0, 0, 0, 0, 0, 0, 0,  // mouse-over style
                                    0,    0,    0,    0,                                  // action kind 0
                                    0,                                                    // not pinned
                                    0xFB, 0xFF, 0xFF, 0xFF};                              // rotation -5
    ASSERT_GT(bytes.size(), head.size());
    // Only the first 38 bytes are compared; the shape's remaining fields come after them.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.size())), head);
}

TEST(TagObjectList, DamagedListsAreRefusedWithTheArchiveCause) {
    const std::vector<BYTE> good = StoredBytes(EveryKind());
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        CArchiveException::Cause cause;
    };
    std::vector<BYTE> badType = good;
    // The flag takes byte 0 and the count bytes 1 to 4, so the first type code begins at byte 5.
    badType[5] = 6;  // the first object's type code
    std::vector<BYTE> hugeCount = good;
    // Only the low three bytes change, giving a count of 0x00FFFFFF, about 16.7 million. It stays
    // positive even when read as signed, so a check for negative counts would not be enough.
    hugeCount[1] = hugeCount[2] = hugeCount[3] = 0xFF;
    std::vector<BYTE> shortRect = {1, 1, 0, 0, 0, 3, 0, 0, 0};  // one shape
    // Adds 10 of the 16 bytes of a rectangle, so the data ends halfway through its third number.
    shortRect.resize(shortRect.size() + 10);
    std::vector<BYTE> hugeIds;
    {
        TagObjectList one;
        auto shape = std::make_unique<TAGShape>();
        shape->slideIds.pinned = true;
        shape->slideIds.ids = {1};
        one.Append(std::move(shape));
        hugeIds = StoredBytes(one);
        // flag, count, type, rect, style, action kind, pinned: the id count follows
        const std::size_t at = 1 + 4 + 4 + 16 + 4 + 4 + 1;
        // The count begins at byte 34. Setting its third byte turns 1 into 0x00100001, or
        // 1,048,577 ids, far more than the data holds.
        hugeIds[at + 2] = 0x10;
    }
    const Case cases[] = {
        {"unknown type code", badType, CArchiveException::none},
        {"object count", hugeCount, CArchiveException::badClass},
        {"short rectangle", shortRect, CArchiveException::endOfFile},
        {"slide id count", hugeIds, CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        TagObjectList list;
        try {
            LoadFromBytes(c.bytes, list);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.what;
        }
        // A failed load must leave the list empty, with no objects from before the damaged place.
        EXPECT_TRUE(list.Empty()) << c.what;
    }
}

TEST(TagObjectList, CutAtEveryByteFailsCleanly) {
    const std::vector<BYTE> good = StoredBytes(EveryKind());
    // Tries the empty input and then each seventh length. As 7 and 4 share no factor, the cuts
    // fall at all four positions within a 32-bit field, given enough data.
    for (std::size_t length = 0; length < good.size(); length += 7) {
        TagObjectList list;
        std::vector<BYTE> cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        EXPECT_ANY_THROW(LoadFromBytes(cut, list)) << length;
    }
}

TEST(TagObjectList, DeeplyNestedGroupsAreRefused) {
    std::unique_ptr<TandGObj> object = std::make_unique<TAGShape>();
    // Works from the inside out: each pass wraps the object so far in another group, ending one
    // level beyond the limit.
    for (int i = 0; i < TAGGroup::kMaxNesting + 1; ++i) {
        auto group = std::make_unique<TAGGroup>();
        group->members.Append(std::move(object));
        object = std::move(group);
    }
    TagObjectList list;
    list.Append(std::move(object));
    // Storing has to succeed at this depth; the limit is enforced when loading.
    const std::vector<BYTE> bytes = StoredBytes(list);
    TagObjectList loaded;
    EXPECT_THROW(LoadFromBytes(bytes, loaded), CArchiveException);
}

TEST(TagObjectList, MoveObject) {
    struct Case {
        std::size_t from, to;
        std::vector<std::int32_t> order;
    };
    // The target is a gap counted before the object is taken out. Moving 0 to 3 puts it in front
    // of object 3, giving 1, 2, 0, 3, and 4 means the end. Moving 2 to 2 or to 3 names a gap
    // beside the object itself, so nothing changes.
    const Case cases[] = {
        {0, 3, {1, 2, 0, 3}}, {3, 0, {3, 0, 1, 2}}, {1, 4, {0, 2, 3, 1}},
        {2, 2, {0, 1, 2, 3}}, {2, 3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TagObjectList list;
        for (int i = 0; i < 4; ++i) {
            auto shape = std::make_unique<TAGShape>();
            // The rotation serves as a label that identifies each object after the move.
            shape->rotation = i;
            list.Append(std::move(shape));
        }
        list.MoveObject(c.from, c.to);
        std::vector<std::int32_t> order;
        for (const auto& object : list.GetObjects()) order.push_back(object->rotation);
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }
}

TEST(TagObjectList, ObjectFileBytesCarryTheBuild) {
    const TagObjectList list = EveryKind();
    const std::vector<BYTE> bytes = StoreTagObjectBytes(list);
    ASSERT_GE(bytes.size(), 4u);
    // The build comes first, low byte first: 0x34 and 0x15 make 0x1534, which is 5428.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 5428);
    TagObjectList loaded;
    LoadTagObjectBytes(bytes, loaded);
    EXPECT_TRUE(loaded == list);

    std::vector<BYTE> later = bytes;
    later[0] = 0x35;  // build 5429
    TagObjectList untouched = EveryKind();
    EXPECT_THROW(LoadTagObjectBytes(later, untouched), CArchiveException);
    // A file from a later build is refused without touching the list passed in, which keeps its
    // six objects.
    EXPECT_EQ(untouched.Size(), 6u);
}

TEST(TandGObj, PixelAndRelativeRectangles) {
    TAGShape shape;
    EXPECT_EQ(shape.GetPixelRect(RECT{0, 0, 640, 480}), (RECT{0, 0, 640, 480}));
    shape.rect = RECT{2500, 2500, 7500, 7500};
    // The area is 100 wide and 200 high, starting at (10, 20). So 2500 gives 10 + 25 = 35 across
    // and 20 + 50 = 70 down, and 7500 gives 85 and 170.
    EXPECT_EQ(shape.GetPixelRect(RECT{10, 20, 110, 220}), (RECT{35, 70, 85, 170}));
    EXPECT_EQ(TandGObj::ToRelativeRect(RECT{35, 70, 85, 170}, RECT{10, 20, 110, 220}), shape.rect);
    // An area without width or height gives an empty rectangle in place of a division by zero.
    EXPECT_EQ(TandGObj::ToRelativeRect(RECT{1, 1, 5, 5}, RECT{0, 0, 0, 0}), (RECT{0, 0, 0, 0}));
}

TEST(TandGObj, RotatedBoundsAndOutline) {
    TAGShape shape;
    shape.rect = RECT{2500, 2500, 7500, 7500};
    // With 1000 pixels each way one pixel is ten units, which makes the expected values easy to
    // follow.
    const RECT area{0, 0, 1000, 1000};
    EXPECT_EQ(shape.GetRotatedBounds(area), shape.rect);
    shape.rotation = 90;
    EXPECT_EQ(shape.GetRotatedBounds(area), shape.rect);  // a square turned a quarter is itself
    shape.rect = RECT{4000, 2500, 6000, 7500};            // 200 x 500 pixels
    // The centre stays at (500, 500) while width and height trade places: 500 x 200 pixels,
    // returned in relative units.
    EXPECT_EQ(shape.GetRotatedBounds(area), (RECT{2500, 4000, 7500, 6000}));
    shape.rotation = 0;
    const auto outline = shape.GetOutline(area, true);
    // The outline is in pixels and, with true passed, lies 2 pixels outside the object: 400 - 2
    // and 250 - 2 here, 600 + 2 and 750 + 2 at the opposite corner. The fifth point repeats the
    // first to close the shape.
    EXPECT_EQ(outline[0], (POINT{398, 248}));
    EXPECT_EQ(outline[2], (POINT{602, 752}));
    EXPECT_EQ(outline[4], outline[0]);
}

TEST(TandGObj, KeepAspectAndDefaults) {
    TAGTextBox box;
    // A new text box is a band 5000 wide and 1600 high, whereas a new shape fills the whole area.
    EXPECT_EQ(box.rect, (RECT{2000, 4200, 7000, 5800}));
    EXPECT_FALSE(TandGObj::KeepsAspectRatio(box));
    TAGShape shape;
    EXPECT_TRUE(TandGObj::KeepsAspectRatio(shape));
    EXPECT_EQ(shape.background.glyph, '2');
    EXPECT_EQ(shape.background.fill.colour, 0x808080u);
    EXPECT_TRUE(shape.background.shadow);
    TAGSlideNav navigation;
    EXPECT_FALSE(TandGObj::KeepsAspectRatio(navigation));
    EXPECT_EQ(navigation.action.kind, MouseAction::kJumpToSlide);
    EXPECT_FALSE(navigation.background.IsVisible());
    TAGSwfMovie movie;
    EXPECT_EQ(movie.flags, DWORD(TAGSwfMovie::kTransparent));
}

TEST(TandGObj, ApplyEffectsAcrossKinds) {
    TAGTextBox box;
    box.entry = TAGTextBox::Effect(1);
    box.entry.startTime = 1500;
    box.exit.startMode = 3;
    TAGShape shape;
    EXPECT_TRUE(shape.ApplyProperties(box, TandGObj::kEffectsCategory) ==
                false);  // shapes take no text effects
    TAGPicture picture;
    // Text and picture effects are different types, so only the timing crosses over: start time
    // and start mode are taken, while the picture's own style remains.
    EXPECT_TRUE(picture.ApplyProperties(box, TandGObj::kEffectsCategory));
    EXPECT_EQ(picture.entry.startTime, 1500u);
    EXPECT_EQ(picture.exit.startMode, 3u);
    EXPECT_EQ(picture.entry.GetName(), L"None");  // the style stays

    shape.entry = TAGGraphic::Effect(3);
    EXPECT_TRUE(box.ApplyProperties(shape, TandGObj::kEffectsCategory));
    EXPECT_EQ(box.entry.GetName(), L"Fade");  // a text box keeps its style
    // The start time drops from 1500 to the shape's 0, which shows that timing was applied even
    // though the style was not.
    EXPECT_EQ(box.entry.startTime, 0u);
    EXPECT_FALSE(box.ApplyProperties(shape, TAGTextBox::kColourCategory));

    shape.background.fill.transparency = 0;
    box.background.fill.transparency = 30;
    EXPECT_TRUE(box.ApplyProperties(shape, TAGBackground::kFillCategory));
    // The fill category brings the colour across but leaves transparency alone: the box keeps 30
    // although the shape has 0.
    EXPECT_EQ(box.background.fill.transparency, 30u);
    EXPECT_EQ(box.background.fill.colour, 0x808080u);
}

TEST(TAGPicture, FromPictureInformationTurnsSizeAndThumbnail) {
    PictureInfo info;
    info.path = L"x.jpg";
    info.width = 3000;
    info.height = 2000;
    // One quarter turn. The picture information holds unturned sizes, and the TAGPicture
    // constructor swaps them and turns the thumbnail to match.
    info.rotation = 1;
    info.thumbnail = WinBitmap(160, 107, 24);
    TAGPicture picture(info);
    EXPECT_EQ(picture.width, 2000);
    EXPECT_EQ(picture.height, 3000);
    EXPECT_EQ(picture.GetThumbnail().Width(), 107);
    EXPECT_EQ(picture.GetThumbnail().Height(), 160);
}

TEST(TAGPicture, TwentyFourBitThumbnailStoresNoAlpha) {
    TAGPicture picture;
    picture.SetThumbnail(SampleThumbnail(24));
    const std::vector<BYTE> bytes = StoredBytes(picture);
    ASSERT_GE(bytes.size(), 4u);
    // The alpha data comes last in a stored picture, so without any the bytes end in a 32-bit
    // zero. Loading that must give a 24-bit bitmap again, not a 32-bit one with blank alpha.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 4, bytes.end()), (std::vector<BYTE>{0, 0, 0, 0}));
    TAGPicture loaded;
    LoadFromBytes(bytes, loaded);
    EXPECT_EQ(loaded.GetThumbnail().BitsPerPixel(), 24);
    EXPECT_EQ(loaded.GetThumbnail().Width(), 40);
}

TEST(TAGSwfMovie, HeaderGivesSizeRateAndCount) {
    swf::SWFHeader header;
    // SWF frame sizes are in twips, 20 to a pixel, and are taken over unconverted: 11000 x 8000
    // stands for 550 x 400 pixels.
    header.frameSize = swf::FRect(0, 0, 11000, 8000);
    // The rate is 8.8 fixed point: 0x0C is 12 and 0x80 / 256 is 0.5.
    header.frameRate = 0x0C80;
    header.frameCount = 50;
    TAGSwfMovie movie(header, L"a.swf");
    EXPECT_EQ(movie.width, 11000);
    EXPECT_EQ(movie.height, 8000);
    EXPECT_DOUBLE_EQ(movie.frameRate, 12.5);
    EXPECT_EQ(movie.frameCount, 50u);
}

TEST(RescaleTagObjects, ChoicesKeepWhatTheyName) {
    // Rescaling changes the list in place, so each case needs a new one.
    auto makeList = [] {
        TagObjectList list;
        auto box = std::make_unique<TAGTextBox>();
        box->rect = RECT{2500, 2500, 7500, 7500};
        box->font.size = 24;
        list.Append(std::move(box));
        return list;
    };
    // A true choice keeps the relative value, and a false one keeps the pixels. With both false
    // the box stays at pixels 160 to 480, and 160 / 1280 gives 1250 while 480 / 1280 gives 3750.
    // The result tells whether anything had to change.
    struct Case {
        bool positions, sizes, fonts;
        RECT rect;
        std::int32_t fontSize;
        bool changed;
    };
    // 640 x 480 to 1280 x 480: the object is 320 x 240 pixels centred at (320, 240).
    const Case cases[] = {
        {true, true, true, {2500, 2500, 7500, 7500}, 24, false},
        {false, false, true, {1250, 2500, 3750, 7500}, 24, true},  // same pixels
        {true, false, true, {3750, 2500, 6250, 7500}, 24, true},   // pixel size, relative centre
        {false, true, true, {0, 2500, 5000, 7500}, 24, true},      // relative size, pixel centre
        {true, true, false, {2500, 2500, 7500, 7500}, 24, false},  // height unchanged: same font
    };
    for (const Case& c : cases) {
        TagObjectList list = makeList();
        const bool changed =
            RescaleTagObjects(list, MovieSizeChange{1280, 480, c.positions, c.sizes, c.fonts}, 640, 480);
        EXPECT_EQ(changed, c.changed) << c.positions << c.sizes << c.fonts;
        EXPECT_EQ(list[0].rect, c.rect) << c.positions << c.sizes << c.fonts;
        EXPECT_EQ(static_cast<TAGTextBox&>(list[0]).font.size, c.fontSize);
    }
    TagObjectList list = makeList();
    EXPECT_TRUE(RescaleTagObjects(list, MovieSizeChange{640, 960, true, true, false}, 640, 480));
    // Font size is relative to the movie height, so keeping the same pixels at twice the height
    // needs 24 * 480 / 960 = 12.
    EXPECT_EQ(static_cast<TAGTextBox&>(list[0]).font.size, 12);
}

TEST(SlideIdSet, HiddenHereAddsOnceAndRemoves) {
    SlideIdSet set;
    set.hiddenHere = true;
    set.SetHiddenHere(4);
    set.SetHiddenHere(4);
    EXPECT_EQ(set.ids, std::vector<std::int32_t>{4});
    EXPECT_TRUE(set.Contains(4));
    // The flag decides what the ids mean. While it is set, hiding a slide adds its id; once it is
    // clear, hiding a slide takes its id out.
    set.hiddenHere = false;
    set.SetHiddenHere(4);
    EXPECT_FALSE(set.Contains(4));
}

TEST(TextVariables, HasTextVariableAndCarriageReturns) {
    EXPECT_TRUE(HasTextVariable(L"a ^(Name) b"));
    EXPECT_FALSE(HasTextVariable(L"a ^(Name b"));
    // A closing bracket counts only after the opening "^(".
    EXPECT_FALSE(HasTextVariable(L"a ) ^( b"));
    // Carriage returns go wherever they stand, even a lone one at the end, and line feeds stay.
    EXPECT_EQ(StripCarriageReturns(L"a\r\nb\r"), L"a\nb");
}

}  // namespace

namespace {
// Developer tool: writes the fuzz seed when TREVOLT_WRITE_SEEDS names a folder.
TEST(TagObjectList, WriteFuzzSeed) {
    const char* folder = std::getenv("TREVOLT_WRITE_SEEDS");
    // Without the variable the test is skipped, so ordinary runs write no file.
    if (!folder) GTEST_SKIP() << "TREVOLT_WRITE_SEEDS not set";
    StoreTagObjectFile(FromNativePath(std::string(folder) + "/every-kind.ttg"), EveryKind());
}
}  // namespace

namespace {

// A slide with fixed answers, so the expected texts can be written out: its name is Beach, its
// number 3, and its file name comes from the picture path.
class NamedSlide : public TextVariableSlide {
  public:
    std::wstring GetDisplayName() const override { return L"Beach"; }
    std::wstring GetPicturePath() const override { return L"C:\\beach.jpg"; }
    std::wstring GetLabel() const override { return L"Beach"; }
    RECT GetCrop() const override { return RECT{0, 0, 640, 480}; }
    const CameraInfo& GetCamera() const override { return camera_; }
    int GetSlideNumber() const override { return 3; }
    const UserVariableList& GetSlideVariables() const override { return variables_; }

  private:
    CameraInfo camera_;
    UserVariableList variables_;
};

TEST(TandGObj, ExpandVariablesOfTextsLinksAndGroupMembers) {
    NamedSlide slide;
    TAGGroup group;
    group.action.kind = MouseAction::kSendMail;
    group.action.mail.subject = L"^(Name)";
    group.action.mail.body = L"Slide ^(Slide Index)";
    auto box = std::make_unique<TAGTextBox>();
    box->text = L"^(Name) - ^(Slide Index)";
    box->action.kind = MouseAction::kHyperlink;
    box->action.link.url = L"http://example.org/^(FileName)";
    group.members.Append(std::move(box));

    // Expansion overwrites the texts in place, so the null case works on a copy. Without a slide
    // nothing may change.
    TAGGroup untouched = group;
    untouched.ExpandVariables(nullptr);
    EXPECT_TRUE(untouched == group);

    group.ExpandVariables(&slide);
    EXPECT_EQ(group.action.mail.subject, L"Beach");
    EXPECT_EQ(group.action.mail.body, L"Slide 3");
    // Expanding the group reaches its members too, including the link of a member's own action.
    const auto& expanded = static_cast<const TAGTextBox&>(group.members[0]);
    EXPECT_EQ(expanded.text, L"Beach - 3");
    EXPECT_EQ(expanded.action.link.url, L"http://example.org/beach.jpg");
}

}  // namespace

namespace {

// A show with two slides that makes itself the current document while it exists. Linked groups
// look up their target there, so it has to be alive during expansion.
class TwoSlideShow : public ShowDocumentLink, public ContentDocument {
  public:
    TwoSlideShow() { SetCurrentDocument(this); }
    ~TwoSlideShow() override { ForgetCurrentDocument(this); }

    EmbeddedFileList& GetEmbeddedFiles() override { return files_; }
    bool IsExportable() const override { return false; }
    std::wstring EmbedFile(const std::wstring& path) override { return path; }
    const UserVariableList& GetUserVariables() const override { return variables_; }
    void AddMissingTextureGroup(const std::wstring&) override {}

    int GetSlideCount() const override { return 2; }
    // Id 9 is at position 1 and id 3 at position 0. Any other id gives -1, so ids and positions
    // cannot be confused without a test noticing.
    int FindSlideIndex(std::int32_t slideId) const override {
        return slideId == 9 ? 1 : slideId == 3 ? 0 : -1;
    }
    // Does no range check: the index must be 0 or 1, so a caller has to compare it with
    // GetSlideCount() first.
    const TextVariableSlide& GetVariableSlide(int index) const override { return slides_[index]; }

  private:
    EmbeddedFileList files_;
    UserVariableList variables_;
    NamedSlide slides_[2];
};

TEST(TAGGroup, LinkedGroupsExpandForTheirNavigationTarget) {
    TwoSlideShow show;
    NamedSlide current;
    // An unknown id or a position past the end uses an empty slide, with no name and number 1,
    // which gives " 1". Falling back to the slide passed in would give "Beach 3".
    const struct {
        std::int32_t kind, slide;
        const wchar_t* expected;
    } cases[] = {
        {MouseAction::kJumpToSlide, 9, L"Beach 3"},       // the slide with id 9
        {MouseAction::kJumpToSlide, 4, L" 1"},            // no such id: the empty slide
        {MouseAction::kJumpToSlideIndex, 1, L"Beach 3"},  // position 1
        {MouseAction::kJumpToSlideIndex, 2, L" 1"},       // past the last slide
    };
    for (const auto& c : cases) {
        TAGGroup group;
        group.linkedToNavigation = true;
        group.action.kind = c.kind;
        group.action.slide = c.slide;
        auto box = std::make_unique<TAGTextBox>();
        box->text = L"^(Name) ^(Slide Index)";
        group.members.Append(std::move(box));
        group.ExpandVariables(&current);
        EXPECT_EQ(static_cast<const TAGTextBox&>(group.members[0]).text, c.expected)
            << c.kind << " " << c.slide;
    }
}

}  // namespace
