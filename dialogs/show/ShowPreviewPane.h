#pragma once
// What the Controls and Index pages share about their preview: the example-picture list
// (1003), the preview window (1131) and the drawing of the sheet's renderer into it.

class CPictureWnd;
class DataExchange;
class QComboBox;
class QWidget;
class ShowPreviewRenderer;

inline constexpr int kExamplePictureId = 1003;
inline constexpr int kShowPreviewId = 1131;

// "No Example Picture", "Landscape Example", "Portrait Example".
QComboBox* AddExamplePictureList(QWidget* page);
CPictureWnd* AddShowPreview(QWidget* page);

// The list's index is the renderer's example-picture choice.
void DDX_ExamplePicture(DataExchange& dx, int id, ShowPreviewRenderer& renderer);

// How the preview is brought up to date: a new canvas with the example picture loaded, the
// example picture loaded again, or a drawing over the canvas as it is.
enum class PreviewUpdate { kRender, kNewExample, kDraw };
// Draws and shows the canvas; a picture that cannot be drawn leaves the preview as far as
// it got (the page stays usable).
void UpdateShowPreview(ShowPreviewRenderer& renderer, CPictureWnd& window, PreviewUpdate update,
                       bool showIndex);
