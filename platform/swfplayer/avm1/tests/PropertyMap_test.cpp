// The property map: creation order kept through deletes, lookups by case by version, the
// index that larger maps keep, which versions see a property, and what a property holds
// (a value or an accessor) changing only with its kind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/Object.h"
#include "platform/swfplayer/avm1/PropertyMap.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {
namespace {

// Entries can include slots whose name is null, the gaps that removed properties leave, so they
// are skipped before the name is read.
std::vector<std::string> NamesOf(const PropertyMap& map) {
    std::vector<std::string> names;
    for (const Property& p : map.Entries())
        if (p.name) names.push_back(p.name->ToUtf8());
    return names;
}

TEST(PropertyMapTest, FindsByCaseAsTheVersionAsksAndKeepsOrderThroughDeletes) {
    Heap heap;
    Strings strings(heap);
    // Small (searched in order) and large (indexed) maps behave the same.
    for (int extra : {0, 40}) {
        // With extra 0 the map holds three properties, with extra 40 it holds 43.
        PropertyMap map;
        map.Add(strings.InternLatin1("Alpha"), Value(1));
        for (int i = 0; i < extra; ++i) map.Add(strings.InternLatin1("p" + std::to_string(i)), Value(i));
        map.Add(strings.InternLatin1("beta"), Value(2));
        map.Add(strings.InternLatin1("gamma"), Value(3));

        EXPECT_TRUE(map.Find(strings.InternLatin1("Alpha"), true));
        EXPECT_FALSE(map.Find(strings.InternLatin1("alpha"), true));
        // The second argument of Find asks for an exact match of case when true; false lets
        // "ALPHA" reach "Alpha".
        ASSERT_TRUE(map.Find(strings.InternLatin1("ALPHA"), false));
        EXPECT_EQ(map.Find(strings.InternLatin1("ALPHA"), false)->Get().n, 1);
        EXPECT_FALSE(map.Find(strings.InternLatin1("delta"), false));

        map.Remove(*map.Find(strings.InternLatin1("beta"), true));
        // Looked up without case, and before "Beta" goes in, since from then on this same search
        // would find the new entry.
        EXPECT_FALSE(map.Find(strings.InternLatin1("beta"), false));
        map.Add(strings.InternLatin1("Beta"), Value(4));
        std::vector<std::string> names = NamesOf(map);
        // Adding after a delete appends instead of reusing the old place: with extra 0 the order
        // is Alpha, gamma, Beta.
        ASSERT_EQ(names.size(), std::size_t(extra) + 3);
        EXPECT_EQ(names.front(), "Alpha");
        EXPECT_EQ(names[names.size() - 2], "gamma");
        EXPECT_EQ(names.back(), "Beta");
        EXPECT_EQ(map.Count(), std::size_t(extra) + 3);
        if (extra) {
            EXPECT_EQ(map.Find(strings.InternLatin1("P39"), false)->Get().n, 39);
        }
    }
}

TEST(PropertyMapTest, ManyDeletesAndAddsKeepEveryLiveEntryFindable) {
    Heap heap;
    Strings strings(heap);
    // No root reaches this local map and the intern table is weak, so a Collect added to the loop
    // could free the names it points to.
    PropertyMap map;
    // Adding and deleting in turn squeezes the gaps out; the order of the living stays.
    for (int i = 0; i < 2000; ++i) {
        map.Add(strings.InternLatin1("k" + std::to_string(i)), Value(i));
        // Two of every three keys go as soon as they are added, which leaves 0, 3, 6 up to 1998:
        // 1998 / 3 + 1 = 667 entries.
        if (i % 3 != 0) map.Remove(*map.Find(strings.InternLatin1("k" + std::to_string(i)), true));
    }
    EXPECT_EQ(map.Count(), 667u);
    // Starts below 0 because the first survivor, "k0", holds 0 and the comparison is strict.
    int last = -1;
    for (const Property& p : map.Entries()) {
        if (!p.name) continue;
        EXPECT_GT(p.Get().n, last);
        last = static_cast<int>(p.Get().n);
    }
    for (int i = 0; i < 2000; i += 3)
        EXPECT_TRUE(map.Find(strings.InternLatin1("k" + std::to_string(i)), true)) << i;
}

TEST(PropertyMapTest, VersionFlagsHideBuiltInsFromOlderMovies) {
    using namespace property;
    // Where flags combine, the latest version asked for decides: kVersion6 | kVersion8 is still
    // hidden in 7 and shows from 8. The 99 lies beyond the loop's last version, so kVersion10 must
    // stay hidden even in version 10.
    const struct {
        std::uint16_t flags;
        int firstVersion;  // 99: never
    } cases[] = {{0, 1},
                 {kDontEnum | kReadOnly, 1},
                 {kVersion6, 6},
                 {kVersion7, 7},
                 {kVersion8, 8},
                 {kVersion9, 9},
                 {kVersion10, 99},
                 {kVersion6 | kVersion8, 8},
                 {kNotVersion6 | kVersion9, 9}};
    for (const auto& c : cases)
        for (int version = 1; version <= 10; ++version)
            EXPECT_EQ(Visible(c.flags, version), version >= c.firstVersion) << c.flags << " in " << version;
}

TEST(PropertyMapTest, AKindChangesOnlyWithWhatItHolds) {
    Heap heap;
    Strings strings(heap);
    auto* pair = heap.Make<Accessor>(nullptr, nullptr);
    PropertyMap map;
    // The reference is used to the end of the test, so nothing may be added to or removed from the
    // map after this line.
    Property& p = map.Add(strings.InternLatin1("x"), Value::Hole());
    EXPECT_FALSE(p.Get().IsHole());  // a map holds no hole markers
    // The steps run in order on the same property and each starts from what the one before left:
    // the first 0xFFFF meets an accessor, the second a plain value.
    const struct {
        const char* step;
        std::function<void()> write;
        bool accessor;
        double value;  // of a value; NaN: undefined
    } steps[] = {
        {"an accessor replaces the value", [&] { p.Hold(Slot(pair)); }, true, NAN},
        {"no flag makes it a value", [&] { p.SetFlags(0xFFFF); }, true, NAN},
        {"a value replaces the accessor", [&] { p.Hold(Value(1.5e-300)); }, false, 1.5e-300},
        {"no flag makes it an accessor", [&] { p.SetFlags(0xFFFF); }, false, 1.5e-300},
    };
    for (const auto& s : steps) {
        s.write();
        // IsAccessor, Pair and Held must agree after each write, and Pair gives null once a value
        // is held.
        EXPECT_EQ(p.IsAccessor(), s.accessor) << s.step;
        EXPECT_EQ(p.Pair(), s.accessor ? pair : nullptr) << s.step;
        EXPECT_EQ(p.Held().IsAccessor(), s.accessor) << s.step;
        // NaN only marks a row that expects undefined; it needs isnan because NaN never equals
        // itself.
        if (std::isnan(s.value))
            EXPECT_TRUE(p.Get().IsUndefined()) << s.step;
        else
            EXPECT_EQ(p.Get().n, s.value) << s.step;
    }
    // The last step wrote 0xFFFF, yet only the kScriptBits read back.
    EXPECT_EQ(p.Flags(), property::kScriptBits);
}

}  // namespace
}  // namespace swfplayer::avm1
