/*
 * Builds a SWF script by appending records to one vector, then turns that vector into bytes. The
 * emitters allocate a record and hand it to AddAction, and the idiom methods combine emitters in
 * the order in which the player pops its operands. Write drives the rest: merging and pooling
 * change record sizes, so both run before ResolveBlocks and ResolveLabels, which measure byte
 * distances. The two resolvers are independent of each other, one using a stack of open blocks and
 * the other a table of label offsets.
 */
#include "swf/ActionList.h"

#include <algorithm>
#include <map>

#include "support/StringConvert.h"
#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

namespace {

// Copying, clearing and a failed append rely on this test, so a heap-allocated record with a code
// below 128 would leak, and a shared one with a code of 128 or more would be deleted.
bool Owned(const FActionRecord* r) {
    return r->code >= 128;
}

// The range is checked before the cast because narrowing would wrap without notice: a distance of
// 40000 would become -25536 and jump backwards.
std::int16_t Offset16(long distance, const char* where) {
    if (distance < -32768 || distance > 32767)
        throw ErrorSWF(L"Jump offset does not fit 16 bits", where, __FILE__, __LINE__);
    return static_cast<std::int16_t>(distance);
}

}  // namespace

FActionList::FActionList(const FActionList& other)
    : pool_(other.pool_), poolStrings_(other.poolStrings_), nextLabel_(other.nextLabel_) {
    // Reserving first keeps push_back from reallocating, so a fresh clone cannot be lost between
    // Clone and its storage in the vector.
    records_.reserve(other.records_.size());
    try {
        for (FActionRecord* r : other.records_) records_.push_back(Owned(r) ? r->Clone() : r);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the clones made
        // so far are released here.
        Clear();
        throw;
    }
}

FActionList& FActionList::operator=(const FActionList& other) {
    if (this == &other) return *this;
    // The copy is made before anything is released, so a failure while cloning leaves this list as
    // it was.
    FActionList copy(other);
    Clear();
    std::swap(pool_, copy.pool_);
    std::swap(records_, copy.records_);
    poolStrings_ = copy.poolStrings_;
    nextLabel_ = copy.nextLabel_;
    return *this;
}

FActionList::~FActionList() {
    Clear();
}

// The label counter and the pooling switch keep their values, so NewLabel goes on with fresh ids
// after a clear.
void FActionList::Clear() {
    for (FActionRecord* r : records_)
        if (Owned(r)) delete r;
    records_.clear();
    pool_.clear();
}

// Ownership passes on entry, even on failure: if the vector cannot grow, an owned record is
// deleted here, so the caller must not delete it again.
void FActionList::AddAction(FActionRecord* record) {
    if (!record) throw ErrorSWF(L"No action record", VEX_WHERE("swf::FActionList::AddAction"));
    try {
        records_.push_back(record);
    } catch (...) {
        if (Owned(record)) delete record;
        throw;
    }
}

void FActionList::ActionGotoFrame(std::uint16_t frame) {
    AddAction(new FActionGotoFrame(frame));
}
void FActionList::ActionGotoFrame2(bool play) {
    AddAction(new FActionGotoFrame2(play));
}
void FActionList::ActionGotoFrame2(bool play, std::uint16_t sceneBias) {
    AddAction(new FActionGotoFrame2(play, sceneBias));
}
void FActionList::ActionGotoLabel(const std::string& label) {
    AddAction(new FActionGotoLabel(label));
}
void FActionList::ActionSetTarget(const std::string& target) {
    AddAction(new FActionSetTarget(target));
}
void FActionList::ActionGetURL(const std::wstring& url, const std::wstring& target) {
    AddAction(new FActionGetURL(WideToUtf8(url), WideToUtf8(target)));
}
void FActionList::ActionGetURL2(int method, bool loadTarget, bool loadVariables) {
    AddAction(new FActionGetURL2(method, loadTarget, loadVariables));
}
void FActionList::ActionStoreRegister(std::uint8_t reg) {
    AddAction(new FActionStoreRegister(reg));
}

// The returned index holds while the records before it stay in place. MergePushes shortens the
// vector, so patch the jump before the list is written.
int FActionList::ActionJump() {
    AddAction(new FActionJump(0));
    return static_cast<int>(records_.size()) - 1;
}

