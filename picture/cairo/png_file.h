#pragma once
// A cairo image written as a PNG through libpng, set for speed: cairo's own
// writer leaves libpng to try every row filter at its default compression,
// which on a 1600 by 1500 page takes some 35 ms, longer than drawing it. A
// page of flat colours compresses nearly as well with no filter at zlib's
// fastest level, in a third of the time.
#include <cairo.h>

#include <string>

namespace karven::picture {

// An RGB image as RGB, an ARGB one as RGBA. False, with errno's reason in
// reason, when the file cannot be written.
bool writePngFile(cairo_surface_t* image, const std::string& path, std::string& reason);

}  // namespace karven::picture
