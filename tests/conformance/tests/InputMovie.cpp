/*
 * Builds the one-frame movie that input rows are played on: clips, a button, two text fields and,
 * on request, a button with key conditions. Shapes and the font are defined before the characters
 * that use their ids, and those before their placement. Three script blocks then run in order: the
 * end key's listener, the row's script, and the ready line. Positions and sizes are in twips, so
 * 1200 is 60 pixels.
 */
#include "tests/conformance/tests/InputMovie.h"

#include <algorithm>
#include <memory>

#include "swf/ActionList.h"
#include "swf/Button.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Shape.h"
#include "swf/TagCodes.h"
#include "swf/Text.h"
#include "tools/asc/Compiler.h"

namespace inputtable {

namespace {

// A device font: DefineFont2 with a name and no glyphs.
class DeviceFont final : public swf::FDefTag {
  public:
    explicit DeviceFont(std::string name) : swf::FDefTag(swf::kTagDefineFont2), name_(std::move(name)) {}
    void Write(swf::FOutputStream& stream) override {
        // The tag header carries the body's length, so the body is written to a stream of its own
        // first.
        swf::FOutputStream body;
        body.WriteU16(id);
        body.WriteU8(0);  // flags
        body.WriteU8(1);  // language: Latin
        body.WriteU8(static_cast<std::uint32_t>(name_.size()));
        for (char c : name_) body.WriteU8(static_cast<unsigned char>(c));
        body.WriteU16(0);  // no glyphs
        // The offset counts from the start of the glyph offset table. That table is empty here, so
        // only this 2-byte field lies before the code table.
        body.WriteU16(2);  // the code table's offset, past this field
        stream.WriteTagHeader(code, body.GetLength());
        stream.Append(body);
    }

  private:
    std::string name_;
};

swf::FTagDefineShape3* Square(swf::FMovie& movie, int size, swf::FColor color) {
    auto* s = movie.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, size, size)));
    s->AddRectangle(0, 0, size, size, s->AddSolidFill(color), 0, 0);
    return s;
}

// A CompileError passes through here to InputMovie's caller.
swf::FActionList Compiled(const std::string& source, int version) {
    asc::Options options;
    options.version = version;
    swf::FActionList list;
    asc::Compile(source, options, list);
    return list;
}

}  // namespace

std::vector<std::uint8_t> InputMovie(int version, const std::string& script, bool keyButton) {
    // Versions outside 5 to 8 are moved to the nearest end: 4 becomes 5 and 9 becomes 8. The file
    // and its scripts all use v, so they agree.
    const int v = std::clamp(version, 5, 8);
    swf::FMovie m(v);
    const std::uint16_t red = Square(m, 800, swf::FColor(255, 0, 0))->id;
    const std::uint16_t blue = Square(m, 800, swf::FColor(0, 0, 255))->id;
    const std::uint16_t green = Square(m, 800, swf::FColor(0, 160, 0))->id;
    // Wraps a shape in a one-frame sprite, since a bare shape cannot be scripted as a clip.
    auto clip = [&](std::uint16_t shape) {
        auto s = std::make_unique<swf::FSprite>();
        s->PlaceObject(shape, 1);
        s->ShowFrame();
        return m.AddDefTag(std::move(s))->id;
    };
    const std::uint16_t mc = clip(red), mc2 = clip(green);
    auto button = swf::FTagDefineButton2::Create(false);
    button->AddRecordAt(0x0F, blue, 1, 0, 0, swf::FAlphaTransform());
    const std::uint16_t btn = m.AddButton(std::move(button))->id;
    const std::uint16_t font = m.AddDef(std::make_unique<DeviceFont>("_sans"))->id;
    // The field's text is tied to the named variable. Its box of 4000 x 400 twips is 200 x 20
    // pixels.
    auto field = [&](const char* variable) {
        return m
            .AddDef(std::make_unique<swf::FTagDefineEditText>(swf::FRect(0, 0, 4000, 400), variable, font,
                                                              240, swf::FColor(0, 0, 0),
                                                              swf::FTagDefineEditText::kOptBorder))
            ->id;
    };
    const std::uint16_t tf = field("tfv"), tf2 = field("tf2v");
    m.PlaceObject(mc, 1, 200, 200, "mc");
    m.PlaceObject(btn, 2, 1200, 200, "btn");
    m.PlaceObject(mc2, 3, 2200, 200, "mc2");
    m.PlaceObject(tf, 4, 200, 1400, "tf");
    m.PlaceObject(tf2, 5, 200, 2000, "tf2");
    if (keyButton) {
        auto keys = swf::FTagDefineButton2::Create(false);
        const std::uint16_t dot = Square(m, 200, swf::FColor(90, 90, 90))->id;
        keys->AddRecordAt(0x0F, dot, 1, 0, 0, swf::FAlphaTransform());
        // These are the button format's own key codes, not those of Key.getCode(): Left is 1 here
        // and 37 there. Letters go by character, so 'a' (97) and 'A' (65) are separate conditions.
        for (const auto& [code, name] : std::vector<std::pair<int, std::string>>{
                 {1, "<Left>"}, {13, "<Enter>"}, {18, "<Tab>"}, {'a', "a"}, {'A', "A"}})
            keys->AddCondAction(Compiled("trace(\"kb " + name + "\");", v), 0, code);
        m.PlaceObject(m.AddButton(std::move(keys))->id, 6, 4400, 2800, "kb");
    }
    // Before SWF 6 Key's listener methods are hidden; the end key's listener needs them.
    const std::string unhide = v < 6 ? "ASSetPropFlags(Key, \"addListener,_listeners\", 0, 128); " : "";
    // Being registered first, this listener hears the end key before any listener the row adds to
    // Key.
    m.DoAction(Compiled(unhide +
                            std::string("var __end = new Object(); __end.onKeyDown = function () {"
                                        " if (Key.getCode() == ") +
                            std::to_string(kEndKey) + ") trace(\"" + kEndLine +
                            "\"); }; Key.addListener(__end);",
                        v));
    m.DoAction(Compiled(script, v));
    // The last block of the frame, so the ready line means that the listener is in place and the
    // row's script has run.
    m.DoAction(Compiled(std::string("stop(); trace(\"") + kReadyLine + "\");", v));
    m.ShowFrame();
    swf::FOutputStream out;
    m.WriteMovie(out, 240 * 20, 160 * 20, 12);
    return out.GetContent();
}

}  // namespace inputtable
