#include "platform/swfplayer/display/TextLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cwctype>
#include <optional>
#include <unordered_map>

#include "platform/swfplayer/movie/Movie.h"

namespace swfplayer {

namespace {

constexpr float kGutter = 40;  // twips between a field's border and its text
constexpr std::size_t kMaxShownChars = 20000;

const FontCharacter* FindFont(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    return c && c->kind == CharacterKind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
}

// Measures and draws one font: embedded glyphs or an installed face. Glyphs are looked up
// by code through a table made once (a font may hold 65,535 of them).
class FontFace {
  public:
    FontFace(const FontCharacter* font, float height, bool useOutlines) : font_(font) {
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
        if (!QGuiApplication::instance()) return;  // no font database: nothing is drawn
        const std::string family = font_ ? font_->name : "_sans";
        qfont_.setFamily(family == "_serif" || family == "Times New Roman"    ? "Liberation Serif"
                         : family == "_typewriter" || family == "Courier New" ? "Liberation Mono"
                                                                              : "Liberation Sans");
        qfont_.setPixelSize(std::max(1, static_cast<int>(height)));
        if (font_) {
            qfont_.setBold(font_->bold);
            qfont_.setItalic(font_->italic);
        }
        metrics_.emplace(qfont_);
        ascent_ = static_cast<float>(metrics_->ascent());
        descent_ = static_cast<float>(metrics_->descent());
        device_ = true;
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
        if (!device_) return 0;
        return static_cast<float>(metrics_->horizontalAdvance(QChar(static_cast<char16_t>(c))));
    }

    void Add(QPainterPath& path, wchar_t c, QPointF baseline) const {
        if (embedded_) {
            const int g = Glyph(c);
            if (g < 0) return;
            QTransform t;
            t.translate(baseline.x(), baseline.y());
            t.scale(scale_, scale_);
            path.addPath(t.map(font_->glyphs[g]->Outline().all));
            return;
        }
        if (device_ && !std::iswspace(c))
            path.addText(baseline, qfont_, QString(QChar(static_cast<char16_t>(c))));
    }

  private:
    int Glyph(wchar_t c) const {
        const auto it = glyphs_.find(static_cast<std::uint16_t>(c));
        return it == glyphs_.end() || static_cast<char32_t>(c) > 0xffff ? -1 : it->second;
    }

