#pragma once
// What a click on the movie, a slide or an object does, or what happens when a slide or
// the show ends: the kind of action and the settings the kinds use (a web link, a mail
// link, a target slide, the play state after a jump, a movie file).

#include <array>
#include <cstdint>
#include <string>

#include "showcore/ShowArchive.h"

struct Hyperlink {
    std::wstring url;
    // Name of the browser window the link opens in.
    std::wstring target = L"_self";

    friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

struct MailLink {
    std::wstring to;
    std::wstring cc;
    std::wstring bcc;
    std::wstring subject;
    std::wstring body;

    friend bool operator==(const MailLink&, const MailLink&) = default;
    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);

    // "mailto:" and the to text, then "?"/"&"-separated "cc=", "bcc=", "subject=" and
    // "body=" parts for the texts that are not empty. The texts go in as they are: callers
    // escape subject and body first (EscapeURLText).
    std::wstring GetMailtoURL() const;
};

struct MouseAction {
    enum Kind : std::int32_t {
        kNoAction = 0,
        kHyperlink = 1,
        kPlaySwf = 2,
        kJumpToSlide = 3,
        kPause = 4,
        kPlay = 5,
        kTogglePlayPause = 6,
        kPreviousSlide = 7,
        kNextSlide = 8,
        kRewind = 9,
        kMute = 10,
        kJumpToLastViewed = 11,
        kSendMail = 12,
        kJumpToSlideIndex = 13,
        kJumpToEnd = 14,
        kToggleIndex = 15,
        kDownloadPicture = 16,
    };
    // Play state after a jump or step.
    enum Option : std::int32_t { kContinue = 0, kPlayAfter = 1, kPauseAfter = 2 };

    std::int32_t kind = kNoAction;
    Hyperlink link;      // kind 1
    bool pause = false;  // kind 1 also pauses the show
    MailLink mail;       // kind 12
    // Kind 3: the target slide's id; kind 13: the target's position counted from 0.
    std::int32_t slide = 0;
    // Kinds 3, 7, 8, 11, 13, 14: Option.
    std::int32_t option = kContinue;
    std::wstring filePath;  // kind 2: the movie that replaces the show

    friend bool operator==(const MouseAction&, const MouseAction&) = default;

    // u32 kind, then what the kind uses: 1 URL, target, pause byte; 2 file path; 3 and 13
    // u32 slide, u32 option; 7, 8 and 11 u32 option; 12 the five mail texts.
    void Store(CArchive& ar) const;
    // Reads the layout of the context's build; what a layout lacks keeps its default.
    void Load(CArchive& ar, ShowArchiveContext& context);
};

// The choice list of the action kinds: shown name and kind, in the list's order.
struct MouseActionKindName {
    const wchar_t* name;
    std::int32_t kind;
};
extern const std::array<MouseActionKindName, 17> kMouseActionKindNames;

// The text with every character that a mail or web URL cannot carry as it is written as
// "%" and two upper-case hexadecimal digits: control characters, space, the quotes, the
// URL delimiters and separators (including "&", so a text cannot end its part or add
// another one). Characters above U+007F are kept.
std::wstring EscapeURLText(const std::wstring& text);
