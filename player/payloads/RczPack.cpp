// rczpack IN OUT: writes IN as an RCZ blob with its checksum (the form of the payloads the
// authoring program carries). Build tool; the same input gives the same bytes every time.

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/ReadableFile.h"
#include "support/ZLib.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rczpack IN OUT\n");
        return 2;
    }
    // A FIFO or a device named by mistake is refused rather than waited on or read for ever.
    platform::ReadableFile in;
    if (const int error = in.Open(argv[1])) {
        std::fprintf(stderr, "rczpack: cannot read %s: %s\n", argv[1], platform::OpenErrorText(error).c_str());
        return 1;
    }
    if (in.Size() > 0xFFFFFFFFu) {
        std::fprintf(stderr, "rczpack: cannot compress %s\n", argv[1]);
        return 1;
    }
    std::vector<BYTE> data(static_cast<std::size_t>(in.Size()));
    if (in.ReadExactly(data.data(), data.size()) != 0) {
        std::fprintf(stderr, "rczpack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<BYTE> blob;
    if (!ZLib::Compress(data, blob, true)) {
        std::fprintf(stderr, "rczpack: cannot compress %s\n", argv[1]);
        return 1;
    }
    const std::string temp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(blob.data()), std::streamsize(blob.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "rczpack: cannot write %s\n", argv[2]);
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::perror("rczpack");
        return 1;
    }
    return 0;
}
