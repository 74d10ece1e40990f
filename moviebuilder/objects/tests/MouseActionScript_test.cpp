/*
 * Checks the scripts written for mouse actions by turning each action list into text with
 * ScriptText and comparing it with the expected wording. Small builders make the actions, and a
 * table runs the kinds through one shared show with three slides. Separate tests cover mail links,
 * whose texts are either escaped into the URL at once or left to a variable, and the clean-up of
 * path separators.
 */
#include "moviebuilder/objects/MouseActionScript.h"

#include <gtest/gtest.h>

#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/objects/tests/ScriptText.h"

namespace {

MouseAction Action(std::int32_t kind) {
    MouseAction a;
    a.kind = kind;
    return a;
}

// One row of the table: written is the expected return value, script the expected text, and mode
// is copied into the show before the call.
struct Case {
    const char* what;
    MouseAction action;
    int mode;
    bool written;
    std::string script;
};

MouseAction Link(const std::wstring& url, bool pause) {
    MouseAction a = Action(MouseAction::kHyperlink);
    a.link.url = url;
    a.link.target = L"_blank";
    a.pause = pause;
    return a;
}

// In the cases below, option 0 leaves the play state alone, 1 plays and 2 pauses.
MouseAction WithSlide(std::int32_t kind, std::int32_t slide, std::int32_t option) {
    MouseAction a = Action(kind);
    a.slide = slide;
    a.option = option;
    return a;
}

MouseAction WithOption(std::int32_t kind, std::int32_t option) {
    MouseAction a = Action(kind);
    a.option = option;
    return a;
}

MouseAction Swf(const std::wstring& path) {
    MouseAction a = Action(MouseAction::kPlaySwf);
    a.filePath = path;
    return a;
}

// The recipient is fixed; a part passed as an empty text is expected to be missing from the URL.
MouseAction Mail(const std::wstring& cc, const std::wstring& subject, const std::wstring& body) {
    MouseAction a = Action(MouseAction::kSendMail);
    a.mail.to = L"ann@example.org";
    a.mail.cc = cc;
    a.mail.subject = subject;
    a.mail.body = body;
    return a;
}

// The label pushed, then a goto that keeps the play state.
std::string KeepState(const std::string& label) {
    // The label is pushed first and stays on the stack while the test uses up the flag, so
    // whichever goto runs finds it there.
    return "push '" + label + "' '/:__bPlaying'; getVar; ifNot; gotoAndStop; else; gotoAndPlay; endIf";
}
// The call takes the name, then the argument count, here 0; a call with an argument reads push -1
// 1 '__step'. The final pop drops the function's result.
const std::string kCallPause = "setTarget '/'; push 0 '__pause'; call; setTarget ''; pop";

TEST(MouseActionScript, EveryKindWritesItsScript) {
    const std::vector<Case> cases{
        {"no action", Action(MouseAction::kNoAction), 0, false, ""},
        {"unknown kind", Action(17), 0, false, ""},
        {"link", Link(L"http://example.org/", false), 0, true, "getURL 'http://example.org/' '_blank'"},
        {"link that pauses", Link(L"http://example.org/", true), 0, true,
         "getURL 'http://example.org/' '_blank'; " + kCallPause},
        {"link with a variable", Link(L"http://x/^(who)/y", false), 0, true,
         "setTarget '/'; push '' 'http://x/'; stringAdd; push '_g_1'; getVar; stringAdd; push '/y'; "
         "stringAdd; "
         "push '_blank'; getURL2 0"},
        {"movie file", Swf(L"C:\\shows\\intro.swf"), 0, true, "getURL 'C:\\shows\\intro.swf' '_level0'"},
        {"movie file on a web page", Swf(L"C:\\shows\\intro.swf"), 3, true,
         "getURL 'media/swf/intro.swf' '_level0'"},
        {"jump to a slide by id", WithSlide(MouseAction::kJumpToSlide, 77, 0), 0, true,
         KeepState("__slide2")},
        {"jump to a deleted slide", WithSlide(MouseAction::kJumpToSlide, 5, 0), 0, false, ""},
        {"jump to an index and play", WithSlide(MouseAction::kJumpToSlideIndex, 2, 1), 0, true,
         "push '__slide3'; gotoAndPlay; setTarget '/'; push 0 '__play'; call; setTarget ''; pop"},
        {"jump past the last slide", WithSlide(MouseAction::kJumpToSlideIndex, 3, 0), 0, false, ""},
        {"jump before the first slide", WithSlide(MouseAction::kJumpToSlideIndex, -1, 0), 0, false, ""},
        {"pause", Action(MouseAction::kPause), 0, true, kCallPause},
        {"play", Action(MouseAction::kPlay), 0, true,
         "setTarget '/'; push 0 '__play'; call; setTarget ''; pop"},
        {"toggle", Action(MouseAction::kTogglePlayPause), 0, true,
         "push 0 '/:__bPlaying'; getVar; ifNot; push '__play'; else; push '__pause'; endIf; call; pop"},
        {"previous slide", WithOption(MouseAction::kPreviousSlide, 0), 0, true,
         "setTarget '/'; push -1 1 '__step'; call; pop; setTarget ''"},
        {"next slide and pause", WithOption(MouseAction::kNextSlide, 2), 0, true,
         "push '/:__bPlaying' false; setVar; setTarget '/'; push 1 1 '__step'; call; pop; setTarget ''"},
        {"next slide and play", WithOption(MouseAction::kNextSlide, 1), 0, true,
         "push '/:__bPlaying' true; setVar; setTarget '/'; push 1 1 '__step'; call; pop; setTarget ''"},
        {"rewind", Action(MouseAction::kRewind), 0, true, "setTarget '/'; " + KeepState("__start")},
        {"mute toggles", Action(MouseAction::kMute), 0, true,
         "setTarget '/'; push '__bMuted'; getVar; ifNot; push 0 '__mute'; call; pop; else; push 0 "
         "'__unmute'; "
         "call; pop; endIf"},
        {"last viewed", WithOption(MouseAction::kJumpToLastViewed, 2), 0, true,
         "setTarget '/'; push '__slide' '__iPrev'; getVar; stringAdd; gotoAndStop; " + kCallPause +
             "; setTarget ''"},
        {"jump to the end", WithOption(MouseAction::kJumpToEnd, 0), 0, true,
         "setTarget '/'; " + KeepState("__slide3")},
        {"index", Action(MouseAction::kToggleIndex), 0, true,
         "setTarget '/__index/fader'; push 0 'OnButton'; call; setTarget ''; pop"},
        {"download", Action(MouseAction::kDownloadPicture), 0, true,
         "push '/:__filename'; getVar; push ''; getURL2 0"},
    };
    FlashSlideShow movie(12, 6400, 4800);
    // Lets ^(who) in a link resolve to the movie variable _g_1.
    movie.TextVariables().emplace_back(L"who", "_g_1");
    MouseActionShow show;
    show.movie = &movie;
    show.slideCount = 3;
    // Id 77 is the slide at index 1, hence the label __slide2; any other id, such as 5, counts as
    // deleted.
    show.findSlideById = [](std::int32_t id) { return id == 77 ? 1 : -1; };
    // The doubled leading backslashes and the inner one must come out as media/swf in the web page
    // case, which keeps just the file name of the movie's path.
    show.swfFolder = L"\\\\media\\swf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show.mode = c.mode;
        swf::FActionList list;
        // Both results matter: an action that is refused must return false and also leave the list
        // empty.
        EXPECT_EQ(AddMouseActionScript(list, c.action, show), c.written);
        EXPECT_EQ(ScriptText(list), c.script);
    }
}

