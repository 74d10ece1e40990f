// Flash Player 8's Array. The methods work on arrays through their element calls and on
// other objects through their `length` and numbered members, as Flash lets them.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Arguments.h"
#include "platform/swfplayer/avm1/globals/Install.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/avm1/globals/Sorting.h"
#include "platform/swfplayer/avm1/globals/TextCase.h"

namespace swfplayer::avm1 {

namespace {

constexpr std::uint16_t kMethod = property::kDontEnum | property::kDontDelete;
// Values copied or moved in bulk for one unit of work (an action costs far more than a
// value's copy: a queue drained by shift must not look like a runaway script).
constexpr std::uint32_t kValuesPerUnit = 16;
// An element of an object that is not an array: a name made from its index, looked up up the
// prototype chain (and asked of __resolve), in units of work.
constexpr std::uint64_t kLookupUnits = 8;

Object* AllocateArray(Interp& in, Object* proto) {
    return in.GetHeap().Make<ArrayObject>(proto);
}

// An array or an array-like object, as the methods see it.
class Elements {
  public:
    Elements(Interp& in, Object* object)
        : in_(in),
          object_(object),
          array_(object->Is(ObjectKind::Array) ? static_cast<ArrayObject*>(object) : nullptr) {}

    ArrayObject* Array() const { return array_; }

    std::uint32_t Length() {
        if (array_) return array_->Count();
        const double n = in_.ToNumber(in_.GetMember(Value(object_), in_.N().length));
        if (std::isnan(n) || n <= 0) return 0;
        return n >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
    }
    // A hole reads as undefined: the methods that move elements fill holes.
    Value Get(std::uint32_t i) {
        if (array_) return array_->Get(in_, i);
        return in_.GetMember(Value(object_), in_.Str().Index(i));
    }
    void Set(std::uint32_t i, const Value& v) {
        if (array_) {
            array_->Set(in_, i, v);
        } else {
            in_.SetMember(Value(object_), in_.Str().Index(i), v);
        }
    }
    void Delete(std::uint32_t i) {
        if (array_)
            array_->Delete(in_, i);
        else
            in_.DeleteMember(object_, in_.Str().Index(i));
    }
    void SetLength(double n) {
        if (array_)
            array_->SetLengthValue(in_, Value(n));
        else
            in_.SetMember(Value(object_), in_.N().length, Value(n));
    }
    // The elements from begin up to end. The copy is bounded by the memory limit (work
    // alone would let a long one take gigabytes before the next safe point); it is gone
    // when the method returns, so it is not charged as the scripts' storage.
    std::vector<Value> Read(std::uint32_t begin, std::uint32_t end) {
        std::vector<Value> out;
        if (end <= begin) return out;
        const std::uint32_t count = end - begin;
        in_.Work(1 + count / kValuesPerUnit);
        if (count > in_.GetLimits().memory / sizeof(Value)) throw ScriptAbort{"an array grew too long"};
        if (!array_) {
            in_.Work(kLookupUnits * std::uint64_t(count));
            out.reserve(count);
            for (std::uint32_t i = begin; i < end; ++i) out.push_back(Get(i));
            return out;
        }
        out.resize(count);
        const auto& dense = array_->Dense();
        for (std::uint32_t i = begin; i < end && i < dense.size(); ++i) {
            out[i - begin] = dense[i];
            out[i - begin].hole = false;
        }
        if (!array_->AllDense()) {
            for (const Property& p : array_->Own().Entries()) {
                std::uint32_t i;
                if (p.name && ArrayObject::ElementIndex(p.name, i) && i >= begin && i < end) out[i - begin] = p.Get();
            }
        }
        return out;
    }
    // Replaces every element by these. Past the dense part of an array, undefined values
    // stay holes rather than become a property each.
    void Write(const std::vector<Value>& values) {
        // Past an array's dense part (and on any other object) each element is a member set.
        const std::size_t dense = array_ ? std::min<std::size_t>(values.size(), ArrayObject::kMaxDense) : 0;
        in_.Work(1 + dense / kValuesPerUnit + (array_ ? 1 : kLookupUnits) * (values.size() - dense));
        SetLength(0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (array_ && i >= ArrayObject::kMaxDense && values[i].IsUndefined()) continue;
            Set(static_cast<std::uint32_t>(i), values[i]);
        }
        SetLength(static_cast<double>(values.size()));
    }

