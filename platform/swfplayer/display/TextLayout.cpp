#include "platform/swfplayer/display/TextLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <memory>
#include <tuple>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/Utf8.h"
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/movie/Movie.h"

namespace swfplayer {

namespace {

const FontCharacter* FindFont(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    return c && c->kind == CharacterKind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
}

// The glyphs of installed faces made on this thread, by face and character (Qt keeps its font
// engines per thread), with their outlines once drawn: making a glyph runs its face's hinting
// program, or finds another face for a character the face lacks, and an outline is made anew
// from the font at each call; each is far more work than using one made.
class MadeGlyphs {
  public:
    // A face by what the layouts set of its font (a font's own key is far slower to make,
    // and a measure makes faces at each call).
    static std::uint32_t FaceOf(const QString& family, int pixels, bool bold, bool italic) {
        // Ids never come again, so that a face made before the table was cleared finds no
        // other's glyphs.
        auto& faces = FaceIds();
        if (faces.size() >= kMostFaces) faces.clear();
        const auto [it, added] = faces.try_emplace(std::make_tuple(family, pixels, bold, italic), nextFace_);
        nextFace_ += added;
        return it->second;
    }
    static bool Made(std::uint32_t face, wchar_t c) { return Glyphs().contains(Key(face, c)); }
    // Taken as made (its advance known), without an outline yet.
    static void Make(std::uint32_t face, wchar_t c) {
        Bound();
        Glyphs().try_emplace(Key(face, c));
    }
    // The outline of a glyph, made by make when it has none; made tells whether it was.
    template <class F>
    static const QPainterPath& Outline(std::uint32_t face, wchar_t c, F&& make, bool& made) {
        Bound();
        std::optional<QPainterPath>& outline = Glyphs()[Key(face, c)];
        made = !outline;
        if (made) {
            outline = make();
            outlineBytes_ += std::size_t(outline->elementCount()) * sizeof(QPainterPath::Element) + 64;
        }
        return *outline;
    }

  private:
    static constexpr std::size_t kMostFaces = 1024, kMostGlyphs = 1 << 16, kMostOutlineBytes = 16u << 20;
    // Past these every glyph counts as new again, which only charges more.
    static void Bound() {
        if (Glyphs().size() < kMostGlyphs && outlineBytes_ < kMostOutlineBytes) return;
        Glyphs().clear();
        outlineBytes_ = 0;
    }
    static std::uint64_t Key(std::uint32_t face, wchar_t c) {
        return std::uint64_t(face) << 32 | std::uint32_t(c);
    }
    static std::map<std::tuple<QString, int, bool, bool>, std::uint32_t>& FaceIds() {
        thread_local std::map<std::tuple<QString, int, bool, bool>, std::uint32_t> faces;
        return faces;
    }
    static std::unordered_map<std::uint64_t, std::optional<QPainterPath>>& Glyphs() {
        thread_local std::unordered_map<std::uint64_t, std::optional<QPainterPath>> glyphs;
        return glyphs;
    }
    static inline thread_local std::size_t outlineBytes_ = 0;
    static inline thread_local std::uint32_t nextFace_ = 0;
};

// Measures and draws one font: embedded glyphs or an installed face. Glyphs are looked up
// by code through a table made once (a font may hold 65,535 of them).
class FontFace {
  public:
    FontFace(const FontCharacter* font, float height, bool useOutlines)
        : FontFace(font, height, useOutlines, font ? font->name : "_sans", font && font->bold,
                   font && font->italic) {}
    FontFace(const FontCharacter* font, float height, bool useOutlines, const std::string& family, bool bold,
             bool italic)
        : font_(font) {
        embedded_ = font_ && useOutlines && !font_->glyphs.empty();
        if (embedded_) {
            // The first glyph of a code counts, as FontCharacter::GlyphFor finds it.
            for (std::size_t i = 0; i < font_->codes.size(); ++i)
                glyphs_.emplace(font_->codes[i], static_cast<int>(i));
            scale_ = height / font_->emSize;
            if (font_->hasLayout && font_->ascent + font_->descent > 0) {
                ascent_ = font_->ascent * scale_;
                descent_ = font_->descent * scale_;
            } else {
                ascent_ = height * 0.8f;
                descent_ = height * 0.2f;
            }
            return;
        }
        if (useOutlines) return;  // an embedded font the movie lacks: nothing is drawn
        if (!QGuiApplication::instance()) {
            // No font database (a player without a window): nothing is drawn, and the text
            // is measured in an average face so that lines and scrolling still add up.
            estimated_ = height;
            ascent_ = height * 0.9f;
            descent_ = height * 0.22f;
            return;
        }
        const QString deviceFamily = DeviceFamily(family);
        const int pixels = std::max(1, static_cast<int>(height));
        qfont_.setFamily(deviceFamily);
        qfont_.setPixelSize(pixels);
        qfont_.setBold(bold);
        qfont_.setItalic(italic);
        metrics_.emplace(qfont_);
        face_ = MadeGlyphs::FaceOf(deviceFamily, pixels, bold, italic);
        ascent_ = static_cast<float>(metrics_->ascent());
        descent_ = static_cast<float>(metrics_->descent());
        device_ = true;
    }

