/*
 * Checks that SharedTextBoxLayout hands out one layout object for equal inputs and a different one
 * when an input changes. Inputs bundles the arguments, so a case copies the base, changes one
 * thing and asks again. Identity is judged by comparing pointers, which needs the earlier layouts
 * kept alive meanwhile. The second test asks from several threads at once and compares their
 * outlines with a layout built directly.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "content/TextBoxLayoutCache.h"

namespace {

struct Inputs {
    FontProps font;
    TextBoxField field{30 * 20, 0, 400 * 20, 300 * 20};
    QPointF origin{20, 20};
    double scale = 1.0 / 20;
    std::wstring text = L"The quick brown fox\njumps over the lazy dog.";
    bool rightToLeft = false;

    std::shared_ptr<const TextBoxLayout> Layout() const {
        return SharedTextBoxLayout(font, field, origin, scale, text, rightToLeft);
    }
};

}  // namespace

TEST(TextBoxLayoutCache, AnUnchangedBoxKeepsItsLayoutAndAnyChangeLaysOutAgain) {
    const Inputs base;
    // Holding this pointer for the whole test keeps the address from being reused, so a different
    // address below really means a different layout.
    const auto layout = base.Layout();
    EXPECT_EQ(base.Layout().get(), layout.get()) << "a repaint or a caret move";

    struct Case {
        const char* name;
        void (*change)(Inputs&);
    };
    // Some changes are chosen to be easy to miss: the replaced letter keeps the text length, and
    // the origin moves by only 1e-9.
    const Case cases[] = {
        {"a typed letter", [](Inputs& in) { in.text.insert(4, L"a"); }},
        {"a letter replaced", [](Inputs& in) { in.text[4] = L'k'; }},
        {"face", [](Inputs& in) { in.font.face = L"Times New Roman"; }},
        {"bold", [](Inputs& in) { in.font.bold = true; }},
        {"alignment", [](Inputs& in) { in.font.alignment = FontProps::kRight; }},
        {"size", [](Inputs& in) { in.field.fontHeight = 31 * 20; }},
        {"narrower", [](Inputs& in) { in.field.right -= 1; }},
        {"moved a hair", [](Inputs& in) { in.origin += QPointF(1e-9, 0); }},
        {"zoomed", [](Inputs& in) { in.scale *= 1.25; }},
        {"read right to left", [](Inputs& in) { in.rightToLeft = true; }},
    };
    for (const Case& c : cases) {
        Inputs changed = base;
        c.change(changed);
        const auto other = changed.Layout();
        EXPECT_NE(other.get(), layout.get()) << c.name;
        EXPECT_EQ(other->Text(), changed.text) << c.name;
        EXPECT_EQ(changed.Layout().get(), other.get()) << c.name << ", asked again";
    }
    // Only the glyph counts are compared, so the base layout may have been dropped and built again
    // after the ten others.
    EXPECT_EQ(base.Layout()->Glyphs().size(), layout->Glyphs().size());
}

TEST(TextBoxLayoutCache, ThreadsShareLayoutsAndTheirOutlines) {
    Inputs in;
    in.text = L"Drawn on worker threads for the list icons, and on the canvas.";
    in.field.fontHeight = 27 * 20;  // nothing else lays out this box
    std::vector<QPainterPath> outlines(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < outlines.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) outlines[t] = in.Layout()->Outline(QPointF(1, 1));
        });
    for (auto& thread : threads) thread.join();
    // Built without the shared lookup, so a wrong shared outline cannot be compared with itself.
    const QPainterPath reference =
        TextBoxLayout(in.font, in.field, in.origin, in.scale, in.text).Outline(QPointF(1, 1));
    ASSERT_FALSE(reference.isEmpty());
    for (const QPainterPath& outline : outlines) EXPECT_EQ(outline, reference);
}
