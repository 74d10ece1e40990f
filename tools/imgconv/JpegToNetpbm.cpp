/*
 * Decodes a JPEG picture row by row and passes each row through a callback to an atomic output
 * file, behind a PPM or PAM header. The header is written from the reduced size before decoding
 * starts. Data that end early still give a committed file, with a warning and a status of their
 * own.
 */
#include "tools/imgconv/JpegToNetpbm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"
#include "Libraries/ImageFile/ImageFileStream.h"
#include "imaging/jpeg/IppJpegD.h"
#include "tools/imgconv/AtomicFile.h"

namespace imgconv {

void WarnPartial(const std::string& in, const char* cause, int rowsRead, int height) {
    std::fprintf(stderr, "imgconv: warning: %s: the data end early (%s); %d of %d rows read\n", in.c_str(),
                 cause, std::min(rowsRead, height), height);
}

int StreamJpegToNetpbm(const Options& options) {
    const bool pam = ExtensionOf(options.out) == "pam";
    IFCFileStream stream(options.in);
    UINT size = 0;
    const BYTE* data = stream.MapRead(size);
    IppJpegDecoder decoder;
    JpegImageParams p;
    decoder.ReadHeader(data, size, p);
    ImageFile::CheckPictureSize(p.width, p.height, "imgconv");
    // Rounds up: a width of 1001 at reduction 8 becomes 1008 / 8 = 126. The header and the row
    // length in the callback both rely on this result.
    p.width = (p.width + options.reduction - 1) / options.reduction;
    p.height = (p.height + options.reduction - 1) / options.reduction;
    // Red, green, blue straight from the decoder where it converts to them; inks as BGR.
    const bool swap = p.color == JC_CMYK || p.color == JC_UNKNOWN;
    p.color = swap ? JC_BGR : JC_RGB;
    p.channels = 3;
    const std::string head =
        pam ? "P7\nWIDTH " + std::to_string(p.width) + "\nHEIGHT " + std::to_string(p.height) +
                  "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n"
            : "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    // Created only after the JPEG header is read and the size checked, so that a failure there
    // leaves the output path untouched.
    AtomicFile file(options.out);
    bool written = file.Write(head.data(), head.size());
    std::vector<BYTE> rgb(swap ? size_t(p.width) * 3 : 0);
    const IppJpegD::RowSink sink = [&](int, const BYTE* row) {
        if (swap) {
            for (int x = 0; x < p.width; ++x)
                rgb[3 * x] = row[3 * x + 2], rgb[3 * x + 1] = row[3 * x + 1], rgb[3 * x + 2] = row[3 * x];
            row = rgb.data();
        }
        // Once a write fails, written stays false and the remaining rows are dropped, as the
        // callback returns nothing to the decoder.
        written = written && file.Write(row, size_t(p.width) * 3);
    };
    int status = 0;
    try {
        decoder.ReadRows(p, sink);
    } catch (const ImageFile::PartialReadWarning& warning) {
        WarnPartial(options.in, warning.what(), warning.rows, p.height);
        status = 3;
    }
    if (!written || !file.Commit()) {
        std::fprintf(stderr, "imgconv: cannot write %s: %s\n", options.out.c_str(), std::strerror(errno));
        return 1;
    }
    return status;
}

}  // namespace imgconv
