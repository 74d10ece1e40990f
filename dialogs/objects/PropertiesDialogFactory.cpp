// The panel of each object kind: the objects live below the widgets, so the kind chooses.
#include "content/TandGObj.h"
#include "dialogs/objects/SubDlgTAGGroupProps.h"
#include "dialogs/objects/SubDlgTAGMovieProps.h"
#include "dialogs/objects/SubDlgTAGPictureProps.h"
#include "dialogs/objects/SubDlgTAGShapeProps.h"
#include "dialogs/objects/SubDlgTAGSlideNavProps.h"
#include "dialogs/objects/SubDlgTextBoxProps.h"

// Switches on the object's type, with -1 standing for no object, and builds the matching panel.
// The five panels for graphics and the text box panel take the same context and parent, so a new
// kind needs only its case here. The caller owns the result through the unique_ptr, although a
// parent widget is passed as well.
std::unique_ptr<CSubDlgTAGProps> CreatePropertiesDialog(TandGObj* object, const TagPropsContext& context,
                                                        QWidget* parent) {
    std::unique_ptr<CSubDlgTAGProps> panel;
    switch (object ? object->GetType() : -1) {
        case TandGObj::kTextBox:
            panel = std::make_unique<CSubDlgTextBoxProps>(context, parent);
            break;
        case TandGObj::kPicture:
            panel = std::make_unique<CSubDlgTAGPictureProps>(context, parent);
            break;
        case TandGObj::kSwfMovie:
            panel = std::make_unique<CSubDlgTAGMovieProps>(context, parent);
            break;
        case TandGObj::kShape:
            panel = std::make_unique<CSubDlgTAGShapeProps>(context, parent);
            break;
        case TandGObj::kGroup:
            panel = std::make_unique<CSubDlgTAGGroupProps>(context, parent);
            break;
        case TandGObj::kSlideNav:
            panel = std::make_unique<CSubDlgTAGSlideNavProps>(context, parent);
            break;
        default:
            // A kind without a case also ends here. The early return skips SetObject, so this
            // plain, untitled panel is never handed the object.
            return std::make_unique<CSubDlgTAGProps>(CSubDlgTAGProps::kEmptyTemplateId, QString(), context,
                                                     parent);
    }
    panel->SetObject(object);
    return panel;
}