    // The installed stand-in for a device font name.
    static QString DeviceFamily(const std::string& family) {
        std::string f = family;
        for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (f == "_serif" || f == "times new roman" || f == "times" || f == "georgia")
            return "Liberation Serif";
        if (f == "_typewriter" || f == "courier new" || f == "courier") return "Liberation Mono";
        return "Liberation Sans";
    }

    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }

    float Advance(wchar_t c) const {
        if (embedded_) {
            const int g = Glyph(c);
            if (g < 0) return 0;
            if (g < static_cast<int>(font_->advances.size())) return font_->advances[g] * scale_;
            const QRectF b = font_->glyphs[g]->Outline().all.boundingRect();
            return static_cast<float>(b.right()) * scale_;
        }
        if (estimated_ > 0) return estimated_ * (c == L' ' ? 0.25f : 0.5f);
        if (!device_) return 0;
        if (!MadeGlyphs::Made(face_, c)) {
            platform::Checkpoint();  // making a glyph is long work of its own
            MadeGlyphs::Make(face_, c);
            ++made_;
        }
        return static_cast<float>(metrics_->horizontalAdvance(QChar(static_cast<char16_t>(c))));
    }

    // Of an installed face: whether c's glyph is one this thread has not made; made marks it
    // made.
    bool NewGlyph(wchar_t c, bool make) const {
        if (!device_ || MadeGlyphs::Made(face_, c)) return false;
        if (make) MadeGlyphs::Make(face_, c);
        return true;
    }
    // The glyphs its measuring made, and the outlines its drawing made.
    std::size_t GlyphsMade() const { return made_; }
    std::size_t OutlinesMade() const { return outlinesMade_; }

    void Add(QPainterPath& path, wchar_t c, QPointF baseline) const {
        if (embedded_) {
            const int g = Glyph(c);
            if (g < 0) return;
            QTransform t;
            t.translate(baseline.x(), baseline.y());
            t.scale(scale_, scale_);
            const QPainterPath& outline = font_->glyphs[g]->Outline().all;
            AppendPath(path, t.map(outline));
            // Some nanoseconds an element; what the layout holds is charged once it is made, so
            // the memory the process holds is looked at meanwhile.
            platform::Checkpoint(64 * std::uint64_t(outline.elementCount()));
            return;
        }
        if (device_ && !std::iswspace(c)) {
            bool made = false;
            const QPainterPath& glyph = MadeGlyphs::Outline(
                face_, c,
                [&] {
                    platform::Checkpoint();
                    QPainterPath outline;
                    outline.addText(QPointF(), qfont_, QString(QChar(static_cast<char16_t>(c))));
                    return outline;
                },
                made);
            outlinesMade_ += made;
            AppendPath(path, glyph.translated(baseline));
        }
    }

    // The kerning table's adjustment between c and the next character (embedded fonts).
    float Kerning(wchar_t c, wchar_t next) const {
        if (!embedded_ || font_->kerning.empty() || c > 0xffff || next > 0xffff) return 0;
        const auto it =
            font_->kerning.find(static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(next));
        return it == font_->kerning.end() ? 0 : it->second * scale_;
    }

  private:
    int Glyph(wchar_t c) const {
        const auto it = glyphs_.find(static_cast<std::uint16_t>(c));
        return it == glyphs_.end() || static_cast<char32_t>(c) > 0xffff ? -1 : it->second;
    }

