#pragma once
// A timeline under construction: one ordered list of owned tags (definitions of the movie
// and display-list tags of each frame, in output order) and the actions of the frame being
// built, which become one DoAction right before that frame's ShowFrame. FSprite is a
// definition that owns a display list of its own (DefineSprite, plus DoInitAction).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/ActionList.h"
#include "swf/Records.h"
#include "swf/Tag.h"

namespace swf {

class FOutputStream;
class FSoundInfo;
class FTagPlaceObject2;

class FDisplayList {
  public:
    FDisplayList();
    virtual ~FDisplayList();
    FDisplayList(const FDisplayList&) = delete;
    FDisplayList& operator=(const FDisplayList&) = delete;

    // Appends a tag, which the list then owns; returns it.
    FTag* AddTag(std::unique_ptr<FTag> tag);
    template <class T>
    T* Add(std::unique_ptr<T> tag) {
        T* raw = tag.get();
        AddTag(std::move(tag));
        return raw;
    }

    // DoAction with a copy of the pending frame actions (when any, which are then
    // cleared), then ShowFrame.
    void ShowFrame();
    // DoAction with a copy of the list at once; the pending frame actions stay.
    void DoAction(const FActionList& actions);
    void RemoveObject(std::uint16_t depth);
    void FrameLabel(const std::string& label, bool namedAnchor = false);
    void FrameLabel(const std::wstring& label, bool namedAnchor = false);

    // Placements (PlaceObject2). Positions and matrices are in twips.
    void PlaceObject(std::uint16_t id, std::uint16_t depth);
    FTagPlaceObject2* PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y);
    void PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y, const FAlphaTransform& cx);
    void PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y, const FAlphaTransform& cx,
                     const std::string& name);
    FTagPlaceObject2* PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m);
    void PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx);
    void PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx,
                     const std::string& name);
    FTagPlaceObject2* PlaceObject(std::uint16_t id, std::uint16_t depth, const FMatrix& m,
                                  const std::string& name);
    void PlaceObject(std::uint16_t id, std::uint16_t depth, const std::string& name);
    FTagPlaceObject2* PlaceObject(std::uint16_t id, std::uint16_t depth, int x, int y,
                                  const std::string& name);
    void MoveObject(std::uint16_t depth, int x, int y);
    void MoveObject(std::uint16_t depth, const FAlphaTransform& cx);
    void MoveObject(std::uint16_t depth, const FMatrix& m);
    void MoveObject(std::uint16_t depth, const FMatrix& m, const FAlphaTransform& cx);
    // Places the shape as a mask of the depths above depth up to clipDepth.
    void PlaceClipObject(const FDefTag& shape, std::uint16_t depth, std::uint16_t clipDepth);

    // Sounds. StartSound takes the sound info over. The stream head's rate code is 0-3 and
    // samples per frame are per channel; a block holds its MP3 frames by reference until
    // the movie is written.
    void StartSound(std::uint16_t soundId, std::unique_ptr<FSoundInfo> info);
    void SoundStreamHeadMP3(int rate, bool stereo, std::uint16_t samplesPerFrame, std::int16_t latencySeek);
    void SoundStreamBlockMP3(std::uint16_t sampleCount, std::int16_t seekSamples, std::size_t size,
                             const std::uint8_t* data);

    // Number of ShowFrame tags.
    int CountFrames() const;
    // Every tag in order, then End.
    void WriteTags(FOutputStream& stream);

    FActionList& FrameActions() { return frameActions_; }
    const std::vector<std::unique_ptr<FTag>>& Tags() const { return tags_; }

  protected:
    std::vector<std::unique_ptr<FTag>> tags_;

  private:
    FActionList frameActions_;
};

// DefineSprite. Fill it through its display list, then add it to the movie with
// FMovie::AddDefTag (definitions themselves always go to the movie, never into a sprite).
class FSprite : public FDefTag, public FDisplayList {
  public:
    FSprite();
    // DefineSprite, then DoInitAction when there are initialisation actions.
    void Write(FOutputStream& stream) override;
    FActionList& InitActions() { return initActions_; }

  private:
    FActionList initActions_;
};

}  // namespace swf
