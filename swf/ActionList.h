#pragma once
// The script of the SWF library: an ordered list of action records with one emitter per
// action, the script idioms the movie builder uses, structured if/else and counting-loop
// blocks, and function definitions. Writing merges adjacent pushes, gathers every pushed
// string into one constant pool, resolves block jumps and writes the records; the caller
// appends ActionEnd. Every action of SWF 1-8 can be emitted: payload-free ones through
// Action(code), the rest through their emitters, with labels for jumps, with and try
// blocks and function bodies laid out in the list itself (ActionLabels.h).
//
// Ownership: records with code 128 or more belong to the list (deleted and cloned with
// it); records below 128 are the shared payload-free records and are never deleted.
// Strings are narrow (UTF-8); wide overloads convert with WideToUtf8.

#include <cstdint>
#include <string>
#include <vector>

#include "swf/ActionLabels.h"
#include "swf/Actions.h"

namespace swf {

class FOutputStream;

class FActionList {
  public:
    FActionList() = default;
    FActionList(const FActionList& other);
    FActionList& operator=(const FActionList& other);
    virtual ~FActionList();

    // Deletes the owned records and empties the records and the pool.
    void Clear();
    void Reset() { Clear(); }
    bool IsEmpty() const { return records_.empty(); }
    const std::vector<FActionRecord*>& Records() const { return records_; }
    const std::vector<std::string>& ConstantPool() const { return pool_; }

    // Appends any record; the list takes it over when its code is 128 or more.
    void AddAction(FActionRecord* record);

    void ActionNextFrame() { AddSimple(kActionNextFrame); }
    void ActionPreviousFrame() { AddSimple(kActionPreviousFrame); }
    void ActionPlay() { AddSimple(kActionPlay); }
    void ActionStop() { AddSimple(kActionStop); }
    void ActionAdd() { AddSimple(kActionAdd); }
    void ActionSubtract() { AddSimple(kActionSubtract); }
    void ActionMultiply() { AddSimple(kActionMultiply); }
    void ActionDivide() { AddSimple(kActionDivide); }
    void ActionEquals() { AddSimple(kActionEquals); }
    void ActionLess() { AddSimple(kActionLess); }
    void ActionAnd() { AddSimple(kActionAnd); }
    void ActionNot() { AddSimple(kActionNot); }
    void ActionPop() { AddSimple(kActionPop); }
    void ActionToInteger() { AddSimple(kActionToInteger); }
    void ActionGetVariable() { AddSimple(kActionGetVariable); }
    void ActionSetVariable() { AddSimple(kActionSetVariable); }
    void ActionStringAdd() { AddSimple(kActionStringAdd); }
    void ActionSetProperty() { AddSimple(kActionSetProperty); }
    void ActionGetTime() { AddSimple(kActionGetTime); }
    void ActionCallFunction() { AddSimple(kActionCallFunction); }
    void ActionReturn() { AddSimple(kActionReturn); }
    void ActionModulo() { AddSimple(kActionModulo); }
    void ActionNewObject() { AddSimple(kActionNewObject); }
    void ActionPushDuplicate() { AddSimple(kActionPushDuplicate); }
    void ActionGetMember() { AddSimple(kActionGetMember); }
    void ActionIncrement() { AddSimple(kActionIncrement); }
    void ActionCallMethod() { AddSimple(kActionCallMethod); }
    void ActionGreater() { AddSimple(kActionGreater); }
    // Any payload-free action (code below 0x80).
    void Action(int code) { AddSimple(code); }

    void ActionGotoFrame(std::uint16_t frame);
    void ActionGotoFrame2(bool play);
    void ActionGotoFrame2(bool play, std::uint16_t sceneBias);
    void ActionGotoLabel(const std::string& label);
    // The empty target returns to the list's own timeline.
    void ActionSetTarget(const std::string& target);
    void ActionGetURL(const std::wstring& url, const std::wstring& target);
    void ActionGetURL2(int method, bool loadTarget, bool loadVariables);
    void ActionStoreRegister(std::uint8_t reg);
    // Appends a jump with offset 0 and returns its index.
    int ActionJump();
    // Sets the jump at index to skip every record after it now. The records it spans must
    // keep their sizes when written (no string pushes, no pushes next to pushes). Throws
    // ErrorSWF when the distance does not fit 16 bits or index is not a jump.
    void PatchJumpToEnd(int index);
    void ActionDefineFunction(const std::string& signature, const FActionList& body);