void FActionList::PatchJumpToEnd(int index) {
    if (index < 0 || index >= static_cast<int>(records_.size()) || records_[index]->code != kActionJump)
        throw ErrorSWF(L"No jump at this index", VEX_WHERE("swf::FActionList::PatchJumpToEnd"));
    long total = 0;
    // SWF jump offsets count from the byte after the jump, so the sum starts at the next record. A
    // jump that is last in the list gets 0.
    for (std::size_t i = index + 1; i < records_.size(); ++i) total += records_[i]->size;
    static_cast<FActionJump*>(records_[index])->offset = Offset16(total, "swf::FActionList::PatchJumpToEnd");
}

void FActionList::ActionDefineFunction(const std::string& signature, const FActionList& body) {
    AddAction(new FActionDefineFunction(signature, body));
}

void FActionList::PushString(const std::string& value) {
    AddAction(new FActionPush(value));
}
void FActionList::PushString(const std::wstring& value) {
    AddAction(new FActionPush(WideToUtf8(value)));
}
void FActionList::PushString(const char* value) {
    // A char pointer converts to bool in preference to std::string when overloads are chosen, so
    // the string is built explicitly. The pointer must not be null.
    AddAction(new FActionPush(std::string(value)));
}
void FActionList::PushFloat(float value) {
    AddAction(new FActionPush(value));
}
void FActionList::PushInt(std::int32_t value) {
    AddAction(new FActionPush(value));
}
void FActionList::PushUInt(std::uint32_t value) {
    // The 32 bits are kept but pushed as a signed integer, so 4294967295 goes out as -1.
    AddAction(new FActionPush(static_cast<std::int32_t>(value)));
}
void FActionList::PushBool(bool value) {
    AddAction(new FActionPush(value));
}
void FActionList::PushRegister(std::uint8_t reg) {
    AddAction(new FActionPush(FActionPush::Register{reg}));
}

void FActionList::PushNull() {
    // Null (type 2) and undefined (type 3) are push values made of the type alone, with no data
    // after it.
    AddAction(new FActionPush(std::make_unique<FPushEmpty>(2)));
}
void FActionList::PushUndefined() {
    AddAction(new FActionPush(std::make_unique<FPushEmpty>(3)));
}
void FActionList::PushDouble(double value) {
    AddAction(new FActionPush(std::make_unique<FPushDouble>(value)));
}
void FActionList::PushPoolIndex(std::uint16_t index) {
    AddAction(new FActionPush(std::make_unique<FPushPoolIndex>(index, index < 256 ? 8 : 9)));
}

void FActionList::ActionConstantPool(std::vector<std::string> strings) {
    AddAction(new FActionConstantPool(std::move(strings)));
}
void FActionList::ActionRaw(int code, std::vector<std::uint8_t> payload) {
    AddAction(new FActionRaw(code, std::move(payload)));
}

// A second placement of the same id is accepted here and reported when ResolveLabels builds the
// layout.
void FActionList::Label(int label) {
    AddAction(new FActionLabel(label));
}
void FActionList::Jump(int label) {
    AddAction(new FActionBranch(kActionJump, label));
}
void FActionList::If(int label) {
    AddAction(new FActionBranch(kActionIf, label));
}
void FActionList::ActionWaitForFrame(std::uint16_t frame, int skipToLabel) {
    AddAction(new FActionWaitForFrame(frame, skipToLabel));
}
void FActionList::ActionWaitForFrame2(int skipToLabel) {
    AddAction(new FActionWaitForFrame(skipToLabel));
}
void FActionList::ActionWith(int endLabel) {
    AddAction(new FActionWith(endLabel));
}
void FActionList::ActionTry(const FTryBlocks& blocks) {
    AddAction(new FActionTry(blocks));
}
// Unlike the overload taking a body list, this one leaves the body's records in this list, so they
// are merged, pooled and measured with the rest.
void FActionList::ActionDefineFunction(const std::string& name, const std::vector<std::string>& params,
                                       int endLabel) {
    AddAction(new FActionFunction(name, params, endLabel));
}
void FActionList::ActionDefineFunction2(const std::string& name, std::uint8_t registerCount, std::uint16_t flags,
                                        const std::vector<FFunction2Param>& params, int endLabel) {
    AddAction(new FActionFunction2(name, registerCount, flags, params, endLabel));
}

void FActionList::GetVar(const std::string& name) {
    PushString(name);
    ActionGetVariable();
}

