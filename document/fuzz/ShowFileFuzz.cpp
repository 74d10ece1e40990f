// Fuzz entry point for the show file reader: any bytes read as a show (and, after it, a
// template's information) end in the document or in CArchiveException or an exception of
// our family, never in a crash, a hang or a huge allocation. The reader checks the show's
// times and sizes against what a movie holds; the slides' frame arithmetic runs too.
#include <cstdint>
#include <vector>

#include "document/ShowLimits.h"
#include "document/TemplateInfo.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (4u << 20)) return 0;
    // The reader's message boxes (refused builds, missing texture groups) say nothing here.
    static const bool quiet =
        (SetMessageBoxHandler([](const std::wstring&, UINT type) { return DefaultMessageBoxAnswer(type); }),
         true);
    (void)quiet;
    CMemFile file(std::vector<BYTE>(data, data + size));
    CArchive ar(file, CArchive::load);
    CTrevoltDoc document;
    try {
        document.ReadShow(ar);
        // What a build asks of the slides before anything else: their times and frames, at
        // the lowest, an ordinary and the highest frame rate, whatever the file holds.
        for (unsigned rate : {1u, 30u, 255u}) {
            for (const auto& slide : document.GetSlides()) {
                volatile std::uint64_t frames = slide->GetFrameCount(rate);
                frames = frames + slide->movement.GetFullDuration() * rate / 1000 +
                         std::uint64_t(slide->GetTotalDuration());
            }
            volatile bool fits =
                FindFramesPastMovieLimit(document.GetShowProperties(), document.GetSlides(), rate).empty();
            (void)fits;
        }
        if (ar.BytesLeft() > 0) {
            StoredTemplateInfo info;
            ShowArchiveContext context{document.GetFileBuild()};
            info.Load(ar, context);
        }
    } catch (const CArchiveException&) {
    } catch (const verbose_exception&) {
    }
    return 0;
}
