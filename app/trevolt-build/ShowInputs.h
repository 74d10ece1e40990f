#pragma once
// What trevolt-build and trevolt-publish share around a build: the show from the command
// line's inputs, the built show saved, and the JSON summary of the movie.

#include <QJsonArray>
#include <QJsonObject>
#include <cstdint>
#include <string>
#include <vector>

#include "app/trevolt-build/TerminalObserver.h"
#include "support/MadeFolders.h"

class CTrevoltDoc;

// A path from the command line made absolute against the working folder, in the program's
// form, whatever its bytes and the locale.
std::wstring AbsolutePath(const std::wstring& given);

// The show from a show file, a template or picture files (each picture a new slide; files
// that are not pictures or cannot be read are listed). Throws what reading a show throws.
void OpenShowInputs(CTrevoltDoc& document, const std::vector<std::wstring>& inputs,
                    std::vector<TerminalObserver::Failure>& failed);

// Makes the folder the output file goes into (with its parents), as publishing into a
// folder does, noting in made the folders it made. Empty when the folder is there, else what
// failed and where.
std::string MakeOutputFolder(const std::wstring& file, MadeFolders& made);

// Saves the show with a thumbnail for every slide that can have one. Throws on failure.
void SaveBuiltShow(CTrevoltDoc& document, const std::wstring& path);

// The input failures, then the build's, as [{"path", "message"}].
QJsonArray FailedFilesJson(const std::vector<TerminalObserver::Failure>& inputFailures,
                           const TerminalObserver& observer);

// {"frames", "rate", "width", "height", "slides", "failed"} of a built movie.
QJsonObject MovieSummary(const CTrevoltDoc& document, std::uint32_t frames, const TerminalObserver& observer,
                         const std::vector<TerminalObserver::Failure>& inputFailures);
