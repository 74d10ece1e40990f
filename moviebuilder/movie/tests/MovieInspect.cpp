/*
 * Turns the tags of a display list into flat event records and answers questions about single
 * frames from them. Frames are found by counting show events from 0, and each query rebuilds the
 * records from the list, so nothing is cached between calls.
 */
#include "moviebuilder/movie/tests/MovieInspect.h"

#include "swf/TagCodes.h"

namespace movietest {

std::vector<Event> Events(const swf::FDisplayList& list) {
    std::vector<Event> out;
    for (const auto& t : list.Tags()) {
        Event e;
        // This pointer is borrowed from the list, so an event must not be used for its tag after
        // the list is gone.
        e.tag = t.get();
        if (auto* p = dynamic_cast<const swf::FTagPlaceObject2*>(t.get())) {
            e.depth = p->depth;
            e.id = p->characterId;
            e.hasMatrix = (p->flags & swf::FTagPlaceObject2::kHasMatrix) != 0;
            e.hasColor = (p->flags & swf::FTagPlaceObject2::kHasColorTransform) != 0;
            e.matrix = p->matrix;
            e.alphaMult = p->colorTransform.mult[3];
            e.name = p->name;
            e.clipDepth = p->clipDepth;
            // The clip flag is tested first because a mask placement can carry a character too and
            // would otherwise count as a plain place.
            if (p->flags & swf::FTagPlaceObject2::kHasClipDepth)
                e.kind = "clip";
            else if (p->flags & swf::FTagPlaceObject2::kHasCharacter)
                e.kind = "place";
            else
                e.kind = "move";
        } else if (auto* r = dynamic_cast<const swf::FTagRemoveObject*>(t.get())) {
            e.kind = "remove";
            e.depth = r->depth;
        } else if (auto* l = dynamic_cast<const swf::FTagFrameLabel*>(t.get())) {
            e.kind = "label";
            e.name = l->label;
        } else if (t->code == swf::kTagShowFrame) {
            e.kind = "show";
        } else if (t->code == swf::kTagDoAction) {
            e.kind = "action";
        } else {
            e.kind = "other";
        }
        out.push_back(e);
    }
    return out;
}

std::vector<Event> FrameEvents(const swf::FDisplayList& list, int frame) {
    std::vector<Event> out;
    int n = 0;
    for (const Event& e : Events(list)) {
        if (e.kind == "show") {
            // The show event that ends the wanted frame stops the search. Tags after the last show
            // count as one more, unfinished frame.
            if (n++ == frame) break;
            continue;
        }
        if (n == frame) out.push_back(e);
    }
    return out;
}

int FrameOfLabel(const swf::FDisplayList& list, const std::string& label) {
    int n = 0;
    for (const Event& e : Events(list)) {
        if (e.kind == "show") ++n;
        if (e.kind == "label" && e.name == label) return n;
    }
    return -1;
}

swf::FMatrix MatrixAt(const swf::FDisplayList& list, int depth, int frame) {
    swf::FMatrix m;
    // Later matrices overwrite earlier ones, and a remove clears nothing, so a depth emptied
    // before the frame still reports its last matrix. A depth that never had one gives a default
    // matrix.
    for (int f = 0; f <= frame; ++f)
        for (const Event& e : FrameEvents(list, f))
            if (e.depth == depth && e.hasMatrix && e.kind != "remove") m = e.matrix;
    return m;
}

}  // namespace movietest
