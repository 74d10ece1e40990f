/*
 * Builds the web page that embeds a published movie, writes it and its helper script to disk, and
 * lists the files a show's actions link to. MakeWebPageHtml composes the page as UTF-8 text from
 * values escaped for the place they stand in, and WriteWebPageHtml stores it with CRLF line ends.
 * Both writers go through WriteWholeFile, which turns a failure into one message for the user.
 * CollectWebLinkedFiles is independent of the page and only reads the document.
 */
#include "publish/WebPage.h"

#include <algorithm>
#include <cstdio>

#include "document/TrevoltDoc.h"
#include "platform/archive/CArchive.h"
#include "platform/resources/ProgramResources.h"
#include "publish/WebPlayer.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

constexpr UINT kActiveContentScriptId = 438;

const char kPlayerCab[] =
    "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=6,0,29,0";
const char kPlayerPage[] = "http://www.macromedia.com/go/getflashplayer";

// Browsers keep a page opened from the disk (a file: address) from loading the movie: the
// page says so in place of the player's own error.
const char kNeedsWebServer[] =
    "This slide show plays only when a web server sends this page: a browser does not let the "
    "page load its show from a folder on the disk. Publish it to a web site, or serve its folder "
    "(for example: python3 -m http.server --bind 127.0.0.1 8000, run in that folder) and open "
    "the page at http://127.0.0.1:8000/.";

// Writes the bytes under the path through a temporary file renamed into place.
void WriteWholeFile(const std::wstring& path, const std::string& bytes, const char* function) {
    // Opening, writing and committing share one handler, so a full disk is reported under the same
    // first line as a path that cannot be opened; the path and the cause follow on their own
    // lines.
    try {
        CFileStream file(NativePath(path), CFileStream::modeWrite);
        file.Write(bytes.data(), bytes.size());
        file.Commit();
    } catch (const std::exception& e) {
        throw verbose_exception(
            L"Couldn't open output file\n" + DisplayPath(path) + L"\n" + Utf8ToWide(e.what()), function,
            __FILE__, __LINE__);
    }
}

// The mask keeps the value to two digits, which with the terminating NUL fill the buffer exactly.
std::string Hex2(unsigned value, bool upper) {
    char text[3];
    std::snprintf(text, sizeof text, upper ? "%02X" : "%02x", value & 0xFF);
    return text;
}

}  // namespace