  private:
    Interp& in_;
    Object* object_;
    ArrayObject* array_;
};

Object* SelfObject(const Value& self) {
    return self.IsObject() ? self.o : nullptr;
}

ArrayObject* ArrayOf(Interp& in, const std::vector<Value>& values) {
    ArrayObject* a = in.NewArray();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (i < ArrayObject::kMaxDense || !values[i].IsUndefined())
            a->Set(in, static_cast<std::uint32_t>(i), values[i]);
    a->SetLength(in, static_cast<double>(values.size()));
    return a;
}

Value Construct(Interp& in, Value self, std::span<const Value> args) {
    // The array `new Array` made (or a subclass's, through super()) is filled; Array called
    // as a function makes a new one.
    ArrayObject* a = nullptr;
    if (self.IsObject() && self.o == in.Constructing() && self.o->Is(ObjectKind::Array))
        a = static_cast<ArrayObject*>(self.o);
    if (!a) a = in.NewArray();
    if (args.size() == 1 && args[0].IsNumber()) {
        // The length as the player's integer conversion makes it.
        const double n = args[0].n;
        double length = std::isnan(n) || std::isinf(n) ? -2147483648.0 : std::trunc(n);
        if (length > 2147483647.0 || length < -2147483648.0) length = -2147483648.0;
        a->SetLengthValue(in, Value(length));
        return Value(static_cast<Object*>(a));
    }
    in.Work(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) a->Set(in, static_cast<std::uint32_t>(i), args[i]);
    return Value(static_cast<Object*>(a));
}

// An array's push and pop work from its signed length: at a negative one, the element they
// set or take is the ordinary property of that name, and the length follows it.
Value PushAtSignedLength(Interp& in, ArrayObject& a, std::span<const Value> args) {
    std::int64_t length = a.SignedLength();
    in.Work(args.size());
    for (const Value& v : args) {
        if (length >= 0 && length < ArrayObject::kIndexLimit)
            a.Set(in, static_cast<std::uint32_t>(length), v);
        else
            in.SetMember(Value(static_cast<Object*>(&a)), in.NumberToString(double(length)), v);
        ++length;
    }
    if (a.Length() != double(length)) a.SetLengthValue(in, Value(double(length)));
    return Value(double(length));
}

Value PopAtSignedLength(Interp& in, ArrayObject& a) {
    const double last = double(a.SignedLength()) - 1;
    String* name = in.NumberToString(last);
    const Value value = in.GetMember(Value(static_cast<Object*>(&a)), name);
    in.DeleteMember(&a, name);
    a.SetLengthValue(in, Value(last));
    return value;
}

Value Push(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    Elements e(in, o);
    if (ArrayObject* a = e.Array();
        a && (a->SignedLength() != a->Length() || a->Length() + double(args.size()) >= ArrayObject::kIndexLimit))
        return PushAtSignedLength(in, *a, args);
    std::uint32_t length = e.Length();
    in.Work(args.size());
    for (const Value& v : args) {
        if (length == 0xFFFFFFFFu) break;
        e.Set(length++, v);
    }
    if (!e.Array()) e.SetLength(length);
    return Value(static_cast<double>(length));
}

Value Pop(Interp& in, Value self, std::span<const Value>) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    Elements e(in, o);
    if (ArrayObject* a = e.Array(); a && a->SignedLength() < 0) return PopAtSignedLength(in, *a);
    const std::uint32_t length = e.Length();
    if (length == 0) return Value();
    const Value last = e.Get(length - 1);
    e.Delete(length - 1);
    e.SetLength(length - 1);
    return last;
}

Value Shift(Interp& in, Value self, std::span<const Value>) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    Elements e(in, o);
    const std::uint32_t length = e.Length();
    if (length == 0) return Value();
    if (ArrayObject* a = e.Array()) {
        const Value first = a->Get(in, 0);
        in.Work(1 + length / kValuesPerUnit);
        if (a->SpliceDense(in, 0, 1, {})) return first;
    }
    std::vector<Value> rest = e.Read(0, length);
    const Value first = rest.front();
    rest.erase(rest.begin());
    e.Write(rest);
    return first;
}

