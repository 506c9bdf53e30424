// The module's PictureLibrary: cairo and libpng, nothing else. Nothing
// outside this folder includes their headers.
#include <cairo.h>

#include <string>

#include "picture/cairo/survey_picture.h"
#include "picture/picture_library.h"

namespace karven::picture {

namespace {

class Library final : public PictureLibrary {
 public:
  std::string version() override { return std::string("cairo ") + cairo_version_string(); }
  std::unique_ptr<PictureDrawing> pictureDrawing(const PictureRequest& request) override {
    return std::make_unique<SurveyPicture>(request);
  }
};

}  // namespace

}  // namespace karven::picture

// The one symbol the module exports.
extern "C" __attribute__((visibility("default"))) karven::PictureLibrary* karvenPictureLibrary(int interfaceVersion) {
  if (interfaceVersion != karven::kPictureInterfaceVersion) return nullptr;
  return new karven::picture::Library();
}
