/*
 * Stores and loads click actions, builds mail links and escapes text for URLs. The kind is written
 * first and decides which values follow, so the cases of Store and Load must match value by value:
 * no lengths are written, and one value too many would shift everything read after it. Store
 * writes only the newest layout, while Load also understands older builds.
 */
#include "content/MouseAction.h"

#include "support/Format.h"
#include "support/StringArchive.h"

namespace {
// Builds up to this one stored pause flag, kind, URL, target and slide for every kind.
constexpr UINT kLastOldLayoutBuild = 3328;
constexpr UINT kFirstOldPauseBuild = 2599;
constexpr UINT kFirstStepOptionBuild = 3667;
constexpr UINT kFirstLastViewedOptionBuild = 3343;

bool ReadByteFlag(CArchive& ar) {
    BYTE flag = 0;
    ar >> flag;
    return flag != 0;
}

// Read unsigned and then converted, so a stored 0xFFFFFFFF comes back as -1.
std::int32_t ReadInt(CArchive& ar) {
    DWORD value = 0;
    ar >> value;
    return std::int32_t(value);
}
}  // namespace

// The position in this list is not the kind: the fourth entry, Send Mail, has kind 12. Use the
// kind member to translate a choice.
const std::array<MouseActionKindName, 17> kMouseActionKindNames = {{
    {L"No Action", MouseAction::kNoAction},
    {L"Hyperlink", MouseAction::kHyperlink},
    {L"Play a SWF file", MouseAction::kPlaySwf},
    {L"Send Mail", MouseAction::kSendMail},
    {L"Jump to a Slide", MouseAction::kJumpToSlide},
    {L"Jump to a Slide Index", MouseAction::kJumpToSlideIndex},
    {L"Jump to Last Viewed", MouseAction::kJumpToLastViewed},
    {L"Pause", MouseAction::kPause},
    {L"Play", MouseAction::kPlay},
    {L"Toggle Play/Pause", MouseAction::kTogglePlayPause},
    {L"Previous Slide", MouseAction::kPreviousSlide},
    {L"NextSlide", MouseAction::kNextSlide},
    {L"Rewind", MouseAction::kRewind},
    {L"Jump to End", MouseAction::kJumpToEnd},
    {L"Mute", MouseAction::kMute},
    {L"Toggle Index", MouseAction::kToggleIndex},
    {L"Download Picture", MouseAction::kDownloadPicture},
}};

void Hyperlink::Store(CArchive& ar) const {
    ar << url << target;
}

void Hyperlink::Load(CArchive& ar, ShowArchiveContext&) {
    ar >> url >> target;
}

void MailLink::Store(CArchive& ar) const {
    ar << to << cc << bcc << subject << body;
}

void MailLink::Load(CArchive& ar, ShowArchiveContext&) {
    ar >> to >> cc >> bcc >> subject >> body;
}

std::wstring MailLink::GetMailtoURL() const {
    std::wstring url = L"mailto:" + to;
    const std::pair<const wchar_t*, const std::wstring*> parts[] = {
        {L"cc=", &cc}, {L"bcc=", &bcc}, {L"subject=", &subject}, {L"body=", &body}};
    // The first part that is not empty gets "?" and later ones "&", whichever parts those are: to
    // "x", subject "Hi" and body "Yes" give "mailto:x?subject=Hi&body=Yes".
    bool first = true;
    for (const auto& [key, text] : parts) {
        if (text->empty()) continue;
        url += first ? L'?' : L'&';
        url += key;
        url += *text;
        first = false;
    }
    return url;
}

void MouseAction::Store(CArchive& ar) const {
    ar << DWORD(kind);
    switch (kind) {
        case kHyperlink:
            link.Store(ar);
            WriteArchiveBool(ar, pause);
            break;
        case kPlaySwf:
            ar << filePath;
            break;
        case kJumpToSlide:
        case kJumpToSlideIndex:
            ar << DWORD(slide) << DWORD(option);
            break;
        case kPreviousSlide:
        case kNextSlide:
        case kJumpToLastViewed:
            ar << DWORD(option);
            break;
        case kSendMail:
            mail.Store(ar);
            break;
        default:
            break;
    }
}

// Starts from a default action, so nothing of the previous contents survives in members that the
// kind or the build does not supply.
void MouseAction::Load(CArchive& ar, ShowArchiveContext& context) {
    *this = MouseAction();
    const UINT build = context.build;
    if (build <= kLastOldLayoutBuild) {
        // Builds before 2599 have no pause byte; reading one would take the first byte of the
        // kind.
        if (build >= kFirstOldPauseBuild) pause = ReadByteFlag(ar);
        kind = ReadInt(ar);
        link.Load(ar, context);
        slide = ReadInt(ar);
        // The old layout had no field for the movie path and kept it in the URL. It is moved to
        // filePath, and the URL is cleared because a moved-from string has no guaranteed value.
        if (kind == kPlaySwf) {
            filePath = std::move(link.url);
            link.url.clear();
        } else if (kind == kJumpToSlide) {
            option = kPlayAfter;
        }
        return;
    }
    kind = ReadInt(ar);
    switch (kind) {
        case kHyperlink:
            link.Load(ar, context);
            pause = ReadByteFlag(ar);
            break;
        case kPlaySwf:
            ar >> filePath;
            break;
        case kJumpToSlide:
        case kJumpToSlideIndex:
            slide = ReadInt(ar);
            option = ReadInt(ar);
            break;
        case kPreviousSlide:
        case kNextSlide:
            // The option came to these kinds later than to kJumpToLastViewed: in build 3400 the
            // latter has one, but a step to the previous or next slide has none and stays
            // kContinue.
            if (build >= kFirstStepOptionBuild) option = ReadInt(ar);
            break;
        case kJumpToLastViewed:
            if (build >= kFirstLastViewedOptionBuild) option = ReadInt(ar);
            break;
        case kSendMail:
            mail.Load(ar, context);
            break;
        default:
            break;
    }
}

std::wstring EscapeURLText(const std::wstring& text) {
    // The characters a URL reserves or cannot hold, plus "&" and "'": "&" would end a mail
    // part and start another (an added "bcc="), and a quote would end the script string
    // the URL is written into.
    static const std::wstring reserved = L"\t \"<>[\\]^`{|}~#%$+,/:;=?@&'";
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text) {
        // What is escaped here is at most 0x7F, so two digits suffice, and the zero padding turns
        // a line feed into "%0A". "%" is escaped as well, so escape a text only once: "a b"
        // becomes "a%20b", and a second pass would give "a%2520b".
        if (c < 0x20 || c == 0x7F || reserved.find(c) != std::wstring::npos)
            escaped += FormatString(L"%%%02X", unsigned(c));
        else
            escaped += c;
    }
    return escaped;
}
