#pragma once
// The movie files a show's "Play a SWF file" actions name. A self-playing show stores them
// beside its movie under their file names, so while its movie is built every such action
// names only its stored name; afterwards the actions get back the paths the user chose.
// Stored names are unique: a movie whose file name another stored file already has (the
// show's own movie, or another linked movie from another folder) is stored under a new one.
//
// The record points into the document and must not outlive the operation; it restores the
// paths when it is destroyed, so an exception during the build leaves the show as it was.

#include <string>
#include <vector>

class CTrevoltDoc;

class LinkedSwfPaths {
  public:
    LinkedSwfPaths() = default;
    ~LinkedSwfPaths();
    LinkedSwfPaths(const LinkedSwfPaths&) = delete;
    LinkedSwfPaths& operator=(const LinkedSwfPaths&) = delete;

    // The show's two actions (at a click, at the end), then each slide's two actions and its
    // objects' actions in list order, then the master objects' actions.
    void Collect(CTrevoltDoc& document);
    // Each path becomes folder + its stored name; an empty folder leaves the bare name. A
    // folder without a trailing backslash gets one. The stored name is the file name, unless
    // a reserved name or an earlier movie's stored name has it (letter case aside): then the
    // file's title gets "_2", "_3"... before its extension. Paths naming one file (the same
    // text in either separator form) share one stored name.
    void Redirect(const std::wstring& folder, const std::vector<std::wstring>& reservedNames = {});
    // In collection order, the paths whose current text is not yet taken (exact comparison),
    // one per stored file. Empty paths are skipped.
    std::vector<std::wstring*> GetUnique() const;
    // Every path gets its saved text back.
    void Restore();

  private:
    std::vector<std::wstring*> paths_;
    std::vector<std::wstring> saved_;
};
