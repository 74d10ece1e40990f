// The DCT pair written once for every register width: each 128-bit lane of a register holds
// one block, so an SSE2 register works on one block and an AVX2 register on two, with the
// same integers as the scalar reference. The including file defines `Ops`, a struct of
// static inline wrappers over its instruction set (V the register type), then includes
// this file; everything here has internal linkage, so each instruction set keeps its own.
//
// Both passes use the symmetry of the DCT matrix, m[7 - y][v] = (-1)^v m[y][v]: the even
// and odd coefficients are summed apart and give two outputs at once. The sums are exact
// 32-bit integers, so they equal the scalar reference's sums of eight products.

namespace {

using V = Ops::V;

// Pair factors of one pass over rows 0 .. size/2 - 1 of a matrix (columns v):
// (m[y][0], m[y][4]), (m[y][2], m[y][6]), (m[y][1], m[y][3]), (m[y][5], m[y][7]).
struct EvenOddConstants {
    V k[4][4];
};

inline int32_t PairWord(int16_t lo, int16_t hi) {
    return int32_t((uint32_t(uint16_t(hi)) << 16) | uint16_t(lo));
}

EvenOddConstants MakeEvenOdd(const DctMatrixType& m, int size) {
    EvenOddConstants c{};
    static constexpr int a[4] = {0, 2, 1, 5}, b[4] = {4, 6, 3, 7};
    for (int y = 0; y < size / 2; ++y)
        for (int p = 0; p < 4; ++p) c.k[y][p] = Ops::Splat32(PairWord(m[y][a[p]], m[y][b[p]]));
    return c;
}

// Outputs rows 0 .. size - 1 of sum over v of m[y][v] * in[v], rounded and shifted, with
// 16-bit saturation: the inverse transform's pass (in: rows of frequencies).
template <int Shift>
__attribute__((always_inline)) inline void InversePass(const V in[8], const EvenOddConstants& k, int size,
                                                       V round, V out[8]) {
    static constexpr int a[4] = {0, 2, 1, 5}, b[4] = {4, 6, 3, 7};
    V lo[4], hi[4];
    for (int p = 0; p < 4; ++p) {
        lo[p] = Ops::UnpackLo16(in[a[p]], in[b[p]]);
        hi[p] = Ops::UnpackHi16(in[a[p]], in[b[p]]);
    }
    for (int y = 0; y < size / 2; ++y) {
        const V el = Ops::Add32(Ops::Add32(Ops::Madd(lo[0], k.k[y][0]), Ops::Madd(lo[1], k.k[y][1])), round);
        const V eh = Ops::Add32(Ops::Add32(Ops::Madd(hi[0], k.k[y][0]), Ops::Madd(hi[1], k.k[y][1])), round);
        const V ol = Ops::Add32(Ops::Madd(lo[2], k.k[y][2]), Ops::Madd(lo[3], k.k[y][3]));
        const V oh = Ops::Add32(Ops::Madd(hi[2], k.k[y][2]), Ops::Madd(hi[3], k.k[y][3]));
        out[y] = Ops::Packs32(Ops::template Srai32<Shift>(Ops::Add32(el, ol)),
                              Ops::template Srai32<Shift>(Ops::Add32(eh, oh)));
        out[size - 1 - y] = Ops::Packs32(Ops::template Srai32<Shift>(Ops::Sub32(el, ol)),
                                         Ops::template Srai32<Shift>(Ops::Sub32(eh, oh)));
    }
}

// Outputs rows v = 0 .. 7 of sum over y of m[y][v] * in[y]: the forward transform's pass
// (in: rows of samples). The input pairs y, 7 - y are added and subtracted first; the
// sums stay within 16 bits for every input the forward transform sees.
template <int Shift>
__attribute__((always_inline)) inline void ForwardPass(const V in[8], const EvenOddConstants& kt, V round,
                                                       V out[8]) {
    V s[4], d[4];
    for (int y = 0; y < 4; ++y) {
        s[y] = Ops::Add16(in[y], in[7 - y]);
        d[y] = Ops::Sub16(in[y], in[7 - y]);
    }
    const V s01l = Ops::UnpackLo16(s[0], s[1]), s01h = Ops::UnpackHi16(s[0], s[1]);
    const V s23l = Ops::UnpackLo16(s[2], s[3]), s23h = Ops::UnpackHi16(s[2], s[3]);
    const V d01l = Ops::UnpackLo16(d[0], d[1]), d01h = Ops::UnpackHi16(d[0], d[1]);
    const V d23l = Ops::UnpackLo16(d[2], d[3]), d23h = Ops::UnpackHi16(d[2], d[3]);
    for (int v = 0; v < 8; ++v) {
        const bool even = v % 2 == 0;
        const V& k01 = kt.k[v / 2][even ? 0 : 2];
        const V& k23 = kt.k[v / 2][even ? 1 : 3];
        const V l = Ops::Add32(
            Ops::Add32(Ops::Madd(even ? s01l : d01l, k01), Ops::Madd(even ? s23l : d23l, k23)), round);
        const V h = Ops::Add32(
            Ops::Add32(Ops::Madd(even ? s01h : d01h, k01), Ops::Madd(even ? s23h : d23h, k23)), round);
        out[v] = Ops::Packs32(Ops::template Srai32<Shift>(l), Ops::template Srai32<Shift>(h));
    }
}

// Factors of the forward pass: for output v, (m[0][v], m[1][v]) and (m[2][v], m[3][v]),
// stored at [v / 2][0, 1] for even v and [v / 2][2, 3] for odd v.
EvenOddConstants MakeForward(const DctMatrixType& m) {
    EvenOddConstants c{};
    for (int v = 0; v < 8; ++v) {
        const int slot = v % 2 == 0 ? 0 : 2;
        c.k[v / 2][slot] = Ops::Splat32(PairWord(m[0][v], m[1][v]));
        c.k[v / 2][slot + 1] = Ops::Splat32(PairWord(m[2][v], m[3][v]));
    }
    return c;
}

// Transposes the 8 x 8 16-bit block in each lane.
__attribute__((always_inline)) inline void Transpose8x8(V r[8]) {
    const V a0 = Ops::UnpackLo16(r[0], r[1]), a1 = Ops::UnpackHi16(r[0], r[1]);
    const V a2 = Ops::UnpackLo16(r[2], r[3]), a3 = Ops::UnpackHi16(r[2], r[3]);
    const V a4 = Ops::UnpackLo16(r[4], r[5]), a5 = Ops::UnpackHi16(r[4], r[5]);
    const V a6 = Ops::UnpackLo16(r[6], r[7]), a7 = Ops::UnpackHi16(r[6], r[7]);
    const V b0 = Ops::UnpackLo32(a0, a2), b1 = Ops::UnpackHi32(a0, a2);
    const V b2 = Ops::UnpackLo32(a1, a3), b3 = Ops::UnpackHi32(a1, a3);
    const V b4 = Ops::UnpackLo32(a4, a6), b5 = Ops::UnpackHi32(a4, a6);
    const V b6 = Ops::UnpackLo32(a5, a7), b7 = Ops::UnpackHi32(a5, a7);
    r[0] = Ops::UnpackLo64(b0, b4), r[1] = Ops::UnpackHi64(b0, b4);
    r[2] = Ops::UnpackLo64(b1, b5), r[3] = Ops::UnpackHi64(b1, b5);
    r[4] = Ops::UnpackLo64(b2, b6), r[5] = Ops::UnpackHi64(b2, b6);
    r[6] = Ops::UnpackLo64(b3, b7), r[7] = Ops::UnpackHi64(b3, b7);
}

struct InverseConstants {
    EvenOddConstants pass[3];  // sizes 8, 4, 2
    V round1, round2;
};

const InverseConstants& Inverse() {
    static const InverseConstants c = [] {
        InverseConstants k;
        k.pass[0] = MakeEvenOdd(ScaledDctMatrix(8), 8);
        k.pass[1] = MakeEvenOdd(ScaledDctMatrix(4), 4);
        k.pass[2] = MakeEvenOdd(ScaledDctMatrix(2), 2);
        k.round1 = Ops::Splat32(kIdctPass1Round);
        k.round2 = Ops::Splat32(kIdctPass2Round);
        return k;
    }();
    return c;
}

// Dequantised coefficients (16-bit saturated products) to size x size samples per lane:
// rows 0 .. size - 1 of 16-bit samples in their first size lanes, which the caller's
// unsigned packing limits to 0..255.
template <int Size>
__attribute__((always_inline)) inline void InverseSamples(const InverseConstants& c, V f[8]) {
    const EvenOddConstants& k = c.pass[Size == 8 ? 0 : Size == 4 ? 1 : 2];
    V t[8];
    for (int i = Size; i < 8; ++i) t[i] = Ops::Zero();
    InversePass<kIdctPass1Shift>(f, k, Size, c.round1, t);
    Transpose8x8(t);
    InversePass<kIdctPass2Shift>(t, k, Size, c.round2, f);
    for (int i = Size; i < 8; ++i) f[i] = Ops::Zero();
    Transpose8x8(f);
}

struct ForwardConstants {
    EvenOddConstants pass;
    V round1, round2, bias;
};

const ForwardConstants& Forward() {
    static const ForwardConstants c = [] {
        ForwardConstants k;
        k.pass = MakeForward(ScaledDctMatrix(8));
        k.round1 = Ops::Splat32(kFdctPass1Round);
        k.round2 = Ops::Splat32(kFdctPass2Round);
        k.bias = Ops::Splat16(128);
        return k;
    }();
    return c;
}

// Rows of level-shifted samples (16-bit) to coefficients in natural order, per lane.
__attribute__((always_inline)) inline void ForwardCoefficients(const ForwardConstants& c, V f[8]) {
    V t[8];
    ForwardPass<kFdctPass1Shift>(f, c.pass, c.round1, t);
    Transpose8x8(t);
    ForwardPass<kFdctPass2Shift>(t, c.pass, c.round2, f);
    Transpose8x8(f);
}

}  // namespace
