#include "tests/conformance/tests/ClipMovies.h"

#include <memory>

#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Button.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Placement.h"
#include "tools/asc/Compiler.h"

namespace clipmovies {

namespace {

// A tag written as given: code and body bytes.
class RawTag : public swf::FTag {
  public:
    RawTag(int code, std::vector<std::uint8_t> body) : swf::FTag(code), body_(std::move(body)) {}
    void Write(swf::FOutputStream& stream) override {
        stream.WriteTagHeader(code, body_.size());
        for (std::uint8_t b : body_) stream.WriteU8(b);
    }

  private:
    std::vector<std::uint8_t> body_;
};

}  // namespace

struct Builder::Impl {
    explicit Impl(int v) : version(v), movie(v) {}
    int version;
    swf::FMovie movie;

    void Compile(const std::string& source, swf::FActionList& out) const {
        asc::Options options;
        options.version = version;
        asc::Compile(source, options, out);
    }

    void AddFrame(swf::FDisplayList& timeline, const Frame& frame) {
        if (!frame.label.empty()) timeline.FrameLabel(frame.label);
        for (int depth : frame.removes) timeline.RemoveObject(static_cast<std::uint16_t>(depth));
        for (const Place& p : frame.places) {
            auto tag = std::make_unique<swf::FTagPlaceObject2>(p.id, static_cast<std::uint16_t>(p.depth));
            if (p.move)
                tag->flags = (tag->flags | swf::FTagPlaceObject2::kMove) &
                             ~(p.id ? 0u : std::uint32_t{swf::FTagPlaceObject2::kHasCharacter});
            if (!p.name.empty()) {
                tag->name = p.name;
                tag->flags |= swf::FTagPlaceObject2::kHasName;
            }
            for (const auto& [flags, source] : p.events) {
                swf::FActionList actions;
                Compile(source, actions);
                tag->AddClipAction(flags, actions);
            }
            timeline.AddTag(std::move(tag));
        }
        if (!frame.script.empty()) {
            swf::FActionList actions;
            Compile(frame.script, actions);
            timeline.DoAction(actions);
        }
        timeline.ShowFrame();
    }
};

Builder::Builder(int version) : impl_(new Impl(version)) {}
Builder::~Builder() {
    delete impl_;
}

std::uint16_t Builder::Sprite(const std::vector<Frame>& frames, const std::string& exportName,
                              const std::string& init) {
    auto sprite = std::make_unique<swf::FSprite>();
    for (const Frame& f : frames) impl_->AddFrame(*sprite, f);
    if (!init.empty()) impl_->Compile(init, sprite->InitActions());
    const std::uint16_t id = impl_->movie.AddDefTag(std::move(sprite))->id;
    if (!exportName.empty()) {
        std::vector<std::uint8_t> body = {1, 0, static_cast<std::uint8_t>(id & 0xFF),
                                          static_cast<std::uint8_t>(id >> 8)};
        body.insert(body.end(), exportName.begin(), exportName.end());
        body.push_back(0);
        impl_->movie.AddTag(std::make_unique<RawTag>(swf::kTagExportAssets, std::move(body)));
    }
    return id;
}

std::uint16_t Builder::Shape() {
    return testmovies::Rect(impl_->movie, 400, 400, swf::FColor(0x40, 0x80, 0xC0))->id;
}

std::uint16_t Builder::StaticText(const std::vector<std::wstring>& lines) {
    return testmovies::StaticText(impl_->movie, lines);
}

std::uint16_t Builder::Button(const std::vector<Condition>& conditions, std::uint16_t show) {
    auto button = swf::FTagDefineButton2::Create(false);
    button->AddRecordAt(0x0F, show ? show : Shape(), 1, 0, 0, swf::FAlphaTransform());
    for (const Condition& c : conditions) {
        swf::FActionList actions;
        impl_->Compile(c.script, actions);
        button->AddCondAction(actions, c.event, c.key);
    }
    return impl_->movie.AddButton(std::move(button))->id;
}

void Builder::Root(const Frame& frame) {
    impl_->AddFrame(impl_->movie, frame);
}

std::vector<std::uint8_t> Builder::Bytes() {
    Root({.script = std::string("stop(); trace(\"") + scripttable::EndLine() + "\");"});
    swf::FOutputStream out;
    impl_->movie.WriteMovie(out, 100 * 20, 100 * 20, 24);
    return out.GetContent();
}

scripttable::Row ClipRow(std::string name, int version, Build build, std::vector<std::string> expected,
                         std::string note) {
    scripttable::Row row{std::move(name), version, "", std::move(expected), std::move(note)};
    row.movie = [version, build = std::move(build)] {
        Builder b(version);
        build(b);
        return b.Bytes();
    };
    return row;
}

scripttable::Row LoadRow(std::string name, int version, std::string source, std::vector<std::string> expected,
                         std::vector<scripttable::File> files, std::string note) {
    scripttable::Row row{std::move(name), version, source, std::move(expected), std::move(note)};
    row.files = std::move(files);
    row.movie = [version, source] {
        const std::string done =
            std::string("function done() { trace(\"") + scripttable::EndLine() + "\"); }";
        return ChildMovie(done + " stop();\n" + source, version);
    };
    return row;
}

std::vector<std::uint8_t> ChildMovie(const std::string& source, int version) {
    asc::Options options;
    options.version = version;
    return asc::OneFrameMovie({asc::CompileActions(source, options)}, version);
}

scripttable::OurRun RunLonger(const std::vector<std::uint8_t>& movie, const std::filesystem::path& file) {
    return scripttable::RunInPlayerFor(movie, file, kTicks);
}

}  // namespace clipmovies
