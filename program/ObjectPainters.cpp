#include "program/ObjectPainters.h"

#include "content/ObjectPainting.h"
#include "document/ListIcon.h"
#include "document/SlideRecord.h"
#include "document/preview/ShowPreviewRenderer.h"

void InstallObjectPainters() {
    // Icons are made on worker threads from copies of the objects; DrawObjectsOnPicture
    // reads no document there.
    SetListIconObjectPainter(DrawObjectsOnPicture);
    ShowPreviewRenderer::SetDefaultObjectPainter(
        [](const TandGObj& object, CDC& dc, const RECT& area, const SlideRecord& masterSlide) {
            DrawObjectOnDC(object, dc, area, &masterSlide.GetVariableSlide());
        });
}