void FActionList::SetVarFromStack(const std::string& name) {
    PushString(name);
    // SetVariable pops the value first and then the name. The stack goes from (value) to (value,
    // name), and the swap makes it (name, value).
    AddSimple(kActionStackSwap);
    ActionSetVariable();
}

void FActionList::SetVar(const std::string& name, std::int32_t value) {
    PushString(name);
    PushInt(value);
    ActionSetVariable();
}

void FActionList::SetVar(const std::string& name, bool value) {
    PushString(name);
    PushBool(value);
    ActionSetVariable();
}

void FActionList::GetProperty(int propertyIndex, const std::string& target) {
    PushString(target);
    PushInt(propertyIndex);
    AddSimple(kActionGetProperty);
}

// SetProperty pops value, index and target in that order. From (value) the steps give (value,
// target), (target, value), (target, value, index) and finally (target, index, value), which is
// why two swaps are needed.
void FActionList::SetPropertyFromStack(const std::string& target, int propertyIndex) {
    PushString(target);
    AddSimple(kActionStackSwap);
    PushInt(propertyIndex);
    AddSimple(kActionStackSwap);
    ActionSetProperty();
}

// CallMethod pops the method name, the object and the argument count, then the arguments, so the
// count is pushed first. "clip.play" gives object "clip" and method "play". Without a dot the
// whole text is the object and the method name is empty, which calls the object itself as a
// function.
void FActionList::CallObjectMethod(const std::string& objectMethod, int argumentCount) {
    const std::size_t dot = objectMethod.find('.');
    const std::string object = objectMethod.substr(0, dot);
    const std::string method = dot == std::string::npos ? std::string() : objectMethod.substr(dot + 1);
    PushInt(argumentCount);
    PushString(object);
    ActionGetVariable();
    PushString(method);
    ActionCallMethod();
}

// "/a/b" gives name "b" and target "/a", "/f" gives "f" and "/", and "f" gives "f" with an empty
// target. The name is assigned before path is read again, so name must not be the same string as
// path.
void FActionList::SplitPath(const std::string& path, std::string& name, std::string& target) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        name = path;
        target.clear();
        return;
    }
    name = path.substr(slash + 1);
    target = slash == 0 ? std::string("/") : path.substr(0, slash);
}

void FActionList::CallFunctionPath(int argumentCount, const std::string& path) {
    std::string name, target;
    SplitPath(path, name, target);
    // With no target in the path the timeline in force is left alone. Otherwise the call is
    // bracketed by two SetTarget records, and the second goes back to the list's own timeline, not
    // to a target set earlier.
    if (!target.empty()) ActionSetTarget(target);
    PushInt(argumentCount);
    PushString(name);
    ActionCallFunction();
    if (!target.empty()) ActionSetTarget("");
}

void FActionList::InitArray(int elementCount) {
    PushInt(elementCount);
    AddSimple(kActionInitArray);
}

void FActionList::GotoAndPlay(int frame) {
    PushInt(frame);
    ActionGotoFrame2(true);
}

// The block emitters append placeholders without checking how they nest. A mismatch shows up as an
// exception from ResolveBlocks when the list is written.
void FActionList::IfThen() {
    AddAction(new FActionIfThen());
}
void FActionList::IfNot() {
    AddAction(new FActionIfNot());
}
void FActionList::Else() {
    AddAction(new FActionElse());
}
void FActionList::EndIf() {
    AddAction(new FActionEndif());
}
void FActionList::EndFor() {
    AddAction(new FActionEndFor());
}

// Folds each run of adjacent pushes into the first push of the run. A label is a record too and
// ends the run, so values pushed after a jump target are not moved in front of it.
void FActionList::MergePushes() {
    std::vector<FActionRecord*> merged;
    merged.reserve(records_.size());
    bool previousWasPush = false;
    for (FActionRecord* r : records_) {
        const bool isPush = r->code == kActionPush;
        if (isPush && previousWasPush) {
            // The previous record was a push, so merged.back() is the push collecting the run.
            static_cast<FActionPush*>(merged.back())->Append(*static_cast<FActionPush*>(r));
            delete r;
        } else {
            merged.push_back(r);
        }
        previousWasPush = isPush;
    }
    records_.swap(merged);
}

