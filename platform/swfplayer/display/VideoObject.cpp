#include "platform/swfplayer/display/DisplayObject.h"
#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer {

VideoObject::~VideoObject() {
    runtime.Videos().Forget(serial);
}

const QImage& VideoObject::Picture() const {
    static const QImage none;
    const QImage& picture =
        source ? source->Picture()
               : runtime.Videos().Show(serial, Video(), ratio, deblocking,
                                       [&rt = runtime, id = Video().id](const std::string& line) {
                                           rt.Note("video stream " + std::to_string(id) + ": " + line);
                                       });
    if (cleared_ && picture.cacheKey() == clearedPicture_) return none;
    cleared_ = false;
    return picture;
}

void VideoObject::Clear() {
    clearedPicture_ = Picture().cacheKey();
    cleared_ = true;
}

void VideoObject::SetDeblocking(int value) {
    if (value == deblocking) return;
    deblocking = value;
    runtime.Videos().Forget(serial);
}

}  // namespace swfplayer
