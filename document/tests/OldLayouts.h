/*
 * Two separate writers produce whole show files: WriteShow for builds up to 2376 and
 * WriteNewerShow for builds from 3347. Both put the build number first and hand it down to the
 * record writers, which test it field by field. The fields carry no names or lengths of their own,
 * so their order and width are the format, and a field written one build too early or late shifts
 * everything after it. Where today's layout differs from an old one only at its end, the record is
 * stored as usual and its last bytes are cut off.
 */
#pragma once
// Writes records as the program's older builds wrote them, so that every load threshold
// can be checked at build b - 1 and at b. Only for tests: the program writes the current
// layout alone.

#include <cmath>
#include <cstring>
#include <vector>

#include "content/TAGTextBox.h"
#include "document/RecordArchive.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/SlideSound.h"
#include "showcore/EmbeddedFileList.h"
#include "showcore/UserVariable.h"
#include "support/StringArchive.h"
#include "support/net/WebsiteDefinition.h"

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
    // drop must not exceed the stored size, as the unsigned subtraction would wrap. It counts
    // bytes from the end, so a field added to the end of the record's Store means that the
    // callers' numbers must grow with it.
    bytes.resize(bytes.size() - drop);
    ar.Write(bytes.data(), bytes.size());
}

// A stored boolean as build b wrote it: 32 bits before build 1860.
inline void WriteBool(CArchive& ar, bool value, UINT build) {
    // Build 1859 already has most of the newer fields but still writes these booleans in 32 bits,
    // so it differs in size from both of its neighbours.
    if (build < kFirstByteBoolBuild) {
        ar << DWORD(value ? 1 : 0);
    } else {
        ar << BYTE(value ? 1 : 0);
    }
}

// The two later fields are not side by side: the shadow byte stands before the colour, the
// alignment at the end. Build 1858 has neither, 1859 to 3151 only the shadow, and 3152 both.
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
    // The pause byte exists in this layout for builds 2599 to 3328 only. For build 2376 an action
    // is just kind, url, target and slide.
    if (build > 2598) ar << BYTE(action.pause);
    ar << DWORD(action.kind) << action.link.url << action.link.target << DWORD(action.slide);
}

