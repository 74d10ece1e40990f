#pragma once
// A stand-in for the installed web player in the tests that publish web pages: a folder
// "ruffle" with two small files beside a program path that publishing takes for the
// program's own (the path before is back when the object goes). The real player is tens of
// megabytes; the tests of the published page playing use it (tests/conformance).

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/AppPaths.h"
#include "support/PathName.h"

namespace publish_test {

class StandInWebPlayer {
  public:
    explicit StandInWebPlayer(const std::filesystem::path& folder) : saved_(ProgramFilePath) {
        std::filesystem::create_directories(folder / "ruffle");
        for (const std::string& name : Names())
            std::ofstream(folder / name) << "// " << name << ", a stand-in\n";
        ProgramFilePath = FromNativePath((folder / "program").string());
    }
    ~StandInWebPlayer() { ProgramFilePath = saved_; }
    StandInWebPlayer(const StandInWebPlayer&) = delete;
    StandInWebPlayer& operator=(const StandInWebPlayer&) = delete;

    // The files as the page's folder holds them once published.
    static std::vector<std::string> Names() { return {"ruffle/core.ruffle.js", "ruffle/ruffle.js"}; }

  private:
    std::wstring saved_;
};

}  // namespace publish_test