Value Unshift(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    Elements e(in, o);
    const std::uint32_t length = e.Length();
    if (ArrayObject* a = e.Array()) {
        in.Work(1 + (length + args.size()) / kValuesPerUnit);
        if (a->SpliceDense(in, 0, 0, args)) return Value(a->Length());
    }
    std::vector<Value> values(args.begin(), args.end());
    const std::vector<Value> old = e.Read(0, length);
    values.insert(values.end(), old.begin(), old.end());
    e.Write(values);
    return Value(static_cast<double>(values.size()));
}

Value Splice(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    // An undefined start or count (in any version) or a negative count does nothing; a
    // null or NaN count is 0.
    if (!o || args.empty() || args[0].IsUndefined()) return Value();
    Elements e(in, o);
    const std::uint32_t length = e.Length();
    const auto start = static_cast<std::uint32_t>(RelativeIndex(in.ToInteger(args[0]), length));
    std::uint32_t count = length - start;
    if (args.size() > 1) {
        if (args[1].IsUndefined()) return Value();
        const double n = args[1].IsNull() ? 0 : in.ToNumber(args[1]);
        if (n < 0) return Value();
        count = std::isnan(n) ? 0 : static_cast<std::uint32_t>(std::min<double>(n, count));
    }
    const auto inserted = args.subspan(std::min<std::size_t>(2, args.size()));
    if (ArrayObject* a = e.Array(); a && a->AllDense()) {
        const std::vector<Value> removed = e.Read(start, start + count);
        in.Work(1 + (length + inserted.size()) / kValuesPerUnit);
        if (a->SpliceDense(in, start, count, inserted))
            return Value(static_cast<Object*>(ArrayOf(in, removed)));
    }
    std::vector<Value> values = e.Read(0, length);
    std::vector<Value> removed(values.begin() + start, values.begin() + start + count);
    values.erase(values.begin() + start, values.begin() + start + count);
    values.insert(values.begin() + start, inserted.begin(), inserted.end());
    e.Write(values);
    return Value(static_cast<Object*>(ArrayOf(in, removed)));
}

Value Slice(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    Elements e(in, o);
    const double length = e.Length();
    const double begin = args.size() > 0 ? RelativeIndex(in.ToInteger(args[0]), length) : 0;
    const double end =
        args.size() > 1 && !args[1].IsUndefined() ? RelativeIndex(in.ToInteger(args[1]), length) : length;
    return Value(static_cast<Object*>(
        ArrayOf(in, e.Read(static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)))));
}

Value Concat(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    Elements e(in, o);
    std::vector<Value> values = e.Read(0, e.Length());
    for (const Value& v : args) {
        if (v.IsObject() && v.o->Is(ObjectKind::Array)) {
            Elements inner(in, v.o);
            const std::vector<Value> more = inner.Read(0, inner.Length());
            if (values.size() + more.size() > 0xFFFFFFFFu) throw ScriptAbort{"an array grew too long"};
            values.insert(values.end(), more.begin(), more.end());
        } else {
            values.push_back(v);
        }
    }
    return Value(static_cast<Object*>(ArrayOf(in, values)));
}

