/*
 * Checks how the MP3 panel maps settings to presets and when its detail controls can be used. Host
 * creates the panel inside a window with the placeholder it needs, and the tests then pick presets
 * and compare the settings read back. The four detail controls are expected to switch together: on
 * for Custom, off for a preset or a disabled panel.
 */
#include "dialogs/show/SubDlgMp3Comp.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "document/SlideSound.h"

namespace {

// Reports a failure when the four controls disagree, and returns true only if they are all
// enabled.
bool DetailsEnabled(CSubDlgMp3Comp* panel) {
    bool all = true, none = true;
    for (int id : {CSubDlgMp3Comp::kStereoId, CSubDlgMp3Comp::kMonoId, CSubDlgMp3Comp::kDataRateId,
                   CSubDlgMp3Comp::kSampleRateId}) {
        const bool on = GetDlgItem(panel, id)->isEnabled();
        all = all && on;
        none = none && !on;
    }
    EXPECT_TRUE(all || none);
    return all;
}

// A host with the placeholder the panel takes.
struct Host {
    explicit Host(const Mp3CompressionSettings& settings) {
        AddPlaceholder(&window, CSubDlgMp3Comp::kPlaceholderId);
        panel = new CSubDlgMp3Comp;
        // Set before the controls are created, so the panel has to carry the settings over into
        // them.
        panel->SetSettings(settings);
        EXPECT_TRUE(panel->CreateIn(&window));
    }
    QComboBox* Presets() { return static_cast<QComboBox*>(GetDlgItem(panel, CSubDlgMp3Comp::kPresetId)); }
    QWidget window;
    CSubDlgMp3Comp* panel;
};

TEST(SubDlgMp3Comp, OpensOnTheMatchingPresetOrCustom) {
    struct Case {
        Mp3CompressionSettings settings;
        int preset;
        const char* entry;
    };
    // The first and fourth cases differ only in the last flag, which alone decides between preset
    // 4 and Custom.
    const Case cases[] = {
        {{0, 1, true}, 4, "Small files, low quality"},
        {{1, 4, false}, 1, "Largest files, maximum quality"},
        {{0, 2, false}, 3, "Medium size files, medium quality"},
        {{0, 1, false}, 0, "Custom"},  // 11 kHz, 16 kbps in stereo is no preset
        {{2, 7, false}, 0, "Custom"},
    };
    for (const Case& c : cases) {
        Host host(c.settings);
        EXPECT_EQ(host.panel->PresetIndex(), c.preset) << c.entry;
        EXPECT_EQ(host.Presets()->currentText(), QString(c.entry));
        EXPECT_EQ(DetailsEnabled(host.panel), c.preset == 0) << c.entry;
    }
}

TEST(SubDlgMp3Comp, CustomKeepsThePresetsValuesAndAPresetSetsThem) {
    Host host({0, 1, true});
    host.Presets()->setCurrentIndex(0);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself.
    emit host.Presets()->activated(0);
    EXPECT_TRUE(DetailsEnabled(host.panel));
    Mp3CompressionSettings read;
    host.panel->GetSettings(read);
    // These values match preset 4, yet the panel must stay on Custom once the user has picked it.
    EXPECT_EQ(read, (Mp3CompressionSettings{0, 1, true}));

    host.Presets()->setCurrentIndex(2);
    emit host.Presets()->activated(2);
    EXPECT_FALSE(DetailsEnabled(host.panel));
    host.panel->GetSettings(read);
    EXPECT_EQ(read, (Mp3CompressionSettings{1, 3, false}));
    EXPECT_EQ(static_cast<QComboBox*>(GetDlgItem(host.panel, CSubDlgMp3Comp::kDataRateId))->currentText(),
              QString("48 kbps"));
}

TEST(SubDlgMp3Comp, DisabledPanelAndCustomEnableTheDetailsTogether) {
    Host host({2, 7, false});
    host.panel->setEnabled(false);
    EXPECT_FALSE(DetailsEnabled(host.panel));
    host.panel->setEnabled(true);
    EXPECT_TRUE(DetailsEnabled(host.panel));
}

}  // namespace
