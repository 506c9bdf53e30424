#pragma once
// The map sheet in the local grid's units: only readings inside it are converted.
namespace karven {

struct MapSheet {
  float westBoundary = 0.0f;
  float eastBoundary = 0.0f;
  float southBoundary = 0.0f;
  float northBoundary = 0.0f;

  // East above west and north above south.
  bool isValid() const { return eastBoundary > westBoundary && southBoundary < northBoundary; }
  // Bounds included.
  bool contains(float x, float y) const {
    return westBoundary <= x && x <= eastBoundary && southBoundary <= y && y <= northBoundary;
  }
};

}  // namespace karven
