/*
 * Builds two preview controls for a page and moves state between them and a renderer passed in by
 * the caller. The list's index goes into the renderer through DDX_ExamplePicture, and
 * UpdateShowPreview then draws on the renderer's canvas and hands it to the window. Nothing is
 * kept here between calls.
 */
#include "dialogs/show/ShowPreviewPane.h"

#include <QComboBox>

#include "controls/ControlId.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/picture/PictureWnd.h"
#include "dialogs/show/PageRows.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "support/Exceptions.h"

QComboBox* AddExamplePictureList(QWidget* page) {
    auto* list = AddChoiceList(page, kExamplePictureId,
                               {"No Example Picture", "Landscape Example", "Portrait Example"});
    SetAccessibleText(list, QStringLiteral("Example picture"));
    return list;
}

CPictureWnd* AddShowPreview(QWidget* page) {
    auto* window = new CPictureWnd(page);
    SetControlId(window, kShowPreviewId);
    window->setMinimumSize(160, 120);
    SetAccessibleText(window, QStringLiteral("Preview"));
    return window;
}

void DDX_ExamplePicture(DataExchange& dx, int id, ShowPreviewRenderer& renderer) {
    int choice = renderer.GetSampleChoice();
    DDX_CBIndex(dx, id, choice);
    // A negative index is not passed on, so the renderer keeps the choice it had.
    if (dx.Saving() && choice >= 0) renderer.SetSampleChoice(choice);
}

void UpdateShowPreview(ShowPreviewRenderer& renderer, CPictureWnd& window, PreviewUpdate update,
                       bool showIndex) {
    try {
        switch (update) {
            case PreviewUpdate::kRender:
                renderer.Render(false);
                // Only a preview with the index needs this second drawing; the other cases pass
                // showIndex straight to Draw.
                if (showIndex) renderer.Draw(true);
                break;
            case PreviewUpdate::kNewExample:
                renderer.LoadSamplePicture();
                renderer.Draw(showIndex);
                break;
            case PreviewUpdate::kDraw:
                renderer.Draw(showIndex);
                break;
        }
    } catch (const verbose_exception&) {
        // The preview shows what was drawn before the failure.
    }
    // Runs after a failed drawing too, so the window still gets the canvas.
    window.SetPicture(&renderer.GetCanvas());
}
