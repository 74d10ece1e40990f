/*
 * Implements the matrix on one block of elements reached through a table of row pointers. Allocate
 * makes both; products, Pivot and the eliminations go through the table, so exchanging two rows
 * moves no elements. Inverse and determinant work on a copy, w, which Pivot reorders, and leave
 * the matrix itself unchanged. The template bodies live here, so other sources can use only the
 * instances named at the end.
 */
#include "support/Matrix.h"

#include <cmath>
#include <utility>

// The members change only after both allocations have succeeded, so a throw leaves the matrix as
// it was. make_unique zero-fills the elements.
template <class T>
void matrixT<T>::Allocate(int rows, int columns) {
    if (rows < 0 || columns < 0) throw std::invalid_argument("matrixT: negative size");
    const std::size_t count = std::size_t(rows) * std::size_t(columns);
    auto elements = std::make_unique<T[]>(count);
    auto rowTable = std::make_unique<T*[]>(std::size_t(rows));
    for (int i = 0; i < rows; ++i) rowTable[std::size_t(i)] = elements.get() + std::size_t(i) * columns;
    rows_ = rows;
    columns_ = columns;
    elements_ = std::move(elements);
    rowTable_ = std::move(rowTable);
}

template <class T>
matrixT<T>::matrixT(int rows, int columns) {
    Allocate(rows, columns);
}

template <class T>
matrixT<T>::matrixT(int rows, int columns, std::initializer_list<T> values) {
    // Runs before the count check so that a negative size is refused before it is cast to an
    // unsigned count.
    Allocate(rows, columns);
    if (values.size() != std::size_t(rows) * std::size_t(columns))
        throw std::invalid_argument("matrixT: element count differs from rows x columns");
    std::size_t k = 0;
    for (T v : values) elements_[k++] = v;
}

template <class T>
matrixT<T>::matrixT(const matrixT& other) {
    Allocate(other.rows_, other.columns_);
    const std::size_t count = std::size_t(rows_) * std::size_t(columns_);
    for (std::size_t k = 0; k < count; ++k) elements_[k] = other.elements_[k];
    // The elements were copied in storage order, so each row pointer is rebuilt from its offset in
    // other's block; a source with exchanged rows keeps its visible order.
    for (int i = 0; i < rows_; ++i)
        rowTable_[std::size_t(i)] =
            elements_.get() + (other.rowTable_[std::size_t(i)] - other.elements_.get());
}

template <class T>
matrixT<T>& matrixT<T>::operator=(const matrixT& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

template <class T>
void matrixT<T>::CopyFrom(const matrixT& other) {
    // A throw while copying leaves this matrix untouched.
    matrixT copy(other);
    *this = std::move(copy);
}

template <class T>
matrixT<T> operator*(const matrixT<T>& a, const matrixT<T>& b) {
    if (a.columns_ != b.rows_)
        throw mat::matrix_error("matrixT::operator*: Inconsistent matrix size in multiplication!");
    matrixT<T> p(a.rows_, b.columns_);
    for (int i = 0; i < a.rows_; ++i)
        for (int j = 0; j < b.columns_; ++j) {
            T sum = 0;
            for (int k = 0; k < a.columns_; ++k) sum += a[i][k] * b[k][j];
            p[i][j] = sum;
        }
    return p;
}

// The product is built apart before it is moved in, so m *= m works.
template <class T>
matrixT<T>& matrixT<T>::operator*=(const matrixT& b) {
    if (columns_ != b.rows_)
        throw mat::matrix_error("matrixT::operator*= : Inconsistance matrix size in multiplication!");
    *this = *this * b;
    return *this;
}

template <class T>
bool matrixT<T>::Pivot(int i, int& pivot) {
    pivot = i;
    T best = std::abs((*this)[i][i]);
    for (int r = i + 1; r < rows_; ++r) {
        const T v = std::abs((*this)[r][i]);
        if (v > best) {
            best = v;
            pivot = r;
        }
    }
    if (best == T(0)) return false;
    if (pivot != i) SwapRows(i, pivot);
    return true;
}

template <class T>
matrixT<T> matrixT<T>::operator!() const {
    if (rows_ != columns_) throw mat::matrix_error("matrixT::operator!: Inversion of a non-square matrix");
    const int n = rows_;
    matrixT w(*this);
    matrixT r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) r[i][j] = i == j ? T(1) : T(0);
    // Each round scales the pivot row to make the pivot 1 and clears the rest of its column. Every
    // step is repeated on r, which starts as the identity, so when w has become the identity r is
    // the inverse.
    for (int i = 0; i < n; ++i) {
        int pivot;
        if (!w.Pivot(i, pivot)) throw mat::matrix_error("matrixT::operator!: Inversion of a singular matrix");
        if (pivot != i) r.SwapRows(i, pivot);
        // Saved first, as the loop overwrites w[i][i] while the later columns still need it; f
        // below is kept for the same reason.
        const T divisor = w[i][i];
        for (int k = 0; k < n; ++k) {
            w[i][k] /= divisor;
            r[i][k] /= divisor;
        }
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            const T f = w[j][i];
            for (int k = 0; k < n; ++k) {
                w[j][k] -= f * w[i][k];
                r[j][k] -= f * r[i][k];
            }
        }
    }
    return r;
}

template <class T>
T matrixT<T>::Det() const {
    if (rows_ != columns_) throw mat::matrix_error("matrixT::Det(): Determinant a non-square matrix!");
    const int n = rows_;
    matrixT w(*this);
    T d = 1;
    for (int i = 0; i < n; ++i) {
        int pivot;
        if (!w.Pivot(i, pivot)) return T(0);
        // Each row exchange flips the sign: rows (0, 1) and (1, 0) are exchanged once and give -1.
        d = pivot == i ? w[i][i] * d : w[i][i] * -d;
        for (int j = i + 1; j < n; ++j) {
            const T f = w[j][i] / w[i][i];
            // Starts right of the pivot column, as the entries below the pivot are not read again.
            for (int k = i + 1; k < n; ++k) w[j][k] -= f * w[i][k];
        }
    }
    return d;
}

template class matrixT<double>;
template class matrixT<float>;
template matrixT<double> operator*(const matrixT<double>&, const matrixT<double>&);
template matrixT<float> operator*(const matrixT<float>&, const matrixT<float>&);