    void PushString(const std::string& value);
    void PushString(const std::wstring& value);
    void PushString(const char* value);
    void PushFloat(float value);
    void PushInt(std::int32_t value);
    void PushUInt(std::uint32_t value);
    void PushBool(bool value);
    void PushRegister(std::uint8_t reg);
    void PushNull();
    void PushUndefined();
    void PushDouble(double value);
    // A constant-pool index as it stands (type 8 below 256, else 9), for a pool the caller
    // emits with ActionConstantPool.
    void PushPoolIndex(std::uint16_t index);

    // A constant pool record in the list (besides the one writing gathers, which
    // SetPoolStrings(false) turns off).
    void ActionConstantPool(std::vector<std::string> strings);
    // Pushed strings go into one constant pool when the list is written (the default); off,
    // they stay in their pushes.
    void SetPoolStrings(bool pool) { poolStrings_ = pool; }
    // An action with a length field, written as given (see FActionRaw).
    void ActionRaw(int code, std::vector<std::uint8_t> payload);

    // Labels: NewLabel gives an id, Label places it (once) at the current end of the list.
    int NewLabel() { return nextLabel_++; }
    void Label(int label);
    void Jump(int label);
    void If(int label);
    void ActionWaitForFrame(std::uint16_t frame, int skipToLabel);
    void ActionWaitForFrame2(int skipToLabel);
    // The with block, the try blocks and the function bodies are the records appended
    // after the record, up to their labels.
    void ActionWith(int endLabel);
    void ActionTry(const FTryBlocks& blocks);
    void ActionDefineFunction(const std::string& name, const std::vector<std::string>& params, int endLabel);
    void ActionDefineFunction2(const std::string& name, std::uint8_t registerCount, std::uint16_t flags,
                               const std::vector<FFunction2Param>& params, int endLabel);

    // push name; GetVariable
    void GetVar(const std::string& name);
    void PushVariable(const std::string& name) { GetVar(name); }
    // push name; StackSwap; SetVariable (stores the value that was on the stack)
    void SetVarFromStack(const std::string& name);
    void SetVar(const std::string& name, std::int32_t value);
    void SetVar(const std::string& name, bool value);
    void GetProperty(int propertyIndex, const std::string& target);
    void SetPropertyFromStack(const std::string& target, int propertyIndex);
    // "object.method" with the arguments already on the stack.
    void CallObjectMethod(const std::string& objectMethod, int argumentCount);
    // "target/function" (or "function"): calls it in that timeline.
    void CallFunctionPath(int argumentCount, const std::string& path);
    void InitArray(int elementCount);
    void GotoAndPlay(int frame);

    // name after the last "/", target before it ("/" for a path whose only "/" leads).
    static void SplitPath(const std::string& path, std::string& name, std::string& target);

    // Structured blocks; offsets are computed when the list is written.
    void IfThen();
    void IfNot();
    void Else();
    void EndIf();
    // Closes a counting loop whose head is an FActionFor record appended with AddAction.
    void EndFor();

    // Writes the list (changing it in place: pushes merged, strings pooled, offsets filled
    // in); writing again gives the same bytes. Throws ErrorSWF for unbalanced blocks, block
    // offsets beyond 16 bits, a label used but not placed, or a pool or push that does not
    // fit its u16 length.
    virtual void Write(FOutputStream& stream);

    void MergePushes();
    void BuildConstantPool();
    void ResolveBlocks();
    void ResolveLabels();

  private:
    void AddSimple(int code) { records_.push_back(FActionSimple::Get(code)); }
    void PoolStrings(std::vector<std::string>& pool);

    std::vector<std::string> pool_;
    std::vector<FActionRecord*> records_;
    bool poolStrings_ = true;
    int nextLabel_ = 0;
};

}  // namespace swf
