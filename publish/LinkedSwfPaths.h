#pragma once
// The movie files a show's "Play a SWF file" actions name. A self-playing show stores them
// beside its movie under their file names, so while its movie is built every such action
// names only the file name; afterwards the actions get back the paths the user chose.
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
    // Each path becomes folder + its file name; an empty folder leaves the bare file name.
    // A folder without a trailing backslash gets one.
    void Redirect(const std::wstring& folder);
    // In collection order, the paths whose current text is not yet taken (exact comparison);
    // of two files with one file name only the first is taken. Empty paths are skipped.
    std::vector<std::wstring*> GetUnique() const;
    // Every path gets its saved text back.
    void Restore();

  private:
    std::vector<std::wstring*> paths_;
    std::vector<std::wstring> saved_;
};
