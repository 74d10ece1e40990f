#pragma once
// Buttons (DefineButton2): records saying which character shows in which button state, and
// conditional action lists run on mouse transitions or a key. A button is built completely,
// added with FMovie::AddButton and then placed like any character.

#include <cstdint>
#include <memory>
#include <vector>

#include "swf/ActionList.h"
#include "swf/Records.h"
#include "swf/Tag.h"

namespace swf {

class FOutputStream;

class FButtonRecord {
  public:
    enum States : std::uint8_t { kUp = 0x1, kOver = 0x2, kDown = 0x4, kHitTest = 0x8 };

    FButtonRecord(std::uint8_t states, std::uint16_t characterId, std::uint16_t depth, const FMatrix& matrix,
                  const FAlphaTransform& colorTransform)
        : states(states & 0x0F),
          depth(depth),
          matrix(matrix),
          colorTransform(colorTransform),
          characterId(characterId) {}
    virtual ~FButtonRecord() = default;
    // States byte (no blend mode, no filters), id, depth, matrix, colour transform.
    virtual void Write(FOutputStream& stream) const;

    std::uint8_t states;  // low 4 bits
    std::uint16_t depth;
    FMatrix matrix;
    FAlphaTransform colorTransform;  // always written
    std::uint16_t characterId;
    int recordVersion = 2;
};

// One BUTTONCONDACTION: the condition word is (512 >> event) | (key << 9).
struct FButtonCondAction {
    // Events: 1 over-down to idle, 2 idle to over-down, 3 out-down to idle, 4 out-down to
    // over-down, 5 over-down to out-down, 6 over-down to over-up (release), 7 over-up to
    // over-down (press), 8 over-up to idle (roll out), 9 idle to over-up (roll over). Any
    // other event sets no bit (a key-only condition).
    enum Event : int {
        kOverDownToIdle = 1,
        kIdleToOverDown = 2,
        kOutDownToIdle = 3,
        kOutDownToOverDown = 4,
        kOverDownToOutDown = 5,
        kRelease = 6,
        kPress = 7,
        kRollOut = 8,
        kRollOver = 9,
    };
    static std::uint16_t Condition(int event, int keyCode);

    FActionList actions;
    std::uint16_t condition;
};

class FTagDefineButtonBase : public FDefTag {
  public:
    // states keep their low 4 bits.
    void AddRecord(std::uint8_t states, std::uint16_t characterId, std::uint16_t depth, const FMatrix& matrix,
                   const FAlphaTransform& colorTransform);
    // As AddRecord with a translation by (x, y) twips.
    void AddRecordAt(std::uint8_t states, std::uint16_t characterId, std::uint16_t depth, int x, int y,
                     const FAlphaTransform& colorTransform);
    void Write(FOutputStream& stream) override = 0;

    const std::vector<std::unique_ptr<FButtonRecord>>& Records() const { return records_; }

  protected:
    explicit FTagDefineButtonBase(int code) : FDefTag(code) {}
    std::vector<std::unique_ptr<FButtonRecord>> records_;
};

class FTagDefineButton2 : public FTagDefineButtonBase {
  public:
    static std::unique_ptr<FTagDefineButton2> Create(bool trackAsMenu);

    // Appends a copy of the list, run on the event (1-9) or on the key (0 for none; a key
    // code fills the 7-bit CondKeyPress field).
    void AddCondAction(const FActionList& actions, int event, int keyCode);
    // DefineButton2. A button without conditional actions is written with ActionOffset 0.
    // Throws ErrorSWF when an action list does not fit its 16-bit size field.
    void Write(FOutputStream& stream) override;

    std::uint8_t trackAsMenu;
    const std::vector<FButtonCondAction>& CondActions() const { return condActions_; }

  private:
    explicit FTagDefineButton2(bool trackAsMenu)
        : FTagDefineButtonBase(kTagDefineButton2), trackAsMenu(trackAsMenu) {}
    std::vector<FButtonCondAction> condActions_;
};

}  // namespace swf
