/*
 * Keeps a serialised record in memory and converts it to and from a compressed blob. When loading,
 * Attach inflates the bytes and refills file_, over which archive_ was constructed. When storing,
 * Close takes the bytes back out of file_, compresses them and replaces the caller's vector.
 * RegArchive adds a settings value at either end, read before Attach and written after the base
 * Close.
 */
#include "support/VArchive.h"

#include <cstdio>
#include <exception>

#include "platform/ByteOrder.h"
#include "support/Exceptions.h"
#include "support/RegKey.h"
#include "support/StringConvert.h"
#include "support/ZLib.h"

namespace {

// zlib cannot expand data more than about 1032 times; a blob claiming more is damaged, and
// refusing it avoids a huge allocation for a hostile value.
bool PlausibleBlob(const std::vector<BYTE>& blob) {
    if (blob.size() < 8) return false;
    const std::uint64_t stated = byteorder::LoadLE32(blob.data() + 4);
    // A 100-byte blob may state at most 103,264 bytes. The 64-bit arithmetic keeps the product
    // from wrapping.
    return stated <= std::uint64_t(blob.size()) * 1032 + 64;
}

}  // namespace

VArchive::VArchive(CArchive::Mode mode) : archive_(file_, mode) {}

VArchive::VArchive(std::vector<BYTE>& data, CArchive::Mode mode) : archive_(file_, mode) {
    Attach(data);
}

VArchive::~VArchive() {
    // An exception leaving a destructor would end the program, so failures are reported here
    // instead.
    try {
        Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settings archive not saved: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "settings archive not saved\n");
    }
}

void VArchive::Attach(std::vector<BYTE>& data) {
    output_ = &data;
    if (!archive_.IsLoading()) return;
    if (ZLib::IsCompressed(data)) {
        std::vector<BYTE> inflated;
        if (!PlausibleBlob(data) || !ZLib::Uncompress(data, inflated))
            throw CArchiveException(CArchiveException::genericException);
        raw_ = std::move(inflated);
    } else {
        raw_ = data;
    }
    file_ = CMemFile(raw_);
}

void VArchive::Close() {
    if (!open_) return;
    // Cleared before the work, so the destructor does not retry a Close that threw. The output is
    // replaced only after compression succeeds.
    open_ = false;
    if (archive_.IsStoring() && output_) {
        raw_ = file_.Detach();
        std::vector<BYTE> blob;
        if (!ZLib::Compress(raw_, blob, false)) throw CArchiveException(CArchiveException::genericException);
        *output_ = std::move(blob);
    }
    file_ = CMemFile();
}

RegArchive::RegArchive(RegKey& key, CArchive::Mode mode, const std::wstring& valueName)
    : VArchive(mode), key_(&key), valueName_(valueName) {
    if (mode == CArchive::load) {
        bool found = false;
        try {
            found = key.QueryBinary(valueName, value_);
        } catch (const win32::SystemError&) {
            found = false;
        }
        if (!found) throw CArchiveException(CArchiveException::genericException, WideToUtf8(valueName));
    }
    Attach(value_);
}

RegArchive::~RegArchive() {
    // The close must happen here: value_, which output_ points to, is destroyed before ~VArchive
    // runs. The base destructor then finds open_ false and does nothing.
    try {
        Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "setting \"%s\" not saved: %s\n", WideToUtf8(valueName_).c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "setting \"%s\" not saved\n", WideToUtf8(valueName_).c_str());
    }
}

void RegArchive::Close() {
    if (!open_) return;
    VArchive::Close();
    // Not reached when compression throws, so the stored value stays as it was.
    if (archive_.IsStoring()) key_->SetBinary(valueName_, value_);
}
