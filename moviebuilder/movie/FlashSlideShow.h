#pragma once
// The movie being built: an SWF movie (version 8) that also knows the show's geometry in
// twips, ends frames in the builder's fixed order (sound block, animators, per-frame hook,
// frame actions), keeps the buffers its tags point to until the file is saved, counts the
// bytes of pictures, sound and imported movies for the size report, and collects the files
// that failed. Also the shape and picture definitions every writer of slides, transitions
// and objects uses.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/movie/MovieCharacter.h"
#include "platform/archive/CArchive.h"
#include "platform/wintypes.h"
#include "support/Exceptions.h"
#include "swf/Movie.h"
#include "swf/Shape.h"

class FlashDance;
class MovieSoundStream;
class AudioFileMixer;
class TAGTextBox;
class MovieFonts;

// A text box whose text changes per slide, and the four ActionScript variables the movie
// keeps for it. The builder keeps the text box alive until the build ends.
struct TextBoxVars {
    const TAGTextBox* textBox = nullptr;
    RECT area{};  // the box's area in twips (the frame, or its group's rectangle)
    std::string lineCount;
    std::string text;
    std::string previousLineCount;
    std::string previousText;
};

// A bitmap definition: its size in pixels and character id (-1 when nothing was defined).
struct BitmapDefinition {
    int width = 0;
    int height = 0;
    int id = -1;
};

// A picture encoded for a bitmap tag: the JPEG stream and, for a picture with alpha, the
// zlib stream of its alpha channel (one byte per pixel, rows from the top). Made without
// the movie (on any thread), defined by FlashSlideShow::DefineEncodedPicture.
struct EncodedPicture {
    std::vector<BYTE> jpeg;
    std::vector<BYTE> alpha;  // empty: no alpha (DefineBitsJPEG2)
    int width = 0;
    int height = 0;
    bool alphaFailed = false;  // the alpha channel could not be compressed
};

// Encodes the picture with the encoder at its quality. A 32-bit picture keeps its alpha
// (colours unpremultiplied, alpha compressed); other pictures become 24-bit JPEG. The
// picture is not changed; the result holds a copy of the encoder's bytes. Encoder failures
// throw verbose_exception.
EncodedPicture EncodePicture(JpegBitmap& encoder, const WinBitmap& picture);

// One slide thumbnail of the slide-navigation buttons, defined once per size and crop.
struct ThumbnailEntry {
    int slideId = 0;
    bool crop = false;
    int width = 0;  // requested, pixels
    int height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int characterId = -1;  // -1 until the caller fills the entry
};

// Scales by (sx, sy) and turns by the angle (degrees) about the centre of the scaled
// width x height box whose top-left corner is at the origin.
swf::FMatrix MakeObjectMatrix(int width, int height, double sx, double sy, double angle);
// A uniform scale (16.16) and an angle (16.16 degrees) about the picture's centre, then a
// translation by (x, y).
swf::FMatrix MakeObjectMatrixFixed(int width, int height, int scale, int angle, int x, int y);

class FlashSlideShow : public swf::FMovie {
  public:
    static constexpr int kSwfVersion = 8;

    FlashSlideShow(int frameRate, int widthTwips, int heightTwips);
    ~FlashSlideShow() override;

    // Run inside every ShowFrame after the animators, before the frame's actions are
    // written. Does nothing here.
    virtual void OnFrame() {}

    // ---- geometry -------------------------------------------------------------------------
    void SetRects(const RECT& frameRect, const RECT& pictureRect);
    int GetWidth() const { return width_; }  // twips
    int GetHeight() const { return height_; }
    int GetFrameRate() const { return frameRate_; }
    const RECT& GetFrameRect() const { return frameRect_; }
    const RECT& GetPictureRect() const { return pictureRect_; }
    int GetFramesEnded() const { return framesEnded_; }
    void SetNoSmoothing(bool on) { noSmoothing_ = on; }
    bool GetNoSmoothing() const { return noSmoothing_; }

    // ---- frames and saving ----------------------------------------------------------------
    // Ends one frame: the sound block while streaming, every animator once (finished ones
    // are dropped), the per-frame hook, then the frame's actions and the ShowFrame tag.
    void ShowFrame();
    void AddAnimator(std::unique_ptr<FlashDance> animator);
    std::size_t CountAnimators() const { return animators_.size(); }
    // Writes the movie through a temporary file renamed into place and releases the
    // buffers; returns the number of frames written. A file that cannot be written throws
    // verbose_exception and leaves nothing under the path.
    std::uint32_t Save(const std::wstring& path);
    // Writing the file while the movie is built: SpoolTo opens the temporary file Save will
    // finish for the same path (a failure only leaves spooling off), WriteFinishedTags writes
    // the tags added so far, which the caller no longer changes. The file's bytes are those
    // Save would write at once. Embedded fonts get their glyphs at the end, so a movie with
    // fonts is written by Save alone.
    void SpoolTo(const std::wstring& path);
    void WriteFinishedTags();
    std::size_t SpooledTags() const { return spooledTags_; }