    const FontCharacter* font_;
    bool embedded_ = false, device_ = false;
    float scale_ = 1, ascent_ = 0, descent_ = 0;
    QFont qfont_;
    std::optional<QFontMetricsF> metrics_;
    std::unordered_map<std::uint16_t, int> glyphs_;
};

}  // namespace

std::vector<TextRun> LayoutStaticText(const Movie& movie, const TextCharacter& text) {
    std::vector<TextRun> runs;
    for (const TextRecord& rec : text.records) {
        const FontCharacter* font = FindFont(movie, rec.font);
        if (!font) continue;
        TextRun run;
        run.color = rec.color;
        run.path.setFillRule(Qt::OddEvenFill);
        const float scale = rec.height / font->emSize;
        float x = rec.x;
        for (const TextGlyph& g : rec.glyphs) {
            if (g.index >= 0 && g.index < static_cast<int>(font->glyphs.size())) {
                QTransform t;
                t.translate(x, rec.y);
                t.scale(scale, scale);
                run.path.addPath(t.map(font->glyphs[g.index]->Outline().all));
            }
            x += g.advance;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

std::wstring PlainFromHtml(const std::wstring& html) {
    std::wstring out;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const wchar_t c = html[i];
        if (c == L'<') {
            const std::size_t end = html.find(L'>', i);
            if (end == std::wstring::npos) break;
            std::wstring tag = html.substr(i + 1, end - i - 1);
            std::transform(tag.begin(), tag.end(), tag.begin(), [](wchar_t ch) { return std::towlower(ch); });
            if (tag.rfind(L"br", 0) == 0 || tag == L"/p" || tag == L"/li") out += L'\n';
            i = end;
        } else if (c == L'&') {
            static const std::pair<const wchar_t*, wchar_t> entities[] = {
                {L"&amp;", L'&'},  {L"&lt;", L'<'},    {L"&gt;", L'>'},
                {L"&quot;", L'"'}, {L"&apos;", L'\''}, {L"&nbsp;", 0xa0}};
            bool found = false;
            for (const auto& [name, ch] : entities) {
                if (html.compare(i, std::wcslen(name), name) == 0) {
                    out += ch;
                    i += std::wcslen(name) - 1;
                    found = true;
                    break;
                }
            }
            if (!found) out += c;
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == L'\n') out.pop_back();  // the last paragraph's break
    return out;
}

std::vector<TextRun> LayoutEditText(const Movie& movie, const EditTextCharacter& field,
                                    const std::wstring& source) {
    std::wstring text = field.Html() ? PlainFromHtml(source) : source;
    if (text.size() > kMaxShownChars) text.resize(kMaxShownChars);
    if (field.Password()) std::fill(text.begin(), text.end(), L'*');
    const FontFace face(FindFont(movie, field.font), field.height, field.UseOutlines());
    TextRun run;
    run.color = field.color;
    run.path.setFillRule(Qt::WindingFill);
    const float left = static_cast<float>(field.bounds.left()) + kGutter + field.leftMargin;
    const float width = std::max(
        0.f, static_cast<float>(field.bounds.width()) - 2 * kGutter - field.leftMargin - field.rightMargin);
    const float lineHeight = face.Ascent() + face.Descent() + field.leading;
    float baseline = static_cast<float>(field.bounds.top()) + kGutter + face.Ascent();
    // The field is drawn clipped to its bounds: glyphs starting past its right edge and lines
    // below its bottom (with a line's slack for glyphs reaching up) are not laid out.
    const float right = static_cast<float>(field.bounds.right()) + field.height;
    auto belowField = [&] {
        return baseline - 2 * face.Ascent() > static_cast<float>(field.bounds.bottom());
    };

    // Paragraphs split at CR, LF or CR LF; each wraps at spaces when the field wraps.
    std::vector<std::wstring> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += text[i];
        }
    }
    auto width_of = [&](const std::wstring& s) {
        float w = 0;
        for (wchar_t c : s) w += face.Advance(c);
        return w;
    };
    auto emitLine = [&](const std::wstring& line, float indent) {
        const float w = width_of(line);
        float x = left + indent;
        if (field.align == 1)
            x = left + width - w;
        else if (field.align == 2)
            x = left + indent + (width - indent - w) / 2;
        for (wchar_t c : line) {
            if (x > right) break;
            face.Add(run.path, c, QPointF(x, baseline));
            x += face.Advance(c);
        }
        baseline += lineHeight;
    };
    for (const std::wstring& para : paragraphs) {
        if (belowField()) break;
        if (!field.WordWrap()) {
            emitLine(para, field.indent);
            continue;
        }
        std::wstring line;
        float lineWidth = 0;  // summed left to right, as width_of sums a line
        float indent = field.indent;
        std::size_t i = 0;
        while (i < para.size() && !belowField()) {
            std::size_t end = i;
            while (end < para.size() && para[end] != L' ') ++end;
            const std::wstring word = para.substr(i, end - i);
            float candidate = line.empty() ? 0 : lineWidth + face.Advance(L' ');
            for (wchar_t c : word) candidate += face.Advance(c);
            if (!line.empty() && candidate > width - indent) {
                emitLine(line, indent);
                indent = 0;
                line = word;
                lineWidth = width_of(word);
            } else {
                if (!line.empty()) line += L' ';
                line += word;
                lineWidth = candidate;
            }
            i = end + 1;
        }
        emitLine(line, indent);
    }
    std::vector<TextRun> runs;
    runs.push_back(std::move(run));
    return runs;
}

}  // namespace swfplayer
