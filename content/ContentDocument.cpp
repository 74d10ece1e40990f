/*
 * Gives content objects their way to the show's slides, and a blank slide to read from when there
 * is no real one.
 */
#include "content/ContentDocument.h"

#include "showcore/ShowDocumentLink.h"
#include "showcore/TextVariables.h"

namespace {
class EmptySlide : public TextVariableSlide {
  public:
    std::wstring GetDisplayName() const override { return {}; }
    std::wstring GetPicturePath() const override { return {}; }
    std::wstring GetLabel() const override { return {}; }
    RECT GetCrop() const override { return RECT{}; }
    // Returns a reference into this object, so it is valid only as long as the slide lives.
    const CameraInfo& GetCamera() const override { return camera_; }
    int GetSlideNumber() const override { return 1; }
    const UserVariableList& GetSlideVariables() const override { return variables_; }

  private:
    CameraInfo camera_;
    UserVariableList variables_;
};
}  // namespace

ContentDocument* FindContentDocument() {
    // The cast goes sideways between two bases of the same object, so it needs the run-time type;
    // a null pointer stays null.
    return dynamic_cast<ContentDocument*>(FindCurrentDocument());
}

const TextVariableSlide& EmptyVariableSlide() {
    static const EmptySlide slide;
    return slide;
}