// Replaces string values by pool indices, going into nested function bodies with the same pool.
// Equal strings share an entry: "a", "b", "a" become 0, 1, 0. Replaced values no longer have type
// 0, so a second pass leaves them alone.
void FActionList::PoolStrings(std::vector<std::string>& pool) {
    for (FActionRecord* r : records_) {
        if (auto* function = dynamic_cast<FActionDefineFunction*>(r)) {
            function->body->PoolStrings(pool);
        } else if (r->code == kActionPush) {
            auto* push = static_cast<FActionPush*>(r);
            for (auto& value : push->values) {
                if (value->type != 0) continue;
                const std::string& text = static_cast<FPushString&>(*value).value;
                auto it = std::find(pool.begin(), pool.end(), text);
                const std::size_t index = it - pool.begin();
                if (it == pool.end()) {
                    // The pool holds at most 65535 strings, so that both the count and the highest
                    // index, 65534, fit 16 bits.
                    if (pool.size() >= 0xFFFF)
                        throw ErrorSWF(L"Too many strings for the constant pool",
                                       VEX_WHERE("swf::FActionList::BuildConstantPool"));
                    pool.push_back(text);
                }
                const std::uint8_t type = index < 256 ? 8 : 9;
                // An index value takes 2 bytes (type and one-byte index) or 3 (type and two-byte
                // index). The old size must be read before the value is replaced: a 5-byte string
                // that gets index 10 changes the push by -3. The reference text also dies with the
                // old value on the next line.
                push->size += (type == 8 ? 2 : 3) - value->Size();
                value = std::make_unique<FPushPoolIndex>(static_cast<std::uint16_t>(index), type);
            }
        }
    }
}

void FActionList::BuildConstantPool() {
    // The pool is extended, not rebuilt, because pushes converted by an earlier write still hold
    // indices into it.
    PoolStrings(pool_);
}

namespace {
// A function definition carries size 1 but writes its whole body; blocks that span one must
// count what is written.
long WrittenSize(const FActionRecord& r) {
    if (!dynamic_cast<const FActionDefineFunction*>(&r)) return r.size;
    FOutputStream scratch;
    r.Write(scratch);
    return static_cast<long>(scratch.GetLength());
}
}  // namespace

// Keeps a running total of the bytes up to and including the current record, and a stack of open
// blocks with the total just after each opening record. Since jumps count from the end of their
// own record, the difference of two totals is the offset.
void FActionList::ResolveBlocks() {
    struct Open {
        FActionRecord* record;
        long total;
    };
    std::vector<Open> stack;
    long total = 0;
    const char* where = "swf::FActionList::ResolveBlocks";
    auto setOffset = [&](FActionRecord* r, long distance) {
        const std::int16_t offset = Offset16(distance, where);
        if (r->code == kActionPhEndFor)
            static_cast<FActionEndFor*>(r)->offset = offset;
        else if (r->code == kActionPhIf || r->code == kActionPhElse)
            static_cast<FActionIfThenElse*>(r)->offset = offset;
        else
            throw ErrorSWF(L"Unbalanced action blocks", where, __FILE__, __LINE__);
    };
    for (FActionRecord* r : records_) {
        total += WrittenSize(*r);
        switch (r->code) {
            case kActionPhIf:
            case kActionPhFor:
                stack.push_back({r, total});
                break;
            case kActionPhElse:
                if (stack.empty() || stack.back().record->code != kActionPhIf)
                    throw ErrorSWF(L"Else without if", VEX_WHERE("swf::FActionList::ResolveBlocks"));
                // The total already includes the else record, so a failed test lands behind the
                // jump that ends the first branch. With an if of 6 bytes, a branch of 10, an else
                // of 5 and a second branch of 8, the if gets 21 - 6 = 15 and the else gets 29 - 21
                // = 8.
                setOffset(stack.back().record, total - stack.back().total);
                // The else takes the if's place at the same depth, so EndIf closes whichever of
                // the two is open.
                stack.back() = {r, total};
                break;
            case kActionPhEndIf:
                if (stack.empty() || stack.back().record->code == kActionPhFor)
                    throw ErrorSWF(L"End if without if", VEX_WHERE("swf::FActionList::ResolveBlocks"));
                setOffset(stack.back().record, total - stack.back().total);
                stack.pop_back();
                break;
            case kActionPhEndFor:
                // The loop's test must be an open if directly above the loop head. An inner block
                // left open, or an else on the test, is refused.
                if (stack.size() < 2 || stack.back().record->code != kActionPhIf ||
                    stack[stack.size() - 2].record->code != kActionPhFor)
                    throw ErrorSWF(L"End of loop without loop", VEX_WHERE("swf::FActionList::ResolveBlocks"));
                setOffset(stack.back().record, total - stack.back().total);
                stack.pop_back();
                // The test's offset leaves the loop past this closing jump, while the closing jump
                // goes back to just after the head. With the head at 20, the test at 35 and the
                // end at 60, the offsets are 25 and -40.
                setOffset(r, stack.back().total - total);
                stack.pop_back();
                break;
            default:
                break;
        }
    }
    if (!stack.empty())
        throw ErrorSWF(L"Unclosed action block", VEX_WHERE("swf::FActionList::ResolveBlocks"));
}

