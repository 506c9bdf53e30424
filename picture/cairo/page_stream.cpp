// An SVG or PDF page's bytes written to its file, with the reason of a failure kept.
#include "picture/cairo/page_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace karven::picture {

PageStream::PageStream(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) error_ = errno;
}

PageStream::~PageStream() { close(); }

cairo_status_t PageStream::write(void* closure, const unsigned char* data, unsigned int length) {
  auto& self = *static_cast<PageStream*>(closure);
  if (self.fd_ < 0 || self.error_ != 0) return CAIRO_STATUS_WRITE_ERROR;
  while (length > 0) {
    const ssize_t n = ::write(self.fd_, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      self.error_ = n < 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

std::string PageStream::close() {
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  }
  return error_ != 0 ? std::string(std::strerror(error_)) : std::string();
}

}  // namespace karven::picture
