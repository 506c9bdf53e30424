#pragma once
// An SVG or PDF page's file, written as cairo hands over its bytes, so that a
// failed write keeps the system's reason: cairo's own file writer says only
// "error while writing to output stream".
#include <cairo.h>

#include <string>

namespace karven::picture {

class PageStream {
 public:
  // The file created new at path.
  explicit PageStream(const std::string& path);
  ~PageStream();
  PageStream(const PageStream&) = delete;
  PageStream& operator=(const PageStream&) = delete;

  // For cairo_*_surface_create_for_stream, with this stream as its closure.
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);

  // Closes the file: the system's reason for the first failure (creating,
  // writing or closing it), empty when there was none.
  std::string close();

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace karven::picture
