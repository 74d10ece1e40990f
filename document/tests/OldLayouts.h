#pragma once
// Writes records as the program's older builds wrote them, so that every load threshold
// can be checked at build b - 1 and at b. Only for tests: the program writes the current
// layout alone.

#include <cstring>
#include <vector>

#include "document/RecordArchive.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "support/StringArchive.h"

namespace old_layout {

// Bytes of a current-layout record without its last `drop` bytes (flags later builds
// appended).
template <class Record>
void WriteTrimmed(CArchive& ar, const Record& record, std::size_t drop) {
    CMemFile file;
    {
        CArchive inner(file, CArchive::store);
        record.Store(inner);
    }
    std::vector<BYTE> bytes = file.Data();
    bytes.resize(bytes.size() - drop);
    ar.Write(bytes.data(), bytes.size());
}

// A stored boolean as build b wrote it: 32 bits before build 1860.
inline void WriteBool(CArchive& ar, bool value, UINT build) {
    if (build < kFirstByteBoolBuild) {
        ar << DWORD(value ? 1 : 0);
    } else {
        ar << BYTE(value ? 1 : 0);
    }
}

inline void WriteFont(CArchive& ar, const FontProps& font, UINT build) {
    ar << font.face << DWORD(font.size) << BYTE(font.bold) << BYTE(font.italic);
    if (build >= 1859) ar << BYTE(font.dropShadow);
    ar << DWORD(font.colour);
    if (build >= 3152) ar << DWORD(font.alignment);
}

// The action layout of builds up to 3328; later builds write the current one.
inline void WriteAction(CArchive& ar, const MouseAction& action, UINT build) {
    if (build > 3328) {
        action.Store(ar);
        return;
    }
    if (build > 2598) ar << BYTE(action.pause);
    ar << DWORD(action.kind) << action.link.url << action.link.target << DWORD(action.slide);
}

inline void WriteSound(CArchive& ar, const SlideSound& sound, UINT build) {
    if (build >= 1859) {
        sound.Store(ar);
        return;
    }
    ar << BYTE(sound.include);
    ar << (sound.clips.clips.empty() ? std::wstring() : sound.clips.clips.front().file);
    ar << std::int32_t(sound.backgroundVolume);
    ar << BYTE(0);
    ar << std::int32_t(0) << std::int32_t(2);
    WriteBool(ar, false, build);
    ar << std::int32_t(sound.timing);
}

inline void WritePreload(CArchive& ar, const PreloadProperties& preload, UINT build) {
    ar << BYTE(preload.preload) << preload.percentage << BYTE(preload.showFirstSlide)
       << BYTE(preload.adaptive);
    const PreloadStyle& style = preload.GetStyle();
    ar << style.GetName();
    if (const auto* text = dynamic_cast<const PreloadText*>(&style)) {
        WriteFont(ar, text->font, build);
        ar << text->position;
    } else if (const auto* bar = dynamic_cast<const PreloadSmoothBar*>(&style)) {
        ar << bar->textStyle;
        WriteFont(ar, bar->font, build);
        ar << bar->barColour << bar->position << bar->size;
    }
}

// The caption every slide up to build 2746 carried after its thumbnail.
struct Caption {
    bool shown = false;
    int alignment = 1;
    std::wstring text;
    FontProps font;
};

// A slide as builds up to 2376 wrote it (the show reader refuses 2377 to 3346). The old
// display time is the slide's show time, or its pan time for a pan.
inline void WriteSlide(CArchive& ar, const SlideRecord& slide, UINT build, const Caption& caption = {}) {
    if (build >= 1859) ar << slide.id;
    const SlidePicture& picture = slide.picture;
    ar << (picture.pictureLess ? std::wstring() : picture.path);
    const int displayTime =
        slide.movement.kind == kMovementPan ? slide.movement.pan.panTime : slide.movement.showTime;
    if (build < 1843) ar << std::int32_t(displayTime);
    StoreRect(ar, picture.crop);
    ar << std::int32_t(picture.rotation) << std::int32_t(picture.brightness)
       << std::int32_t(picture.contrast);
    if (build < 1830) {
        const bool pan = slide.movement.kind == kMovementPan;
        ar << BYTE(pan);
        if (pan) {
            ar << std::int32_t(slide.movement.pan.numberOfPans) << BYTE(slide.movement.pan.bounce);
            if (build >= 1594) ar << std::int32_t(slide.movement.pan.startSide);
        }
    } else {
        ar << std::int32_t(slide.movement.kind);
        WriteTrimmed(ar, slide.movement.pan, 1);
        WriteTrimmed(ar, slide.movement.zoom, 2);
        ar << std::int32_t(slide.movement.showTime);
    }
    if (build >= 1859) {
        WriteAction(ar, slide.webLink.clickAction, build);
        if (build >= 2275) WriteAction(ar, slide.webLink.endAction, build);
        ar << BYTE(slide.webLink.frameLabel) << slide.webLink.label;
        const SlideButtonGrid& grid = slide.buttonGrid;
        ar << BYTE(grid.on);
        if (grid.on) {
            ar << std::int32_t(grid.layout1) << std::int32_t(grid.layout2) << std::int32_t(grid.textMode);
            WriteFont(ar, grid.font, build);
            ar << std::int32_t(grid.rows) << std::int32_t(grid.columns) << DWORD(grid.cells.size());
            for (const ButtonGridCell& cell : grid.cells) {
                ar << cell.caption << cell.picturePath;
                WriteAction(ar, cell.action, build);
            }
        }
    }
    if (build >= 1544) WriteSound(ar, slide.sound, build);
    ar << std::wstring(slide.GetTransition().GetName());
    slide.GetTransition().Store(ar);
    StoreJpegBitmap(ar, slide.thumbnail);
    ar << BYTE(caption.shown) << std::int32_t(caption.alignment) << std::int32_t(0) << caption.text;
    WriteFont(ar, caption.font, build);
}

// What a show file of builds up to 2376 held beyond the records the program still has.
struct OldShow {
    UINT build = 2376;
    ShowProperties show;  // movie, control bar shown flag, sound track include, title slide
    // The old frame: a solid white matte of this style and width code.
    DWORD frameStyle = 1, frameWidthCode = 1;
    std::vector<const SlideRecord*> slides;
    std::vector<Caption> captions;  // per slide, may be shorter
};

// A whole show file of a build up to 2376.
inline std::vector<BYTE> WriteShow(const OldShow& old) {
    const UINT b = old.build;
    const ShowProperties& show = old.show;
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar << DWORD(b);
    if (b > 1858) ar << DWORD(5) << show.nextSlideId;
    ar << std::int32_t(show.movie.width) << std::int32_t(show.movie.height)
       << std::int32_t(show.movie.frameRate);
    WriteBool(ar, show.movie.loop, b);
    ar << std::int32_t(show.movie.pictureCompression);
    if (b > 1858) {
        if (b > 2301) {
            ar << std::string() << show.web.swfSubFolder << BYTE(show.web.makeReferencesRelative);
            if (b >= 2330) ar << BYTE(show.web.copyToSwfSubFolder) << BYTE(show.web.dontPublishHtml);
        }
        WriteAction(ar, show.webLink.endAction, b);
        WriteAction(ar, show.webLink.clickAction, b);
        if (b < 2262) ar << BYTE(0) << DWORD(0) << BYTE(0) << BYTE(0) << BYTE(0) << BYTE(0);
        ar << BYTE(show.controlBar.flags & 1) << DWORD(show.controlBar.background.colour);
        ar << std::int32_t(show.controlBar.position) << std::int32_t(show.controlBar.size)
           << std::int32_t(show.controlBar.style);
        for (int bit = 1; bit <= 6; ++bit) ar << BYTE((show.controlBar.flags >> bit) & 1);
        WritePreload(ar, show.preload, b);
    } else {
        WriteBool(ar, false, b);
    }
    ar << DWORD(1) << DWORD(0) << DWORD(0) << old.frameStyle << old.frameWidthCode << std::wstring();
    if (b > 1700) WriteBool(ar, false, b);
    WriteBool(ar, show.soundTrack.include, b);
    if (b <= 1858) ar << std::wstring();
    ar << std::int32_t(show.soundTrack.compression.sampleRate)
       << std::int32_t(show.soundTrack.compression.dataRate);
    WriteBool(ar, show.soundTrack.compression.mono, b);
    ar << std::int32_t(show.soundTrack.previewQuality);
    if (b > 1858) {
        WriteBool(ar, show.soundTrack.synchronizeWithVideo, b);
        if (b >= 2262) {
            WriteBool(ar, show.soundTrack.loop, b);
            ar << show.soundTrack.fadeIn << show.soundTrack.fadeOut;
        }
        ar << DWORD(0);
    }
    const TitleSlideProps& title = show.titleSlide;
    WriteBool(ar, title.present, b);
    ar << title.fontValue << title.unused << title.text << title.duration;
    WriteFont(ar, title.font, b);
    if (b > 1858) {
        WriteBool(ar, title.unusedFlag, b);
        ar << title.picturePath;
    }
    WriteSlide(ar, show.masterSlide, b);
    ar << DWORD(old.slides.size());
    for (std::size_t i = 0; i < old.slides.size(); ++i)
        WriteSlide(ar, *old.slides[i], b, i < old.captions.size() ? old.captions[i] : Caption());
    return file.Data();
}

}  // namespace old_layout
