#pragma once
// Where a PNG picture lies on the map, in the files beside it that a GIS
// reads for a PNG: the world file NAME.pgw, and NAME.png.aux.xml with the
// picture's CRS. Both go in the picture's staging directory, so that they
// are published with it and never over a file that exists.
#include <string>

#include "picture/picture_layout.h"
#include "picture/picture_request.h"

namespace karven {

// False, with the file that could not be written in failed ("its world file PATH").
bool writePictureGeoreference(const PictureRequest& request, const PictureLayout& layout, std::string& failed);

// The auxiliary file's contents: the WKT, escaped for XML, as its SRS.
std::string pictureAuxXml(const std::string& wkt);

}  // namespace karven
