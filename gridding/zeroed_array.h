#pragma once
// A fixed-size array of zeros that costs nothing until it is written: fresh
// anonymous pages are zero, where a vector would write every byte before the
// first point arrives. Large ones ask for huge pages, so that a picture's
// pixels take a page fault per two megabytes, not per four kilobytes.
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>

namespace karven {

template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit ZeroedArray(std::size_t size) : bytes_(std::max<std::size_t>(size, 1) * sizeof(T)) {
    void* const data = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) throw std::bad_alloc();
    if (bytes_ >= kHugePage) madvise(data, bytes_, MADV_HUGEPAGE);
    data_ = static_cast<T*>(data);
  }
  ~ZeroedArray() { munmap(data_, bytes_); }
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  std::size_t bytes_;
  T* data_ = nullptr;
};

}  // namespace karven
