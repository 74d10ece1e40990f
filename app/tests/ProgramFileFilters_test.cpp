#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/widgets/PictureFilter.h"
#include "audio/AudioFile.h"
#include "controls/filedialog/FileFilters.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "document/DocumentUi.h"

namespace {

// Every filter the program hands its open and save dialogs gives the dialog at least one
// file type with a pattern to choose: a description alone leaves "Files of type" empty.
TEST(ProgramFileFilters, EachOffersAFileTypeWithAPattern) {
    const std::wstring pictures = PictureFilterPairs();
    const std::wstring sounds = GetSoundFileFilter();
    const struct {
        const char* name;
        const wchar_t* pairs;
    } filters[] = {
        {"show", kShowFileFilter},
        {"pictures", pictures.c_str()},
        {"sounds", sounds.c_str()},
        {"all files", kAllFilesFilter},
        {"template", kTemplateFileFilter},
        {"flash", kFlashFileFilter},
        {"objects", kObjectFileFilter},
        {"self-playing show", kSelfPlayingFileFilter},
        {"screen saver", kScreenSaverFileFilter},
        {"icon", kIconFileFilter},
        {"profile", kProfileFileFilter},
        {"wmv", kWmvFileFilter},
        {"avi", kAviFileFilter},
    };
    const QRegularExpression typeWithPattern(QStringLiteral("^\\S.* \\((\\*[^ ()]*)( \\*[^ ()]*)*\\)$"));
    for (const auto& filter : filters) {
        SCOPED_TRACE(filter.name);
        const QStringList types = NameFiltersFromPairs(filter.pairs);
        ASSERT_FALSE(types.isEmpty());
        for (const QString& type : types)
            EXPECT_TRUE(typeWithPattern.match(type).hasMatch()) << type.toStdString();
    }
}

}  // namespace
