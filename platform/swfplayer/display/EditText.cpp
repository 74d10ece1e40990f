// A text field's content and settings, and what follows from them: its layout, scroll
// limits and the size it fits itself to.
#include <algorithm>
#include <cmath>

#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/Geometry.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer {

namespace {

// Newlines as a field keeps them: each of '\r' and '\n' is a '\r' (CR LF is two).
std::wstring Paragraphs(const std::wstring& s) {
    std::wstring out;
    out.reserve(s.size());
    for (const wchar_t c : s) out += c == L'\n' ? L'\r' : c;
    return out;
}

// What a content holds: its characters, its spans with the strings of each one's format, its
// pictures (a few hundred at most) with their addresses.
std::size_t ContentBytes(const FormattedText& text) {
    std::size_t images = text.Images().capacity() * sizeof(FormattedText::Image);
    for (const FormattedText::Image& i : text.Images())
        images += (i.src.capacity() + i.id.capacity()) * sizeof(wchar_t);
    return text.Text().capacity() * sizeof(wchar_t) + text.Spans().capacity() * sizeof(FormattedText::Span) +
           text.FormatBytes() + images;
}

// What a map of styles holds: each entry's selector and format, and the map's own node.
std::size_t StylesBytes(const StyleFormats& styles) {
    std::size_t bytes = 0;
    for (const auto& [selector, format] : styles)
        bytes += 64 + sizeof(format) + selector.capacity() * sizeof(wchar_t) + format.HeldBytes();
    return bytes;
}

// A layout's work in the scripts' action units: about what a script's action takes for
// each character laid out (its glyph found, measured and its outline copied).
constexpr std::uint64_t kLayoutUnits = 64;
constexpr std::uint64_t kLayoutUnitsPerChar = 128;

std::size_t LayoutBytes(const EditTextLayout& layout) {
    std::size_t bytes = layout.runs.capacity() * sizeof(TextRun) +
                        layout.lines.capacity() * sizeof(TextLine) +
                        layout.images.capacity() * sizeof(EditTextLayout::PlacedImage);
    for (const TextRun& run : layout.runs)
        bytes += std::size_t(run.path.elementCount()) * sizeof(QPainterPath::Element);
    return bytes;
}

}  // namespace

EditTextObject::EditTextObject(const EditTextCharacter* e, Clip* p, Runtime& rt)
    : DisplayObject(ObjectType::EditText, e, p, rt), charge_(rt.SharedBudget()) {
    const EditTextCharacter& c = *e;
    bounds = c.bounds;
    wordWrap = c.WordWrap();
    multiline = c.Multiline();
    password = c.Password();
    border = background = c.Border();
    html = c.Html();
    embedFonts = c.UseOutlines();
    selectable = !(c.flags & 0x0010);
    editable = !(c.flags & 0x0800);
    if (c.flags & 0x0040) autoSize = AutoSize::Left;
    maxChars = c.maxLength;
    SetVariable(c.variable);
    if (c.flags & 0x0100) {
        const Character* font = rt.GetMovie().Find(c.font);
        if (font && font->kind == CharacterKind::Font) {
            const auto* f = static_cast<const FontCharacter*>(font);
            newFormat.font = rt.GetMovie().Decode(f->name);
            newFormat.bold = f->bold;
            newFormat.italic = f->italic;
        }
        newFormat.size = c.height / 20.0;
    }
    if (c.flags & 0x0400) newFormat.color = static_cast<std::uint32_t>(c.color.rgb() & 0xffffff);
    if (c.flags & 0x0020) {
        newFormat.align = c.align;
        newFormat.leftMargin = c.leftMargin / 20.0;
        newFormat.rightMargin = c.rightMargin / 20.0;
        newFormat.indent = c.indent / 20.0;
        newFormat.leading = c.leading / 20.0;
    }
    if (html)
        SetHtmlText(c.initialText);
    else
        SetText(c.initialText);
}

void EditTextObject::SetVariable(std::string name) {
    Account(name.capacity() > variable.capacity() ? name.capacity() - variable.capacity() : 0);
    variable = std::move(name);
    Account();
    if (!variable.empty() && parent) parent->boundFields = true;
}

void EditTextObject::VariableShown(std::wstring value) {
    const std::size_t held = shownVariable_ ? shownVariable_->capacity() : 0;
    Account(value.capacity() > held ? (value.capacity() - held) * sizeof(wchar_t) : 0);
    shownVariable_ = std::move(value);
    Account();
}

