/*
 * Checks matrix determinants, inverses, products and error texts against a second calculation that
 * shares no code with the matrix class. Plain nested vectors hold the input: one path turns them
 * into a matrix and uses its operators, the other expands them by cofactors, and the results are
 * compared within a tolerance. The reference trades speed for simplicity, its cost growing
 * factorially, so the sample matrices stay small.
 */
#include "support/Matrix.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<std::vector<double>>;

// The width comes from the first row, so every row must be at least that long; no rows at all
// gives a 0 by 0 matrix.
matrixT<double> Make(const Rows& rows) {
    matrixT<double> m(int(rows.size()), rows.empty() ? 0 : int(rows[0].size()));
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Columns(); ++j) m[i][j] = rows[std::size_t(i)][std::size_t(j)];
    return m;
}

// Independent reference: Laplace expansion and the adjugate.
double Cofactor(const Rows& a, std::size_t row, std::size_t col);
// Expands along the first row and recurses through Cofactor, which passes back a matrix one size
// smaller. The empty matrix counts as 1, which ends the recursion and makes a 1 by 1 determinant
// equal to its single element.
double Determinant(const Rows& a) {
    if (a.empty()) return 1;
    double d = 0;
    for (std::size_t j = 0; j < a.size(); ++j) d += a[0][j] * Cofactor(a, 0, j);
    return d;
}
double Cofactor(const Rows& a, std::size_t row, std::size_t col) {
    Rows minor;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i == row) continue;
        minor.emplace_back();
        for (std::size_t j = 0; j < a.size(); ++j)
            if (j != col) minor.back().push_back(a[i][j]);
    }
    // The sign alternates like a chessboard: row 0, column 1 gives -1, row 1, column 1 gives +1.
    return ((row + col) % 2 ? -1 : 1) * Determinant(minor);
}
Rows Inverse(const Rows& a) {
    const double d = Determinant(a);
    Rows r(a.size(), std::vector<double>(a.size()));
    // The cofactor indices are swapped on purpose, since the adjugate is the transposed cofactor
    // matrix. For {{4, 7}, {2, 6}} d is 10 and r[0][1] is Cofactor(1, 0) / 10 = -0.7. The input
    // must have a nonzero determinant.
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a.size(); ++j) r[i][j] = Cofactor(a, j, i) / d;
    return r;
}

template <class M>
void ExpectNear(const M& m, const Rows& expected, double tolerance) {
    // Checked first because the loops index expected by the matrix's own row count; a mismatch
    // leaves this helper but not the calling test.
    ASSERT_EQ(m.Rows(), int(expected.size()));
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Columns(); ++j)
            EXPECT_NEAR(m[i][j], expected[std::size_t(i)][std::size_t(j)], tolerance) << i << "," << j;
}

template <class F>
std::string ErrorText(F f) {
    try {
        f();
    } catch (const mat::matrix_error& e) {
        return e.what();
    }
    // Matches no expected message, so a call that fails to throw shows up as a text mismatch.
    return "no error";
}
}  // namespace

