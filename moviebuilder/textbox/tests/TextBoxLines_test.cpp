// The lines of text boxes as the editor's canvas draws them, at two sizes of the canvas,
// against the movie's: the builder's line count, the lines our player's fields make and the
// lines Ruffle (in headless Chromium) shows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <QImage>
#include <QPainter>

#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "moviebuilder/textbox/TextBoxOutput.h"
#include "moviebuilder/textbox/tests/InkLines.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/display/TextLayout.h"
#include "support/StringConvert.h"
#include "tests/conformance/tests/Rig.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLinesMovieWidth = 640, kLinesMovieHeight = 480;
// Any grey is ink: small text is drawn in light strokes, lighter in one player than in the other.
constexpr int kFaintInk = 224;

enum class Room {
    kGiven,    // the box is the row's width
    kFits,     // the text's room holds the whole text with a pixel to spare
    kNarrower  // three pixels short of that
};

struct LinesRow {
    const char* name;
    std::wstring text;
    int alignment;
    int size;
    bool bold = false;
    bool italic = false;
    Room room = Room::kGiven;
    int width = 0;  // kGiven: the box's width in the movie's pixels
};

const std::wstring kAccents = L"Grüße vom Meer – Sommer 2026";
const std::wstring kWords = L"The quick brown fox jumps over";
const std::wstring kLongWord = L"Donaudampfschifffahrtsgesellschaft";
const std::wstring kCapitals = L"MEER UND SONNE 2026";  // small text: no ink between its lines

const LinesRow kLinesRows[] = {
    {"accents in a box half the movie wide", kAccents, FontProps::kCentre, 24, false, false, Room::kGiven,
     320},
    {"accents, just fitting", kAccents, FontProps::kCentre, 24, false, false, Room::kFits},
    {"accents, a little narrower", kAccents, FontProps::kCentre, 24, false, false, Room::kNarrower},
    {"bold words on the left, just fitting", kWords, FontProps::kLeft, 24, true, false, Room::kFits},
    {"bold words on the left, a little narrower", kWords, FontProps::kLeft, 24, true, false, Room::kNarrower},
    {"italic words on the right, just fitting", kWords, FontProps::kRight, 24, false, true, Room::kFits},
    {"italic words on the right, a little narrower", kWords, FontProps::kRight, 24, false, true,
     Room::kNarrower},
    {"a long word cut on the left", kLongWord, FontProps::kLeft, 24, false, false, Room::kGiven, 150},
    {"a long word on the right, just fitting", kLongWord, FontProps::kRight, 24, false, false, Room::kFits},
    {"a long word after words, centred", L"Die " + kLongWord + L" fährt", FontProps::kCentre, 24, false,
     false, Room::kGiven, 260},
    {"accents at 72", L"Grüße vom Meer", FontProps::kCentre, 72, false, false, Room::kGiven, 330},
    {"a long word at 72", kLongWord, FontProps::kLeft, 72, true, false, Room::kGiven, 600},
    {"small capitals, just fitting", kCapitals, FontProps::kCentre, 8, false, false, Room::kFits},
    {"small capitals, a little narrower", kCapitals, FontProps::kCentre, 8, false, false, Room::kNarrower},
    {"small words on the right", kWords + L" the lazy dog", FontProps::kRight, 8, false, true, Room::kGiven,
     70},
};

// The lines a box's drawing stands its characters on (a line's characters share its top),
// drawn in area as the canvas draws it for a slide of that size in the movie.
std::vector<std::wstring> DrawnLines(const TAGTextBox& box, const RECT& area, SIZE slide) {
    TAGTextBox shown = box;
    shown.SetScale(double(area.bottom - area.top) / slide.cy);
    shown.SetSlideSize(slide.cx, slide.cy);
    const std::vector<QRectF> rects = shown.MeasureCharacters(area);
    std::vector<std::wstring> lines;
    for (std::size_t i = 0; i < box.text.size(); ++i) {
        if (i == 0 || rects[i].top() != rects[i - 1].top()) lines.emplace_back();
        lines.back().push_back(box.text[i]);
    }
    return lines;
}

// How wide the text's ink runs on one line at the movie's size, in twips.
int InkedWidth(TAGTextBox box, SIZE slide) {
    box.rect.left = 0;
    box.rect.right = 10000;
    box.SetSlideSize(slide.cx, slide.cy);
    const RECT area{0, 0, slide.cx, slide.cy};
    const std::vector<QRectF> rects = box.MeasureCharacters(area);
    std::size_t last = box.text.size();
    while (last > 0 && box.text[last - 1] == L' ') --last;
    return int(std::lround((rects[last - 1].right() - rects[0].left()) * 20));
}

std::string Lines(const std::vector<std::wstring>& lines) {
    std::string out;
    for (const std::wstring& line : lines) out += "[" + WideToUtf8(line) + "] ";
    return out;
}