void EditTextObject::SetStyles(std::optional<StyleFormats> styles) {
    const std::size_t bytes = styles ? StylesBytes(*styles) : 0;
    Account(bytes > stylesBytes_ ? bytes - stylesBytes_ : 0);
    styles_ = std::move(styles);
    stylesBytes_ = bytes;
    Account();
}

void EditTextObject::ApplyFormat(std::size_t begin, std::size_t end, const TextFormat& format,
                                 const std::function<void(std::size_t copied)>& pay) {
    const std::size_t copied = content.ApplyBytes(begin, end, format);
    Account(copied);
    if (pay) {
        try {
            pay(copied);
        } catch (...) {
            Account();
            throw;
        }
    }
    content.Apply(begin, end, format);
    Changed();
}

void EditTextObject::SetText(const std::wstring& s) {
    content = FormattedText();
    content.Append(Paragraphs(s.substr(0, kMaxChars + 1)).substr(0, kMaxChars), newFormat);
    scroll = 1;
    hscroll = 0;
    Changed();
}

void EditTextObject::SetHtmlText(const std::wstring& s) {
    HtmlOptions options;
    options.base = newFormat;
    options.condenseWhite = condenseWhite;
    // Tags break the lines of a single-line field too in movies before version 7.
    options.multiline = multiline || runtime.GetMovie().version < 7;
    options.styles = styles_ ? &*styles_ : nullptr;
    options.reading = [this](const FormattedText& read, std::size_t more) {
        Account(ContentBytes(read) + more);
    };
    options.openFormat = &newFormat;  // tags left open go on into text set later
    // The old text let go first: a long field's two texts held at once would be twice its memory.
    content = FormattedText();
    Account();
    content = ParseHtml(s, options);
    if (content.Length() > kMaxChars) content.Replace(kMaxChars, content.Length(), {}, content.At(kMaxChars));
    // New HTML makes new pictures, even where the same tags stood.
    content.NumberImages(nextImageKey_);
    scroll = 1;
    hscroll = 0;
    Changed();
}

void EditTextObject::ShowVariable(const std::wstring& value) {
    if (shownVariable_ == value) return;
    VariableShown(value);
    if (html)
        SetHtmlText(value);
    else
        SetText(value);
}

std::wstring EditTextObject::HtmlText(std::size_t most) const {
    // No text has no markup either.
    return html && content.Length() > 0 ? ToHtml(content, most) : content.Text().substr(0, most);
}

void EditTextObject::ReplaceText(std::size_t begin, std::size_t end, const std::wstring& s,
                                 const TextFormat* given) {
    const TextFormat format = given ? *given : content.Length() == 0 ? newFormat : content.At(begin);
    begin = std::min(begin, content.Length());
    end = std::clamp(end, begin, content.Length());
    const std::size_t room = kMaxChars - std::min(kMaxChars, content.Length() - (end - begin));
    content.Replace(begin, end, Paragraphs(s.substr(0, room + 1)).substr(0, room), format);
    Changed();
}

void EditTextObject::Account(std::size_t more) const {
    const std::size_t settings = variable.capacity() +
                                 (restrictRule ? restrictRule->capacity() * sizeof(wchar_t) : 0) +
                                 (shownVariable_ ? shownVariable_->capacity() * sizeof(wchar_t) : 0) +
                                 newFormat.HeldBytes() + stylesBytes_;
    charge_.Set(ContentBytes(content) + layoutBytes_ + settings + more);
}

void EditTextObject::Changed() {
    ++revision;
    Account();
    PicturesChanged();
    if (autoSize == AutoSize::None) return;
    // A field that sizes itself takes the text's height, and its width unless it wraps; it
    // stays put at the edge its mode names (the field moves, its bounds keep their corner).
    const EditTextLayout& l = Layout();
    const double h = std::round(l.textHeight / 20) * 20 + 2 * kTextGutter;
    QRectF b = bounds;
    b.setHeight(h);
    if (!wordWrap) {
        const double w = std::round(l.textWidth / 20) * 20 + 2 * kTextGutter;
        const double grow = w - b.width();
        const double shift = autoSize == AutoSize::Center  ? -std::trunc(grow / 2)
                             : autoSize == AutoSize::Right ? -grow
                                                           : 0;
        if (shift != 0) matrix = QTransform::fromTranslate(shift, 0) * matrix;
        b.setWidth(w);
    }
    if (b != bounds) {
        bounds = b;
        ++revision;
    }
}

