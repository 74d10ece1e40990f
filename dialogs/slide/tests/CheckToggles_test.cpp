// The slide sheet's check boxes and radio buttons changed by a screen reader's toggle or the
// program's setChecked: their dependents follow as after a click.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <type_traits>

#include "controls/ControlId.h"
#include "controls/tests/CheckToggles.h"
#include "dialogs/slide/PageEditSlide.h"
#include "dialogs/slide/PageSlideSoundProperties.h"
#include "dialogs/slide/PageSlideWeb.h"
#include "dialogs/slide/tests/FakeSlideSheet.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

template <class Page>
struct PageRig {
    FakeSlideSheet sheet;
    std::unique_ptr<Page> page;
};

// The page over a slide of a 400 x 300 picture cropped to (10, 20, 300, 250), shown and
// loaded; its dependents are the controls `ids` and, for edits among them, their texts.
template <class Page>
std::function<ToggleWindow()> OpenSlidePage(std::vector<int> ids) {
    return [ids] {
        auto rig = std::make_shared<PageRig<Page>>();
        SlideRecord slide = rig->sheet.SlideOf(rig->sheet.MakePicture(400, 300), 400, 300);
        slide.picture.crop = RECT{10, 20, 300, 250};
        rig->sheet.Show(slide);
        rig->page = std::make_unique<Page>(&rig->sheet);
        Page* page = rig->page.get();
        page->resize(900, 600);
        page->show();
        page->EnsureInitialized();
        page->OnSetActive();
        if constexpr (std::is_same_v<Page, CPageEditSlide>)
            EXPECT_TRUE(QTest::qWaitFor([page] { return !page->IsDecoding(); }, 20000));
        return ToggleWindow{rig, page, [page, ids] {
                                std::string seen;
                                for (int id : ids) {
                                    seen += EnabledStates(page, {id});
                                    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(page, id)))
                                        seen += edit->text().toStdString() + " ";
                                }
                                return seen;
                            }};
    };
}

TEST(SlideSheetChecks, DependentsFollowAToggleAsAClick) {
    const MessageBoxHandler previous = SetMessageBoxHandler([](const std::wstring&, UINT) { return IDOK; });

    using Edit = CPageEditSlide;
    const auto openEdit = OpenSlidePage<Edit>({Edit::kTopId, Edit::kLeftId, Edit::kBottomId, Edit::kRightId});
    {
        // Whichever crop mode the page opens in, the other one.
        const ToggleWindow first = openEdit();
        const bool frame =
            qobject_cast<QAbstractButton*>(GetDlgItem(first.root, Edit::kFrameId))->isChecked();
        ExpectTogglesActAsAClick("Edit: crop mode", frame ? Edit::kMarginsId : Edit::kFrameId, openEdit);
    }

    using Sound = CPageSlideSoundProperties;
    ExpectTogglesActAsAClick(
        "Sound: Include", Sound::kIncludeId,
        OpenSlidePage<Sound>({Sound::kFadeInId, Sound::kBeforeSlideId, Sound::kTimingId}));

    using Web = CPageSlideWeb;
    ExpectTogglesActAsAClick("Web: Frame Label", Web::kFrameLabelId,
                             OpenSlidePage<Web>({Web::kFrameLabelTextId}));

    SetMessageBoxHandler(previous);
}

}  // namespace