// Every field the clip holds, deep, by its text and its width in twips.
using FieldKey = std::pair<std::wstring, int>;
void CollectFields(const swfplayer::DisplayList& children,
                   std::map<FieldKey, const swfplayer::EditTextObject*>& fields) {
    for (const auto& [depth, object] : children) {
        if (object->type == swfplayer::ObjectType::EditText) {
            const auto* field = static_cast<const swfplayer::EditTextObject*>(object.get());
            fields[FieldKey(field->Text(), int(std::lround(field->bounds.width())))] = field;
        } else if (object->type == swfplayer::ObjectType::Sprite) {
            CollectFields(static_cast<const swfplayer::Clip&>(*object).children, fields);
        }
    }
}

// A box placed on a slide of the show.
struct ShownBox {
    const LinesRow* row;
    TAGTextBox box;
    std::size_t slide;
};

bool InkNear(const QRect& a, const QRect& b) {
    return std::abs(a.left() - b.left()) <= 2 && std::abs(a.right() - b.right()) <= 2 &&
           std::abs(a.top() - b.top()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
}

}  // namespace

TEST(TextBoxLines, TheCanvasBreaksLinesWhereTheMovieDoes) {
    if (!rig::Ready()) return;
    buildtest::Scratch scratch;
    CTrevoltDoc document;
    buildtest::MakeShow(document, {}, kLinesMovieWidth, kLinesMovieHeight, 12, 2000, L"None", 0);
    RECT frame{}, picture{};
    document.GetShowProperties().GetFrameAndPictureRects(frame, picture);
    const SIZE slide{frame.right - frame.left, frame.bottom - frame.top};
    const RECT slideArea{0, 0, slide.cx, slide.cy};

    // The box of each row, its width from its room and its height for its lines, packed
    // onto as many slides as they take.
    std::vector<ShownBox> placed;
    int x = 8, y = 8, rowHeight = 0;
    std::size_t slideIndex = 0;
    for (const LinesRow& row : kLinesRows) {
        TAGTextBox box;
        box.text = row.text;
        box.font.alignment = row.alignment;
        box.font.size = row.size;
        box.font.bold = row.bold;
        box.font.italic = row.italic;
        // The width in twips; the field's room is the box less the players' gutters.
        int width = row.width * 20;
        if (row.room != Room::kGiven) {
            const int inked = InkedWidth(box, slide);
            width = inked + 2 * kFieldGutter + (row.room == Room::kFits ? 20 : -60);
        }
        const int units = int(std::ceil(width * 10000.0 / (slide.cx * 20)));
        box.rect = RECT{0, 0, units, 10000};
        const int lineCount = int(DrawnLines(box, slideArea, slide).size());
        const int w = int(std::ceil(width / 20.0)) + 2;
        const int h = int(std::ceil(lineCount * row.size * 1.15)) + 12;
        if (x + w + 8 > slide.cx) {
            x = 8;
            y += rowHeight + 16;
            rowHeight = 0;
        }
        if (y + h + 8 > slide.cy) {
            ++slideIndex;
            x = 8, y = 8, rowHeight = 0;
        }
        box.rect = RECT{x * 10000 / slide.cx, y * 10000 / slide.cy, x * 10000 / slide.cx + units,
                        (y + h) * 10000 / slide.cy};
        placed.push_back({&row, box, slideIndex});
        x += w + 24;
        rowHeight = std::max(rowHeight, h);
    }
    std::vector<std::wstring> pictures;
    for (std::size_t i = 0; i <= slideIndex; ++i)
        pictures.push_back(scratch.Picture("white" + std::to_string(i) + ".jpg", kLinesMovieWidth,
                                           kLinesMovieHeight, 0xFFFFFF));
    buildtest::MakeShow(document, pictures, kLinesMovieWidth, kLinesMovieHeight, 12, 2000, L"None", 0);
    for (const ShownBox& p : placed)
        document.GetSlide(int(p.slide)).objects.Append(std::make_unique<TAGTextBox>(p.box));

    // The canvas at two sizes (one of them a hair off the slide's shape, as the canvas
    // makes it where its window is) and at the movie's, and the builder's count of the
    // movie's lines.
    FlashSlideShow counting(12, kLinesMovieWidth * 20, kLinesMovieHeight * 20);
    const RECT frameTwips{frame.left * 20, frame.top * 20, frame.right * 20, frame.bottom * 20};
    counting.SetRects(frameTwips, frameTwips);
    const RECT canvases[] = {RECT{2, 2, 402, 302}, RECT{7, 3, 7 + 283, 3 + 212}};
    std::vector<std::vector<std::wstring>> canvasLines;
    for (const ShownBox& p : placed) {
        const std::vector<std::wstring> lines = DrawnLines(p.box, canvases[0], slide);
        EXPECT_EQ(DrawnLines(p.box, canvases[1], slide), lines) << p.row->name;
        EXPECT_EQ(DrawnLines(p.box, slideArea, slide), lines) << p.row->name;
        std::wstring codes = p.box.text;
        EXPECT_EQ(CountMovieLines(p.box, counting, codes, frameTwips), int(lines.size())) << p.row->name;
        if (p.row->room == Room::kFits) EXPECT_EQ(lines.size(), 1u) << p.row->name;
        if (p.row->room != Room::kFits) EXPECT_GE(lines.size(), 2u) << p.row->name;
        canvasLines.push_back(lines);
    }

    BuildObserver quiet;
    const fs::path movie = scratch.Path("lines.swf");
    ASSERT_GT(CreateFlashMovie(document, movie.wstring(), kPublishVideo, quiet), 0u);

    // Our player: the lines its fields make, a little into each slide.
    swfplayer::Player player;
    swfplayer::FlashControl control(player);
    control.SetMovie(movie.string());
    player.SetViewSize(QSize(kLinesMovieWidth, kLinesMovieHeight));
    std::vector<long> shownFrames;
    for (std::size_t s = 0; s <= slideIndex; ++s) {
        control.TGotoLabel("/", "__slide" + std::to_string(s + 1));
        for (int i = 0; i < 6; ++i) control.Forward();
        shownFrames.push_back(control.GetFrameNum());
        std::map<FieldKey, const swfplayer::EditTextObject*> fields;
        CollectFields(player.GetRuntime()->Root().children, fields);
        for (std::size_t b = 0; b < placed.size(); ++b) {
            if (placed[b].slide != s) continue;
            const RECT r = placed[b].box.GetPixelRect(frameTwips);
            const auto found = fields.find(FieldKey(placed[b].box.text, int(r.right - r.left)));
            ASSERT_NE(found, fields.end()) << placed[b].row->name;
            std::vector<std::wstring> lines;
            for (const swfplayer::TextLine& line : found->second->Layout().lines)
                lines.push_back(found->second->Text().substr(line.begin, line.end - line.begin));
            EXPECT_EQ(lines, canvasLines[b])
                << placed[b].row->name << ": ours " << Lines(lines) << "/ canvas " << Lines(canvasLines[b]);
        }
    }

    // Ruffle: the same frames, one picture each once it stands there.
    std::ostringstream steps;
    steps << "[";
    for (std::size_t s = 0; s <= slideIndex; ++s)
        steps << (s ? ", " : "") << R"({"gotoFrame": )" << shownFrames[s] << R"(, "target": "/"}, )"
              << R"({"frame": true, "until": ")" << shownFrames[s] << R"(", "shot": "slide)" << s
              << R"(.png"})";
    steps << "]";
    std::ofstream(scratch.Path("steps.json")) << steps.str();
    const rig::Run shot = rig::Shell(
        "SWFHOST=" + rig::Quote(SWFHOST) + " /usr/bin/node " +
        rig::Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + rig::Quote(movie.string()) + " " +
        rig::Quote(scratch.Path("steps.json").string()) + " --out " + rig::Quote(scratch.Path("").string()));
    ASSERT_EQ(shot.status, 0) << shot.output;

    // Each box's lines of ink in Ruffle's picture against the canvas drawing the box at the
    // movie's size: as many, each within 2 pixels.
    const char* keep = std::getenv("TREVOLT_KEEP_SHOTS");
    for (std::size_t s = 0; s <= slideIndex; ++s) {
        const QImage played(
            QString::fromStdString(scratch.Path("slide" + std::to_string(s) + ".png").string()));
        ASSERT_EQ(played.size(), QSize(kLinesMovieWidth, kLinesMovieHeight));
        QImage drawn(kLinesMovieWidth, kLinesMovieHeight, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            for (const ShownBox& p : placed) {
                if (p.slide != s) continue;
                TAGTextBox box = p.box;
                box.SetSlideSize(slide.cx, slide.cy);
                box.Draw(painter, frame, nullptr);
            }
        }
        if (keep) {
            played.save(
                QString::fromStdString(std::string(keep) + "/lines" + std::to_string(s) + "-played.png"));
            drawn.save(
                QString::fromStdString(std::string(keep) + "/lines" + std::to_string(s) + "-ours.png"));
        }
        for (const ShownBox& p : placed) {
            if (p.slide != s) continue;
            const RECT r = p.box.GetPixelRect(frame);
            // Left and right aligned text stands up to 3 pixels past the box, as its field does.
            const QRect region =
                QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).adjusted(-6, 0, 6, 0);
            const auto ruffle = inklines::InkLines(played, region, kFaintInk);
            const auto ours = inklines::InkLines(drawn, region, kFaintInk);
            ASSERT_EQ(ruffle.size(), ours.size()) << p.row->name << ": Ruffle " << inklines::Describe(ruffle)
                                                  << "/ canvas " << inklines::Describe(ours);
            for (std::size_t i = 0; i < ours.size(); ++i)
                EXPECT_TRUE(InkNear(ruffle[i], ours[i]))
                    << p.row->name << " line " << i << ": Ruffle " << inklines::Describe(ruffle)
                    << "/ canvas " << inklines::Describe(ours);
        }
    }
}
