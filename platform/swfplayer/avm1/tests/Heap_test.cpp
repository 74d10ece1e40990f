// The collector: what is reachable from the roots survives, cycles and garbage go, the
// intern table forgets what nothing holds, and a script making garbage for ever stays in
// bounded memory.
#include <gtest/gtest.h>

#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/Object.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {
namespace {

TEST(HeapTest, KeepsWhatRootsReachAndCollectsCycles) {
    Heap heap;
    Strings strings(heap);
    String* key = strings.InternLatin1("next");
    Object* kept = heap.Make<Object>(nullptr);
    heap.AddRoots([&](Tracer& tracer) { tracer.Mark(kept); });
    // A chain from the root, with a string value at its end.
    Object* child = heap.Make<Object>(nullptr);
    kept->Own().Add(key, Value(child));
    child->Own().Add(strings.InternLatin1("text"), Value(strings.MakeLatin1("kept text")));
    // A cycle nothing reaches.
    Object* a = heap.Make<Object>(nullptr);
    Object* b = heap.Make<Object>(a);
    a->SetProto(b);
    const std::size_t before = heap.CellCount();
    heap.Collect();
    EXPECT_EQ(heap.CellCount(), before - 2);
    ASSERT_TRUE(kept->Own().Find(key, true));
    Object* found = kept->Own().Find(key, true)->Get().o;
    EXPECT_EQ(found->Own().Find(strings.InternLatin1("text"), true)->Get().s->ToUtf8(), "kept text");
}

TEST(HeapTest, RootedValuesSurviveAndTheInternTableIsWeak) {
    Heap heap;
    Strings strings(heap);
    const std::size_t base = strings.InternedCount();
    {
        Rooted<Value> held(heap, Value(strings.InternLatin1("HeldName")));
        strings.InternLatin1("dropped");
        heap.Collect();
        // The held name and its folded twin stay; "dropped" goes.
        EXPECT_EQ(strings.InternedCount(), base + 2);
        EXPECT_EQ(held->s->ToUtf8(), "HeldName");
        EXPECT_EQ(strings.InternLatin1("HeldName"), held->s);
    }
    heap.Collect();
    EXPECT_EQ(strings.InternedCount(), base);
}

TEST(HeapTest, GarbageEveryFrameStaysBounded) {
    Heap heap;
    Strings strings(heap);
    Object* root = heap.Make<Object>(nullptr);
    heap.AddRoots([&](Tracer& tracer) { tracer.Mark(root); });
    String* slot = strings.InternLatin1("last");
    std::size_t peak = 0;
    for (int frame = 0; frame < 5000; ++frame) {
        // Each frame makes objects and strings and keeps only the last.
        Object* o = nullptr;
        for (int i = 0; i < 50; ++i) {
            o = heap.Make<Object>(o);
            o->Own().Add(strings.InternLatin1("n" + std::to_string(frame * 50 + i)),
                         Value(strings.MakeLatin1(std::string(40, 'z'))));
        }
        Property* p = root->Own().Find(slot, true);
        if (p)
            p->Hold(Value(o));
        else
            root->Own().Add(slot, Value(o));
        if (heap.CollectionWanted()) heap.Collect();
        peak = std::max(peak, heap.CellCount());
    }
    heap.Collect();
    EXPECT_LT(peak, 200000u);
    // What survives is the last frame's and the table of small index names, not 5000 frames'.
    EXPECT_LT(heap.LiveBytes(), 4u << 20);
    EXPECT_LT(strings.InternedCount(), 2000u);
}

}  // namespace
}  // namespace swfplayer::avm1