const EditTextLayout& EditTextObject::Layout() const {
    if (!layout_ || laidOut_ != revision || laidOutBounds_ != bounds) {
        layout_ = std::make_shared<EditTextLayout>(LayoutEditText(runtime.GetMovie(), *this));
        laidOut_ = revision;
        laidOutBounds_ = bounds;
        layoutBytes_ = LayoutBytes(*layout_);
        Account();
        PlacePictures(*layout_);
        // A script that lays a field out again and again (a measure read after each change)
        // spends its tick's budget on it.
        if (runtime.workHandler)
            runtime.workHandler(kLayoutUnits +
                                std::min<std::uint64_t>(Text().size(), kMaxShownChars) * kLayoutUnitsPerChar +
                                layout_->glyphsMade * kGlyphUnits + layout_->outlinesMade * kOutlineUnits);
    }
    return *layout_;
}

void EditTextObject::PicturesChanged() {
    const auto& images = content.Images();
    const bool same =
        images.size() == picturesMadeFor.size() &&
        std::equal(images.begin(), images.end(), picturesMadeFor.begin(),
                   [](const FormattedText::Image& i, std::uint64_t key) { return i.key == key; });
    if (same || picturesDue) return;
    picturesDue = true;
    runtime.QueuePictures(*this);
}

QRectF EditTextObject::PictureBounds(std::uint64_t key) const {
    for (const PictureClip& p : pictureClips)
        if (p.key == key) return p.natural;
    return {};
}

void EditTextObject::PlacePictures() const {
    PlacePictures(Layout());
}

void EditTextObject::PlacePictures(const EditTextLayout& layout) const {
    if (!pictures || pictureClips.empty()) return;
    const auto& images = content.Images();
    for (const EditTextLayout::PlacedImage& placed : layout.images) {
        const FormattedText::Image& image = images[placed.image];
        const auto p = std::find_if(pictureClips.begin(), pictureClips.end(),
                                    [&](const PictureClip& c) { return c.key == image.key; });
        if (p == pictureClips.end()) continue;
        const auto it = pictures->children.find(p->depth);
        if (it == pictures->children.end()) continue;
        double sx = 1, sy = 1;
        if (image.width > 0 && image.height > 0 && p->natural.width() > 0 && p->natural.height() > 0) {
            sx = placed.rect.width() / p->natural.width();
            sy = placed.rect.height() / p->natural.height();
        }
        it->second->matrix =
            QTransform(sx, 0, 0, sy, bounds.left() + placed.rect.left(), bounds.top() + placed.rect.top());
    }
}

void EditTextObject::PicturesLoaded() {
    if (!pictures) return;
    bool changed = false, resized = false;
    for (PictureClip& p : pictureClips) {
        const auto it = pictures->children.find(p.depth);
        if (it == pictures->children.end() || it->second->serial == p.serial) continue;
        const DisplayObject& clip = *it->second;
        p.serial = clip.serial;
        changed = true;
        // A loaded movie is as large as its stage; anything else as its content.
        const auto* loaded =
            clip.type == ObjectType::Sprite ? static_cast<const Clip&>(clip).loadedRuntime.get() : nullptr;
        const QRectF natural = loaded ? loaded->GetMovie().frameRect : LocalBounds(clip);
        if (natural != p.natural) resized = true;
        p.natural = natural;
    }
    if (resized) Changed();
    // Placed again only when one changed: a script may move a picture's clip meanwhile.
    if (changed) PlacePictures();
}

int EditTextObject::MaxScroll() const {
    const auto& lines = Layout().lines;
    if (lines.empty()) return 1;
    // The last line as the bottom one: the first line that fits above it with it.
    const float room = static_cast<float>(bounds.height()) - 2 * kTextGutter;
    const float bottom = lines.back().top + lines.back().height;
    std::size_t first = lines.size() - 1;
    while (first > 0 && bottom - lines[first - 1].top <= room) --first;
    return static_cast<int>(first) + 1;
}

int EditTextObject::BottomScroll() const {
    const auto& lines = Layout().lines;
    if (lines.empty()) return 1;
    const std::size_t first = std::min<std::size_t>(std::max(scroll, 1) - 1, lines.size() - 1);
    const float room = static_cast<float>(bounds.height()) - 2 * kTextGutter;
    std::size_t last = first;
    while (last + 1 < lines.size() && lines[last + 1].top + lines[last + 1].height - lines[first].top <= room)
        ++last;
    return static_cast<int>(last) + 1;
}

double EditTextObject::MaxHScroll() const {
    if (wordWrap) return 0;
    const double room = bounds.width() - 2 * kTextGutter;
    return std::max(0.0, std::floor((Layout().textWidth - room) / 20));
}

}  // namespace swfplayer
