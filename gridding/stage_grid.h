#pragma once
// One stage of the surface fit: its nodes, with two rows of boundary nodes
// around them that the edge conditions set, and the data that constrain it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace karven {

// A datum's value and where it lies from the node it constrains, in node
// spacings of its stage, east and south positive; each within half a spacing.
struct StageConstraint {
  double value = 0.0;
  double dx = 0.0;
  double dy = 0.0;
};

class StageGrid {
 public:
  static constexpr std::int32_t kPad = 2;

  StageGrid(std::int32_t columns, std::int32_t rows)
      : columns_(columns),
        rows_(rows),
        stride_(columns + 2 * kPad),
        values_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(rows + 2 * kPad), 0.0),
        constraintOf_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), -1) {}

  std::int32_t columns() const { return columns_; }
  std::int32_t rows() const { return rows_; }
  std::ptrdiff_t stride() const { return stride_; }

  // Columns and rows from -2 to columns + 1 and rows + 1.
  double& at(std::int32_t column, std::int32_t row) { return values_[index(column, row)]; }
  double at(std::int32_t column, std::int32_t row) const { return values_[index(column, row)]; }
  double* rowStart(std::int32_t row) { return &values_[index(0, row)]; }

  static constexpr std::int32_t kFree = -1;

  // The constraint's index for an inside node; kFree for none. A node out of
  // the data's reach, kept as it starts, has a constraint of no value (NaN):
  // the free nodes, most of them, then cost the iteration one test each.
  std::int32_t constraintOf(std::int32_t column, std::int32_t row) const {
    return constraintOf_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                         static_cast<std::size_t>(column)];
  }
  const std::int32_t* constraintRow(std::int32_t row) const {
    return &constraintOf_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)];
  }
  const std::vector<StageConstraint>& constraints() const { return constraints_; }
  // Once iterated: the values alone are kept.
  void dropConstraints() {
    constraintOf_ = {};
    constraints_ = {};
  }
  // A free node left out of the iteration; after the data are set.
  void freeze(std::int32_t column, std::int32_t row) {
    std::int32_t& slot = constraintOf_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                       static_cast<std::size_t>(column)];
    if (slot != kFree) return;
    if (frozen_ < 0) {
      frozen_ = static_cast<std::int32_t>(constraints_.size());
      constraints_.push_back({std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0});
    }
    slot = frozen_;
  }
  // Kept when no datum nearer the node was set.
  void constrain(std::int32_t column, std::int32_t row, const StageConstraint& c) {
    std::int32_t& slot = constraintOf_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                       static_cast<std::size_t>(column)];
    if (slot < 0) {
      slot = static_cast<std::int32_t>(constraints_.size());
      constraints_.push_back(c);
      return;
    }
    StageConstraint& held = constraints_[static_cast<std::size_t>(slot)];
    if (c.dx * c.dx + c.dy * c.dy < held.dx * held.dx + held.dy * held.dy) held = c;
  }

 private:
  std::size_t index(std::int32_t column, std::int32_t row) const {
    return static_cast<std::size_t>(row + kPad) * static_cast<std::size_t>(stride_) +
           static_cast<std::size_t>(column + kPad);
  }

  std::int32_t columns_;
  std::int32_t rows_;
  std::int32_t stride_;
  std::vector<double> values_;
  std::vector<std::int32_t> constraintOf_;
  std::vector<StageConstraint> constraints_;
  std::int32_t frozen_ = -1;  // the constraint of no value, once made
};

}  // namespace karven
