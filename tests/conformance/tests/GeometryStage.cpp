/*
 * Writes a one-frame movie with a fixed set of nested, scaled, turned and masked clips, then the
 * row's scripts. Shapes are defined first, wrapped in sprites by Holding, and placed by id at
 * rising depths. Lengths are in twips, 20 to a pixel, so 800 x 400 is a 40 x 20 pixel rectangle.
 */
#include "tests/conformance/tests/GeometryStage.h"

#include <memory>

#include "swf/DisplayList.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Shape.h"
#include "swf/TagCodes.h"

namespace geometrystage {

namespace {

// A DoAction tag around action bytes that are already encoded: it adds the header and copies the
// body unchanged.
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

// A sprite holding one character at its origin.
swf::FSprite* Holding(swf::FMovie& movie, std::uint16_t id, int x = 0, int y = 0,
                      const char* name = nullptr) {
    auto sprite = std::make_unique<swf::FSprite>();
    if (name)
        sprite->PlaceObject(id, 1, x, y, name);
    else
        sprite->PlaceObject(id, 1, x, y);
    sprite->ShowFrame();
    return movie.AddDef(std::move(sprite));
}

}  // namespace

std::vector<std::uint8_t> Movie(const scripttable::Row& row) {
    swf::FMovie movie(row.version);
    auto rect = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 800, 400));
    rect->AddRectangle(0, 0, 800, 400, 0,
                       static_cast<std::uint16_t>(rect->AddSolidFill(swf::FColor(255, 0, 0))), 0);
    const std::uint16_t red = movie.AddDef(std::move(rect))->id;
    auto small = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 200, 200));
    small->AddRectangle(0, 0, 200, 200, 0,
                        static_cast<std::uint16_t>(small->AddSolidFill(swf::FColor(0, 0, 255))), 0);
    const std::uint16_t blue = movie.AddDef(std::move(small))->id;
    // Line styles: width 200 twips, black.
    auto stroked = std::make_unique<swf::FTagDefineShape3>(swf::FRect(-100, -100, 900, 500));
    // The line is centred on the rectangle's edge, so its 200 twips reach 100 beyond each side.
    // That is why the bounds run from -100 to 900 across and from -100 to 500 down.
    const int line = stroked->AddLineStyle(200, swf::FColor(0, 0, 0));
    stroked->AddRectangle(0, 0, 800, 400, 0,
                          static_cast<std::uint16_t>(stroked->AddSolidFill(swf::FColor(0, 255, 0))),
                          static_cast<std::uint16_t>(line));
    const std::uint16_t green = movie.AddDef(std::move(stroked))->id;

    auto mask = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 200, 200));
    mask->AddRectangle(0, 0, 200, 200, 0,
                       static_cast<std::uint16_t>(mask->AddSolidFill(swf::FColor(0, 0, 0))), 0);

    // This one sprite serves as a.inner, b, c and k, so a change to it moves the expected figures
    // of all four.
    const std::uint16_t inner = Holding(movie, red)->id;
    const std::uint16_t outer = Holding(movie, inner, 200, 100, "inner")->id;
    // The translation is in twips too: 400 / 20 and 600 / 20 put the clip at (20, 30).
    movie.PlaceObject(outer, 1, swf::FMatrix(2.0, 0.0, 0.0, 1.0, 400, 600), "a");
    movie.PlaceObject(inner, 2, swf::FMatrix(0.0, 1.0, -1.0, 0.0, 2000, 2000), "b");
    movie.PlaceObject(Holding(movie, blue)->id, 3, swf::FMatrix(2400, 400), "m");
    movie.PlaceObject(inner, 5, swf::FMatrix(2000, 200), "c");
    movie.PlaceObject(Holding(movie, green)->id, 6, swf::FMatrix(0, 3000), "s");
    // The mask sits at depth 7 and clips up to depth 8. It therefore cuts "k" to a 10 x 10 pixel
    // corner and leaves "e" at depth 9 whole.
    movie.PlaceClipObject(*movie.AddDef(std::move(mask)), 7, 8);
    movie.PlaceObject(inner, 8, swf::FMatrix(0, 0), "k");
    auto empty = std::make_unique<swf::FSprite>();
    empty->ShowFrame();
    movie.PlaceObject(movie.AddDef(std::move(empty))->id, 9, swf::FMatrix(1000, 1000), "e");
    // The blocks keep RowBlocks' order, and the frame's placements come before them, so scripts
    // find the named clips.
    for (auto& block : scripttable::RowBlocks(row))
        movie.Add(std::make_unique<DoActionBytes>(std::move(block)));
    movie.ShowFrame();
    swf::FOutputStream out;
    movie.WriteMovie(out, 200 * 20, 200 * 20, 12);
    return out.GetContent();
}

}  // namespace geometrystage