// The elements joined by a separator, each as ToString makes it.
String* JoinElements(Interp& in, Object* o, String* separator) {
    Elements e(in, o);
    const std::uint32_t length = e.Length();
    in.Work(e.Array() ? length : kLookupUnits * std::uint64_t(length));
    std::u16string text;
    const std::u16string sep = separator->ToU16();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (i > 0) text += sep;
        String* piece = in.ToString(e.Get(i));
        // Read unit by unit, and copied again into the result.
        in.Str().CountUnits(piece->Length() + sep.size());
        in.ChargeStrings();
        text += piece->ToU16();
        if (text.size() > kMaxStringLength) throw ScriptAbort{"a string grew too long"};
    }
    return in.Str().Make(text);
}

Value Join(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    String* separator = args.empty() ? in.Intern(",") : in.ToString(args[0]);
    return Value(JoinElements(in, o, separator));
}

Value ToStringMethod(Interp& in, Value self, std::span<const Value>) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    return Value(JoinElements(in, o, in.Intern(",")));
}

Value Reverse(Interp& in, Value self, std::span<const Value>) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    Elements e(in, o);
    std::vector<Value> values = e.Read(0, e.Length());
    std::reverse(values.begin(), values.end());
    e.Write(values);
    return self;
}

// --- sort and sortOn ---

constexpr std::uint32_t kCaseInsensitive = 1;
constexpr std::uint32_t kDescending = 2;
constexpr std::uint32_t kUniqueSort = 4;
constexpr std::uint32_t kReturnIndexedArray = 8;
constexpr std::uint32_t kNumeric = 16;

