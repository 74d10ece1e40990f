// asc [--swf-version N] [--function1] [--no-pool] [-o OUT.swf] SCRIPT.as
// Compiles an ActionScript 1 or 2 script (- for standard input) into a movie of one frame
// that runs it, for trying scripts in players and for tests. The movie goes to OUT.swf
// (SCRIPT.swf by default), written under a temporary name and renamed into place.
// --function1 keeps DefineFunction where SWF 7 and later would use DefineFunction2;
// --no-pool leaves strings in their pushes. Errors print as SCRIPT:LINE:COLUMN: message,
// with status 1; a bad command line gives status 2.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/ReadableFile.h"
#include "tools/asc/Compiler.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: asc [--swf-version N] [--function1] [--no-pool] [-o OUT.swf] SCRIPT.as\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    asc::Options options;
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--swf-version" && i + 1 < argc) {
            char* end = nullptr;
            const long version = std::strtol(argv[++i], &end, 10);
            if (*end || version < 1 || version > 255) return Usage();
            options.version = static_cast<int>(version);
        } else if (arg == "--function1") {
            options.defineFunction2 = false;
        } else if (arg == "--no-pool") {
            options.constantPool = false;
        } else if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if ((arg.size() > 1 && arg[0] == '-') || !input.empty()) {
            return Usage();
        } else {
            input = arg;
        }
    }
    if (input.empty() || (input == "-" && output.empty())) return Usage();
    if (output.empty()) output = std::filesystem::path(input).replace_extension(".swf").string();

    std::string source;
    if (input == "-") {
        source.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        // Only a regular file: a FIFO without a writer would keep the compiler waiting.
        platform::ReadableFile in;
        int error = in.Open(input);
        if (!error) {
            source.resize(std::size_t(in.Size()));
            error = in.ReadExactly(source.data(), source.size());
        }
        if (error) {
            std::fprintf(stderr, "asc: cannot read %s: %s\n", input.c_str(),
                         platform::OpenErrorText(error).c_str());
            return 1;
        }
    }
    std::vector<std::uint8_t> movie;
    try {
        movie = asc::OneFrameMovie({asc::CompileActions(source, options)}, options.version);
    } catch (const asc::CompileError& e) {
        std::fprintf(stderr, "%s:%d:%d: %s\n", input.c_str(), e.pos.line, e.pos.column, e.message.c_str());
        return 1;
    }
    const std::string temporary = output + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "asc: cannot write %s\n", output.c_str());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "asc: cannot write %s: %s\n", output.c_str(), error.message().c_str());
        std::filesystem::remove(temporary, error);
        return 1;
    }
    return 0;
}
