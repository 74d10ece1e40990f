/*
 * Checks the slide transitions: the registry that finds them by index or name, their stored bytes,
 * equality, random options and descriptions. A transition does not store its own name; the name
 * goes in front, and a loader uses it to create the right kind before calling Load. The index in
 * the registry fixes the concrete type, and the static_casts in these tests depend on that order.
 * Durations are in milliseconds.
 */
#include "content/SlideTransition.h"

#include <gtest/gtest.h>

#include "content/tests/ArchiveTesting.h"
#include "support/StringArchive.h"

namespace {

// Stored the way a slide stores it: the name, then the transition.
std::vector<BYTE> StoreNamed(const SlideTransition& t) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar << std::wstring(t.GetName());
    t.Store(ar);
    return file.Detach();
}

// Reverses StoreNamed: reads the name, creates that kind, then lets it read its own fields in the
// layout of the given build.
std::unique_ptr<SlideTransition> LoadNamed(const std::vector<BYTE>& bytes, UINT build = kCurrentBuild) {
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::wstring name;
    ar >> name;
    auto t = CreateTransitionByName(name);
    ShowArchiveContext context{build};
    t->Load(ar, context);
    // Bytes left over mean that Load and Store disagree about the fields, which in a slide would
    // shift everything stored after the transition.
    EXPECT_EQ(file.GetPosition(), bytes.size());
    return t;
}

TEST(SlideTransition, RegistryOrderNamesAndDefaults) {
    const wchar_t* names[] = {L"None", L"Dissolve", L"Fade",  L"Zoom", L"Push",  L"Spin",
                              L"Wipe", L"Window",   L"Album", L"Cube", L"Blinds"};
    for (int i = 0; i < kTransitionCount; ++i) {
        EXPECT_STREQ(GetTransitionName(i), names[i]);
        EXPECT_EQ(GetTransitionIndexByName(names[i]), i);
        EXPECT_EQ(CloneTransitionPrototype(i)->GetDuration(), i == 0 ? 0u : 1000u);
    }
    // Names match by exact case, and an unknown one yields the None transition with duration 0,
    // not a null pointer.
    auto unknown = CreateTransitionByName(L"dissolve");
    EXPECT_STREQ(unknown->GetName(), L"None");
    EXPECT_EQ(unknown->GetDuration(), 0u);
    auto fresh = CreateDefaultTransition();
    EXPECT_STREQ(fresh->GetName(), L"Dissolve");
    EXPECT_EQ(fresh->GetDuration(), 1000u);
}

TEST(SlideTransition, EveryKindRoundTripsWithItsOptions) {
    for (int i = 0; i < kTransitionCount; ++i) {
        auto t = CloneTransitionPrototype(i);
        // Each kind gets a different duration, 2500 to 2510, none of them a default.
        t->SetDuration(2500 + i);
        t->Randomize(0xFFFFFFFF);
        if (auto* spin = dynamic_cast<AuntieEmTransition*>(t.get())) {
            spin->angle = 720;
            spin->blur = true;
        }
        if (auto* push = dynamic_cast<PushTransition*>(t.get())) push->blur = true;
        const std::vector<BYTE> bytes = StoreNamed(*t);
        auto loaded = LoadNamed(bytes);
        EXPECT_TRUE(*loaded == *t) << i;
        // Equality ignores some flags, so the bytes are compared as well to catch a field that
        // operator== does not look at.
        EXPECT_EQ(StoreNamed(*loaded), bytes) << i;
    }
}

TEST(SlideTransition, EqualityIgnoresFlagsButNotOptions) {
    auto a = CloneTransitionPrototype(1), b = CloneTransitionPrototype(1);
    b->shadowMatte = b->incomingAlpha = true;
    EXPECT_TRUE(*a == *b);
    auto spin = CloneTransitionPrototype(5);
    auto spin720 = CloneTransitionPrototype(5);
    static_cast<AuntieEmTransition&>(*spin720).angle = 720;
    EXPECT_FALSE(*spin == *spin720);
    // Both have the same default duration, yet different kinds must never be equal.
    EXPECT_FALSE(*CloneTransitionPrototype(8) == *CloneTransitionPrototype(9));  // Album and Cube
    // Clone is called through the base type and must still carry the angle of the derived class.
    auto copy = spin720->Clone();
    EXPECT_TRUE(*copy == *spin720);
}

