/*
 * Turns a LOGFONTW into a FontInstance: MatchFont names a file, HarfBuzz opens it, and the
 * constructor derives the em size and the GDI metrics from its tables. Glyph lookups and advances
 * then go to the HarfBuzz font. Outlines come from a QRawFont that each thread keeps for itself,
 * and the finished paths go into a cache that all threads share under a mutex.
 */
#include "platform/text/Font.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <deque>
#include <mutex>
#include <stdexcept>

#include <QCoreApplication>
#include <QThread>

#include "platform/ReadableFile.h"
#include "platform/text/FontCatalog.h"

// Copies at most 31 characters, so the terminator always fits: a name of 40 ends with the zero at
// index 31. What lay after the terminator stays in the array.
void SetFaceName(LOGFONTW& font, const std::wstring& face) {
    std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::wmemcpy(font.lfFaceName, face.data(), n);
    font.lfFaceName[n] = 0;
}

namespace text {

namespace {
constexpr double kDefaultEmPixels = 16;

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
int Round(double v) {
    return int(std::lround(v));
}

// The raw fonts one thread made, most recently used first.
class ThreadRawFonts {
  public:
    // A hit needs the same file and exactly the same size. A miss builds the font, puts it in
    // front and drops the last entry once there are nine. A file that cannot be opened is kept
    // too, as an invalid font, so it is not tried again while its entry lasts.
    QRawFont Get(const std::string& file, double emPixels) {
        for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
            if (it->file == file && it->emPixels == emPixels) {
                // Moves the hit to the front and keeps the order of the rest: A B C with C found
                // becomes C A B.
                std::rotate(fonts_.begin(), it, std::next(it));
                return fonts_.front().font;
            }
        }
        ForgetAtApplicationEnd();
        // Read as every named file is: a font file turned into a FIFO gives an empty font.
        platform::ReadableFile opened;
        QRawFont font;
        if (opened.Open(file) == 0)
            font = QRawFont(QString::fromStdString(opened.ReopenPath()), emPixels, QFont::PreferNoHinting);
        fonts_.push_front({file, emPixels, font});
        if (fonts_.size() > kKept) fonts_.pop_back();
        return fonts_.front().font;
    }
    void Clear() { fonts_.clear(); }

  private:
    static constexpr std::size_t kKept = 8;
    struct Entry {
        std::string file;
        double emPixels = 0;
        QRawFont font;
    };
    // The application thread's fonts go while Qt still runs, not at the program's exit.
    static void ForgetAtApplicationEnd();
    std::deque<Entry> fonts_;
};

thread_local ThreadRawFonts threadRawFonts;

// The fonts are thread_local, so the routine clears those of the thread that runs it, the
// application's. Calls from other threads, or before there is an application, leave the flag
// unused, and a later call can still register.
void ThreadRawFonts::ForgetAtApplicationEnd() {
    static std::once_flag registered;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        std::call_once(registered, [] { qAddPostRoutine([] { threadRawFonts.Clear(); }); });
}

}  // namespace