inline void WriteSound(CArchive& ar, const SlideSound& sound, UINT build) {
    if (build >= 1859) {
        sound.Store(ar);
        return;
    }
    ar << BYTE(sound.include);
    // This layout has room for one file name, so clips after the first are not written, and a
    // sound without clips gives an empty name.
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
    // The name goes first because what follows depends on the style. A style that is neither of
    // the two below writes its name and nothing more.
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
    // Builds below 1843 get this value as a field of its own. Builds 1830 to 1842 write it and
    // also the movement record, which holds the times again.
    const int displayTime =
        slide.movement.kind == kMovementPan ? slide.movement.pan.panTime : slide.movement.showTime;
    if (build < 1843) ar << std::int32_t(displayTime);
    StoreRect(ar, picture.crop);
    ar << std::int32_t(picture.rotation) << std::int32_t(picture.brightness)
       << std::int32_t(picture.contrast);
    if (build < 1830) {
        // Builds before 1830 know a pan or no movement. A slide that zooms is written as one
        // without movement and keeps only its show time, in the display time above.
        const bool pan = slide.movement.kind == kMovementPan;
        ar << BYTE(pan);
        if (pan) {
            ar << std::int32_t(slide.movement.pan.numberOfPans) << BYTE(slide.movement.pan.bounce);
            if (build >= 1594) ar << std::int32_t(slide.movement.pan.startSide);
        }
    } else {
        ar << std::int32_t(slide.movement.kind);
        // The pan loses its last flag, throughTransitions, and the zoom its last two, lowPass and
        // throughTransitions. Each takes one byte, and they first appear in builds 3394 and 3638.
        WriteTrimmed(ar, slide.movement.pan, 1);
        WriteTrimmed(ar, slide.movement.zoom, 2);
        ar << std::int32_t(slide.movement.showTime);
    }
    if (build >= 1859) {
        WriteAction(ar, slide.webLink.clickAction, build);
        if (build >= 2275) WriteAction(ar, slide.webLink.endAction, build);
        ar << BYTE(slide.webLink.frameLabel) << slide.webLink.label;
        const SlideButtonGrid& grid = slide.buttonGrid;
        // With the grid off this byte is all that is written. With it on, the number of cells is
        // stored beside rows and columns and is not worked out from them.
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
    // The slides are not owned and must stay alive until WriteShow returns.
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
    // Builds up to 1858 have neither of these numbers, just as WriteSlide leaves out the slide's
    // id for them.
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
        // Builds 1859 to 2261 have nine more bytes here, written as zeros; from 2262 the control
        // bar follows the actions directly.
        if (b < 2262) ar << BYTE(0) << DWORD(0) << BYTE(0) << BYTE(0) << BYTE(0) << BYTE(0);
        ar << BYTE(show.controlBar.flags & 1) << DWORD(show.controlBar.background.colour);
        ar << std::int32_t(show.controlBar.position) << std::int32_t(show.controlBar.size)
           << std::int32_t(show.controlBar.style);
        // Bit 0 was written ahead of the colour and bits 1 to 6 follow here, a byte each. Flags of
        // 5 give 1 in the first place and then 0, 1, 0, 0, 0, 0.
        for (int bit = 1; bit <= 6; ++bit) ar << BYTE((show.controlBar.flags >> bit) & 1);
        WritePreload(ar, show.preload, b);
    } else {
        // One false value of 32 bits stands in place of the whole block of web, action, control
        // bar and preload fields.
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
    // Slides beyond the end of captions get a default Caption, because a caption is part of every
    // slide in this layout and cannot be left out.
    for (std::size_t i = 0; i < old.slides.size(); ++i)
        WriteSlide(ar, *old.slides[i], b, i < old.captions.size() ? old.captions[i] : Caption());
    return file.Data();
}

// ---- Builds from 3347 on (the slide layout of today with fields added over time) ----

inline void WriteFlag(CArchive& ar, bool value) {
    ar << BYTE(value ? 1 : 0);
}

// Shared by the zoom and the pan-zoom record, which both end in these flags. Builds 3394 to 3637
// write one byte, builds from 3638 two, and earlier ones none.
inline void WritePanZoomTail(CArchive& ar, const PZProps& p, UINT build) {
    if (build >= 3394) WriteFlag(ar, p.lowPass);
    if (build >= 3638) WriteFlag(ar, p.throughTransitions);
}

inline void WriteNewerMovement(CArchive& ar, const SlideMovement& m, UINT build) {
    ar << std::int32_t(m.kind);
    ar << std::int32_t(m.pan.panTime) << std::int32_t(m.pan.numberOfPans);
    WriteFlag(ar, m.pan.bounce);
    ar << std::int32_t(m.pan.startSide);
    // The plain pan has the throughTransitions flag but no lowPass, so it does not go through
    // WritePanZoomTail.
    if (build >= 3638) WriteFlag(ar, m.pan.throughTransitions);
    const ZoomProps& z = m.zoom;
    WriteFlag(ar, z.zoomOut);
    ar << z.magnification << std::int32_t(z.centreX) << std::int32_t(z.centreY) << std::int32_t(z.zoomTime)
       << std::int32_t(z.pauseBefore) << std::int32_t(z.pauseAfter);
    WritePanZoomTail(ar, z, build);
    ar << std::int32_t(m.showTime);
    ar << std::int32_t(m.panZoom.windowShape) << DWORD(m.panZoom.keyFrames.size());
    for (const PanZoomKeyFrame& k : m.panZoom.keyFrames) {
        ar << std::int32_t(k.moveTime);
        // The pause stands inside each key frame, between time and rectangle. Build 3599 writes
        // five 32-bit values less this one per frame only if the rectangle is stored as four, so
        // the reader must know the build before the first frame.
        if (build >= 3600) ar << std::int32_t(k.pause);
        StoreRect(ar, k.rect);
    }
    WritePanZoomTail(ar, m.panZoom, build);
}

// The object list of a build from 3347: text boxes only, as that build wrote them.
inline void WriteNewerObjects(CArchive& ar, const TagObjectList& list, UINT build) {
    ar << BYTE(list.flag) << DWORD(list.Size());
    for (std::size_t i = 0; i < list.Size(); ++i) {
        // The cast is to a reference, so an object of another kind in the list throws
        // std::bad_cast and does not leave a half-written record unnoticed.
        const auto& box = dynamic_cast<const TAGTextBox&>(list[i]);
        ar << DWORD(TandGObj::kTextBox);
        StoreRect(ar, box.rect);
        ar << DWORD(box.mouseOverStyle);
        box.action.Store(ar);
        // Sixteen builds carried a second action here. An empty one is written to keep the fields
        // after it in place.
        if (build >= 4435 && build <= 4450) MouseAction().Store(ar);  // dropped by the reader
        WriteFlag(ar, false);                                         // not pinned
        if (build >= 4705) ar << DWORD(box.rotation);
        box.font.Store(ar);
        ar << box.text;
        if (build >= 3446) {
            box.background.Store(ar);
        } else {
            // Before build 3446 the background is spelled out as a zero, the fill and the bevel;
            // from then on it is stored as one record.
            ar << DWORD(0);
            box.background.fill.Store(ar);
            ar << DWORD(box.background.bevel);
        }
        box.entry.Store(ar);
        box.exit.Store(ar);
    }
}

// A slide as builds from 3347 wrote it.
inline void WriteNewerSlide(CArchive& ar, const SlideRecord& slide, UINT build) {
    ar << slide.id;
    {
        // The picture of today less its last fields, which builds added one by one.
        CMemFile file;
        {
            CArchive inner(file, CArchive::store);
            slide.picture.Store(inner);
        }
        std::vector<BYTE> bytes = file.Data();
        // The 13 bytes are the width, height and saturation of four bytes each and the one-byte
        // index flag, written again below as far as the build has them. Build 3661 adds width,
        // height and the zero for not embedded, 12 bytes in all; build 4303 adds all four fields
        // and so matches the current layout.
        bytes.resize(bytes.size() - 13);
        ar.Write(bytes.data(), bytes.size());
        const SlidePicture& picture = slide.picture;
        if (build >= 3661) ar << std::int32_t(picture.width) << std::int32_t(picture.height);
        if (build >= 3905) ar << std::int32_t(picture.saturation);
        if (build >= 3643 && build <= 3666) ar << DWORD(0);  // not embedded
        if (build >= 4303) WriteFlag(ar, picture.includeInIndex);
    }
    WriteNewerMovement(ar, slide.movement, build);
    slide.webLink.clickAction.Store(ar);
    slide.webLink.endAction.Store(ar);
    WriteFlag(ar, slide.webLink.frameLabel);
    if (build >= 3605) WriteFlag(ar, slide.webLink.htmlAnchor);
    ar << slide.webLink.label;
    // The grid is written as off whatever slide.buttonGrid holds, so a slide with a grid does not
    // come back complete from this layout.
    WriteFlag(ar, false);  // no button grid
    WriteNewerObjects(ar, slide.objects, build);
    slide.sound.Store(ar);
    StoreUserVariables(ar, slide.variableValues);
    ar << std::wstring(slide.GetTransition().GetName());
    slide.GetTransition().Store(ar);
    StoreJpegBitmap(ar, slide.thumbnail);
    if (build >= 3670) {
        ar << slide.templatePrompt.mode << slide.templatePrompt.prompt;
        if (build >= 3864) {
            ar << std::int32_t(slide.templatePrompt.count);
            WriteFlag(ar, slide.templatePrompt.askAgain);
        }
    }
}

// The web-site definition that builds 4265 to 4349 stored in a show in place of its name:
// the login with its password, then what the build added after it.
inline void WriteWebsiteRecord(CArchive& ar, const WebsiteDefinition& site, UINT build) {
    const FTPLogin& login = site.login;
    ar << ScrambleLoginText(login.host) << ScrambleLoginText(login.user) << ScrambleLoginText(login.password);
    // Builds 4265 to 4327 end after the login, 4328 to 4347 add one wide string, and 4348 and 4349
    // add the name, the address and a narrow string.
    if (build >= 4348)
        ar << site.name << site.wwwAddress << std::string("dropped");
    else if (build >= 4328)
        ar << std::wstring(L"dropped");
}

// A whole show file of a build from 3347 on; builds 4265 to 4349 hold the site's record.
// The frame is the layout of its build with no index settings before 4271.
inline std::vector<BYTE> WriteNewerShow(UINT b, const ShowProperties& show,
                                        const std::vector<const SlideRecord*>& slides,
                                        const WebsiteDefinition& site = {}) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar << DWORD(b) << DWORD(5) << show.nextSlideId;
    const MovieSettings& movie = show.movie;
    ar << std::int32_t(movie.width) << std::int32_t(movie.height) << std::int32_t(movie.frameRate);
    WriteFlag(ar, movie.loop);
    ar << std::int32_t(movie.pictureCompression) << std::int32_t(movie.loopToSlide);
    const WebPublishSettings& web = show.web;
    // The smoothing flag changes its place: builds 3434 to 4922 have it here, ahead of the web
    // strings, and builds from 4923 behind the photo sub-folder. The two conditions exclude each
    // other, so no build writes it twice.
    if (b >= 3434 && b <= 4922) WriteFlag(ar, web.bitmapSmoothing);
    ar << std::string() << web.swfSubFolder;
    WriteFlag(ar, web.makeReferencesRelative);
    WriteFlag(ar, web.copyToSwfSubFolder);
    WriteFlag(ar, web.dontPublishHtml);
    if (b > 3381) {
        WriteFlag(ar, web.publishJavaScript);
        if (b > 4264) {
            // The site parameter matters for builds 4265 to 4349 only; later builds store the name
            // in web.webSite, and earlier ones have no site field.
            if (b <= 4349)
                WriteWebsiteRecord(ar, site, b);
            else
                ar << web.webSite;
            ar << web.swfFileName << web.htmlFileName << BYTE(1) << web.folder;
            if (b >= 4354) {
                ar << web.photoSubFolder;
                if (b >= 4923) {
                    WriteFlag(ar, web.bitmapSmoothing);
                    if (b >= 5267) ar << DWORD(web.htmlBackground);
                }
            }
        }
    }
    show.webLink.Store(ar);
    show.controlBar.Store(ar);
    show.preload.Store(ar);
    const FrameAndMatte& frame = show.frameAndMatte;
    frame.matteFill.Store(ar);
    frame.frameFill.Store(ar);
    ar << DWORD(frame.frameStyle) << BYTE(frame.borderKind);
    if (b < 3595) {
        // The width is stored in inches at 72 pixels each, so 36 becomes 0.5. The margins are
        // whole hundredths: 18 pixels give 25, while 10 give 13.89, stored as 14, which is 10.08
        // pixels when turned back.
        ar << double(frame.frameWidth) / 72;
        // Hundredths of an inch, 0.72 of a pixel each.
        const RECT& m = frame.margins;
        for (const LONG v : {m.left, m.top, m.right, m.bottom}) ar << std::int32_t(std::lround(v / 0.72));
    } else {
        ar << DWORD(frame.frameWidth);
        StoreRect(ar, frame.margins);
    }
    WriteFlag(ar, frame.extendedMatte);
    ar << BYTE(frame.matteTexture);
    if (b >= 4271) {
        CMemFile indexFile;
        {
            CArchive inner(indexFile, CArchive::store);
            frame.indexSettings.Store(inner);
        }
        std::vector<BYTE> bytes = indexFile.Data();
        // The index settings lose their last 8 bytes for builds 4271 to 4302 and their last 4 for
        // 4303 to 4763; later builds keep the whole record. The cuts rely on the order in which
        // its Store writes the final fields.
        bytes.resize(bytes.size() - (b < 4303 ? 8 : b <= 4763 ? 4 : 0));
        ar.Write(bytes.data(), bytes.size());
    }
    const SoundTrackProps& sound = show.soundTrack;
    WriteFlag(ar, sound.include);
    sound.compression.Store(ar);
    ar << std::int32_t(sound.previewQuality);
    WriteFlag(ar, sound.synchronizeWithVideo);
    WriteFlag(ar, sound.loop);
    ar << sound.fadeIn << sound.fadeOut;
    StoreSoundTrack(ar, sound.clips);
    WriteNewerObjects(ar, show.masterObjects, b);
    WriteNewerSlide(ar, show.masterSlide, b);
    StoreUserVariables(ar, show.userVariables);
    ar << DWORD(slides.size());
    for (const SlideRecord* slide : slides) WriteNewerSlide(ar, *slide, b);
    // The list of embedded files closes the show from build 3656 on. It is empty here, in keeping
    // with the pictures written as not embedded.
    if (b >= 3656) EmbeddedFileList().Store(ar);
    return file.Data();
}

}  // namespace old_layout