// Sorts the elements (or returns their indices in sorted order) by a comparison of
// elements, descending as the ascending order reversed. A unique sort that leaves two equal
// elements side by side (equal as same tells) returns 0 and leaves the array. Only the
// elements that moved are written back: one the comparison deleted and that stayed in its
// place stays deleted. Values that equal ones cannot be told apart from (plain tells which)
// sort in any order as Flash's.
// key, when given, is what each element is compared by, made once for it.
Value SortElements(Interp& in, Object* o, std::uint32_t options,
                   const std::function<int(const Value&, const Value&)>& compare,
                   const std::function<bool(const Value&, const Value&)>& same,
                   const std::function<bool(const std::vector<Value>&)>& plain = {},
                   const std::function<Value(const Value&)>& key = {}) {
    Elements e(in, o);
    const std::vector<Value> values = e.Read(0, e.Length());
    std::vector<Value> keys;
    if (key) {
        keys.reserve(values.size());
        for (const Value& v : values) keys.push_back(key(v));
    }
    const std::vector<Value>& by = key ? keys : values;
    std::vector<std::uint32_t> order(values.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto byValue = [&](std::uint32_t a, std::uint32_t b) { return compare(by[a], by[b]); };
    if (plain && plain(values))
        MergeSort(in, order, byValue);
    else
        QuickSort(in, order, byValue);
    if (options & kUniqueSort) {
        in.Work(order.size());
        for (std::size_t i = 1; i < order.size(); ++i)
            if (same(by[order[i - 1]], by[order[i]])) return Value(0);
    }
    if (options & kDescending) std::reverse(order.begin(), order.end());
    if (options & kReturnIndexedArray) {
        std::vector<Value> indices(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) indices[i] = Value(static_cast<double>(order[i]));
        return Value(static_cast<Object*>(ArrayOf(in, indices)));
    }
    for (std::uint32_t i = 0; i < order.size(); ++i)
        if (order[i] != i) e.Set(i, values[order[i]]);
    return Value(o);
}

// Case by case, the units walked counted as work.
int CompareStrings(Interp& in, String* a, String* b, bool caseInsensitive) {
    if (!caseInsensitive) return in.CompareStrings(*a, *b);
    const std::uint32_t n = std::min(a->Length(), b->Length());
    int c = 0;
    std::uint32_t i = 0;
    // Runs of the same units are passed whole, runs of units that differ are compared by
    // case unit by unit (each costs as much as a few units read one by one).
    constexpr std::uint64_t kCaseUnits = 4;
    while (c == 0 && i < n) {
        const std::uint32_t same = SameUnitsFrom(*a, i, *b, i, n - i);
        in.Str().CountBlocks(std::uint64_t(same) << (a->Wide() || b->Wide() ? 1 : 0));
        i += same;
        const std::uint32_t from = i;
        for (; i < n && a->At(i) != b->At(i); ++i) {
            const char16_t x = LowerUnit(a->At(i)), y = LowerUnit(b->At(i));
            if (x != y) {
                c = x < y ? -1 : 1;
                break;
            }
        }
        in.Str().CountUnits(kCaseUnits * (i - from + 1));
    }
    in.ChargeStrings();
    if (c != 0) return c;
    return a->Length() == b->Length() ? 0 : (a->Length() < b->Length() ? -1 : 1);
}

// Two values by the options: numbers by value with NUMERIC, everything else (undefined
// too) as the strings they convert to.
int CompareByOptions(Interp& in, const Value& a, const Value& b, std::uint32_t options) {
    if ((options & kNumeric) && a.IsNumber() && b.IsNumber()) {
        if (a.n < b.n) return -1;
        if (a.n > b.n) return 1;
        if (a.n == b.n) return 0;
        return std::isnan(a.n) ? (std::isnan(b.n) ? 0 : 1) : -1;
    }
    // The first converted first (their toString may trace).
    String* sa = in.ToString(a);
    String* sb = in.ToString(b);
    return CompareStrings(in, sa, sb, options & kCaseInsensitive);
}

std::uint32_t Options(Interp& in, const Value& v) {
    return v.IsUndefined() ? 0 : in.ToUint32(v);
}

Value Sort(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    const Value first = Arg(args, 0);
    if (first.IsObject() && first.o->Is(ObjectKind::Function)) {
        const std::uint32_t options = Options(in, Arg(args, 1));
        return SortElements(
            in, o, options,
            [&](const Value& a, const Value& b) {
                const Value pair[] = {a, b};
                const double c = in.ToNumber(in.Call(first, Value(), pair));
                return c > 0 ? 1 : (c < 0 ? -1 : 0);
            },
            // Equal neighbours are told without the function.
            [&](const Value& a, const Value& b) { return CompareByOptions(in, a, b, options) == 0; });
    }
    const std::uint32_t options = Options(in, first);
    auto byOptions = [&](const Value& a, const Value& b) { return CompareByOptions(in, a, b, options); };
    // Numbers, or strings compared by case: two that compare equal are the same.
    auto plain = [&](const std::vector<Value>& values) {
        const bool numbers =
            std::all_of(values.begin(), values.end(), [](const Value& v) { return v.IsNumber(); });
        return numbers ||
               (!(options & kCaseInsensitive) &&
                std::all_of(values.begin(), values.end(), [](const Value& v) { return v.IsString(); }));
    };
    // A primitive's text is the same at every comparison: made once. An object's toString
    // is asked at each, as Flash asks it.
    auto text = [&](const Value& v) {
        if (v.IsObject() || ((options & kNumeric) && v.IsNumber())) return v;
        return Value(in.ToString(v));
    };
    return SortElements(
        in, o, options, byOptions, [&](const Value& a, const Value& b) { return byOptions(a, b) == 0; },
        plain, text);
}

Value SortOn(Interp& in, Value self, std::span<const Value> args) {
    Object* o = SelfObject(self);
    if (!o) return Value();
    std::vector<String*> fields;
    std::vector<std::uint32_t> fieldOptions;
    const Value names = Arg(args, 0);
    if (names.IsObject() && names.o->Is(ObjectKind::Array)) {
        Elements list(in, names.o);
        for (const Value& v : list.Read(0, list.Length())) fields.push_back(in.Key(Value(in.ToString(v))));
    } else if (!names.IsUndefined()) {
        fields.push_back(in.Key(Value(in.ToString(names))));
    }
    if (fields.empty()) return Value();
    const Value opts = Arg(args, 1);
    std::uint32_t options = 0;
    if (opts.IsObject() && opts.o->Is(ObjectKind::Array)) {
        Elements list(in, opts.o);
        for (const Value& v : list.Read(0, list.Length())) fieldOptions.push_back(Options(in, v));
        if (fieldOptions.size() != fields.size()) fieldOptions.clear();
        if (!fieldOptions.empty()) options = fieldOptions[0] & (kUniqueSort | kReturnIndexedArray);
    } else if (!opts.IsObject()) {
        // Any other object (a String, one with a length) gives no options.
        options = Options(in, opts);
    }
    fieldOptions.resize(fields.size(), options);
    auto byFields = [&](const Value& a, const Value& b) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) in.Work(1);  // the two members looked up (the sort counts the first field's)
            const Value fa = a.IsNullish() ? Value() : in.GetMember(a, fields[i]);
            const Value fb = b.IsNullish() ? Value() : in.GetMember(b, fields[i]);
            int c = CompareByOptions(in, fa, fb, fieldOptions[i]);
            if (fieldOptions[i] & kDescending) c = -c;
            if (c != 0) return c;
        }
        return 0;
    };
    return SortElements(in, o, options & ~kDescending, byFields,
                        [&](const Value& a, const Value& b) { return byFields(a, b) == 0; });
}

}  // namespace

