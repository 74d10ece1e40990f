#pragma once
// A small dense matrix (double and float instances) with product, inverse and determinant.
// Elements are stored row by row; a row table points at each row, and pivoting exchanges
// rows by exchanging those pointers, so a copy keeps the row order of its model.
// Size and singularity failures throw mat::matrix_error; allocation failures are std's.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace mat {
class matrix_error : public std::logic_error {
  public:
    explicit matrix_error(const char* text) : std::logic_error(text) {}
};
}  // namespace mat

template <class T>
class matrixT {
  public:
    // Zero-filled.
    matrixT(int rows, int columns);
    // The elements row by row; their count must be rows x columns (else std::invalid_argument).
    matrixT(int rows, int columns, std::initializer_list<T> values);
    matrixT(const matrixT& other);
    matrixT& operator=(const matrixT& other);
    matrixT(matrixT&&) noexcept = default;
    matrixT& operator=(matrixT&&) noexcept = default;
    ~matrixT() = default;

    // Replaces dimensions and elements by a copy of other's (rows in other's order).
    void CopyFrom(const matrixT& other);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // Row i's first element; not bounds-checked.
    T* operator[](int i) { return rowTable_[std::size_t(i)]; }
    const T* operator[](int i) const { return rowTable_[std::size_t(i)]; }

    // this = this x b; the columns of this must equal b's rows.
    matrixT& operator*=(const matrixT& b);
    // The inverse by Gauss-Jordan elimination with partial pivoting.
    matrixT operator!() const;
    // The determinant by elimination with partial pivoting (1 for an empty matrix).
    T Det() const;

    template <class U>
    friend matrixT<U> operator*(const matrixT<U>& a, const matrixT<U>& b);

  private:
    void Allocate(int rows, int columns);
    // The row holding the largest absolute value in column i among rows i..n-1 (the first
    // of equals), exchanged into place; false when all are 0.
    bool Pivot(int i, int& pivot);
    void SwapRows(int i, int j) { std::swap(rowTable_[std::size_t(i)], rowTable_[std::size_t(j)]); }

    int columns_ = 0;
    int rows_ = 0;
    std::unique_ptr<T[]> elements_;
    std::unique_ptr<T*[]> rowTable_;
};

// A x B; A's columns must equal B's rows.
template <class T>
matrixT<T> operator*(const matrixT<T>& a, const matrixT<T>& b);

extern template class matrixT<double>;
extern template class matrixT<float>;
extern template matrixT<double> operator*(const matrixT<double>&, const matrixT<double>&);
extern template matrixT<float> operator*(const matrixT<float>&, const matrixT<float>&);
