// A cairo image written as a PNG through libpng, unfiltered, at zlib's fastest level.
#include "picture/cairo/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace karven::picture {

namespace {

// One byte of a colour that cairo holds multiplied by alpha, as PNG holds it: apart.
unsigned char unpremultiplied(std::uint32_t colour, std::uint32_t alpha) {
  return static_cast<unsigned char>(alpha == 0 ? 0 : ((colour & 0xffu) * 255 + alpha / 2) / alpha);
}

// libpng's own words would reach standard error unsaid by the run, which
// gives the system's reason instead.
void silently(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignored(png_structp, png_const_charp) {}

// libpng reports a failure by a long jump back into this frame, so nothing
// here has a destructor to be skipped; row is room for one row of RGB, or
// of RGBA with alpha.
bool encode(std::FILE* file, const unsigned char* data, int width, int height, int stride, bool alpha,
            unsigned char* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silently, ignored);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The page is mostly runs of one colour, which no filter shortens.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // cairo's pixels are native 32-bit words 0xAARRGGBB, the alpha unused in RGB.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    if (alpha) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t a = pixels[x] >> 24;
        row[4 * x] = unpremultiplied(pixels[x] >> 16, a);
        row[4 * x + 1] = unpremultiplied(pixels[x] >> 8, a);
        row[4 * x + 2] = unpremultiplied(pixels[x], a);
        row[4 * x + 3] = static_cast<unsigned char>(a);
      }
    } else {
      for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<unsigned char>(pixels[x] >> 16);
        row[3 * x + 1] = static_cast<unsigned char>(pixels[x] >> 8);
        row[3 * x + 2] = static_cast<unsigned char>(pixels[x]);
      }
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePngFile(cairo_surface_t* image, const std::string& path, std::string& reason) {
  cairo_surface_flush(image);
  const unsigned char* const data = cairo_image_surface_get_data(image);
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (data == nullptr || (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)) {
    reason = "not an RGB image";
    return false;
  }
  const bool alpha = format == CAIRO_FORMAT_ARGB32;
  std::FILE* const file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  const int width = cairo_image_surface_get_width(image);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
  const bool encoded = encode(file, data, width, cairo_image_surface_get_height(image),
                              cairo_image_surface_get_stride(image), alpha, row.data());
  const int error = errno;
  const bool written = std::fflush(file) == 0 && !std::ferror(file);
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  if (encoded && written && closed) return true;
  reason = std::strerror(!written ? flushError : error != 0 ? error : EIO);
  return false;
}

}  // namespace karven::picture
