#include "tools/asc/Compiler.h"

#include "swf/ErrorSWF.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Tag.h"
#include "tools/asc/Generator.h"
#include "tools/asc/Parser.h"

namespace asc {

namespace {

// A DoAction tag of bytes already written.
class DoActionBytes final : public swf::FTag {
  public:
    explicit DoActionBytes(std::vector<std::uint8_t> body)
        : swf::FTag(swf::kTagDoAction), body_(std::move(body)) {}
    void Write(swf::FOutputStream& stream) override {
        stream.WriteTagHeader(code, body_.size());
        for (std::uint8_t b : body_) stream.WriteU8(b);
    }

  private:
    std::vector<std::uint8_t> body_;
};

}  // namespace

void Compile(const std::string& source, const Options& options, swf::FActionList& out) {
    if (options.version < 1) throw CompileError({1, 1}, "the SWF version must be 1 or more");
    const Program program = Parse(source);
    Generator generator(options, out);
    generator.Run(program);
    // The ConstantPool action belongs to SWF 5 and later. A pool written by the script stays the
    // only one, as another would replace it and change what its c:N indices mean.
    out.SetPoolStrings(options.constantPool && options.version >= 5 && !generator.ExplicitPool());
}

std::vector<std::uint8_t> CompileActions(const std::string& source, const Options& options) {
    swf::FActionList list;
    Compile(source, options, list);
    swf::FOutputStream stream;
    try {
        list.Write(stream);
    } catch (const swf::ErrorSWF& e) {
        // A jump or block beyond 16 bits, a pool too large: the script is too long.
        throw CompileError({1, 1}, std::string("the script does not fit SWF actions: ") + e.what());
    }
    stream.WriteU8(swf::kActionEnd);
    return stream.GetContent();
}

std::vector<std::uint8_t> OneFrameMovie(const std::vector<std::vector<std::uint8_t>>& blocks, int version) {
    swf::FMovie movie(version);
    for (const auto& block : blocks) movie.Add(std::make_unique<DoActionBytes>(block));
    movie.ShowFrame();
    swf::FOutputStream out;
    // The stage is measured in twips, 20 to a pixel, so 100 pixels are 2000.
    movie.WriteMovie(out, 100 * 20, 100 * 20, 12);
    return out.GetContent();
}

}  // namespace asc
