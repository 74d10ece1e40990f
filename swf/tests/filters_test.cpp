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
        {"blur: passes in the top 5 bits", std::make_unique<FFilterBlur>(2.f, 0.5f, 3),
         "01 00 00 02 00 00 80 00 00 18"},
        {"glow: no angle or distance",
         std::make_unique<FFilterGlow>(FColor(0, 255, 0, 255), 2.f, 2.f, 1.5f, 17, true, false),
         "02 00 FF 00 FF 00 00 02 00 00 00 02 00 80 01 B1"},
        {"gradient bevel: colours, then ratios, then the tail",
         std::make_unique<FFilterGradient>(
             true, std::vector<FFilterGradient::Stop>{{FColor(1, 2, 3, 4), 0}, {FColor(5, 6, 7, 8), 255}},
             2.f, 2.f, 0.785385f, 2.f, 1.f, 2, false, false, true),
         "07 02 01 02 03 04 05 06 07 08 00 FF " + tail + " 32"},
        {"convolution: floats, default colour, clamp and preserve alpha",
         std::make_unique<FFilterConvolution>(1, 1, std::vector<float>{2.f}, 1.f, 0.f, FColor(9, 9, 9, 0),
                                              true, true),
         "05 01 01 00 00 80 3F 00 00 00 00 00 00 00 40 09 09 09 00 03"},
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
