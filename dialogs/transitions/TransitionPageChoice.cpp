/*
 * Maps a transition's registry index to its options page and template id through one table.
 */
#include "dialogs/transitions/TransitionPageChoice.h"

#include <iterator>

#include "content/SlideTransition.h"

namespace {

struct PageOfKind {
    TransitionPage page;
    int templateId;
};

// The kinds from Push on, in registry order; the ones before it have no options.
constexpr int kFirstWithOptions = 4;
// The position is the index less four: index 4 gives Push and index 10 gives Blinds.
constexpr PageOfKind kPages[] = {
    {TransitionPage::kPush, 170},   {TransitionPage::kSpin, 171},  {TransitionPage::kWipe, 172},
    {TransitionPage::kWindow, 173}, {TransitionPage::kAlbum, 279}, {TransitionPage::kCube, 280},
    {TransitionPage::kBlinds, 281},
};
// Stops the build when a kind is added to the registry without a row here.
static_assert(kFirstWithOptions + int(std::size(kPages)) == kTransitionCount);

}  // namespace

TransitionPage TransitionPageForIndex(int index) {
    const int at = index - kFirstWithOptions;
    // The lower bound matters too: index 3 gives -1 and so no page.
    return at >= 0 && at < int(std::size(kPages)) ? kPages[at].page : TransitionPage::kNone;
}

TransitionPage TransitionPageFor(const SlideTransition& transition) {
    return TransitionPageForIndex(GetTransitionIndex(transition));
}

int TransitionPageTemplate(TransitionPage page) {
    for (const PageOfKind& entry : kPages)
        if (entry.page == page) return entry.templateId;
    return 0;
}
