// Raw-action blocks: each instruction becomes the one record it names.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/asc/Generator.h"

namespace asc {

namespace {

// Payload-free actions by their lower-case names (and call, which has an empty payload).
const std::pair<const char*, int> kSimple[] = {
    {"end", 0x00},
    {"nextframe", 0x04},
    {"previousframe", 0x05},
    {"play", 0x06},
    {"stop", 0x07},
    {"togglequality", 0x08},
    {"stopsounds", 0x09},
    {"add", 0x0A},
    {"subtract", 0x0B},
    {"multiply", 0x0C},
    {"divide", 0x0D},
    {"equals", 0x0E},
    {"less", 0x0F},
    {"and", 0x10},
    {"or", 0x11},
    {"not", 0x12},
    {"stringequals", 0x13},
    {"stringlength", 0x14},
    {"stringextract", 0x15},
    {"pop", 0x17},
    {"tointeger", 0x18},
    {"getvariable", 0x1C},
    {"setvariable", 0x1D},
    {"settarget2", 0x20},
    {"stringadd", 0x21},
    {"getproperty", 0x22},
    {"setproperty", 0x23},
    {"clonesprite", 0x24},
    {"removesprite", 0x25},
    {"trace", 0x26},
    {"startdrag", 0x27},
    {"enddrag", 0x28},
    {"stringless", 0x29},
    {"throw", 0x2A},
    {"castop", 0x2B},
    {"implementsop", 0x2C},
    {"fscommand2", 0x2D},
    {"randomnumber", 0x30},
    {"mbstringlength", 0x31},
    {"chartoascii", 0x32},
    {"asciitochar", 0x33},
    {"gettime", 0x34},
    {"mbstringextract", 0x35},
    {"mbchartoascii", 0x36},
    {"mbasciitochar", 0x37},
    {"delete", 0x3A},
    {"delete2", 0x3B},
    {"definelocal", 0x3C},
    {"callfunction", 0x3D},
    {"return", 0x3E},
    {"modulo", 0x3F},
    {"newobject", 0x40},
    {"definelocal2", 0x41},
    {"initarray", 0x42},
    {"initobject", 0x43},
    {"typeof", 0x44},
    {"targetpath", 0x45},
    {"enumerate", 0x46},
    {"add2", 0x47},
    {"less2", 0x48},
    {"equals2", 0x49},
    {"tonumber", 0x4A},
    {"tostring", 0x4B},
    {"pushduplicate", 0x4C},
    {"stackswap", 0x4D},
    {"getmember", 0x4E},
    {"setmember", 0x4F},
    {"increment", 0x50},
    {"decrement", 0x51},
    {"callmethod", 0x52},
    {"newmethod", 0x53},
    {"instanceof", 0x54},
    {"enumerate2", 0x55},
    {"bitand", 0x60},
    {"bitor", 0x61},
    {"bitxor", 0x62},
    {"bitlshift", 0x63},
    {"bitrshift", 0x64},
    {"biturshift", 0x65},
    {"strictequals", 0x66},
    {"greater", 0x67},
    {"stringgreater", 0x68},
    {"extends", 0x69},
    {"call", 0x9E},
};

// Lower-case spellings of the function2 flag words, each with the bit it sets. Words are lowered
// before being compared with this table, so an entry with a capital letter would never match.
const std::pair<const char*, std::uint16_t> kFlags[] = {
    {"preloadthis", swf::kPreloadThis},           {"suppressthis", swf::kSuppressThis},
    {"preloadarguments", swf::kPreloadArguments}, {"suppressarguments", swf::kSuppressArguments},
    {"preloadsuper", swf::kPreloadSuper},         {"suppresssuper", swf::kSuppressSuper},
    {"preloadroot", swf::kPreloadRoot},           {"preloadparent", swf::kPreloadParent},
    {"preloadglobal", swf::kPreloadGlobal}};

// Lowers a copy, so the caller keeps the original spelling for its error message. The lambda takes
// unsigned char because std::tolower is undefined for negative values, which a plain char above
// 0x7F can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Ends the assembly by throwing. Being noreturn, it lets the checks below run straight on into
// code that relies on the checked condition, without a return or else after the call.
[[noreturn]] void Fail(Position pos, const std::string& message) {
    throw CompileError(pos, message);
}

// Gives the double for the three spellings that have no numeric literal, and otherwise the number
// passed in. The match is case-sensitive: "NaN" is recognised, "nan" falls through to number.
double Special(const std::string& text, double number) {
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    return number;
}

}  // namespace

// Walks the instructions in order, checks the operands of each and emits it through out_.
// Function, with and try bodies are assembled by calling this method again between the header and
// the end label, with the same labels map. A name therefore means one place throughout the nested
// blocks, and a jump may name a label defined in an inner or outer block. Names used but not
// placed remain in the map with placed false when the call returns.
void Generator::Asm(const std::vector<AsmInstr>& code, AsmLabels& labels) {
    // Finds the id for a name, making one on first sight. That is what allows forward jumps: "jump
    // x" before "label x" creates the id with placed false, and the later definition finds the
    // same id.
    auto label = [&](const std::string& name) {
        auto it = labels.find(name);
        if (it == labels.end()) it = labels.emplace(name, AsmLabel{out_.NewLabel(), false}).first;
        return it->second.id;
    };
    for (const AsmInstr& in : code) {
        const auto& ops = in.operands;
        // Checks the number of operands, both bounds included. It has to run before ops is
        // indexed, since number and string below do not check that operand i exists.
        auto count = [&](std::size_t low, std::size_t high) {
            if (ops.size() < low || ops.size() > high)
                Fail(in.pos, "'" + in.op + "' takes " + std::to_string(low) +
                                 (high != low ? " to " + std::to_string(high) : "") + " operands");
        };
        // Reads operand i as a whole number within the inclusive bounds. The comparison is made on
        // the double, before any cast, so a value too large for the target type is reported and
        // not wrapped: 65536 for a 16-bit field fails instead of becoming 0.
        auto number = [&](std::size_t i, double low, double high) {
            if (ops[i].kind != AsmOperand::Number || !ops[i].isInteger || ops[i].number < low ||
                ops[i].number > high)
                Fail(in.pos, "'" + in.op + "' needs a whole number from " +
                                 std::to_string(static_cast<long>(low)) + " to " +
                                 std::to_string(static_cast<long>(high)));
            return static_cast<long>(ops[i].number);
        };
        // Reads operand i as a string literal, encoded for output. A bare name is refused, so text
        // operands have to be written as strings.
        auto string = [&](std::size_t i) {
            if (ops[i].kind != AsmOperand::String) Fail(in.pos, "'" + in.op + "' needs a string");
            return Encode(ops[i].text, in.pos);
        };
        const std::string& op = in.op;
        if (op == "label") {
            const int id = label(ops[0].text);
            // Taken after label() has made sure the entry exists. Reached first, operator[] would
            // insert a default entry, and label() would then return its id instead of one from
            // NewLabel.
            AsmLabel& l = labels[ops[0].text];
            if (l.placed) Fail(in.pos, "label '" + ops[0].text + "' placed twice");
            l.placed = true;
            out_.Label(id);
        } else if (op == "push") {
            if (ops.empty()) Fail(in.pos, "'push' needs a value");
            for (const AsmOperand& o : ops) {
                switch (o.kind) {
                    case AsmOperand::Number:
                        // The spelling decides the type as well as the value: 1 is pushed as an
                        // integer, 1.0 as a double. Whole numbers that do not fit 32 signed bits,
                        // such as 3000000000, are pushed as doubles too.
                        if (o.isInteger && o.number >= -2147483648.0 && o.number <= 2147483647.0)
                            out_.PushInt(static_cast<std::int32_t>(o.number));
                        else
                            out_.PushDouble(o.number);
                        break;
                    case AsmOperand::String:
                        out_.PushString(Encode(o.text, in.pos));
                        break;
                    case AsmOperand::Name:
                        if (o.text == "true" || o.text == "false")
                            out_.PushBool(o.text == "true");
                        else if (o.text == "null")
                            out_.PushNull();
                        else if (o.text == "undefined")
                            out_.PushUndefined();
                        else if (o.text == "NaN" || o.text == "Infinity" || o.text == "-Infinity")
                            out_.PushDouble(Special(o.text, 0));
                        else
                            Fail(in.pos, "not a value: '" + o.text + "'");
                        break;
                    case AsmOperand::Typed: {
                        // A typed value may be a number or one of the special names: d:1.5 keeps
                        // the parsed 1.5, while d:NaN takes its value from typedText.
                        const double value = Special(o.typedText, o.number);
                        if (o.text == "r" || o.text == "c") {
                            // A register number is stored in one byte and a pool index in two,
                            // hence 255 and 65535. Without the check the casts below would turn
                            // r:256 into register 0.
                            if (!o.isInteger || value < 0 || value > (o.text == "r" ? 255 : 65535))
                                Fail(in.pos, "'" + o.text + ":' needs a whole number in range");
                            if (o.text == "r")
                                out_.PushRegister(static_cast<std::uint8_t>(value));
                            else
                                out_.PushPoolIndex(static_cast<std::uint16_t>(value));
                        } else if (o.text == "f") {
                            // Narrowing to single precision may change the value: 1.5 survives
                            // exactly, 0.1 becomes about 0.1000000015.
                            out_.PushFloat(static_cast<float>(value));
                        } else if (o.text == "d") {
                            out_.PushDouble(value);
                        } else {
                            Fail(in.pos, "unknown value type '" + o.text + ":' (r, c, f or d)");
                        }
                        break;
                    }
                }
            }
        } else if (op == "constantpool") {
            std::vector<std::string> strings;
            // Strings go in as written, duplicates included, so that positions match the c:N
            // operands of push: after constantPool "a", "b", c:1 means "b".
            for (std::size_t i = 0; i < ops.size(); ++i) strings.push_back(string(i));
            out_.ActionConstantPool(std::move(strings));
            explicitPool_ = true;
        } else if (op == "jump" || op == "if") {
            count(1, 1);
            // A name goes through the label map. Anything else must be a number, which is emitted
            // as the literal 16-bit branch offset and is not tied to any label.
            if (ops[0].kind == AsmOperand::Name) {
                if (op == "jump")
                    out_.Jump(label(ops[0].text));
                else
                    out_.If(label(ops[0].text));
            } else {
                const auto offset = static_cast<std::int16_t>(number(0, -32768, 32767));
                if (op == "jump")
                    out_.AddAction(new swf::FActionJump(offset));
                else
                    out_.AddAction(new swf::FActionIf(offset));
            }
        } else if (op == "gotoframe") {
            count(1, 1);
            out_.ActionGotoFrame(static_cast<std::uint16_t>(number(0, 0, 65535)));
        } else if (op == "gotolabel" || op == "settarget") {
            count(1, 1);
            if (op == "gotolabel")
                out_.ActionGotoLabel(string(0));
            else
                out_.ActionSetTarget(string(0));
        } else if (op == "geturl") {
            count(2, 2);
            out_.AddAction(new swf::FActionGetURL(string(0), string(1)));
        } else if (op == "geturl2") {
            // Method 0 stands when neither get nor post is given. The words may come in any order
            // and case; if both get and post appear, the later one wins.
            int method = 0;
            bool target = false, variables = false;
            for (const AsmOperand& o : ops) {
                const std::string word = Lower(o.text);
                if (o.kind != AsmOperand::Name)
                    Fail(in.pos, "'getURL2' takes the words get, post, target, variables");
                if (word == "get")
                    method = 1;
                else if (word == "post")
                    method = 2;
                else if (word == "target")
                    target = true;
                else if (word == "variables")
                    variables = true;
                else
                    Fail(in.pos, "'getURL2' takes the words get, post, target, variables");
            }
            out_.ActionGetURL2(method, target, variables);
        } else if (op == "gotoframe2") {
            if (ops.empty() || ops[0].kind != AsmOperand::Name ||
                (ops[0].text != "play" && ops[0].text != "stop"))
                Fail(in.pos, "'gotoFrame2' takes play or stop, then optionally bias N");
            const bool play = ops[0].text == "play";
            // A missing bias and a bias of 0 are different calls, so the one-operand form must not
            // be folded into the other by defaulting to 0.
            if (ops.size() == 1) {
                out_.ActionGotoFrame2(play);
            } else {
                if (ops.size() != 3 || ops[1].text != "bias")
                    Fail(in.pos, "'gotoFrame2' takes play or stop, then optionally bias N");
                out_.ActionGotoFrame2(play, static_cast<std::uint16_t>(number(2, 0, 65535)));
            }
        } else if (op == "storeregister") {
            count(1, 1);
            out_.ActionStoreRegister(static_cast<std::uint8_t>(number(0, 0, 255)));
        } else if (op == "strictmode") {
            count(1, 1);
            out_.ActionRaw(swf::kActionStrictMode, {static_cast<std::uint8_t>(number(0, 0, 255))});
        } else if (op == "waitforframe" || op == "waitforframe2") {
            // The first form takes a frame and a skip target, the second only the skip target,
            // with the frame taken from the stack. The target is thus operand 1 or operand 0.
            const bool stack = op == "waitforframe2";
            count(stack ? 1 : 2, stack ? 1 : 2);
            const AsmOperand& skip = ops[stack ? 0 : 1];
            const auto frame = stack ? 0 : static_cast<std::uint16_t>(number(0, 0, 65535));
            // With a label the generator works out the skip count; with a number the record is
            // written by hand below, using that count as it stands.
            if (skip.kind == AsmOperand::Name) {
                if (stack)
                    out_.ActionWaitForFrame2(label(skip.text));
                else
                    out_.ActionWaitForFrame(frame, label(skip.text));
            } else {
                const auto n = static_cast<std::uint8_t>(number(stack ? 0 : 1, 0, 255));
                // The frame goes out low byte first, as SWF stores 16-bit values: frame 300
                // (0x012C) gives the bytes 2C 01, followed by the skip count.
                if (stack)
                    out_.ActionRaw(swf::kActionWaitForFrame2, {n});
                else
                    out_.ActionRaw(swf::kActionWaitForFrame, {static_cast<std::uint8_t>(frame),
                                                              static_cast<std::uint8_t>(frame >> 8), n});
            }
        } else if (op == "raw") {
            if (ops.empty()) Fail(in.pos, "'raw' needs an action code");
            const int code = static_cast<int>(number(0, 0, 255));
            std::vector<std::uint8_t> payload;
            for (std::size_t i = 1; i < ops.size(); ++i)
                payload.push_back(static_cast<std::uint8_t>(number(i, 0, 255)));
            // In SWF, action codes below 0x80 are a single byte without a length field, so a
            // payload would be read as further actions. "raw 7" emits just the code; "raw 129 5 0"
            // emits code 129 with a two-byte payload. From 0x80 up an empty payload is allowed and
            // still goes through ActionRaw.
            if (code < 0x80) {
                if (!payload.empty()) Fail(in.pos, "an action below 0x80 has no payload");
                out_.Action(code);
            } else {
                out_.ActionRaw(code, std::move(payload));
            }
        } else if (op == "function" || op == "function2") {
            // The header refers to the end of the body, so the label has to exist before the
            // header is emitted. It is placed once the body has been assembled.
            const int end = out_.NewLabel();
            const std::string name = Encode(ops[0].text, in.pos);
            if (op == "function") {
                std::vector<std::string> params;
                for (const auto& [reg, param] : in.params) {
                    // Register 0 stands for a parameter without a register, so any other value
                    // means one was written.
                    if (reg) Fail(in.pos, "'function' parameters have no registers (function2 has)");
                    params.push_back(Encode(param, in.pos));
                }
                out_.ActionDefineFunction(name, params, end);
            } else {
                std::vector<swf::FFunction2Param> params;
                int highest = 0;
                for (const auto& [reg, param] : in.params) {
                    if (reg < 0 || reg > 255) Fail(in.pos, "a register from 0 to 255");
                    params.push_back({static_cast<std::uint8_t>(reg), Encode(param, in.pos)});
                    highest = std::max(highest, reg);
                }
                // Flags are combined with OR, so their order does not matter and repeating one
                // changes nothing.
                std::uint16_t flags = 0;
                for (const std::string& word : in.flags) {
                    bool known = false;
                    for (const auto& [flagName, bit] : kFlags)
                        if (Lower(word) == flagName) {
                            flags |= bit;
                            known = true;
                        }
                    if (!known) Fail(in.pos, "unknown function2 flag '" + word + "'");
                }
                // A negative registerCount means none was given. The count is then one more than
                // the highest parameter register, since numbering starts at 0: parameters in
                // registers 2 and 5 give 6, and no parameters give 1.
                const int registers = in.registerCount >= 0 ? in.registerCount : highest + 1;
                // The count is stored in one byte, so 256 would become 0 in the cast below. A
                // parameter in register 255 without an explicit count ends up here, as it derives
                // 256.
                if (registers > 255) Fail(in.pos, "at most 255 registers");
                out_.ActionDefineFunction2(name, static_cast<std::uint8_t>(registers), flags, params, end);
            }
            // Passing the same map means that a label placed in this body cannot be placed again
            // outside it.
            Asm(in.blocks[0], labels);
            out_.Label(end);
        } else if (op == "with") {
            const int end = out_.NewLabel();
            out_.ActionWith(end);
            Asm(in.blocks[0], labels);
            out_.Label(end);
        } else if (op == "try") {
            swf::FTryBlocks b;
            b.hasCatch = in.hasCatch;
            b.hasFinally = in.hasFinally;
            if (in.hasCatch) {
                const AsmOperand& t = in.catchTarget;
                // The exception goes either to a register (r:N) or to a named variable.
                // catchInRegister tells the two apart, so it has to be set along with
                // catchRegister.
                if (t.kind == AsmOperand::Typed && t.text == "r" && t.isInteger && t.number >= 0 &&
                    t.number <= 255) {
                    b.catchInRegister = true;
                    b.catchRegister = static_cast<std::uint8_t>(t.number);
                } else if (t.kind == AsmOperand::String) {
                    b.catchName = Encode(t.text, in.pos);
                } else {
                    Fail(in.pos, "'catch' takes a variable name as a string or a register r:N");
                }
            }
            // All three labels are created and placed even when a clause is absent. An empty block
            // emits nothing, so its label falls on the same position as the next: without a catch,
            // catchLabel and finallyLabel coincide.
            b.catchLabel = out_.NewLabel();
            b.finallyLabel = out_.NewLabel();
            b.endLabel = out_.NewLabel();
            out_.ActionTry(b);
            // The blocks must follow in the order try, catch, finally, each label marking where
            // one ends and the next begins. All three entries of in.blocks are read, so a missing
            // clause has to be present as an empty list.
            Asm(in.blocks[0], labels);
            out_.Label(b.catchLabel);
            Asm(in.blocks[1], labels);
            out_.Label(b.finallyLabel);
            Asm(in.blocks[2], labels);
            out_.Label(b.endLabel);
        } else {
            // The sentinel is -1 and not 0, because 0 is a valid code, that of "end".
            int code = -1;
            for (const auto& [name, c] : kSimple)
                if (op == name) code = c;
            if (code < 0) Fail(in.pos, "unknown action '" + op + "'");
            count(0, 0);
            // Call has a code of 0x80 or above, so its record carries a length field even though
            // the payload is empty. Action is used for the single-byte codes, and would leave that
            // field to chance here.
            if (code == swf::kActionCall)
                out_.ActionRaw(code, {});
            else
                out_.Action(code);
        }
    }
}

}  // namespace asc
