// Prints a movie's header as one JSON object, then one line per tag: code, name, length.
// swfinfo FILE
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/NativePath.h"
#include "support/StringConvert.h"
#include "swf/ErrorSWF.h"
#include "swf/TagCodes.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"

// Prints the header, then reads tags one after another until the stream ends. Output goes out as
// it is read, so a file that fails midway still shows the tags before the failure, with exit
// status 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: swfinfo FILE\n";
        return 2;
    }
    try {
        swf::SWFReader reader;
        reader.Open(FromNativePath(argv[1]));
        const swf::FRect& frame = reader.FrameSize();
        std::uint32_t signature = reader.Signature();
        // The signature's first character is in the lowest byte: 0x535746 prints as "FWS".
        std::string sig{char(signature & 0xFF), char((signature >> 8) & 0xFF),
                        char((signature >> 16) & 0xFF)};
        char rate[32];
        // The rate is 8.8 fixed point: 3,200 / 256 prints as 12.5, and %g leaves whole rates
        // without a decimal point.
        std::snprintf(rate, sizeof rate, "%g", reader.FrameRate() / 256.0);
        std::cout << "{\"signature\": \"" << sig << "\", \"version\": " << reader.Version()
                  << ", \"width\": " << (frame.xmax - frame.xmin) / double(swf::kTwipsPerPixel)
                  << ", \"height\": " << (frame.ymax - frame.ymin) / double(swf::kTwipsPerPixel)
                  << ", \"frameRate\": " << rate << ", \"frameCount\": " << reader.FrameCount() << "}\n";
        // Stops after printing the End tag, or earlier when the reader returns no tag.
        for (;;) {
            std::unique_ptr<swf::AnonTag> tag = reader.ReadTag();
            if (!tag) break;
            std::cout << tag->code << " " << swf::TagName(tag->code) << " " << tag->BodySize() << "\n";
            if (tag->code == swf::kTagEnd) break;
        }
    } catch (const verbose_exception& e) {
        // The detail names where it failed and the cause (the system's or zlib's reason).
        std::cerr << "swfinfo: " << e.what() << "\n" << WideToUtf8(e.GetDetail()) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "swfinfo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
