#include "dialogs/slide/PageSlideProperties.h"

CPageSlideProperties::CPageSlideProperties(slidesheet::SlideSheetServices* sheet, int templateId,
                                           int captionStringId, const std::wstring& caption)
    : CTipPage(templateId, captionStringId, caption), slideSheet_(sheet) {}
