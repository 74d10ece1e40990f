#include "platform/swfplayer/avm1/Code.h"

#include <cstring>
#include <deque>

#include "platform/swfplayer/avm1/Heap.h"
#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {

// Reads an action's operands within its length; running past it marks the action damaged.
class Code::Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok = true;
    bool AtEnd() const { return at_ >= bytes_.size(); }
    std::uint8_t U8() {
        if (at_ + 1 > bytes_.size()) return Fail();
        return bytes_[at_++];
    }
    std::uint16_t U16() {
        if (at_ + 2 > bytes_.size()) return Fail();
        const std::uint16_t v = bytes_[at_] | (bytes_[at_ + 1] << 8);
        at_ += 2;
        return v;
    }
    std::uint32_t U32() {
        if (at_ + 4 > bytes_.size()) return Fail();
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at_ + i];
        at_ += 4;
        return v;
    }
    // A string up to its terminating zero (or the end of the operands).
    std::span<const std::uint8_t> CString() {
        const std::size_t from = at_;
        while (at_ < bytes_.size() && bytes_[at_]) ++at_;
        const auto s = bytes_.subspan(from, at_ - from);
        if (at_ < bytes_.size()) ++at_;
        return s;
    }

  private:
    std::uint8_t Fail() {
        ok = false;
        at_ = bytes_.size();
        return 0;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

Code::Code(Strings& strings, std::span<const std::uint8_t> bytes, int version)
    : Cell(CellKind::Code), bytes_(bytes.begin(), bytes.end()), names_(strings), version_(version) {
    at_.assign(bytes_.size(), kNone);
    const auto size = static_cast<std::uint32_t>(bytes_.size());
    instrs_.push_back(Instr{op::End, 0, 0, 0, 0, size, size, kEnd});
    Decode(0);
}

void Code::Trace(Tracer& tracer) const {
    for (const PushItem& p : pushes_) tracer.Mark(p.value);
    for (String* s : strings_) tracer.Mark(s);
    for (const auto& pool : pools_) tracer.MarkAll(pool);
    for (const FunctionInfo& f : functions_) {
        tracer.Mark(f.name);
        for (String* p : f.params) tracer.Mark(p);
    }
    for (const TryInfo& t : tries_) tracer.Mark(t.catchName);
}

std::size_t Code::Bytes() const {
    std::size_t n = sizeof(*this) + bytes_.capacity() + instrs_.capacity() * sizeof(Instr) +
                    at_.capacity() * sizeof(std::uint32_t) + pushes_.capacity() * sizeof(PushItem) +
                    strings_.capacity() * sizeof(String*) + functions_.capacity() * sizeof(FunctionInfo) +
                    tries_.capacity() * sizeof(TryInfo);
    for (const auto& pool : pools_) n += pool.capacity() * sizeof(Value);
    for (const FunctionInfo& f : functions_) n += f.params.capacity() * (sizeof(String*) + 1);
    return n;
}

String* Code::MakeString(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    String* s = version_ >= 6 ? names_.MakeUtf8(text) : names_.MakeCodePage(text);
    return names_.Intern(s);
}

std::uint32_t Code::Decode(std::uint32_t start) {
    const auto size = static_cast<std::uint32_t>(bytes_.size());
    std::deque<std::uint32_t> starts{start};
    // Jumps (and function bodies) whose target is resolved once everything is decoded.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fixups;  // instruction, target offset
    while (!starts.empty()) {
        std::uint32_t offset = starts.front();
        starts.pop_front();
        std::uint32_t previous = kNone;
        while (true) {
            std::uint32_t index;
            bool known = false;
            if (offset >= size) {
                index = kEnd;
                known = true;
            } else if (at_[offset] != kNone) {
                index = at_[offset];
                known = true;
            } else {
                index = static_cast<std::uint32_t>(instrs_.size());
                at_[offset] = index;
                instrs_.push_back(DecodeOne(offset));
            }
            if (previous != kNone) instrs_[previous].next = index;
            if (known) break;
            Instr& ins = instrs_[index];
            ins.next = kEnd;
            if (ins.op == op::Jump || ins.op == op::If) {
                const std::int64_t target = std::int64_t(ins.end) + static_cast<std::int16_t>(ins.u16);
                const auto t = target < 0 || target > size ? size : static_cast<std::uint32_t>(target);
                fixups.emplace_back(index, t);
                if (t < size && at_[t] == kNone) starts.push_back(t);
            }
            if (ins.op == op::DefineFunction || ins.op == op::DefineFunction2) {
                const std::uint32_t after = functions_[ins.a].bodyEnd;
                fixups.emplace_back(index, after);
                if (after < size && at_[after] == kNone) starts.push_back(after);
            }
            // An End or a damaged action ends the linear order; what follows is decoded
            // only if a jump reaches it.
            if (ins.op == op::End || ins.op == op::Damaged) break;
            previous = index;
            offset = ins.end;
        }
    }
    for (const auto& [index, target] : fixups) instrs_[index].b = target < size ? at_[target] : kEnd;
    return at_[start];
}

Instr Code::DecodeOne(std::uint32_t offset) {
    const auto size = static_cast<std::uint32_t>(bytes_.size());
    Instr ins{};
    ins.op = bytes_[offset];
    ins.offset = offset;
    ins.end = offset + 1;
    if (ins.op < 0x80) {
        switch (ins.op) {
            case op::End:
            case op::NextFrame:
            case op::PrevFrame:
            case op::Play:
            case op::Stop:
            case op::ToggleQuality:
            case op::StopSounds:
                break;
            default:
                if ((ins.op >= op::Add && ins.op <= op::StringExtract) || ins.op == op::Pop ||
                    ins.op == op::ToInteger || ins.op == op::GetVariable || ins.op == op::SetVariable ||
                    (ins.op >= op::SetTarget2 && ins.op <= op::ImplementsOp) ||
                    (ins.op >= op::RandomNumber && ins.op <= op::MBAsciiToChar) ||
                    (ins.op >= op::Delete && ins.op <= op::Enumerate2) ||
                    (ins.op >= op::BitAnd && ins.op <= op::Extends))
                    break;
                ins.op = op::Nop;
        }
        return ins;
    }
    if (offset + 3 > size) {
        ins.op = op::Damaged;
        ins.end = size;
        return ins;
    }
    const std::uint32_t length = bytes_[offset + 1] | (bytes_[offset + 2] << 8);
    if (std::size_t(offset) + 3 + length > size) {
        ins.op = op::Damaged;
        ins.end = size;
        return ins;
    }
    ins.end = offset + 3 + length;
    Reader r{std::span<const std::uint8_t>(bytes_).subspan(offset + 3, length)};
    switch (ins.op) {
        case op::GotoFrame:
            ins.u16 = r.U16();
            break;
        case op::GetURL:
            ins.a = static_cast<std::uint32_t>(strings_.size());
            strings_.push_back(MakeString(r.CString()));
            strings_.push_back(MakeString(r.CString()));
            break;
        case op::StoreRegister:
            ins.flags = r.U8();
            break;
        case op::ConstantPool: {
            const int count = r.U16();
            std::vector<Value> pool;
            for (int i = 0; i < count && !r.AtEnd(); ++i) pool.emplace_back(MakeString(r.CString()));
            ins.a = static_cast<std::uint32_t>(pools_.size());
            pools_.push_back(std::move(pool));
            break;
        }
        case op::WaitForFrame:
            ins.u16 = r.U16();
            ins.flags = r.U8();
            break;
        case op::WaitForFrame2:
            ins.flags = r.U8();
            break;
        case op::SetTarget:
        case op::GotoLabel:
            ins.a = static_cast<std::uint32_t>(strings_.size());
            strings_.push_back(MakeString(r.CString()));
            break;
        case op::GetURL2:
            ins.flags = r.U8();
            break;
        case op::GotoFrame2:
            ins.flags = r.U8();
            if (ins.flags & 2) ins.u16 = r.U16();
            break;
        case op::Jump:
        case op::If:
            ins.u16 = r.U16();
            break;
        case op::With:
            ins.u16 = r.U16();
            break;
        case op::Call:
            break;
        case op::DefineFunction:
        case op::DefineFunction2: {
            FunctionInfo f;
            f.function2 = ins.op == op::DefineFunction2;
            f.name = MakeString(r.CString());
            const int count = r.U16();
            if (f.function2) {
                f.registers = r.U8();
                f.flags = r.U16();
            }
            for (int i = 0; i < count && r.ok; ++i) {
                f.paramRegisters.push_back(f.function2 ? r.U8() : 0);
                f.params.push_back(MakeString(r.CString()));
            }
            const std::uint32_t body = r.U16();
            f.bodyBegin = ins.end;
            f.bodyEnd = ins.end + body;
            if (f.bodyEnd > size) r.ok = false;  // a body past the block: damaged
            ins.a = static_cast<std::uint32_t>(functions_.size());
            functions_.push_back(std::move(f));
            break;
        }
        case op::Try: {
            TryInfo t;
            const int flags = r.U8();
            t.hasCatch = flags & 1;
            t.hasFinally = flags & 2;
            t.catchInRegister = flags & 4;
            const std::uint32_t trySize = r.U16(), catchSize = r.U16(), finallySize = r.U16();
            if (t.catchInRegister)
                t.catchRegister = r.U8();
            else
                t.catchName = MakeString(r.CString());
            t.tryBegin = ins.end;
            t.catchBegin = t.tryBegin + trySize;
            // A part its flag leaves out has no size: its bytes belong to what follows.
            t.finallyBegin = t.catchBegin + (t.hasCatch ? catchSize : 0);
            t.end = t.finallyBegin + (t.hasFinally ? finallySize : 0);
            if (t.end > size) r.ok = false;
            ins.a = static_cast<std::uint32_t>(tries_.size());
            tries_.push_back(t);
            break;
        }
        case op::Push: {
            ins.a = static_cast<std::uint32_t>(pushes_.size());
            bool unknown = false;
            while (!r.AtEnd() && r.ok) {
                PushItem item{};
                item.kind = PushItem::Constant;
                switch (r.U8()) {
                    case 0:
                        item.value = Value(MakeString(r.CString()));
                        break;
                    case 1: {
                        const std::uint32_t bits = r.U32();
                        float f;
                        std::memcpy(&f, &bits, 4);
                        item.value = Value(static_cast<double>(f));
                        break;
                    }
                    case 2:
                        item.value = Value::Null();
                        break;
                    case 3:
                        break;
                    case 4:
                        item.kind = PushItem::Register;
                        item.index = r.U8();
                        break;
                    case 5:
                        item.value = Value(r.U8() != 0);
                        break;
                    case 6: {
                        // The high half first, each half little-endian.
                        const std::uint64_t high = r.U32(), low = r.U32();
                        const std::uint64_t bits = (high << 32) | low;
                        double d;
                        std::memcpy(&d, &bits, 8);
                        item.value = Value(d);
                        break;
                    }
                    case 7:
                        item.value = Value(static_cast<double>(static_cast<std::int32_t>(r.U32())));
                        break;
                    case 8:
                        item.kind = PushItem::Pool;
                        item.index = r.U8();
                        break;
                    case 9:
                        item.kind = PushItem::Pool;
                        item.index = r.U16();
                        break;
                    default:
                        // An unknown type pushes undefined and ends the record, as in Flash.
                        pushes_.push_back(item);
                        unknown = true;
                        break;
                }
                if (unknown) break;
                if (r.ok) pushes_.push_back(item);
            }
            ins.b = static_cast<std::uint32_t>(pushes_.size()) - ins.a;
            break;
        }
        default:
            ins.op = op::Nop;
            return ins;
    }
    if (!r.ok) ins.op = op::Damaged;
    return ins;
}

}  // namespace swfplayer::avm1
