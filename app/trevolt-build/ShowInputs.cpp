/*
 * Fills a document from the command line's inputs before a build, and afterwards saves it and
 * describes the movie as JSON. A single show or template is read as it is, and a failure there
 * throws; with pictures, each bad file is noted and the others still become slides. Those input
 * failures are kept apart from the ones the observer gathers during the build, and the report
 * joins the two.
 */
#include "app/trevolt-build/ShowInputs.h"

#include <QJsonArray>
#include <filesystem>

#include "document/TrevoltDoc.h"
#include "moviebuilder/render/ShowThumbnails.h"
#include "moviebuilder/render/ThumbnailRebuilder.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

// Starts an empty show and adds a slide for each picture that can be read, so the show may end up
// with no slides at all; main checks for that.
void AddPictures(CTrevoltDoc& document, const std::vector<std::wstring>& paths,
                 std::vector<TerminalObserver::Failure>& failed) {
    document.OnNewDocument();
    for (const std::wstring& given : paths) {
        const std::wstring path = AbsolutePath(given);
        try {
            // Inserting at the current slide count appends, which keeps the order of the command
            // line, and a failed file leaves no gap.
            if (!document.InsertSlideFromPicture(path, document.GetShowProperties().masterSlide,
                                                 document.GetSlideCount()))
                failed.push_back({DisplayPath(given), L"Not a picture file the program reads"});
        } catch (const std::exception& e) {
            failed.push_back({DisplayPath(given), Utf8ToWide(e.what())});
        }
    }
    // A show made from pictures plays round.
    document.GetShowProperties().movie.loop = true;
    document.GetShowProperties().movie.loopToSlide = 1;
}

}  // namespace

std::wstring AbsolutePath(const std::wstring& given) {
    // absolute() puts the working folder in front of a relative path without needing the file to
    // exist, so a missing file is found only when it is opened.
    return FromNativePath(std::filesystem::absolute(NativePath(given)).string());
}

void OpenShowInputs(CTrevoltDoc& document, const std::vector<std::wstring>& inputs,
                    std::vector<TerminalObserver::Failure>& failed) {
    // front() needs at least one input, which ParseBuildOptions makes sure of.
    const std::wstring first = PathName(inputs.front()).GetExtensionLower();
    if (inputs.size() == 1 && (first == L"trv" || first == L"trt")) {
        // An old show upgraded while it is read gets new thumbnails.
        ReaderQuestions answers;
        ThumbnailRebuilder rebuilder(answers);
        // Takes the rebuilder back out of the document on return and on a throw alike. It is
        // declared after the rebuilder and so destroyed before it, which leaves the document no
        // pointer to a dead object.
        struct Answering {
            CTrevoltDoc& document;
            ~Answering() { document.SetReaderQuestions(nullptr); }
        } answering{document};
        document.SetReaderQuestions(&rebuilder);
        if (first == L"trv") return document.OpenShow(inputs.front());
        return document.OpenTemplate(inputs.front());
    }
    AddPictures(document, inputs, failed);
}

std::string MakeOutputFolder(const std::wstring& file) {
    const std::filesystem::path folder = std::filesystem::absolute(NativePath(file)).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "the folder " + folder.string() + " cannot be made: " + error.message();
    return {};
}

void SaveBuiltShow(CTrevoltDoc& document, const std::wstring& path) {
    // Comes before SaveShow, so that the thumbnails made here are in the document when it is
    // written.
    MakeMissingThumbnails(document.GetSlides());
    document.SaveShow(path);
}

QJsonArray FailedFilesJson(const std::vector<TerminalObserver::Failure>& inputFailures,
                           const TerminalObserver& observer) {
    QJsonArray failed;
    for (const auto* list : {&inputFailures, &observer.failed})
        for (const auto& f : *list)
            failed.append(QJsonObject{{"path", Q(f.path)}, {"message", Q(f.message)}});
    return failed;
}

QJsonObject MovieSummary(const CTrevoltDoc& document, std::uint32_t frames, const TerminalObserver& observer,
                         const std::vector<TerminalObserver::Failure>& inputFailures) {
    const ShowProperties& show = document.GetShowProperties();
    QJsonArray slides;
    // Slides are listed from the labels the build reported, not from the document, so a slide
    // without a label has no entry. Indexes count from 0 and the report from 1: index 1 gives
    // "__slide2".
    for (const auto& label : observer.labels)
        slides.append(QJsonObject{{"index", label.index + 1},
                                  {"label", QString("__slide%1").arg(label.index + 1)},
                                  {"frame", label.frame}});
    return QJsonObject{{"frames", qint64(frames)},  {"rate", show.movie.frameRate},
                       {"width", show.movie.width}, {"height", show.movie.height},
                       {"slides", slides},          {"failed", FailedFilesJson(inputFailures, observer)}};
}