    const FontCharacter* font_;
    bool embedded_ = false, device_ = false;
    float scale_ = 1, ascent_ = 0, descent_ = 0, estimated_ = 0;
    std::uint32_t face_ = 0;
    mutable std::size_t made_ = 0, outlinesMade_ = 0;
    QFont qfont_;
    std::optional<QFontMetricsF> metrics_;
    std::unordered_map<std::uint16_t, int> glyphs_;
};

}  // namespace

const Character* ImageSymbol(const Movie& movie, const std::wstring& src) {
    std::string name;
    for (wchar_t c : src) name += c < 0x80 ? static_cast<char>(c) : '?';
    const auto it = movie.exports.find(name);
    if (it == movie.exports.end()) return nullptr;
    const Character* c = movie.Find(it->second);
    return c && (c->kind == CharacterKind::Shape || c->kind == CharacterKind::Bitmap) ? c : nullptr;
}

QRectF ImageSymbolBounds(const Movie& movie, const std::wstring& src) {
    const Character* c = ImageSymbol(movie, src);
    if (!c) return {};
    if (c->kind == CharacterKind::Shape) return static_cast<const ShapeCharacter*>(c)->shape->bounds;
    const QSize size = static_cast<const BitmapCharacter*>(c)->size;
    return QRectF(0, 0, size.width() * 20.0, size.height() * 20.0);
}

void VisitStaticText(const Movie& movie, const TextCharacter& text,
                     const std::function<bool(const StaticGlyph&)>& visit) {
    for (const TextRecord& rec : text.records) {
        const FontCharacter* font = FindFont(movie, rec.font);
        if (!font) continue;
        const float scale = rec.height / font->emSize;
        float x = rec.x;
        for (const TextGlyph& g : rec.glyphs) {
            if (g.index >= 0 && g.index < static_cast<int>(font->glyphs.size())) {
                const Shape& outline = *font->glyphs[std::size_t(g.index)];
                if (!visit({&outline, QTransform(scale, 0, 0, scale, x, rec.y), rec.color})) return;
                // Walking a glyph's outline takes some nanoseconds an element.
                platform::Checkpoint(64 * std::uint64_t(outline.Outline().all.elementCount()));
            }
            x += g.advance;
        }
    }
}

std::size_t StaticTextElements(const Movie& movie, const TextCharacter& text) {
    std::size_t elements = 0;
    for (const TextRecord& rec : text.records) {
        const FontCharacter* font = FindFont(movie, rec.font);
        if (!font) continue;
        for (const TextGlyph& g : rec.glyphs)
            if (g.index >= 0 && g.index < static_cast<int>(font->glyphs.size()))
                elements += std::size_t(font->glyphs[std::size_t(g.index)]->Outline().all.elementCount());
        platform::Checkpoint(rec.glyphs.size());
    }
    return elements;
}

QPainterPath StaticTextOutline(const Movie& movie, const TextCharacter& text) {
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    ReservePath(out, qsizetype(StaticTextElements(movie, text)) + 1);  // and the first move
    VisitStaticText(movie, text, [&out](const StaticGlyph& g) {
        out.addPath(g.at.map(g.outline->Outline().all));
        return true;
    });
    return out;
}

namespace {

constexpr float kTwips = 20;
constexpr float kDefaultTab = 36 * kTwips;  // tab stops every half inch when none are set

// The faces a layout uses, one per font, size and style.
class Faces {
  public:
    Faces(const Movie& movie, const EditTextObject& field) : movie_(movie), field_(field) {}

    const FontFace& Of(const TextFormat& f) {
        // Names are matched as the movie's tags write them (UTF-8 from version 6 on).
        const std::string family = utf8::Encode(f.font.value_or(L"Times New Roman"));
        const bool bold = f.bold.value_or(false), italic = f.italic.value_or(false);
        const float height = static_cast<float>(std::clamp(f.size.value_or(12), 0.0, 5000.0)) * kTwips;
        auto key = std::make_tuple(family, height, bold, italic);
        auto it = faces_.find(key);
        if (it != faces_.end()) return *it->second;
        const FontCharacter* font = nullptr;
        if (field_.embedFonts) {
            // The field's own font first when the name is its name, as placed fields have it
            // (compared as read, whatever the movie's text encoding).
            const FontCharacter* own = FindFont(movie_, field_.Field().font);
            font =
                own && !own->glyphs.empty() && movie_.Decode(own->name) == f.font.value_or(L"Times New Roman")
                    ? own
                    : movie_.FontNamed(family, bold, italic);
        }
        auto face = std::make_unique<FontFace>(font, height, field_.embedFonts, family, bold, italic);
        return *faces_.emplace(key, std::move(face)).first->second;
    }

