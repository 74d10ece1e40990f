/*
 * Gives the builder's tests real files and a ready document. Scratch makes a randomly named
 * temporary folder, registers the picture readers and removes the folder at the end; its pictures
 * feed MakeShow, which resets the document and appends one slide per path. The Scratch has to
 * outlive the builds that read its pictures.
 */
#include "moviebuilder/driver/tests/BuildFixture.h"

#include <fstream>
#include <random>

#include "content/SlideTransition.h"
#include "moviebuilder/render/SlideBitmap.h"

namespace buildtest {

Scratch::Scratch() {
    RegisterSlidePictureReaders();
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("trevolt-build-test-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
}

Scratch::~Scratch() {
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, which would be fatal
    // in a destructor.
    std::filesystem::remove_all(dir_, ignored);
}

std::wstring Scratch::Picture(const std::string& name, int width, int height, DWORD rgb) const {
    WinBitmap picture(width, height, 24);
    picture.Fill(rgb);
    JpegBitmap jpeg(95);
    jpeg.Encode(picture);
    const auto path = Path(name);
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
    return path.wstring();
}

void MakeShow(CTrevoltDoc& document, const std::vector<std::wstring>& pictures, int width, int height,
              int fps, int displayMs, const wchar_t* transition, unsigned transitionMs) {
    document.OnNewDocument();
    ShowProperties& show = document.GetShowProperties();
    show.movie.width = width;
    show.movie.height = height;
    show.movie.frameRate = fps;
    for (const auto& path : pictures) {
        document.InsertSlideFromPicture(path, show.masterSlide, document.GetSlideCount());
        SlideRecord& slide = document.GetSlide(document.GetSlideCount() - 1);
        slide.SetDuration(displayMs);
        // Each slide takes ownership of its transition, so a new one is made every time.
        auto t = CreateTransitionByName(transition);
        t->SetDuration(transitionMs);
        slide.SetTransition(std::move(t));
    }
}

}  // namespace buildtest
