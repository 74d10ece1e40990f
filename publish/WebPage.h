#pragma once
// The files of a published web page besides the movie: the HTML page that embeds the
// movie, the active-content script it loads, and the files the movie links to.

#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "publish/LinkedFiles.h"

class CTrevoltDoc;

// The page, written as a whole or not at all (CR LF line ends). It loads the web player
// (WebPlayer.h) from the folder beside it before the movie's markup; opened from the disk (a
// file: address, from which browsers let no player load a movie) it says in place of the
// movie that it needs a web server. The title and the movie
// name are escaped for the HTML text, the attributes and the script strings they land in.
// The movie reference is a path relative to the page ('\' or '/'); its extension is cut.
// Throws verbose_exception "Couldn't open output file" when the file cannot be written.
void WriteWebPageHtml(const std::wstring& movieReference, const std::wstring& title,
                      const std::wstring& htmlPath, int width, int height, COLORREF background);

// The page's text, as WriteWebPageHtml writes it (with "\n" line ends).
std::string MakeWebPageHtml(const std::wstring& movieReference, const std::wstring& title, int width,
                            int height, COLORREF background);

// The program's active-content script (resource TEXT 438), written as a whole or not at
// all. Throws verbose_exception "The program file is corrupt." when the program lacks it,
// and "Couldn't open output file" when it cannot be written.
void WriteRunActiveContentScript(const std::wstring& path);

// Text escaped for HTML text and attribute values in double quotes.
std::string EscapeHtml(const std::string& utf8);
// Text escaped for a JavaScript string in single quotes inside a script element.
std::string EscapeScriptString(const std::string& utf8);

// The files the published movie links to, in show order without repeats: the movies that
// "Play a SWF file" actions of the slides' objects and of the master objects shown on them
// open, and the pictures of slides offered for download. The movie names each in the folder
// of its kind (the show's movie or picture sub-folder).
std::vector<LinkedFile> CollectWebLinkedFiles(const CTrevoltDoc& document);