void InstallArray(Interp& in) {
    Object* proto = in.NewObject(in.protos.object);
    in.protos.array = proto;
    FunctionObject* ctor = in.NewNative(Construct);
    ctor->allocate = AllocateArray;
    in.DefineOwn(ctor, in.N().prototype, Value(proto), kMethod);
    in.DefineOwn(proto, in.N().constructor, Value(static_cast<Object*>(ctor)), property::kDontEnum);

    const struct {
        const char* name;
        NativeFn fn;
    } methods[] = {
        {"push", Push},       {"pop", Pop},       {"shift", Shift},
        {"unshift", Unshift}, {"splice", Splice}, {"slice", Slice},
        {"concat", Concat},   {"join", Join},     {"toString", ToStringMethod},
        {"reverse", Reverse}, {"sort", Sort},     {"sortOn", SortOn},
    };
    for (const auto& m : methods) in.DefineOwn(proto, in.Intern(m.name), Value(in.NewNative(m.fn)), kMethod);
    // ASnative's numbers: the constructor, then the methods in Flash's order.
    constexpr int kCategory = 252;
    const NativeFn numbered[] = {Construct, Push,           Pop,  Concat,  Shift, Unshift, Slice, Join,
                                 Splice,    ToStringMethod, Sort, Reverse, SortOn};
    for (int i = 0; i < static_cast<int>(std::size(numbered)); ++i)
        RegisterNative(in, kCategory, i, numbered[i]);

    const struct {
        const char* name;
        std::uint32_t value;
    } constants[] = {{"CASEINSENSITIVE", kCaseInsensitive},
                     {"DESCENDING", kDescending},
                     {"UNIQUESORT", kUniqueSort},
                     {"RETURNINDEXEDARRAY", kReturnIndexedArray},
                     {"NUMERIC", kNumeric}};
    for (const auto& c : constants)
        in.DefineOwn(ctor, in.Intern(c.name), Value(static_cast<double>(c.value)),
                     kMethod | property::kReadOnly);
    in.DefineOwn(in.Global(), in.Intern("Array"), Value(static_cast<Object*>(ctor)), property::kDontEnum);
}

}  // namespace swfplayer::avm1