TEST(SlideTransition, RandomizeWithAllBitsSet) {
    auto push = CloneTransitionPrototype(4);
    auto wipe = CloneTransitionPrototype(6);
    auto window = CloneTransitionPrototype(7);
    auto album = CloneTransitionPrototype(8);
    auto blinds = CloneTransitionPrototype(10);
    for (auto* t : {push.get(), wipe.get(), window.get(), album.get(), blinds.get()})
        t->Randomize(0xFFFFFFFF);
    // With all bits set a two-bit choice gives 3 and a one-bit choice gives 1, so these values pin
    // down how Randomize spreads its bits over the options. A wipe also has direction 4, used in
    // the descriptions below, which this input does not produce.
    EXPECT_EQ(static_cast<PushTransition&>(*push).direction, 3u);
    EXPECT_EQ(static_cast<WipeTransition&>(*wipe).direction, 3u);
    EXPECT_EQ(static_cast<WindowTransition&>(*window).closing, 1u);
    EXPECT_EQ(static_cast<WindowTransition&>(*window).shape, 3u);
    EXPECT_EQ(static_cast<BookTransition&>(*album).direction, 1u);
    const auto& b = static_cast<BlindsTransition&>(*blinds);
    EXPECT_TRUE(b.vertical);
    EXPECT_TRUE(b.closing);
    EXPECT_EQ(b.slats, 9u);
}

TEST(SlideTransition, Descriptions) {
    auto dissolve = CloneTransitionPrototype(1);
    // The unit follows the value: 1000 gives "1 second", while 1500 gives "1.5 seconds".
    EXPECT_EQ(dissolve->Describe(), L"Dissolve for 1 second");
    auto spin = CloneTransitionPrototype(5);
    spin->SetDuration(1500);
    EXPECT_EQ(spin->Describe(), L"Spin 540 degrees for 1.5 seconds");
    auto wipe = CloneTransitionPrototype(6);
    static_cast<WipeTransition&>(*wipe).direction = 4;
    EXPECT_EQ(wipe->Describe(), L"Wipe out for 1 second");
    auto window = CloneTransitionPrototype(7);
    static_cast<WindowTransition&>(*window).shape = 2;
    EXPECT_EQ(window->Describe(), L"Window: open circle for 1 second");
    auto blinds = CloneTransitionPrototype(10);
    EXPECT_EQ(blinds->Describe(), L"Open Blinds for 1 second");
    static_cast<BlindsTransition&>(*blinds).vertical = true;
    static_cast<BlindsTransition&>(*blinds).closing = true;
    // The two spaces before "Blinds" are part of the expected text.
    EXPECT_EQ(blinds->Describe(), L"Close Vertical  Blinds for 1 second");
    auto push = CloneTransitionPrototype(4);
    // A direction outside the known words must give an empty word, hence the two spaces in the
    // result, and not read past the table.
    static_cast<PushTransition&>(*push).direction = 99;  // from a damaged file
    EXPECT_EQ(push->Describe(), L"Push  for 1 second");
}

TEST(SlideTransition, BlindsFlagsAreWordsBeforeBuild1860) {
    std::vector<BYTE> bytes;
    PutWide(bytes, L"Blinds");
    PutU32(bytes, 800);
    // Builds before 1860 hold each flag in four bytes. Reading them at another width would
    // misplace the slat count and trip the position check in LoadNamed.
    PutU32(bytes, 1);  // vertical
    PutU32(bytes, 0);  // open
    PutU32(bytes, 4);
    auto t = LoadNamed(bytes, 1859);
    const auto& b = static_cast<BlindsTransition&>(*t);
    EXPECT_TRUE(b.vertical);
    EXPECT_FALSE(b.closing);
    EXPECT_EQ(b.slats, 4u);
}

}  // namespace