// Failures to find or read the file throw before hbFont_ exists. A constructor that throws runs no
// destructor, so a throw added after that point would leak the font.
FontInstance::FontInstance(const LOGFONTW& logFont) : logFont_(logFont) {
    int weight = logFont.lfWeight == 0 ? FW_NORMAL : logFont.lfWeight;
    FontFile match = MatchFont(logFont.lfFaceName, weight, logFont.lfItalic != 0);
    if (match.file.empty()) throw std::runtime_error("no font file for " + std::string(match.file));
    file_ = match.file;
    faceIndex_ = match.faceIndex;
    family_ = match.family;
    exact_ = match.exact;

    // Read as every named file is: a font file turned into a FIFO is refused at once.
    platform::ReadableFile opened;
    if (const int error = opened.Open(file_))
        throw std::runtime_error("cannot read font file " + file_ + ": " + platform::OpenErrorText(error));
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(opened.ReopenPath().c_str());
    if (!blob) throw std::runtime_error("cannot read font file " + file_);
    hb_face_t* face = hb_face_create(blob, unsigned(faceIndex_));
    // The face holds its own reference to the blob, and the font one to the face, so these calls
    // only give up the local ones.
    hb_blob_destroy(blob);
    hbFont_ = hb_font_create(face);
    unsigned upem = hb_face_get_upem(face);
    hb_face_destroy(face);
    // The scale below divides by this.
    if (upem == 0) upem = 1000;

    // Windows metrics come from the OS/2 table's win ascent and descent.
    hb_position_t winAscent = 0, winDescent = 0, lineGap = 0, hheaAscender = 0, hheaDescender = 0;
    // With the scale equal to the em, the metrics read below come in font units.
    hb_font_set_scale(hbFont_, int(upem), int(upem));
    if (!hb_ot_metrics_get_position(hbFont_, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT, &winAscent))
        hb_ot_metrics_get_position(hbFont_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &winAscent);
    // The clipping descent counts downwards as positive, the fallback descender as negative: -200
    // must become 200 before it is added to the ascent.
    if (!hb_ot_metrics_get_position(hbFont_, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT, &winDescent)) {
        hb_ot_metrics_get_position(hbFont_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &winDescent);
        winDescent = -winDescent;
    }
    hb_ot_metrics_get_position(hbFont_, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, &lineGap);
    hb_ot_metrics_get_position(hbFont_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &hheaAscender);
    hb_ot_metrics_get_position(hbFont_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &hheaDescender);
    double cellUnits = double(winAscent + winDescent);
    // Keeps the division for a cell height away from zero when the font gives no usable metrics.
    if (cellUnits <= 0) cellUnits = upem;

    // A height of -20 is an em of 20 pixels. A height of 24 is a whole cell: with 1000 units to
    // the em and 1200 to the cell, the em is 24 * 1000 / 1200 = 20.
    if (logFont.lfHeight < 0)
        emPixels_ = -double(logFont.lfHeight);
    else if (logFont.lfHeight > 0)
        emPixels_ = double(logFont.lfHeight) * upem / cellUnits;
    else
        emPixels_ = kDefaultEmPixels;

    double scale = emPixels_ / upem;
    metrics_.tmAscent = Round(winAscent * scale);
    metrics_.tmDescent = Round(winDescent * scale);
    // Summed from the rounded parts, so height is exactly ascent plus descent. At 20 pixels, 950
    // and 250 units of 1000 give 19 + 5 = 24, and 4 of internal leading.
    metrics_.tmHeight = metrics_.tmAscent + metrics_.tmDescent;
    metrics_.tmInternalLeading = std::max(0, metrics_.tmHeight - Round(emPixels_));
    double hheaLine = double(hheaAscender - hheaDescender + lineGap);
    // What the hhea line has beyond the cell, never below 0: 1250 units against 1200 give 50 *
    // 0.02 = 1 pixel.
    metrics_.tmExternalLeading = std::max(0, Round((hheaLine - cellUnits) * scale));
    metrics_.tmWeight = weight;
    metrics_.tmItalic = logFont.lfItalic;
    metrics_.tmUnderlined = logFont.lfUnderline;

    // From here on positions come in 1/64 pixel, 1280 for an em of 20. This must follow the
    // metrics above, which need font units, and precede the widths below.
    int scale64 = int(std::lround(emPixels_ * 64));
    hb_font_set_scale(hbFont_, scale64, scale64);
    hb_font_set_ptem(hbFont_, 0);
    // The widths are the advances of x and W, not table values; a font without the letter gives
    // the advance of glyph 0.
    metrics_.tmAveCharWidth = Round(GlyphAdvance64(GlyphOf(U'x')) / 64.0);
    metrics_.tmMaxCharWidth = Round(GlyphAdvance64(GlyphOf(U'W')) / 64.0);
}

FontInstance::~FontInstance() {
    if (hbFont_) hb_font_destroy(hbFont_);
}

std::uint32_t FontInstance::GlyphOf(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(hbFont_, c, &glyph) ? glyph : 0;
}

std::string FontInstance::GlyphName(std::uint32_t glyph) const {
    // A PostScript name is at most 63 characters.
    char name[64] = {};
    return hb_font_get_glyph_name(hbFont_, glyph, name, sizeof name) ? std::string(name) : std::string();
}

std::int32_t FontInstance::GlyphAdvance64(std::uint32_t glyph) const {
    return hb_font_get_glyph_h_advance(hbFont_, glyph);
}

QRawFont FontInstance::RawFont() const {
    return threadRawFonts.Get(file_, emPixels_);
}

// The path is built outside the lock, so a slow load does not hold up other threads. Two threads
// may then build the same glyph.
QPainterPath FontInstance::GlyphOutline(std::uint32_t glyph) const {
    {
        std::lock_guard lock(outlinesMutex_);
        if (auto found = outlines_.find(glyph); found != outlines_.end()) return found->second;
    }
    const QRawFont raw = RawFont();
    // Without an application there are no outlines; nothing is kept, so they come later.
    if (!raw.isValid()) return {};
    QPainterPath outline = raw.pathForGlyph(quint32(glyph));
    std::lock_guard lock(outlinesMutex_);
    // If another thread was first, its path stays and is the one returned.
    return outlines_.try_emplace(glyph, std::move(outline)).first->second;
}

}  // namespace text

HFONT CreateFontW(LONG height, LONG width, LONG escapement, LONG orientation, LONG weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, const wchar_t* face) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // A null face becomes an empty name.
    SetFaceName(lf, face ? face : L"");
    return CreateFontIndirectW(lf);
}

// With a null handle, out is left as it was.
bool GetObjectW(const HFONT& font, LOGFONTW& out) {
    if (!font) return false;
    out = font->LogFont();
    return true;
}
