// Every kind of publish that fails leaves the status bar saying what was not written and
// why, after whatever the build said there (its size report reads as success), and the
// slide pane showing the show's slide count and length once anything was shown there.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

#include "document/FormatTime.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "publish/AutoPlayCd.h"
#include "publish/PublishWeb.h"
#include "publish/ScreenSaver.h"
#include "publish/SelfPlaying.h"
#include "publish/tests/StandInWebPlayer.h"
#include "publish/video/AviExport.h"
#include "publish/video/VideoCodecs.h"
#include "publish/video/VideoExport.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

namespace {

// What the main window's message pane is given, in order: the build's texts (through the
// observer) and the publish's own (through its ui, which the program's hands to the same pane).
struct Pane {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> slidePane;
    int errors = 0;
};

class PaneObserver : public BuildObserver {
  public:
    explicit PaneObserver(Pane& pane) : pane_(pane) {}
    void SetStatusText(int pane, const std::wstring& text) override {
        if (pane == 0) pane_.texts.push_back(text);
        if (pane == 2) pane_.slidePane.push_back(text);
    }
    void ShowError(const std::wstring&, const verbose_exception&) override { ++pane_.errors; }
    void ShowMessage(const std::wstring&) override { ++pane_.errors; }

  private:
    Pane& pane_;
};

class PaneUi : public PublishUi {
  public:
    explicit PaneUi(Pane& pane) : pane_(pane) {}
    bool AskYesNo(const std::wstring&) override { return true; }
    void SetStatusText(const std::wstring& text) override { pane_.texts.push_back(text); }
    void ShowError(const std::wstring&, const verbose_exception&) override { ++pane_.errors; }
    void ShowErrorText(const std::wstring&) override { ++pane_.errors; }

  private:
    Pane& pane_;
};

// A limit on the size of a file stands for a full disk while it lives.
class FullDisk {
  public:
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace

TEST(PublishFailures, EveryFailedPublishSaysSoInTheStatusBar) {
    const fs::path dir = fs::temp_directory_path() / ("publish-failures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    // The web player's script is larger than the full disk lets through.
    publish_test::StandInWebPlayer player(dir / "program");
    std::ofstream(dir / "program" / "ruffle" / "ruffle.js") << std::string(300'000, 'r');
    const auto at = [&](const char* name) { return FromNativePath((dir / "out" / name).string()); };

    // The players the executables carry are larger than 256 KB, the show's movie far smaller;
    // the Windows Media video of its two seconds is smaller too, but not than 16 KB.
    constexpr rlim_t kFullAfter = 256 * 1024;
    const struct Kind {
        const char* name;
        std::wstring notWritten;
        std::function<void(CTrevoltDoc&, BuildObserver&, PublishUi&)> publish;
        rlim_t fullAfter = kFullAfter;
    } kinds[] = {
        {"self-playing show", L"Self-playing show not written: ",
         [&](CTrevoltDoc& d, BuildObserver& o, PublishUi& ui) {
             PublishSelfPlayingShow(d, SelfPlayingOptions{}, at("show"), o, ui);
         }},
        {"screen saver", L"Screen saver not written: ",
         [&](CTrevoltDoc& d, BuildObserver& o, PublishUi& ui) {
             PublishScreenSaver(d, ScreenSaverOptions{L"Saver", false}, at("saver"), o, ui);
         }},
        {"auto-playing CD", L"Auto-play CD files not written: ",
         [&](CTrevoltDoc& d, BuildObserver& o, PublishUi& ui) {
             WriteAutoPlayCd(d, SelfPlayingOptions{}, FromNativePath((dir / "out").string()), o, ui);
         }},
        {"web page", L"Web page not published: ",
         [&](CTrevoltDoc& d, BuildObserver& o, PublishUi& ui) {
             WebPublishSettings web;
             web.htmlFileName = L"show.htm";
             web.swfFileName = L"show.swf";
             WebsiteDefinition site;
             site.publishFolder = FromNativePath((dir / "out").string());
             PublishReport report;
             PublishLocal(web, d, L"Show", site, o, ui, report);
         }},
        {"AVI video", L"Video not written: ",
         [&](CTrevoltDoc& d, BuildObserver& o, PublishUi&) {
             AviSettings avi;
             avi.codec = VideoCompressors().front();
             avi.width = 80;
             avi.height = 60;
             avi.frameRate = 12;
             ExportVideoAVI(d, avi, at("show.avi"), false, o);
         }},
        {"Windows Media video", L"Video not written: ",
         [&](CTrevoltDoc& d, BuildObserver& o, PublishUi&) {
             WMProfileManager manager(wm::WMT_VERSION_8_0);
             ExportVideoWMV(at("show.wmv"), manager.LoadSystemProfile(0), d, false, o);
         },
         16 * 1024},
    };
    const struct Cause {
        const char* name;
        bool fullDisk;
        std::wstring said;  // in the status text after the kind's words
    } causes[] = {
        {"a full disk", true, L"File too large"},
        {"a show no movie holds", false, L"Slide 1 lasts 70,000,000 ms, longer than a movie can hold"},
    };
    for (const Kind& kind : kinds) {
        for (const Cause& cause : causes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + cause.name);
            CTrevoltDoc document;
            document.OnNewDocument();
            document.InsertSlideFromPicture(L"", document.GetShowProperties().masterSlide, 0);
            document.GetShowProperties().movie.width = 80;
            document.GetShowProperties().movie.height = 60;
            if (!cause.fullDisk) document.GetSlide(0).SetDuration(70'000'000);
            Pane pane;
            PaneObserver observer(pane);
            PaneUi ui(pane);
            {
                std::optional<FullDisk> full;
                if (cause.fullDisk) full.emplace(kind.fullAfter);
                kind.publish(document, observer, ui);
            }
            EXPECT_GE(pane.errors, 1);
            ASSERT_FALSE(pane.texts.empty());
            const std::wstring& last = pane.texts.back();
            EXPECT_EQ(last.rfind(kind.notWritten, 0), 0u) << WideToUtf8(last);
            EXPECT_NE(last.find(cause.said), std::wstring::npos) << WideToUtf8(last);
            if (!pane.slidePane.empty())
                EXPECT_EQ(pane.slidePane.back(), ShowLengthText(1, document.UpdateSlideStartTimes()));
            EXPECT_EQ(fs::directory_iterator(dir / "out"), fs::directory_iterator()) << "nothing is left";
        }
    }
    fs::remove_all(dir);
}