TEST(MouseActionScript, MailLinksEscapeSubjectAndBody) {
    struct MailCase {
        MouseAction action;
        std::string url;
    };
    // The first part follows a question mark and later ones an ampersand. The address in cc keeps
    // its @, while the same sign in a body becomes %40; the accented letter stays as its two UTF-8
    // bytes.
    const std::vector<MailCase> cases{
        {Mail(L"", L"", L""), "mailto:ann@example.org"},
        {Mail(L"bob@example.org", L"", L"see you"),
         "mailto:ann@example.org?cc=bob@example.org&body=see%20you"},
        {Mail(L"", L"Why not?", L""), "mailto:ann@example.org?subject=Why%20not%3F"},
        // A body cannot end its own part and add a hidden recipient.
        {Mail(L"", L"", L"x&bcc=eve@example.org"), "mailto:ann@example.org?body=x%26bcc%3Deve%40example.org"},
        {Mail(L"", L"caf\u00e9", L"it's"), "mailto:ann@example.org?subject=caf\xc3\xa9&body=it%27s"},
    };
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.url);
        swf::FActionList list;
        // A default show is enough here, since without variables the whole URL is known when the
        // script is written.
        ASSERT_TRUE(AddMouseActionScript(list, c.action, MouseActionShow{}));
        EXPECT_EQ(ScriptText(list), "getURL '" + c.url + "' '_level0'");
    }
}

TEST(MouseActionScript, MailWithVariablesReadsThePerSlideVariable) {
    std::vector<MailLink> registered;
    MouseActionShow show;
    // Stands in for the builder's registration and returns a fixed name, which the script must
    // then read.
    show.registerMailVariable = [&](const MailLink& mail) {
        registered.push_back(mail);
        return std::string("_g_9");
    };
    swf::FActionList list;
    ASSERT_TRUE(AddMouseActionScript(list, Mail(L"", L"About ^(title)", L""), show));
    // No mailto text appears in the script; the URL is looked up in the variable on each click.
    EXPECT_EQ(ScriptText(list), "setTarget '/'; push '_g_9'; getVar; push '_level0'; getURL2 0");
    ASSERT_EQ(registered.size(), 1u);
    // The link must arrive with ^(title) still in it, because its value differs from slide to
    // slide.
    EXPECT_EQ(registered[0].subject, L"About ^(title)");
}

TEST(MouseActionScript, NormalizeSeparators) {
    // Leading separators are dropped and inner backslashes turned into slashes; a path of nothing
    // but separators ends up empty.
    EXPECT_EQ(NormalizeSeparators(L"\\a\\b"), L"a/b");
    EXPECT_EQ(NormalizeSeparators(L"//"), L"");
    EXPECT_EQ(NormalizeSeparators(L""), L"");
}

}  // namespace