namespace {

// Measures the list once, with offsets counted from its first record; the constant pool that Write
// emits beforehand is not included. It is valid only while records and sizes stay unchanged.
class Layout final : public FActionLayout {
  public:
    explicit Layout(const std::vector<FActionRecord*>& records) {
        long total = 0;
        for (const FActionRecord* r : records) {
            const long size = WrittenSize(*r);
            if (r->code == kActionPhLabel) {
                const int id = static_cast<const FActionLabel*>(r)->id;
                if (!labels_.emplace(id, total).second)
                    throw ErrorSWF(L"Label placed twice", VEX_WHERE("swf::FActionList::ResolveLabels"));
            }
            // An if-then placeholder writes two actions.
            const int actions = size == 0 ? 0 : (r->code == kActionPhIf && r->size == 6 ? 2 : 1);
            // Both actions of an if-then are entered at the same offset. The duplicates keep
            // starts_ sorted, as the binary searches in ActionsBetween require.
            for (int i = 0; i < actions; ++i) starts_.push_back(total);
            offsets_.push_back(total);
            total += size;
        }
    }
    long LabelOffset(int label) const override {
        const auto it = labels_.find(label);
        if (it == labels_.end())
            throw ErrorSWF(L"Label used but not placed", VEX_WHERE("swf::FActionList::ResolveLabels"));
        return it->second;
    }
    // An action starting exactly at "to" is not counted. With starts 0, 0, 6 and 11, the range
    // from 0 to 6 holds 2 actions.
    int ActionsBetween(long from, long to) const override {
        const auto first = std::lower_bound(starts_.begin(), starts_.end(), from);
        const auto last = std::lower_bound(starts_.begin(), starts_.end(), to);
        return static_cast<int>(last - first);
    }
    long OffsetOf(std::size_t index) const { return offsets_[index]; }

  private:
    std::map<int, long> labels_;
    std::vector<long> starts_;  // of each written action, in order
    std::vector<long> offsets_;  // of each record
};

}  // namespace

void FActionList::ResolveLabels() {
    bool any = false;
    // Labels count as well as the records that use them, so a label placed twice is reported even
    // when nothing refers to it.
    for (const FActionRecord* r : records_) any = any || r->code == kActionPhLabel || dynamic_cast<const FActionLabelled*>(r);
    if (!any) return;
    // All offsets are measured before the first Resolve, so a Resolve may fill in operands but
    // must not change the size of its record.
    const Layout layout(records_);
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (auto* labelled = dynamic_cast<FActionLabelled*>(records_[i])) labelled->Resolve(layout, layout.OffsetOf(i));
}

void FActionList::Write(FOutputStream& stream) {
    MergePushes();
    if (poolStrings_) BuildConstantPool();
    // This does not depend on poolStrings_: pushes pooled by an earlier write still need their
    // pool after pooling is turned off.
    if (!pool_.empty()) FActionConstantPool(pool_).Write(stream);
    ResolveBlocks();
    ResolveLabels();
    for (FActionRecord* r : records_) {
        // Merging can grow a push without limit. Its size includes the code byte and the two
        // length bytes, so 3 is taken off before comparing with the largest 16-bit length.
        if (r->code == kActionPush && r->size - 3 > 0xFFFF)
            throw ErrorSWF(L"Push too long for the SWF format", VEX_WHERE("swf::FActionList::Write"));
        r->Write(stream);
    }
}

}  // namespace swf
