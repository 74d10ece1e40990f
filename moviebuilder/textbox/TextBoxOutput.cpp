/*
 * Writes text boxes as SWF text fields inside sprites and centres the text vertically by counting
 * its lines while the movie is built. Static text gets its final position at once. Text with
 * variables gets a script instead, which positions and fades two fields from global movie
 * variables. Writing such a box registers those variables with the movie, and the slide step then
 * sets them for the boxes registered so far, so a box has to be written before the slides that
 * change it. Both ways share the same line count, so the wrapping computed here has to agree with
 * the players'.
 */
#include "moviebuilder/textbox/TextBoxOutput.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "content/TAGShapes.h"
#include "content/TextBoxField.h"
#include "moviebuilder/fonts/MovieFonts.h"
#include "swf/Filters.h"
#include "swf/Placement.h"
#include "swf/Text.h"

namespace {

// Property numbers of the SWF SetProperty action: 1 is _y, 6 is _alpha.
constexpr int kYProperty = 1;
constexpr int kAlphaProperty = 6;
// Higher depths are drawn in front, so the previous text lies over the current one while they
// cross-fade.
constexpr std::uint16_t kTextDepth = 3;
constexpr std::uint16_t kPreviousTextDepth = 4;
// The players draw a field's first line this many pixels below the field's top.
constexpr int kFieldGutterPixels = kFieldGutter / 20;

// Goes down into groups, so a text box nested at any level is found. The exception is caught per
// box, so one missing face does not keep the others from being added.
void CollectFaces(MovieFonts& fonts, const TagObjectList& list) {
    for (const auto& object : list.GetObjects()) {
        if (const auto* box = dynamic_cast<const TAGTextBox*>(object.get())) {
            try {
                fonts.AddFace(box->font);
            } catch (const verbose_exception&) {
                // Reported with the slide whose text box needs the face.
            }
        }
        if (const auto* group = dynamic_cast<const TAGGroup*>(object.get()))
            CollectFaces(fonts, group->members);
    }
}

int FrameHeight(const FlashSlideShow& movie) {
    const RECT& frame = movie.GetFrameRect();
    return frame.bottom - frame.top;
}

// The box's metrics in the movie (pixels): line height and the vertical centre of the field.
struct FieldMetrics {
    int lineHeight = 0;
    int centre = 0;
    float shadow = 0;
};

FieldMetrics MeasureField(const MovieFont& font, const swf::FRect& bounds) {
    const TEXTMETRICW& metrics = font.face->Metrics();
    // Works in twips, 20 to a pixel, and cuts back to whole pixels at the end. A height of 24
    // gives t = 480; with 30 twips of leading the line height is 510 / 20 = 25. The shadow is 480
    // / 200 = 2.4 and stops growing at 4, reached at a height of 40.
    const int t = font.height * 20;
    const double k = t / double(kFaceCellHeight);
    FieldMetrics m;
    m.lineHeight = int((t + std::lround(k * metrics.tmExternalLeading)) / 20);
    m.centre = ((bounds.ymin + bounds.ymax) / 2) / 20;
    m.shadow = float(std::min(t / 200.0, 4.0));
    return m;
}

void AddShadow(swf::FTagPlaceObject2& place, float size) {
    // One size serves as both blurs and as the distance, so the shadow grows evenly with the font.
    // The angle, in radians, is about 45 degrees.
    place.AddFilter(std::make_unique<swf::FFilterDropShadow>(swf::FColor(0, 0, 0, 200), size, size, 0.785385f,
                                                             size, 1.0f, 2, false, false));
}

// y = centre - lines x height / 2 (less the field's gutter), pushed as a number.
void PushFieldTop(swf::FActionList& a, const FieldMetrics& m) {
    // Expects the line count on top of the script's stack and leaves y in its place. For 3 lines
    // of 25 pixels around a centre of 50 that is -75 / 2 + 50 = 12.5, less the gutter. The
    // script's division keeps the half that the static text's integer division drops.
    a.PushInt(-m.lineHeight);
    a.ActionMultiply();
    a.PushInt(2);
    a.ActionDivide();
    a.PushInt(m.centre - kFieldGutterPixels);
    a.ActionAdd();
}

// The first frame's script of a box with variables: a new slide puts the previous text into
// "tb2" and the current into "tb"; the transition's progress cross-fades them.
swf::FActionList CrossFadeScript(const TextBoxVars& vars, const FieldMetrics& m) {
    swf::FActionList a;
    // The sprite remembers in iS the slide it last set up, so the block runs once per slide and
    // the fade below it on each pass.
    a.GetVar("iS");
    a.GetVar("/:__iTBSlide");
    a.ActionEquals();
    a.IfNot();
    a.GetVar("/:__iTBSlide");
    a.SetVarFromStack("iS");
    a.ActionSetTarget("/");
    // Pushed in the reverse of the order of use: the previous text comes off first, then its line
    // count, then the current text and its count. The globals are read with the root as target,
    // and the target goes back to the sprite before its own variables and clips are set.
    a.GetVar(vars.lineCount);
    a.GetVar(vars.text);
    a.GetVar(vars.previousLineCount);
    a.GetVar(vars.previousText);
    a.ActionSetTarget("");
    a.SetVarFromStack("text2");
    PushFieldTop(a, m);
    a.SetPropertyFromStack("tb2", kYProperty);
    a.PushInt(100);
    a.SetPropertyFromStack("tb2", kAlphaProperty);
    a.PushInt(0);
    a.SetPropertyFromStack("tb", kAlphaProperty);
    a.ActionSetTarget("");
    a.SetVarFromStack("text1");
    PushFieldTop(a, m);
    a.SetPropertyFromStack("tb", kYProperty);
    a.EndIf();
    // At a progress of 30 the previous text stands at 70 and the current one at 30.
    a.PushInt(100);
    a.GetVar("/:__pctTransition");
    a.ActionSubtract();
    a.SetPropertyFromStack("tb2", kAlphaProperty);
    a.GetVar("/:__pctTransition");
    a.SetPropertyFromStack("tb", kAlphaProperty);
    return a;
}

}  // namespace