    // ---- failed files and the size report -------------------------------------------------
    void AddFailedFile(const verbose_exception& e, const std::wstring& path);
    const std::vector<file_exception>& GetFailedFiles() const { return failedFiles_; }
    // The sound clips the stream's mixer could not open.
    void AddAudioFailedFiles();
    // "SWF File: Total %s KB", then the pictures, audio and imported movies when not 0.
    std::wstring GetSizeReport() const;
    std::uint32_t totalBytes = 0;
    std::uint32_t pictureBytes = 0;
    std::uint32_t audioBytes = 0;
    std::uint32_t importedBytes = 0;

    // ---- pictures ---------------------------------------------------------------------------
    // A 32-bit picture as DefineBitsLossless2 (lossless), else as DefineJpegPicture with a
    // quality-90 encoder; then its bitmap-filled rectangle.
    MovieCharacter DefinePicture(const WinBitmap& picture, bool lossless);
    MovieCharacter DefinePicture(const JpegBitmap& jpeg);
    MovieCharacter DefinePicture(JpegBitmap& encoder, const WinBitmap& picture);
    BitmapDefinition DefineJpegPicture(JpegBitmap& encoder, const WinBitmap& picture);
    BitmapDefinition DefineJpegBitmap(const JpegBitmap& jpeg);
    // Defines an encoded picture (JPEG2, or JPEG3 with its alpha); id -1 when its alpha
    // could not be compressed. The movie keeps the bytes.
    BitmapDefinition DefineEncodedPicture(EncodedPicture picture);
    // The rectangle (0, 0, width x 20, height x 20) with a clipped fill of the bitmap.
    MovieCharacter DefinePictureCharacter(int width, int height, int bitmapId);
    // The matte picture becomes a rectangle tiled with the JPEG: 64000 x 48000 twips (large)
    // or the movie's size, centred on the movie.
    void SetBackgroundPicture(const JpegBitmap& jpeg, bool large);
    MovieCharacter& GetMattePicture() { return mattePicture_; }
    void SetMattePicture(const MovieCharacter& matte) { mattePicture_ = matte; }

    // Texture and picture fills: one bitmap per key (-1 for a custom picture file, else a
    // texture group index) and name (exact).
    int FindFillBitmap(const std::wstring& name) const { return FindFillBitmapByKey(-1, name); }
    int FindFillBitmapByKey(int key, const std::wstring& name) const;
    int AddFillBitmap(const std::wstring& name, const WinBitmap& picture) {
        return AddFillBitmapByKey(-1, name, picture);
    }
    int AddFillBitmapByKey(int key, const std::wstring& name, const WinBitmap& picture);
    // The entry of that slide, crop flag and size; a new one (character id -1) is appended.
    ThumbnailEntry& FindThumbnail(int slideId, bool crop, int width, int height);

    // ---- shapes (twips; each added to the movie and returned) -------------------------------
    swf::FTagDefineShape* DefineRectShape(std::unique_ptr<swf::FFillStyle> fill, int left, int top, int right,
                                          int bottom);
    swf::FTagDefineShape* DefineBlackRect(int left, int top, int right, int bottom);
    swf::FTagDefineShape* DefineRectsShape(const std::vector<RECT>& rects,
                                           std::unique_ptr<swf::FFillStyle> fill);
    swf::FTagDefineShape* DefineBlackRects(const std::vector<RECT>& rects);
    swf::FTagDefineShape* DefineBlackDiamond(int left, int top, int right, int bottom);
    swf::FTagDefineShape* DefineEllipse(std::unique_ptr<swf::FFillStyle> fill, int left, int top, int right,
                                        int bottom);
    swf::FTagDefineShape* DefineBlackEllipse(int left, int top, int right, int bottom);
    // The union of a and b with b cut out, traced as one outline.
    swf::FTagDefineShape* DefineBlackRectMinusRect(RECT a, const RECT& b);
    // A GDI path: point types (6 move, 2 line, 3 line and close, 4 Bezier, 5 Bezier and close).
    swf::FTagDefineShape* DefinePathShape(const std::vector<BYTE>& types, const std::vector<POINT>& points,
                                          std::unique_ptr<swf::FFillStyle> fill);
    // A bar shaded from the colour, darker at the bottom; with a light and dark border.
    swf::FTagDefineShape* DefineShadedBar(COLORREF colour, const RECT& rect, bool border);

    // ---- placement --------------------------------------------------------------------------
    void PlaceSlidePicture(int depth) { mattePicture_.Place(*this, depth); }
    // A black rectangle as a clip layer at depth masking the layers up to clipDepth.
    void PlaceRectMask(int depth, int clipDepth, const RECT& rect);
    void PlaceFrameMask(int depth, int clipDepth) { PlaceRectMask(depth, clipDepth, frameRect_); }