    std::size_t GlyphsMade() const {
        std::size_t made = 0;
        for (const auto& [key, face] : faces_) made += face->GlyphsMade();
        return made;
    }
    std::size_t OutlinesMade() const {
        std::size_t made = 0;
        for (const auto& [key, face] : faces_) made += face->OutlinesMade();
        return made;
    }

  private:
    const Movie& movie_;
    const EditTextObject& field_;
    std::map<std::tuple<std::string, float, bool, bool>, std::unique_ptr<FontFace>> faces_;
};

// A character placed on a line.
struct Placed {
    wchar_t c;
    float x, advance;
    const FontFace* face;
    const TextFormat* format;
};

}  // namespace

EditTextLayout LayoutEditText(const Movie& movie, const EditTextObject& field) {
    EditTextLayout out;
    const std::wstring& text = field.content.Text();
    const std::size_t length = std::min(text.size(), kMaxShownChars);
    Faces faces(movie, field);
    // Formats by character, walked once.
    std::vector<const TextFormat*> formatOf;
    formatOf.reserve(length);
    for (const auto& span : field.content.Spans())
        for (std::size_t k = 0; k < span.length && formatOf.size() < length; ++k)
            formatOf.push_back(&span.format);
    // An empty field's one line is in the format new text takes.
    const TextFormat& tail = text.empty() ? field.newFormat : field.content.At(text.size());

    const float width = static_cast<float>(field.bounds.width());
    const float height = static_cast<float>(field.bounds.height());
    // A run for each colour; underlines go in runs of their own: in a glyph's path, a line
    // crossing the glyph's contour in the other direction would cut a gap in it.
    auto runIn = [&out](std::map<QRgb, std::size_t>& index, std::uint32_t color,
                        Qt::FillRule rule) -> TextRun& {
        const QRgb key = 0xff000000u | color;
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.emplace(key, out.runs.size()).first;
            TextRun run;
            run.color = QColor::fromRgb(key);
            run.path.setFillRule(rule);
            out.runs.push_back(std::move(run));
        }
        return out.runs[it->second];
    };
    std::map<QRgb, std::size_t> runOf, underlineOf;
    auto runFor = [&](std::uint32_t color) -> TextRun& { return runIn(runOf, color, Qt::WindingFill); };
    auto underlineFor = [&](std::uint32_t color) -> QPainterPath& {
        return runIn(underlineOf, color, Qt::OddEvenFill).path;
    };
    // Lines drawn: those from the scroll position down to the field's bottom.
    const int firstShown = std::max(1, field.scroll) - 1;
    float shownTop = -1;
    float y = kTextGutter;

    // Pictures float at the margin of the line their place starts, with their space around
    // them; the lines beside one are narrower.
    struct Float {
        float bottom, width;
        bool right;
    };
    std::vector<Float> floats;
    const auto& images = field.content.Images();
    std::size_t nextImage = 0;
    auto placeImages = [&](std::size_t upTo, float top, float left, float right) {
        for (; nextImage < images.size() && images[nextImage].at <= upTo; ++nextImage) {
            FormattedText::Image image = images[nextImage];
            // A size not given is the symbol's own.
            QRectF natural = ImageSymbolBounds(movie, image.src);
            if (natural.isEmpty()) natural = field.PictureBounds(image.key);
            if (image.width <= 0) image.width = natural.width() / kTwips;
            if (image.height <= 0) image.height = natural.height() / kTwips;
            const float w = static_cast<float>(image.width + 2 * image.hspace) * kTwips;
            const float h = static_cast<float>(image.height + 2 * image.vspace) * kTwips;
            float inset = 0;
            for (const Float& f : floats)
                if (f.bottom > top && f.right == image.right) inset += f.width;
            const float x = image.right ? right - inset - w : left + inset;
            out.images.push_back({nextImage, QRectF(x + static_cast<float>(image.hspace) * kTwips,
                                                    top + static_cast<float>(image.vspace) * kTwips,
                                                    static_cast<float>(image.width) * kTwips,
                                                    static_cast<float>(image.height) * kTwips)});
            floats.push_back({top + h, w, image.right});
        }
    };

    std::size_t pBegin = 0;
    while (pBegin <= length) {
        std::size_t pEnd = text.find(L'\r', pBegin);
        if (pEnd == std::wstring::npos || pEnd > length) pEnd = length;
        const TextFormat& para = pBegin < length ? *formatOf[pBegin] : tail;
        const float blockLeft =
            kTextGutter +
            static_cast<float>(para.leftMargin.value_or(0) + para.blockIndent.value_or(0)) * kTwips;
        const float right = width - kTextGutter - static_cast<float>(para.rightMargin.value_or(0)) * kTwips;
        const bool bullet = para.bullet.value_or(false);
        const float bulletIndent = bullet ? static_cast<float>(para.size.value_or(12)) * 1.5f * kTwips : 0;
        const int align = para.align.value_or(0);
        const float leading = static_cast<float>(para.leading.value_or(0)) * kTwips;
        const std::vector<double> noStops;
        const std::vector<double>& stops = para.tabStops ? *para.tabStops : noStops;
        auto tabFrom = [&](float x) {
            for (double t : stops)
                if (t * kTwips > x + 1) return static_cast<float>(t * kTwips);
            return (std::floor(x / kDefaultTab) + 1) * kDefaultTab;
        };
        auto advanceOf = [&](std::size_t i, float x) {
            const TextFormat& f = *formatOf[i];
            const wchar_t c = field.password ? L'*' : text[i];
            if (c == L'\t') return tabFrom(x) - x;
            const FontFace& face = faces.Of(f);
            float kern = 0;
            if (f.kerning.value_or(false) && i + 1 < pEnd && &faces.Of(*formatOf[i + 1]) == &face)
                kern = face.Kerning(c, field.password ? L'*' : text[i + 1]);
            return face.Advance(c) + kern + static_cast<float>(f.letterSpacing.value_or(0)) * kTwips;
        };
        std::size_t lineStart = pBegin;
        bool firstLine = true;
        do {
            placeImages(lineStart, y, blockLeft, right);
            float leftInset = 0, rightInset = 0;
            for (const Float& f : floats)
                if (f.bottom > y) (f.right ? rightInset : leftInset) += f.width;
            const float lineLeft = blockLeft + bulletIndent + leftInset +
                                   (firstLine ? static_cast<float>(para.indent.value_or(0)) * kTwips : 0);
            const float avail = right - rightInset - lineLeft;
            float x = 0;
            std::size_t lastBreak = std::wstring::npos;
            std::size_t i = lineStart;
            for (; i < pEnd; ++i) {
                const float w = advanceOf(i, x);
                if (field.wordWrap && text[i] != L' ' && x + w > avail && i > lineStart) break;
                if (text[i] == L' ') lastBreak = i + 1;
                x += w;
            }
            std::size_t lineEnd = i;
            if (i < pEnd && lastBreak != std::wstring::npos && lastBreak > lineStart) lineEnd = lastBreak;

            // Place the line's characters and measure it.
            std::vector<Placed> placed;
            float ascent = 0, descent = 0, px = 0, trimmed = 0;
            for (std::size_t k = lineStart; k < lineEnd; ++k) {
                const FontFace& face = faces.Of(*formatOf[k]);
                const float w = advanceOf(k, px);
                placed.push_back({field.password ? L'*' : text[k], px, w, &face, formatOf[k]});
                ascent = std::max(ascent, face.Ascent());
                descent = std::max(descent, face.Descent());
                px += w;
                if (text[k] != L' ') trimmed = px;
            }
            if (placed.empty()) {
                const FontFace& face = faces.Of(lineStart < length ? *formatOf[lineStart] : para);
                ascent = face.Ascent();
                descent = face.Descent();
            }
            float offset = lineLeft;
            float spaceExtra = 0;
            if (align == 1)
                offset = lineLeft + (avail - trimmed);
            else if (align == 2)
                offset = lineLeft + (avail - trimmed) / 2;
            else if (align == 3 && lineEnd < pEnd) {
                int spaces = 0;
                for (const Placed& p : placed)
                    if (p.c == L' ' && p.x < trimmed) ++spaces;
                if (spaces > 0) spaceExtra = std::max(0.f, avail - trimmed) / static_cast<float>(spaces);
            }
            TextLine line;
            line.begin = lineStart;
            line.end = lineEnd;
            line.top = y;
            line.height = ascent + descent + leading;
            line.left = offset;
            line.width = trimmed;
            line.ascent = ascent;
            line.descent = descent;
            const int index = static_cast<int>(out.lines.size());
            if (index == firstShown) shownTop = y;
            // Glyphs only for the lines in view: those below the bottom are measured, not drawn.
            const bool shown = index >= firstShown && shownTop >= 0 && y - shownTop < height;
            if (shown) {
                const float baseline = y + ascent;
                float extra = 0;
                if (bullet && lineStart == pBegin)
                    faces.Of(para).Add(runFor(para.color.value_or(0)).path, 0x2022,
                                       QPointF(blockLeft, baseline));
                for (const Placed& p : placed) {
                    const float gx = offset + p.x + extra - static_cast<float>(field.hscroll) * kTwips;
                    // The field shows what is inside its bounds: characters past them are not drawn.
                    if (gx > width || gx + p.advance + spaceExtra < -kTwips * 20) {
                        if (p.c == L' ' && p.x < trimmed) extra += spaceExtra;
                        continue;
                    }
                    TextRun& run = runFor(p.format->color.value_or(0));
                    if (p.c != L'\t') p.face->Add(run.path, p.c, QPointF(gx, baseline));
                    // A hairline half the face's descent below the baseline, on a whole pixel.
                    if (p.format->underline.value_or(false)) {
                        const float top = std::floor((baseline + p.face->Descent() / 2) / kTwips) * kTwips;
                        underlineFor(p.format->color.value_or(0))
                            .addRect(QRectF(gx, top, p.advance + (p.c == L' ' ? spaceExtra : 0), kTwips));
                    }
                    if (p.c == L' ' && p.x < trimmed) extra += spaceExtra;
                }
            }
            out.lines.push_back(line);
            platform::Checkpoint(lineEnd - lineStart + 1);
            out.textWidth = std::max(out.textWidth, trimmed + (lineLeft - kTextGutter));
            y += line.height;
            lineStart = lineEnd;
            firstLine = false;
        } while (lineStart < pEnd);
        if (pEnd >= length) break;
        pBegin = pEnd + 1;
    }
    // An empty field's line (where its caret stands) is no text: its height is none.
    if (!out.lines.empty() && length > 0) {
        // The last line's leading is not part of the text's height.
        const TextLine& last = out.lines.back();
        out.textHeight = last.top + last.height - kTextGutter;
        const TextFormat& lastPara = field.content.ParagraphAt(last.begin);
        out.textHeight -= static_cast<float>(lastPara.leading.value_or(0)) * kTwips;
    }
    // The text's height takes in the pictures beside it.
    placeImages(text.size(), y, kTextGutter, width - kTextGutter);
    for (const Float& f : floats) out.textHeight = std::max(out.textHeight, f.bottom - kTextGutter);
    // Scrolled text moves up by the lines above the first one shown.
    if (shownTop > kTextGutter) {
        QTransform up;
        up.translate(0, kTextGutter - shownTop);
        for (TextRun& run : out.runs) run.path = up.map(run.path);
        for (EditTextLayout::PlacedImage& image : out.images) image.rect = up.mapRect(image.rect);
    }
    // Pictures move with the text scrolled sideways, as its glyphs do.
    if (field.hscroll > 0)
        for (EditTextLayout::PlacedImage& image : out.images)
            image.rect.translate(-static_cast<float>(field.hscroll) * kTwips, 0);
    out.glyphsMade = faces.GlyphsMade();
    out.outlinesMade = faces.OutlinesMade();
    return out;
}

std::size_t NewDeviceGlyphs(const TextFormat& format, std::wstring_view text, bool make) {
    if (!QGuiApplication::instance()) return 0;
    const float height = static_cast<float>(std::clamp(format.size.value_or(12), 0.0, 5000.0)) * kTwips;
    const FontFace face(nullptr, height, false, utf8::Encode(format.font.value_or(L"Times New Roman")),
                        format.bold.value_or(false), format.italic.value_or(false));
    std::unordered_set<wchar_t> seen;
    std::size_t count = 0;
    for (wchar_t c : text.substr(0, kMaxShownChars))
        if (seen.insert(c).second && face.NewGlyph(c, make)) ++count;
    return count;
}

}  // namespace swfplayer
