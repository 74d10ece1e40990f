#pragma once
// Every setting of the show as a whole: movie size and rate, web publishing, frame and
// matte with the navigation index, the background sound track, the show's mouse actions,
// the preloader, the control bar, the master objects and master slide, and the user
// variables. Copies are deep; equality leaves out the next slide id, the master slide and
// the title slide of old files.

#include <algorithm>
#include <string>

#include "content/FillProps.h"
#include "content/FontProps.h"
#include "content/FrameAndMatte.h"
#include "content/TagObjectList.h"
#include "document/PreloadProperties.h"
#include "document/SlideRecord.h"
#include "document/SlideSound.h"
#include "document/SlideWebLink.h"
#include "showcore/MissingFiles.h"
#include "showcore/UserVariable.h"

struct MovieSettings {
    int width = 640;  // pixels
    int height = 480;
    int frameRate = 30;  // frames per second, 1 to 30
    bool loop = false;
    int loopToSlide = 1;         // counted from 1
    int pictureCompression = 1;  // 0 largest files ... 4 smallest files

    friend bool operator==(const MovieSettings&, const MovieSettings&) = default;

    // The slide a looping show goes back to, counted from 0, among that many slides:
    // min(slides, loop-to slide) - 1; 0 when the show does not loop.
    int LoopTargetIndex(int slideCount) const {
        return loop ? std::clamp(loopToSlide, 1, std::max(1, slideCount)) - 1 : 0;
    }
};

struct WebPublishSettings {
    std::wstring swfSubFolder;
    std::wstring photoSubFolder;
    bool makeReferencesRelative = true;
    bool copyToSwfSubFolder = true;
    bool dontPublishHtml = false;
    bool publishJavaScript = true;
    std::wstring webSite;  // name of the chosen web-site definition
    std::wstring folder;
    std::wstring swfFileName;
    std::wstring htmlFileName;
    COLORREF htmlBackground = 0xFFFFFF;
    bool bitmapSmoothing = true;

    friend bool operator==(const WebPublishSettings&, const WebPublishSettings&) = default;
};

struct SoundTrackProps {
    bool include = false;
    Mp3CompressionSettings compression;
    int previewQuality = 1;  // 0 mute, 1 draft, 2 full
    bool synchronizeWithVideo = true;
    bool loop = false;
    double fadeIn = 0.5;  // seconds
    double fadeOut = 0.5;
    SoundTrack clips;

    friend bool operator==(const SoundTrackProps& a, const SoundTrackProps& b);

    // Included and holding a clip.
    bool HasClips() const { return include && !clips.clips.empty(); }
};

struct ControlBarSettings {
    enum Flags : DWORD {
        kShown = 0x01,
        kRewind = 0x02,
        kPrevious = 0x04,
        kNext = 0x20,
        kEnd = 0x40,
        kMute = 0x80,
        kIndex = 0x100,  // set by the movie builder in its own copy only
        kAutoHide = 0x40000000,
    };
    enum Style : int { kBar = 0, kSquare = 1, kRectangle = 2, kRound = 3, kOval = 4, kInFrame = 5 };
    enum Position : int { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

    DWORD flags = 0xFE;
    int style = kBar;
    int position = kBottom;
    int size = 1;  // 0 small, 1 medium, 2 large
    FillProps background{0xC0C0C0};

    friend bool operator==(const ControlBarSettings&, const ControlBarSettings&) = default;

    // v x (size + 2) / 40 in unsigned arithmetic.
    DWORD Scale(DWORD v) const;
    // The base button cell (twips) and the step between cells by style; a style outside
    // 0 to 5 leaves the outputs as they were.
    void GetButtonCell(int& width, int& height, int& step) const;

    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// The title slide of shows before build 2787; read from such files only, never written.
struct TitleSlideProps {
    bool present = false;
    DWORD fontValue = 1;  // replaces the title font's alignment
    DWORD unused = 1;
    std::wstring text;
    double duration = 1.0;  // seconds
    FontProps font;
    bool unusedFlag = false;
    std::string picturePath;

    friend bool operator==(const TitleSlideProps&, const TitleSlideProps&) = default;
};

class ShowProperties {
  public:
    ShowProperties();

    friend bool operator==(const ShowProperties& a, const ShowProperties& b);

    // The layout of the current build.
    void Store(CArchive& ar) const;
    // Reads the layout of the context's build (of the web-site records of builds 4265 to
    // 4349 only the name is kept). For files up to build 1858 it sets the context's legacy
    // font scale, which the show reader resets after the slides.
    void Load(CArchive& ar, ShowArchiveContext& context);

    // The movie less the frame when one is set (pixels).
    RECT GetFrameInnerRect() const;
    // The frame-inner rectangle less the margins.
    RECT GetPictureRect() const;
    void GetFrameAndPictureRects(RECT& frameRect, RECT& pictureRect) const;
    // 1 when the picture area is narrower than 20 pixels, 2 when lower, else 0.
    int CheckPictureArea() const;
    // References to the clips of the sound track whose files do not exist.
    void CollectMissingSoundFiles(MissingFileList& missing);

    DWORD nextSlideId = 1;
    MovieSettings movie;
    WebPublishSettings web;
    FrameAndMatte frameAndMatte;
    SoundTrackProps soundTrack;
    ShowWebLink webLink;
    PreloadProperties preload;
    ControlBarSettings controlBar;
    TagObjectList masterObjects;
    SlideRecord masterSlide;
    UserVariableList userVariables;
    TitleSlideProps titleSlide;
};