void CollectFontText(FlashSlideShow& movie, const std::vector<const TagObjectList*>& lists) {
    for (const TagObjectList* list : lists)
        if (list) CollectFaces(movie.Fonts(), *list);
}

int CountMovieLines(const TAGTextBox& box, FlashSlideShow& movie, std::wstring& text, const RECT& area) {
    const TextBoxField field = box.MovieField(area, FrameHeight(movie));
    MovieFonts& fonts = movie.Fonts();
    fonts.AddFace(box.font);
    FlashFace& face = fonts.GetFace(box.font);
    // Has to come before the count: it replaces the text by the face's codes, which FindCode looks
    // up below.
    face.AddText(text, FaceUnitsRoom(field), box.rightToLeft);
    // The lines as the players wrap the field: the embedded glyphs' advances at the field's
    // font height, the room between its gutters.
    const double twipsPerUnit = std::max(0, field.fontHeight) / double(kFaceCellHeight);
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        // Without a further newline, find returns npos and the end becomes the text's size. "a\nb"
        // gives the paragraphs 0 to 1 and 2 to 3, and a newline at the very end gives one more,
        // empty paragraph.
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        const std::wstring_view paragraph = std::wstring_view(text).substr(start, end - start);
        // A tab's width depends on the position x it starts from, other widths only on the glyph.
        // A code without a glyph takes no room.
        auto advance = [&](std::size_t i, double x) {
            if (paragraph[i] == L'\t') return FieldTabAdvance(x);
            const FaceGlyph* glyph = face.FindCode(std::uint16_t(paragraph[i]));
            return glyph ? glyph->key.advance * twipsPerUnit : 0.0;
        };
        lines += int(FieldLines(paragraph, field.Room(), advance).size());
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

int CountSlideLines(const TAGTextBox& box, std::wstring& text, FlashSlideShow& movie,
                    const TextVariableSlide& slide, const UserVariableList& showVariables, const RECT& area) {
    text = StripCarriageReturns(box.text);
    // Variables are expanded before counting, since their values change where the lines wrap.
    ExpandTextVariables(text, slide, showVariables);
    return CountMovieLines(box, movie, text, area);
}

TextBoxVars& RegisterVariableTextBox(FlashSlideShow& movie, const TAGTextBox& box, const RECT& area) {
    auto vars = std::make_unique<TextBoxVars>();
    // Only the address is kept and it is read again at each slide, so the box must outlive the
    // building of the slides.
    vars->textBox = &box;
    vars->area = area;
    vars->previousText = movie.MakeGlobalVarName();
    vars->previousLineCount = movie.MakeGlobalVarName();
    vars->text = movie.MakeGlobalVarName();
    vars->lineCount = movie.MakeGlobalVarName();
    // Until its first slide sets them, the box shows nothing.
    swf::FActionList a;
    for (const std::string* name : {&vars->text, &vars->previousText}) {
        // SetVariable takes the value from the top of the stack and the name from below it, so the
        // name is pushed first.
        a.PushString("/:" + *name);
        a.PushString("");
        a.ActionSetVariable();
    }
    for (const std::string* name : {&vars->lineCount, &vars->previousLineCount}) {
        a.PushString("/:" + *name);
        a.PushInt(0);
        a.ActionSetVariable();
    }
    movie.DoAction(a);
    movie.TextBoxVariables().push_back(std::move(vars));
    // The list holds pointers, so this reference stays valid when more boxes are registered.
    return *movie.TextBoxVariables().back();
}

void AddTextBoxSlideVariables(FlashSlideShow& movie, const TextVariableSlide& slide,
                              const UserVariableList& showVariables) {
    swf::FActionList& a = movie.FrameActions();
    for (const auto& vars : movie.TextBoxVariables()) {
        std::wstring text;
        const int lines = CountSlideLines(*vars->textBox, text, movie, slide, showVariables, vars->area);
        // The movie copies current to previous before the new values are set; in the other order
        // both fields would show the new text. At the first slide the copies are the empty text
        // and 0 from the registration.
        a.GetVar(vars->lineCount);
        a.SetVarFromStack(vars->previousLineCount);
        a.GetVar(vars->text);
        a.SetVarFromStack(vars->previousText);
        a.PushString(vars->lineCount);
        a.PushInt(lines);
        a.ActionSetVariable();
        a.PushString(vars->text);
        a.PushString(text);
        a.ActionSetVariable();
    }
}

std::uint16_t AddTextBoxToMovie(const TAGTextBox& box, FlashSlideShow& movie, const RECT& area,
                                std::unique_ptr<swf::FSprite> background) {
    MovieFonts& fonts = movie.Fonts();
    fonts.AddFace(box.font);
    const int frameHeight = FrameHeight(movie);
    const MovieFont font = fonts.GetMovieFont(box.font, frameHeight);

    const RECT r = box.GetPixelRect(area);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    std::unique_ptr<swf::FSprite> sprite =
        background ? std::move(background) : std::make_unique<swf::FSprite>();

    const std::wstring text = StripCarriageReturns(box.text);
    const bool variables = HasTextVariable(text);
    const TextBoxField place = box.MovieField(area, frameHeight);
    // Widened by a gutter on each side, so that the room left between the players' gutters is the
    // width the lines were counted for.
    const swf::FRect bounds(place.left - kFieldGutter, 0, place.right + kFieldGutter, place.height);

    auto defineField = [&](const char* name) {
        auto* field = fonts.DefineTextField(box.font, frameHeight, name, bounds.xmin, bounds.ymin,
                                            bounds.xmax, bounds.ymax);
        field->SetOptions(swf::FTagDefineEditText::kOptWordWrap);
        return field;
    };
    auto* field = defineField("text1");
    const FieldMetrics m = MeasureField(font, bounds);

    if (!variables) {
        std::wstring codes = text;
        const int lines = CountMovieLines(box, movie, codes, area);
        // The same formula as the script's, but in whole pixels and turned into twips for the
        // placement.
        const int y = (m.centre - (lines * m.lineHeight) / 2 - kFieldGutterPixels) * 20;
        // The field takes the codes that CountMovieLines wrote into the copy, not the box's
        // characters.
        field->SetInitialText(codes);
        auto* place = sprite->PlaceObject(field->id, kTextDepth, 0, y);
        if (font.dropShadow) AddShadow(*place, m.shadow);
    } else {
        auto* previous = defineField("text2");
        // Both fields start at 0, 0 and carry instance names, by which the script finds them to
        // set position and alpha.
        auto* placePrevious = sprite->PlaceObject(previous->id, kPreviousTextDepth, 0, 0, "tb2");
        auto* place = sprite->PlaceObject(field->id, kTextDepth, 0, 0, "tb");
        if (font.dropShadow) {
            AddShadow(*placePrevious, m.shadow);
            AddShadow(*place, m.shadow);
        }
        const TextBoxVars& vars = RegisterVariableTextBox(movie, box, area);
        sprite->DoAction(CrossFadeScript(vars, m));
        // Together with the ShowFrame below this makes two frames. The sprite loops between them
        // and so runs its first frame's script again and again; a sprite of one frame would run it
        // only once.
        sprite->ShowFrame();
    }
    sprite->ShowFrame();
    const std::uint16_t id = movie.AddDef(std::move(sprite))->id;
    if (box.rotation == 0) return id;
    auto turn = std::make_unique<swf::FSprite>();
    // The turn gets a sprite of its own around the finished one, so the fields and the script's y
    // positions stay in unturned coordinates.
    turn->PlaceObject(id, 1, MakeObjectMatrix(w, h, 1.0, 1.0, box.rotation));
    turn->ShowFrame();
    return movie.AddDef(std::move(turn))->id;
}