    // ---- the sound stream and the event sound ----------------------------------------------
    // Starts the streamed MP3 track: its head goes into the current frame, and every later
    // ShowFrame adds one block. The stream plays the mixer, padded with silence to
    // minimumSamples (samples per channel) so that the track spans the movie.
    void StartSoundStream(int rateIndex, int bitRateIndex, bool mono, int quality,
                          std::uint64_t minimumSamples = 0);
    bool IsStreaming() const;
    AudioFileMixer& GetStreamMixer();
    // A sound clip that could not be opened for the mix; listed by AddAudioFailedFiles.
    void AddSoundFileError(const std::wstring& path, const std::wstring& message);
    // The whole mixer as one MP3 event sound started in the current frame (loops: 0 once).
    void AddEventSound(AudioFileMixer& mixer, int rateIndex, int bitRateIndex, bool mono, int loops);

    // ---- the controller and text variables -------------------------------------------------
    // The root functions, variables and the "__togglepp" sprite, in the current frame.
    void AddController(bool withButtons);
    // Frame actions: "__iPrev" = "__iSlide", "__iSlide" = n.
    void SetSlideIndex(int n);
    // Frame label "__slide" + n, then SetSlideIndex.
    void BeginSlideLabel(int n);
    // A DoAction that goes to the label and calls "/__play".
    void GotoLabelAndPlay(const std::string& label);
    // "_g_" and the next number.
    std::string MakeGlobalVarName();
    // The movie's table of text variables: (name, "_g_" variable), filled before the slides.
    std::vector<std::pair<std::wstring, std::string>>& TextVariables() { return textVariables_; }
    const std::vector<std::pair<std::wstring, std::string>>& TextVariables() const { return textVariables_; }
    // The "_g_" variable of a text variable, empty when the table does not hold it.
    std::string FindTextVariable(const std::wstring& name) const;
    std::vector<std::unique_ptr<TextBoxVars>>& TextBoxVariables() { return textBoxVars_; }

    // ---- embedded fonts ---------------------------------------------------------------------
    // The movie's faces and their glyphs, written when the movie is saved.
    MovieFonts& Fonts();

    // Keeps a buffer alive until the movie is saved; returns it.
    std::vector<BYTE>& KeepBuffer(std::vector<BYTE> bytes);

  private:
    std::unique_ptr<MovieFonts> fonts_;
    std::vector<std::unique_ptr<TextBoxVars>> textBoxVars_;
    std::vector<std::pair<std::wstring, std::string>> textVariables_;
    int globalNameCounter_ = 1;
    std::vector<std::unique_ptr<std::vector<BYTE>>> buffers_;
    bool noSmoothing_ = false;
    struct FillBitmap {
        int key;
        std::wstring name;
        int id;
    };
    std::vector<FillBitmap> fillBitmaps_;
    std::vector<std::unique_ptr<ThumbnailEntry>> thumbnails_;
    int width_;
    int height_;
    RECT frameRect_;
    RECT pictureRect_;
    int frameRate_;
    int framesEnded_ = 0;
    MovieCharacter mattePicture_;
    std::unique_ptr<MovieSoundStream> sound_;
    std::vector<file_exception> failedFiles_;
    std::vector<std::unique_ptr<FlashDance>> animators_;
    // The file being written ahead of Save: its path, where the frame count goes, the bytes
    // and tags written so far.
    std::unique_ptr<CFileStream> spool_;
    std::wstring spoolPath_;
    std::size_t spoolFramesAt_ = 0;
    std::uint64_t spooledBytes_ = 0;
    std::size_t spooledTags_ = 0;
    std::uint32_t SaveSpooled();
};

// ActionScript helpers of the controller's contract, for mouse actions and the control bar.
namespace controller {
// After a label was pushed: mode 0 keeps the play state, 1 plays, 2 pauses.
void AddGotoWithPlayState(swf::FActionList& list, int mode);
// Calls a function by path ("/__play", "__mute") without arguments and pops its result.
void CallAndPop(swf::FActionList& list, const std::string& path);
// Steps the show by inc slides through the root's "__step(inc, 1)".
void CallStep(swf::FActionList& list, int inc);
// The body of "MouseInRect(l,t,r,b)".
swf::FActionList ActionsMouseInRect();
// Pushes the text as one string built at run time: literals, and the "_g_" variables of
// the "^(name)" text variables the movie knows (others contribute nothing).
void PushTextWithVariables(swf::FActionList& list, const FlashSlideShow& movie, const std::wstring& text);
// The names between "^(" and ")" in the text, left to right.
std::vector<std::wstring> FindTextVariableNames(const std::wstring& text);
}  // namespace controller
