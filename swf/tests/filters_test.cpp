#include <gtest/gtest.h>

#include "swf/Filters.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Written;

TEST(Filters, RecordBytes) {
    const std::string tail = "00 00 02 00 00 00 02 00 0E C9 00 00 00 00 02 00 00 01";
    struct Case {
        const char* name;
        std::unique_ptr<FFilter> filter;
        std::string bytes;
    };
    Case cases[] = {
        {"drop shadow",
         std::make_unique<FFilterDropShadow>(FColor(0, 0, 0, 200), 2.f, 2.f, 0.785385f, 2.f, 1.f, 2, false,
                                             false),
         "00 00 00 00 C8 " + tail + " 22"},
        {"bevel: shadow colour first",
         std::make_unique<FFilterBevel>(FColor(40, 40, 40, 128), FColor(255, 255, 255, 100), 2.f, 2.f,
                                        0.785385f, 2.f, 1.f, 2, false, false),
         "03 28 28 28 80 FF FF FF 64 " + tail + " 22"},
        {"inner knockout shadow, 3 passes",
         std::make_unique<FFilterDropShadow>(FColor(0, 0, 0, 200), 2.f, 2.f, 0.785385f, 2.f, 1.f, 3, true,
                                             true),
         "00 00 00 00 C8 " + tail + " E3"},
        {"passes keep 4 bits, negative values truncate toward zero",
         std::make_unique<FFilterDropShadow>(FColor(1, 2, 3, 4), -1.5f, 0.f, -0.00001f, 0.f, 2.999f, 0x13,
                                             false, false),
         "00 01 02 03 04 00 80 FE FF 00 00 00 00 00 00 00 00 00 00 00 00 FF 02 23"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Written([&](FOutputStream& s) { c.filter->Write(s); }), c.bytes) << c.name;
    }
}

TEST(Filters, ListCountsItsFilters) {
    FFilterList list;
    EXPECT_EQ(Written([&](FOutputStream& s) { list.Write(s); }), "00");
    list.Add(std::make_unique<FFilterDropShadow>(FColor(0, 0, 0, 200), 2.f, 2.f, 0.785385f, 2.f, 1.f, 2,
                                                 false, false));
    const std::string one = Written([&](FOutputStream& s) { list.Write(s); });
    EXPECT_EQ(one.substr(0, 5), "01 00");
    EXPECT_EQ(one.size(), 25u * 3 - 1);
}

}  // namespace
}  // namespace swf