TEST(Matrix, InverseAndDeterminantAgreeWithCofactors) {
    // Each matrix is invertible, as Inverse requires. Several have a zero or a tiny value in the
    // top left corner, so elimination has to exchange rows; the last needs two exchanges and has
    // determinant 120.
    const Rows cases[] = {
        {{0, 1}, {1, 0}},
        {{2, 0}, {0, 3}},
        {{4, 7}, {2, 6}},
        {{0, 2, 1}, {1, 1, 0}, {3, 0, 1}},
        {{1e-3, 5, -2}, {7, 0.5, 3}, {-4, 2, 9}},
        {{2, -1, 0, 3}, {1, 0, 4, -2}, {0, 5, 1, 1}, {-3, 2, 2, 0}},
        {{0, 0, 0, 1, 0}, {0, 0, 2, 0, 0}, {0, 3, 0, 0, 0}, {4, 0, 0, 0, 0}, {0, 0, 0, 0, 5}},
    };
    for (const Rows& rows : cases) {
        SCOPED_TRACE(::testing::PrintToString(rows));
        const matrixT<double> m = Make(rows);
        const double det = Determinant(rows);
        // The tolerance grows with the determinant but never drops below 1e-9; for 120 it is
        // 1.2e-7.
        EXPECT_NEAR(m.Det(), det, 1e-9 * std::max(1.0, std::abs(det)));
        const matrixT<double> inverse = !m;
        ExpectNear(inverse, Inverse(rows), 1e-9);
        // A copy keeps the row order that pivoting left behind.
        const matrixT<double> copy(inverse);
        ExpectNear(copy, Inverse(rows), 1e-9);
        Rows identity(rows.size(), std::vector<double>(rows.size(), 0));
        for (std::size_t i = 0; i < rows.size(); ++i) identity[i][i] = 1;
        ExpectNear(m * inverse, identity, 1e-9);

        // The same values in single precision, which carries about seven digits, hence the wider
        // tolerances below.
        matrixT<float> f(m.Rows(), m.Columns());
        for (int i = 0; i < m.Rows(); ++i)
            for (int j = 0; j < m.Columns(); ++j) f[i][j] = float(m[i][j]);
        EXPECT_NEAR(f.Det(), det, 1e-4 * std::max(1.0, std::abs(det)));
        ExpectNear(!f, Inverse(rows), 1e-3);
    }
    EXPECT_EQ(matrixT<double>(0, 0).Det(), 1.0);
    // A single row exchange has to flip the sign.
    EXPECT_EQ(Make({{0, 1}, {1, 0}}).Det(), -1.0);
}

TEST(Matrix, Products) {
    const matrixT<double> a(2, 3, {1, 2, 3, 4, 5, 6});
    const matrixT<double> b(3, 2, {7, 8, 9, 10, 11, 12});
    // Small integers multiply exactly in double, so no tolerance is needed: 58 is 1*7 + 2*9 +
    // 3*11.
    ExpectNear(a * b, {{58, 64}, {139, 154}}, 0);
    matrixT<double> c(a);
    // The in-place product changes the shape of its left side: c goes from 2x3 to 2x2, and d below
    // from 3x2 to 3x3.
    c *= b;
    ExpectNear(c, {{58, 64}, {139, 154}}, 0);
    EXPECT_EQ(c.Columns(), 2);
    matrixT<double> d(b);
    d *= a;
    EXPECT_EQ(d.Rows(), 3);
    EXPECT_EQ(d.Columns(), 3);
    EXPECT_EQ(d[2][2], 11 * 3 + 12 * 6);
}

TEST(Matrix, ErrorTexts) {
    const matrixT<double> a(2, 3, {1, 2, 3, 4, 5, 6});
    matrixT<double> b(a);
    struct Case {
        std::string text;
        std::string expected;
    };
    // The calls run while this array is built, so b *= a has already failed before b is examined
    // at the end.
    const Case cases[] = {
        {ErrorText([&] { (void)(a * a); }),
         "matrixT::operator*: Inconsistent matrix size in multiplication!"},
        {ErrorText([&] { b *= a; }), "matrixT::operator*= : Inconsistance matrix size in multiplication!"},
        {ErrorText([&] { (void)!a; }), "matrixT::operator!: Inversion of a non-square matrix"},
        {ErrorText([&] {
             (void)!Make({{1, 2}, {2, 4}});
         }),
         "matrixT::operator!: Inversion of a singular matrix"},
        {ErrorText([&] { (void)a.Det(); }), "matrixT::Det(): Determinant a non-square matrix!"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
    // Determinant 1*4 - 2*2 is 0: a singular matrix has a valid determinant, and just its
    // inversion is an error.
    EXPECT_EQ(Make({{1, 2}, {2, 4}}).Det(), 0.0);
    // Three values cannot fill four cells.
    EXPECT_THROW(matrixT<double>(2, 2, {1, 2, 3}), std::invalid_argument);
    // A failed in-place product leaves the matrix as it was.
    ExpectNear(b, {{1, 2, 3}, {4, 5, 6}}, 0);
}
