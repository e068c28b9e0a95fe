/*
 * Keeps the grid row by row in one flat vector, which lets a whole row be handed out as a span and
 * makes copying or comparing a grid plain member-wise work. Cells start at 0, and a default-made
 * grid has none. Access through at and the brackets is unchecked, so callers stay in range
 * themselves or read through valueOr.
 */
#pragma once
// A rows x columns grid of cell values of one layer, indexed [row][column].
#include <cstddef>
#include <span>
#include <vector>

class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int columns)
        : rows_(rows), columns_(columns),
          cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0) {}

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool contains(int row, int column) const {
        return row >= 0 && column >= 0 && row < rows_ && column < columns_;
    }

    int& at(int row, int column) { return cells_[index(row, column)]; }
    int at(int row, int column) const { return cells_[index(row, column)]; }
    // Outside the grid reads as `outside`; never an out-of-range read.
    int valueOr(int row, int column, int outside) const {
        return contains(row, column) ? at(row, column) : outside;
    }

    std::span<int> operator[](int row) {
        return {cells_.data() + index(row, 0), static_cast<std::size_t>(columns_)};
    }
    std::span<const int> operator[](int row) const {
        return {cells_.data() + index(row, 0), static_cast<std::size_t>(columns_)};
    }

    bool operator==(const Matrix&) const = default;

private:
    // In a grid of 5 columns, row 2 and column 3 give 2 * 5 + 3 = 13.
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<int> cells_;
};
