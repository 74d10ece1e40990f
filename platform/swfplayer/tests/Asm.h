/*
 * Builds Flash action bytecode through chained calls that append to one buffer and return the
 * object. A jump to a label is first written with a zero offset and remembered; reading the bytes
 * out fills it in, so the label may come before or after the jump. Code gives the bare actions,
 * for joining to others, and Bytes adds the end byte that a whole script or function body needs.
 * Blocks put inside another are read out first, so their labels stay their own.
 */
#pragma once
// Action bytes for the player's tests, assembled by hand (what our writer does not emit).

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testmovies {

// A small assembler of action bytes with forward and backward labels.
class Asm {
  public:
    Asm& Str(const std::string& s) {
        std::vector<std::uint8_t> b{0};
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return Long(0x96, b);
    }
    Asm& Num(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        std::vector<std::uint8_t> b{6};
        // The double goes as two 32-bit halves, high half first, each with its low byte first: 1.0
        // is 00 00 F0 3F, then four zeros.
        for (int i = 4; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return Long(0x96, b);
    }
    Asm& Int(int v) {
        return Long(0x96,
                    {7, std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    }
    Asm& Undef() { return Long(0x96, {3}); }
    // One Push of count undefined values.
    Asm& Undefs(int count) { return Long(0x96, std::vector<std::uint8_t>(static_cast<std::size_t>(count), 3)); }
    // gotoAndPlay or gotoAndStop to the frame number or label on the stack.
    Asm& GotoFrame2(bool play) { return Long(0x9F, {std::uint8_t(play ? 1 : 0)}); }
    // Opens the address on the stack under the window above it.
    Asm& GetUrl2() { return Long(0x9A, {0}); }
    Asm& Null() { return Long(0x96, {2}); }
    Asm& Op(std::uint8_t code) {
        bytes_.push_back(code);
        return *this;
    }
    Asm& Get(const std::string& name) { return Str(name).Op(0x1C); }
    Asm& Trace() { return Op(0x26); }
    // Another block's code, its jumps kept.
    Asm& Add(const Asm& other) {
        // Taken without the end byte, which would stop the script midway. The jumps are already
        // relative offsets and hold wherever the bytes land.
        const auto code = other.Code();
        bytes_.insert(bytes_.end(), code.begin(), code.end());
        return *this;
    }
    // Sets name to the value the code after it pushes.
    Asm& Set(const std::string& name) { return Str(name); }
    // Takes the value on top of the stack and, beneath it, the name that Set left, as in
    // Set("x").Int(1).Store().
    Asm& Store() { return Op(0x1D); }
    Asm& Label(const std::string& name) {
        // Marks the next byte to be appended. Using a name again moves the label for earlier jumps
        // too, as they are resolved only in Code.
        labels_[name] = bytes_.size();
        return *this;
    }
    Asm& Jump(const std::string& to) { return Branch(0x99, to); }
    // The offset counts from the end of this 5-byte action, so JumpBy(-5) jumps to itself.
    Asm& JumpBy(int offset) { return Long(0x99, {std::uint8_t(offset), std::uint8_t(offset >> 8)}); }
    Asm& If(const std::string& to) { return Branch(0x9D, to); }
    // SetTarget; an empty path returns to the script's own timeline.
    Asm& SetTarget(const std::string& path) {
        std::vector<std::uint8_t> body(path.begin(), path.end());
        body.push_back(0);
        return Long(0x8B, body);
    }
    Asm& Function(const std::string& name, const std::vector<std::string>& params, const Asm& body) {
        std::vector<std::uint8_t> b(name.begin(), name.end());
        b.push_back(0);
        b.push_back(static_cast<std::uint8_t>(params.size()));
        b.push_back(0);
        for (const auto& p : params) {
            b.insert(b.end(), p.begin(), p.end());
            b.push_back(0);
        }
        // The size written below counts the body's end byte. The body itself follows the action's
        // record, so the length Long writes covers only the head.
        const auto code = body.Bytes();
        b.push_back(static_cast<std::uint8_t>(code.size()));
        b.push_back(static_cast<std::uint8_t>(code.size() >> 8));
        Long(0x9B, b);
        bytes_.insert(bytes_.end(), code.begin(), code.end());
        return *this;
    }
    // try { body } catch (name) { caught } finally { last }; a block may be empty.
    Asm& Try(const Asm& body, const std::string& name, const Asm* caught, const Asm* last) {
        const auto a = body.Code(), b = caught ? caught->Code() : std::vector<std::uint8_t>{},
                   c = last ? last->Code() : std::vector<std::uint8_t>{};
        std::vector<std::uint8_t> args{static_cast<std::uint8_t>((caught ? 1 : 0) | (last ? 2 : 0))};
        // All three sizes are written, zero for a null block, in the order in which the blocks
        // follow.
        for (std::size_t size : {a.size(), b.size(), c.size()}) {
            args.push_back(static_cast<std::uint8_t>(size));
            args.push_back(static_cast<std::uint8_t>(size >> 8));
        }
        args.insert(args.end(), name.begin(), name.end());
        args.push_back(0);
        Long(0x8F, args);
        for (const auto* part : {&a, &b, &c}) bytes_.insert(bytes_.end(), part->begin(), part->end());
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out = Code();
        out.push_back(0);
        return out;
    }
    std::vector<std::uint8_t> Code() const {
        std::vector<std::uint8_t> out = bytes_;
        for (const auto& [at, label] : fixups_) {
            // An offset counts from the byte after its own two: with a label at 0 and a Jump right
            // there, at is 3 and the offset 0 - 5 = -5, bytes FB FF. A name that was never a label
            // makes at() throw. Patching the copy leaves the buffer open to more actions.
            const int offset = static_cast<int>(labels_.at(label)) - static_cast<int>(at + 2);
            out[at] = static_cast<std::uint8_t>(offset);
            out[at + 1] = static_cast<std::uint8_t>(offset >> 8);
        }
        return out;
    }

  private:
    Asm& Long(std::uint8_t code, const std::vector<std::uint8_t>& body) {
        bytes_.push_back(code);
        bytes_.push_back(static_cast<std::uint8_t>(body.size()));
        // Low byte first: a body of 300 bytes has the length 2C 01.
        bytes_.push_back(static_cast<std::uint8_t>(body.size() >> 8));
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        return *this;
    }
    Asm& Branch(std::uint8_t code, const std::string& to) {
        bytes_.insert(bytes_.end(), {code, 2, 0});
        // Noted after the three header bytes, so the position is that of the offset itself, which
        // Code overwrites.
        fixups_.emplace_back(bytes_.size(), to);
        bytes_.insert(bytes_.end(), {0, 0});
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::size_t> labels_;
    std::vector<std::pair<std::size_t, std::string>> fixups_;
};

}  // namespace testmovies
