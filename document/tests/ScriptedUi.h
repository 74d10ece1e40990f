#pragma once
// A user interface answering the document's questions from a script and noting what it
// was asked, for the tests of the file and editing commands.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentUi.h"

class ScriptedUi : public DocumentUi {
  public:
    // Answers in order; when they run out: No, Cancel, nothing chosen.
    std::deque<bool> yesNo;
    std::deque<Answer> yesNoCancel;
    std::deque<Answer> replace;
    std::deque<std::wstring> folders;
    std::deque<std::vector<std::wstring>> pictures;
    std::deque<std::wstring> savePaths;
    std::deque<TemplateSave> templateSaves;
    // When set, answers the replace prompt instead of the queue.
    std::function<Answer(const std::wstring& missing, const std::wstring& candidate)> replaceBy;
    // Plays the show properties sheet: edits the working copy, answers OK (true) or Cancel.
    std::function<bool(CTrevoltDoc&, ShowProperties&, int page)> showSheet;
    int cancelAfterSteps = -1;  // StepProgress answers false from this step on
    bool escapeBetweenFolders = false;

    std::vector<std::wstring> questions, messages, statusTexts, opened, replacePrompts;
    std::vector<std::wstring> pictureTitles, saveSuggestions;
    std::vector<int> commands;
    std::vector<int> sheetPages;
    std::vector<std::pair<std::wstring, std::wstring>> failures;
    int steps = 0;
    // Progress as the status bar saw it: the step count of each begin, steps, ends.
    std::vector<int> progressBegins;
    int progressSteps = 0, progressEnds = 0;

    bool AskYesNo(const std::wstring& text) override {
        questions.push_back(text);
        return Take(yesNo, false);
    }
    Answer AskYesNoCancel(const std::wstring& text) override {
        questions.push_back(text);
        return Take(yesNoCancel, Answer::kCancel);
    }
    Answer AskReplaceFile(const std::wstring& missing, const std::wstring& candidate) override {
        replacePrompts.push_back(missing + L" -> " + candidate);
        if (replaceBy) return replaceBy(missing, candidate);
        return Take(replace, Answer::kNo);
    }
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    std::wstring ChooseFolder(const std::wstring&) override { return Take(folders, std::wstring()); }
    std::vector<std::wstring> ChoosePictures(const std::wstring& title, bool) override {
        pictureTitles.push_back(title);
        return Take(pictures, std::vector<std::wstring>());
    }
    std::wstring ChooseSavePath(const std::wstring&, const std::wstring& suggested, const std::wstring&,
                                const std::wstring&) override {
        saveSuggestions.push_back(suggested);
        return Take(savePaths, std::wstring());
    }
    bool RunShowProperties(CTrevoltDoc& document, ShowProperties& working, int page) override {
        sheetPages.push_back(page);
        return showSheet && showSheet(document, working, page);
    }
    bool ChooseTemplateSave(TemplateSave& dialog) override {
        if (templateSaves.empty()) return false;
        const std::wstring name = dialog.name;
        dialog = templateSaves.front();
        dialog.name = name;
        templateSaves.pop_front();
        return true;
    }
    void SetStatusText(const std::wstring& text) override { statusTexts.push_back(text); }
    void BeginProgress(int count) override { progressBegins.push_back(count); }
    bool StepProgress() override {
        ++progressSteps;
        return cancelAfterSteps < 0 || steps++ < cancelAfterSteps;
    }
    void EndProgress() override { ++progressEnds; }
    bool CancelRequested() override { return escapeBetweenFolders; }
    void ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>& list) override {
        failures.insert(failures.end(), list.begin(), list.end());
    }
    void OpenWithDesktop(const std::wstring& path) override { opened.push_back(path); }
    void RunCommand(int id) override { commands.push_back(id); }

  private:
    template <class T>
    static T Take(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) return otherwise;
        T answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};
