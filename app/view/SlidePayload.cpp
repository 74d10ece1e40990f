/*
 * Packs slides into a byte block and unpacks them again, both over an archive on a memory file
 * with the same schema set. The writer stores a 32-bit count and lets each slide store itself; the
 * reader must take the same things in the same order. A standard exception on either path leaves
 * as an mfc_exception that names the action.
 */
#include "app/view/SlidePayload.h"

#include "document/SlideRecord.h"
#include "showcore/ShowArchive.h"
#include "support/Exceptions.h"

namespace {

// Less than any stored slide takes, so that a count can be checked against the bytes left.
constexpr std::size_t kMinStoredSlideBytes = 16;

}  // namespace

std::vector<BYTE> WriteSlidePayload(const std::vector<const SlideRecord*>& slides) {
    try {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        ar.SetObjectSchema(kCurrentBuild);
        ar << DWORD(slides.size());
        for (const SlideRecord* slide : slides) slide->Store(ar);
        return file.Detach();
    } catch (const std::exception& e) {
        throw mfc_exception(e, L"Copy: ", VEX_WHERE("WriteSlidePayload"));
    }
}

std::vector<std::unique_ptr<SlideRecord>> ReadSlidePayload(const std::vector<BYTE>& payload) {
    try {
        if (payload.size() > kMaxSlidePayloadBytes)
            throw CArchiveException(CArchiveException::badClass, "slide data larger than allowed");
        CMemFile file(payload);
        CArchive ar(file, CArchive::load);
        ar.SetObjectSchema(kCurrentBuild);
        // Always the running build's layout, whoever wrote it.
        ShowArchiveContext context;
        const std::uint32_t count = ReadArchiveCount(ar, kMinStoredSlideBytes);
        // Tested before the reserve below, so a damaged count cannot ask for a huge allocation.
        if (count > kMaxPayloadSlides)
            throw CArchiveException(CArchiveException::badClass, "more slides than allowed");
        std::vector<std::unique_ptr<SlideRecord>> slides;
        slides.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto slide = std::make_unique<SlideRecord>();
            slide->Load(ar, context);
            slides.push_back(std::move(slide));
        }
        // Leftover bytes mean that the count and the slide data disagree, so the slides already
        // read are dropped with the exception.
        if (ar.BytesLeft() != 0)
            throw CArchiveException(CArchiveException::badClass, "bytes after the last slide");
        return slides;
    } catch (const std::exception& e) {
        throw mfc_exception(e, L"Paste: ", VEX_WHERE("ReadSlidePayload"));
    }
}
