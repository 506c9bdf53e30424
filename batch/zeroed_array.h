#pragma once
// A fixed-size array of zeros that costs nothing until it is written: a
// large calloc is mapped zero pages, where a vector would write every byte
// before the first point arrives. For types whose zero bytes are zero.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace karven {

template <typename T>
class ZeroedArray {
  static_assert(std::is_arithmetic_v<T>);

 public:
  explicit ZeroedArray(std::size_t size) : data_(static_cast<T*>(std::calloc(size == 0 ? 1 : size, sizeof(T)))) {
    if (!data_) throw std::bad_alloc();
  }

  T& operator[](std::size_t i) { return data_.get()[i]; }
  const T& operator[](std::size_t i) const { return data_.get()[i]; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> data_;
};

}  // namespace karven
