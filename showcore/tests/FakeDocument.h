#pragma once
// A show document as the core library sees it, for tests: an embedded-file list, the
// export flag and the show's user variables.

#include "showcore/EmbeddedFileList.h"
#include "showcore/MediaPath.h"
#include "showcore/ShowDocumentLink.h"

class FakeDocument : public ShowDocumentLink {
  public:
    EmbeddedFileList& GetEmbeddedFiles() override { return files; }
    bool IsExportable() const override { return exportable; }
    std::wstring EmbedFile(const std::wstring& path) override {
        return EmbeddedFilePath(files.Add(path), path);
    }
    const UserVariableList& GetUserVariables() const override { return variables; }
    void AddMissingTextureGroup(const std::wstring& name) override { missingGroups.push_back(name); }

    EmbeddedFileList files;
    bool exportable = false;
    UserVariableList variables;
    std::vector<std::wstring> missingGroups;
};

// Registers a document as the current one for the scope.
class CurrentDocumentScope {
  public:
    explicit CurrentDocumentScope(ShowDocumentLink* document) : previous_(FindCurrentDocument()) {
        SetCurrentDocument(document);
    }
    ~CurrentDocumentScope() { SetCurrentDocument(previous_); }

  private:
    ShowDocumentLink* previous_;
};