// Works byte by byte on UTF-8, since the bytes of a multi-byte character are all 0x80 or above and
// cannot be mistaken for markup. One pass over the input keeps the '&' of an added entity from
// being escaped again. Both quotes are covered, so the result fits in text and in quoted
// attributes: a "Q&A" title becomes "Q&amp;A".
std::string EscapeHtml(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// For text between quotes in a script inside the page. It's becomes It\x27s; a script reads
// exactly two hex digits after \x, so a digit or letter that follows is not drawn into the escape.
// Bytes of 0x80 and above pass through as UTF-8.
std::string EscapeScriptString(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        // Where char is signed, a UTF-8 byte is negative and would count as below 0x20; the
        // unsigned value keeps it out of the escapes.
        const unsigned char u = static_cast<unsigned char>(c);
        // Quotes and backslashes end or bend the string; '<', '>' and '&' could close the
        // script element or start markup.
        if (c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || u < 0x20) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Returns the page with bare "\n" line ends. The scripts are named without a folder, so they must
// be stored beside the page, and the movie reference is relative to the page unless the caller
// makes it otherwise.
std::string MakeWebPageHtml(const std::wstring& movieReference, const std::wstring& title, int width,
                            int height, COLORREF background) {
    // The extension is cut off because AC_FL_RunContent adds ".swf" itself; the noscript markup
    // below adds it by hand. "movies\talk.swf" becomes "movies/talk". The last dot counts wherever
    // it stands, so the reference must come with its extension.
    const std::size_t dot = movieReference.rfind(L'.');
    const std::string movie = WideToUtf8(
        ToForwardSlashes(dot == std::wstring::npos ? movieReference : movieReference.substr(0, dot)));
    // The same name is needed twice: inside script strings and inside HTML attributes, which have
    // different escapes. Using one for the other would alter a name holding a quote or '&'.
    const std::string movieScript = EscapeScriptString(movie);
    const std::string movieHtml = EscapeHtml(movie);
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    // A COLORREF holds red in its low byte, so the parts are taken out one by one to get the red,
    // green, blue order of HTML. Red is in lower case and the others in upper case: RGB(171, 205,
    // 239) gives #abCDEF.
    const std::string bgcolor = " bgcolor=\"#" + Hex2(GetRValue(background), false) +
                                Hex2(GetGValue(background), true) + Hex2(GetBValue(background), true) + "\"";
    const std::string rule69 = "<!" + std::string(69, '-') + ">";
    const std::string rule46 = "<!" + std::string(46, '-') + ">";
    // The order matters: both script files are loaded in the head, before the body's script calls
    // AC_FL_RunContent. That script writes either the notice, for a page opened from the disk, or
    // the player; the noscript part serves browsers with scripting off and repeats the same size
    // and settings, so a change to one belongs in the other.
    const std::string lines[] = {
        "<html>",
        "<head>",
        "<title>" + EscapeHtml(WideToUtf8(title)) + " Slide Show</title>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">",
        rule69,
        "<!--Add the script code below to the <head> section on your Web page--->",
        // The stand-in for the plug-in no browser has any more (WebPlayer.h).
        "<script src=\"" + std::string(kWebPlayerScript) + "\" type=\"text/javascript\"></script>",
        "<script src=\"AC_RunActiveContent.js\" type=\"text/javascript\"></script>",
        "<!--end of script to copy to <head> section---------------------------->",
        rule69,
        "</head>",
        "<body" + bgcolor + ">",
        "<div align=\"center\">",
        rule46,
        "<!--SWF file embed code begins after this line-->",
        "<script type=\"text/javascript\">if (location.protocol == 'file:') document.write('<p>" +
            EscapeScriptString(kNeedsWebServer) + "</p>'); else AC_FL_RunContent('codebase','" +
            std::string(kPlayerCab) + "','wmode','transparent','width','" + w + "','height','" + h +
            "','src','" + movieScript + "','movie','" + movieScript +
            "','quality','best','loop','false','pluginspage','" + kPlayerPage + "');",
        "</script>",
        "<noscript><object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" codebase=\"" +
            std::string(kPlayerCab) + "\" width=\"" + w + "\" height=\"" + h + "\">",
        "  <param name=\"movie\" value=\"" + movieHtml + ".swf\">",
        "  <param name=\"quality\" value=\"best\">",
        "  <param name=\"wmode\" value=\"transparent\">",
        "  <embed src=\"" + movieHtml + ".swf\" quality=\"best\" wmode=\"transparent\" width=\"" + w +
            "\" height=\"" + h + "\" loop=\"false\"",
        "pluginspage=\"" + std::string(kPlayerPage) + "\"",
        "type=\"application/x-shockwave-flash\"></embed></object></noscript>",
        "<!--Embed code and script end before this line-->",
        rule46,
        "</div>",
        "</body>",
        "</html>",
    };
    std::string page;
    for (const std::string& line : lines) page += line + "\n";
    return page;
}

void WriteWebPageHtml(const std::wstring& movieReference, const std::wstring& title,
                      const std::wstring& htmlPath, int width, int height, COLORREF background) {
    std::string page = MakeWebPageHtml(movieReference, title, width, height, background);
    std::string crlf;
    // The 64 spare bytes cover one added '\r' for each of the page's own lines; a longer page
    // would still work, with the string growing.
    crlf.reserve(page.size() + 64);
    for (char c : page) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    WriteWholeFile(htmlPath, crlf, "WriteWebPageHtml");
}

// Copies the stored script byte for byte, with no change of line ends. A missing resource throws
// before the output is opened, so an existing file at the path stays as it was.
void WriteRunActiveContentScript(const std::wstring& path) {
    const auto script = resources::FindResourceBytes(L"TEXT", kActiveContentScriptId);
    if (!script)
        throw verbose_exception(L"The program file is corrupt.", VEX_WHERE("WriteRunActiveContentScript"));
    WriteWholeFile(path, std::string(script->begin(), script->end()), "WriteRunActiveContentScript");
}

// Goes through the slides in order and returns the linked files in the order they are first met. A
// show without slides gives an empty list, even when its master objects have actions.
std::vector<LinkedFile> CollectWebLinkedFiles(const CTrevoltDoc& document) {
    std::vector<LinkedFile> files;
    auto add = [&files](const std::wstring& path, LinkedKind kind) {
        const LinkedFile file{path, kind};
        // Empty paths and entries already listed are dropped. A master object's movie is visited
        // again for each slide, yet it is listed once.
        if (!path.empty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    };
    const ShowProperties& show = document.GetShowProperties();
    for (const auto& slidePointer : document.GetSlides()) {
        const SlideRecord& slide = *slidePointer;
        // The download action means the picture of the slide it is used on, so it is noted as a
        // flag and added once at the end of the slide, however many objects ask for it.
        bool needsPicture = slide.webLink.clickAction.kind == MouseAction::kDownloadPicture ||
                            slide.webLink.endAction.kind == MouseAction::kDownloadPicture;
        // A movie action carries its own path and is added at once, so a slide's movies come
        // before its picture. Other kinds of action link no file here.
        auto visit = [&](const MouseAction& action) {
            if (action.kind == MouseAction::kDownloadPicture) needsPicture = true;
            if (action.kind == MouseAction::kPlaySwf) add(action.filePath, LinkedKind::kMovie);
        };
        for (std::size_t m = 0; m < show.masterObjects.Size(); ++m) {
            const TandGObj& object = show.masterObjects[m];
            // slideIds lists the slides a master object is left out of. With slide 3 in it, a
            // download button on the master brings in the pictures of the other slides but not
            // that of slide 3.
            if (!object.slideIds.Contains(std::int32_t(slide.id))) visit(object.action);
        }
        for (std::size_t o = 0; o < slide.objects.Size(); ++o) visit(slide.objects[o].action);
        if (needsPicture) add(slide.picture.path, LinkedKind::kPicture);
    }
    return files;
}
