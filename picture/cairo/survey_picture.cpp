// The picture drawn with cairo: the surface or binned means, tracks, line numbers, sheets, axes, legend and title.
#include "picture/cairo/survey_picture.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "picture/axis_ticks.h"
#include "picture/cairo/png_file.h"
#include "picture/picture_georeference.h"
#include "picture/colour_map.h"
#include "picture/line_labels.h"
#include "platform/letter_case.h"
#include "platform/stop.h"

namespace karven::picture {

namespace {

constexpr double kPercentileLow = 0.02;
constexpr double kPercentileHigh = 0.98;
// The point layer is coloured in bands of rows on a few threads: where the
// points fill the page it is the bulk of the finish, and every pixel is
// worked out from the sums alone.
constexpr std::int32_t kRowsPerBand = 64;
constexpr std::int32_t kMostBands = 4;
// The surface is painted into a PNG's page in strips of rows this high, so
// that no layer the map box's size is held beside the page.
constexpr std::int32_t kSurfaceStrip = 256;
// Tracks this many pixels apart and more are drawn whole; closer, fainter;
// at kFaintTracks and closer, a trace.
constexpr double kClearTracks = 8.0;
constexpr double kFaintTracks = 2.0;
constexpr const char* kFont = "DejaVu Sans";
constexpr double kMetresPerDegree = 111320.0;  // along the equator, and roughly along a meridian

enum class PageKind { png, svg, pdf };

PageKind kindOf(const std::string& path) {
  if (endsWithIgnoringCase(path, ".svg")) return PageKind::svg;
  if (endsWithIgnoringCase(path, ".pdf")) return PageKind::pdf;
  return PageKind::png;
}

// x: 0 the left end at x, 0.5 centred, 1 the right end; y is the baseline.
void label(cairo_t* cr, double x, double y, const std::string& text, double size, double alignX, bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - alignX * extents.x_advance, y);
  cairo_show_text(cr, text.c_str());
}

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

std::string valueText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

SurveyPicture::SurveyPicture(const PictureRequest& request) : request_(request), layout_(PictureLayout::of(request)) {
  tracks_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout_.map.columns, layout_.map.rows));
  trackPen_.reset(cairo_create(tracks_.get()));
  if (request_.points) {
    // Under the points, grey.
    cairo_set_source_rgb(trackPen_.get(), 0.5, 0.5, 0.5);
    cairo_set_line_width(trackPen_.get(), 1.2);
  } else {
    // Thin over the surface, dark enough to read on its yellows.
    cairo_set_source_rgba(trackPen_.get(), 0.08, 0.08, 0.08, 0.7);
    cairo_set_line_width(trackPen_.get(), 0.7 * std::max(1.0, layout_.scale));
  }
  cairo_set_line_join(trackPen_.get(), CAIRO_LINE_JOIN_ROUND);
  switch (kindOf(request_.path)) {
    case PageKind::png:
      page_.reset(cairo_image_surface_create(request_.mapOnly ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                             layout_.width, layout_.height));
      break;
    case PageKind::svg:
      stream_ = std::make_unique<PageStream>(request_.path);
      page_.reset(cairo_svg_surface_create_for_stream(&PageStream::write, stream_.get(), layout_.width, layout_.height));
      break;
    case PageKind::pdf:
      stream_ = std::make_unique<PageStream>(request_.path);
      page_.reset(cairo_pdf_surface_create_for_stream(&PageStream::write, stream_.get(), layout_.width, layout_.height));
      break;
  }
  pageContext_.reset(cairo_create(page_.get()));
  // The fonts found now, while the run converts, not when it is done.
  textWidth(pageContext_.get(), "0", 14.0, true);
  if (!request_.mapOnly) drawFrame(pageContext_.get());
}

void SurveyPicture::drawTracks(std::span<const TrackVertex> vertices) {
  cairo_t* const pen = trackPen_.get();
  for (const TrackVertex& vertex : vertices) {
    trackLeft_ = std::min(trackLeft_, vertex.column);
    trackRight_ = std::max(trackRight_, vertex.column);
    trackTop_ = std::min(trackTop_, vertex.row);
    trackBottom_ = std::max(trackBottom_, vertex.row);
    if (!vertex.startsTrack) trackLength_ += std::hypot(vertex.column - lastVertex_.column, vertex.row - lastVertex_.row);
    lastVertex_ = vertex;
    vertex.startsTrack ? cairo_move_to(pen, vertex.column, vertex.row) : cairo_line_to(pen, vertex.column, vertex.row);
  }
  cairo_stroke(pen);
}

// Each pixel with points in the colour of their mean; an empty pixel beside
// one takes its neighbours' mean, so that a line of readings a few pixels
// apart reads as a coloured line. The grid never does this.
SurveyPicture::Layer SurveyPicture::pointLayer(const ValueRange& range) const {
  const BinnedMeans& means = this->means();
  const RasterFrame& frame = means.frame();
  // Only the pixels by the points can take a colour.
  Layer layer;
  layer.column = std::max(0, means.firstColumn() - 1);
  layer.row = std::max(0, means.firstRow() - 1);
  const std::int32_t lastColumn = std::min(frame.columns - 1, means.lastColumn() + 1);
  const std::int32_t lastRow = std::min(frame.rows - 1, means.lastRow() + 1);
  layer.surface.reset(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lastColumn - layer.column + 1, lastRow - layer.row + 1));
  cairo_surface_flush(layer.surface.get());
  unsigned char* const data = cairo_image_surface_get_data(layer.surface.get());
  const int stride = cairo_image_surface_get_stride(layer.surface.get());
  if (data == nullptr) return layer;
  const auto colourRows = [&](std::int32_t firstRow, std::int32_t endRow) {
    for (std::int32_t row = firstRow; row < endRow; ++row) {
      auto* const pixels =
          reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row - layer.row) * stride) - layer.column;
      for (std::int32_t column = layer.column; column <= lastColumn; ++column) {
        double sum = 0.0;
        int counted = 0;
        if (means.count(column, row) > 0) {
          sum = means.mean(column, row);
          counted = 1;
        } else {
          for (std::int32_t r = std::max(0, row - 1); r <= std::min(frame.rows - 1, row + 1); ++r) {
            for (std::int32_t c = std::max(0, column - 1); c <= std::min(frame.columns - 1, column + 1); ++c) {
              if (means.count(c, r) == 0) continue;
              sum += means.mean(c, r);
              ++counted;
            }
          }
        }
        if (counted == 0) {
          pixels[column] = 0;
          continue;
        }
        const Rgb colour = colourOf(sum / counted, range);
        pixels[column] = 0xff000000u | static_cast<std::uint32_t>(colour.red) << 16 |
                         static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
      }
    }
  };
  const std::int32_t rows = lastRow - layer.row + 1;
  const std::int32_t bands = std::clamp(rows / kRowsPerBand, 1, kMostBands);
  const auto bandStart = [&](std::int32_t band) { return layer.row + rows * band / bands; };
  {
    std::vector<std::jthread> helpers;
    for (std::int32_t band = 1; band < bands; ++band) {
      try {
        helpers.emplace_back(colourRows, bandStart(band), bandStart(band + 1));
      } catch (const std::system_error&) {
        colourRows(bandStart(band), bandStart(band + 1));  // no thread to be had: here, then
      }
    }
    colourRows(bandStart(0), bandStart(1));
  }
  cairo_surface_mark_dirty(layer.surface.get());
  return layer;
}

void SurveyPicture::paintTracks(cairo_t* cr, double alpha) {
  if (trackLeft_ > trackRight_) return;
  // Where the tracks ran, and the width of their pen about it.
  cairo_save(cr);
  cairo_rectangle(cr, layout_.left + std::floor(trackLeft_) - 2, layout_.top + std::floor(trackTop_) - 2,
                  std::ceil(trackRight_) - std::floor(trackLeft_) + 4, std::ceil(trackBottom_) - std::floor(trackTop_) + 4);
  cairo_clip(cr);
  cairo_set_source_surface(cr, tracks_.get(), layout_.left, layout_.top);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// Lines a few pixels apart would hide the surface under their tracks: the
// closer they run, the fainter the tracks, down to a trace.
double SurveyPicture::trackAlpha() const {
  if (trackLeft_ > trackRight_ || !(trackLength_ > 0.0)) return 1.0;
  const double area = (trackRight_ - trackLeft_ + 1.0) * (trackBottom_ - trackTop_ + 1.0);
  const double apart = area / trackLength_;  // pixels between tracks, were they even
  return std::clamp((apart - kFaintTracks) / (kClearTracks - kFaintTracks), 0.15, 1.0);
}

// The tracks under the points, so that every point's pixel shows its colour.
void SurveyPicture::drawPoints(cairo_t* cr, const ValueRange& range) {
  paintTracks(cr, 1.0);
  if (histogram().count() > 0) {
    const Layer layer = pointLayer(range);
    cairo_set_source_surface(cr, layer.surface.get(), layout_.left + layer.column, layout_.top + layer.row);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
  }
}

// The surface in strips (a PNG) or whole, each strip's rows coloured on a
// few threads; where it has no data the page shows through.
void SurveyPicture::drawSurface(cairo_t* cr, const ValueRange& range) {
  const RasterFrame& frame = layout_.map;
  const std::int32_t strip = kindOf(request_.path) == PageKind::png ? kSurfaceStrip : frame.rows;
  for (std::int32_t first = 0; first < frame.rows; first += strip) {
    const std::int32_t rows = std::min(strip, frame.rows - first);
    Surface layer(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.columns, rows));
    cairo_surface_flush(layer.get());
    unsigned char* const data = cairo_image_surface_get_data(layer.get());
    const int stride = cairo_image_surface_get_stride(layer.get());
    if (data == nullptr) return;
    const auto colourRows = [&](std::int32_t begin, std::int32_t end) {
      for (std::int32_t row = begin; row < end; ++row) {
        surface_->colourRow(first + row, range,
                            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride));
      }
    };
    const std::int32_t bands = std::clamp(rows / kRowsPerBand, 1, kMostBands);
    const auto bandStart = [&](std::int32_t band) { return rows * band / bands; };
    {
      std::vector<std::jthread> helpers;
      for (std::int32_t band = 1; band < bands; ++band) {
        try {
          helpers.emplace_back(colourRows, bandStart(band), bandStart(band + 1));
        } catch (const std::system_error&) {
          colourRows(bandStart(band), bandStart(band + 1));
        }
      }
      colourRows(bandStart(0), bandStart(1));
    }
    cairo_surface_mark_dirty(layer.get());
    cairo_set_source_surface(cr, layer.get(), layout_.left, layout_.top + first);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
  }
}

// Each line's number past its ends, dark on a pale halo to read on any colour.
void SurveyPicture::drawLineLabels(cairo_t* cr) {
  if (contents_->lineEnds.empty()) return;
  const double size = 12.0 * layout_.scale;
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  LabelStyle style;
  style.height = font.ascent + font.descent;
  style.gap = 3.0 * layout_.scale;
  style.widthOf = [cr](const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
  };
  const std::vector<PlacedLabel> labels =
      placeLineLabels(contents_->lineEnds, style, layout_.map.columns, layout_.map.rows);
  for (const PlacedLabel& placed : labels) {
    const double x = layout_.left + placed.centreColumn - placed.width / 2.0;
    const double y = layout_.top + placed.centreRow - placed.height / 2.0 + font.ascent;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, placed.text.c_str());
  }
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3.0 * layout_.scale);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_fill(cr);
}

void SurveyPicture::drawMap(cairo_t* cr, const ValueRange& range) {
  const RasterFrame& frame = layout_.map;
  cairo_save(cr);
  cairo_rectangle(cr, layout_.left, layout_.top, frame.columns, frame.rows);
  cairo_clip(cr);
  if (request_.points) {
    drawPoints(cr, range);
  } else {
    if (surface_ != nullptr && !surface_->empty()) drawSurface(cr, range);
    paintTracks(cr, trackAlpha());
    drawLineLabels(cr);
  }
  cairo_restore(cr);
}

void SurveyPicture::drawSheets(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.75, 0.1, 0.1);
  cairo_set_line_width(cr, 1.5 * layout_.scale);
  const double dash = 6.0 * layout_.scale;
  cairo_set_dash(cr, &dash, 1, 0.0);
  for (const std::vector<MapPosition>& sheet : request_.sheets) {
    for (std::size_t i = 0; i < sheet.size(); ++i) {
      const double x = layout_.left + columnOf(sheet[i].x);
      const double y = layout_.top + rowOf(sheet[i].y);
      i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

void SurveyPicture::drawAxes(cairo_t* cr) {
  const RasterFrame& frame = layout_.map;
  const double s = layout_.scale;
  const double left = layout_.left;
  const double top = layout_.top;
  const double right = left + frame.columns;
  const double bottom = top + frame.rows;
  const double size = 14 * s;
  const double west = request_.extent.minEasting;
  const double east = west + frame.columns / layout_.pixelsPerX;
  const double north = request_.extent.maxNorthing;
  const double south = north - frame.rows / layout_.pixelsPerY;
  const std::string unit = request_.columns.degrees ? "°" : "";
  // Labels about 130 px apart across, 70 px down.
  const double stepX = roundStep(east - west, std::max(2, static_cast<int>(frame.columns / (130 * s))));
  const double stepY = roundStep(north - south, std::max(2, static_cast<int>(frame.rows / (70 * s))));
  const std::vector<double> ticksX = ticksBetween(west, east, stepX);
  const std::vector<double> ticksY = ticksBetween(south, north, stepY);

  cairo_save(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
  for (const double x : ticksX) {
    const double at = std::round(left + columnOf(x)) + 0.5;
    cairo_move_to(cr, at, top);
    cairo_line_to(cr, at, bottom);
  }
  for (const double y : ticksY) {
    const double at = std::round(top + rowOf(y)) + 0.5;
    cairo_move_to(cr, left, at);
    cairo_line_to(cr, right, at);
  }
  cairo_stroke(cr);
  cairo_restore(cr);

  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, left - 0.5, top - 0.5, frame.columns + 1.0, frame.rows + 1.0);
  for (const double x : ticksX) {
    const double at = std::round(left + columnOf(x)) + 0.5;
    cairo_move_to(cr, at, bottom + 0.5);
    cairo_line_to(cr, at, bottom + 6 * s);
  }
  for (const double y : ticksY) {
    const double at = std::round(top + rowOf(y)) + 0.5;
    cairo_move_to(cr, left - 0.5, at);
    cairo_line_to(cr, left - 6 * s, at);
  }
  cairo_stroke(cr);
  for (const double x : ticksX) label(cr, left + columnOf(x), bottom + 22 * s, tickLabel(x, stepX) + unit, size, 0.5);
  for (const double y : ticksY) {
    label(cr, left - 10 * s, top + rowOf(y) + 5 * s, tickLabel(y, stepY) + unit, size, 1.0);
  }
  const std::string units = request_.columns.degrees ? " (degrees)" : " (m)";
  label(cr, (left + right) / 2.0, bottom + 46 * s, capitalised(request_.columns.first) + units, size, 0.5);
  cairo_save(cr);
  cairo_translate(cr, left - 96 * s, (top + bottom) / 2.0);
  cairo_rotate(cr, -std::numbers::pi / 2.0);
  label(cr, 0.0, 0.0, capitalised(request_.columns.second) + units, size, 0.5);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  label(cr, left, bottom + 76 * s, request_.crsName, 13 * s, 0.0);
}

// Metres on the ground below the map's right-hand end, in the map's own
// scale (across, at the map's middle latitude for degrees).
void SurveyPicture::drawScaleBar(cairo_t* cr) {
  const double s = layout_.scale;
  const double metresPerPixel =
      (request_.columns.degrees ? kMetresPerDegree * latitudeFactor(request_) : 1.0) / layout_.pixelsPerX;
  const double right = layout_.left + layout_.map.columns;
  const double length = roundStep(metresPerPixel * 200 * s, 1);
  const double pixels = length / metresPerPixel;
  const double y = layout_.top + layout_.map.rows + 70 * s;
  const double height = 7 * s;
  const double x0 = right - pixels;
  cairo_set_line_width(cr, 1.0);
  for (int part = 0; part < 4; ++part) {
    cairo_rectangle(cr, x0 + part * pixels / 4, y, pixels / 4, height);
    part % 2 == 0 ? cairo_set_source_rgb(cr, 0.1, 0.1, 0.1) : cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_stroke(cr);
  }
  const bool kilometres = length >= 1000.0;
  const std::string text = tickLabel(kilometres ? length / 1000.0 : length, kilometres ? 1.0 : 1.0);
  label(cr, x0, y + height + 17 * s, "0", 13 * s, 0.5);
  label(cr, right, y + height + 17 * s, text + (kilometres ? " km" : " m"), 13 * s, 0.5);
}

void SurveyPicture::drawColourBar(cairo_t* cr, const ValueRange& range) {
  const double s = layout_.scale;
  const double x = layout_.left + layout_.map.columns + 40 * s;
  const double top = layout_.top + 30 * s;
  const double height = std::min<double>(layout_.map.rows - 30 * s, 520 * s);
  const double width = 26 * s;
  const double size = 14 * s;
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  label(cr, x, layout_.top + 12 * s, "Field (nT)", size, 0.0, true);
  if (histogram().count() == 0 || height < 40 * s) return;
  const auto& colours = viridis();
  const double step = height / kColourMapSize;
  for (std::size_t i = 0; i < kColourMapSize; ++i) {
    const Rgb colour = colours[kColourMapSize - 1 - i];
    cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    cairo_rectangle(cr, x, top + i * step, width, step + 0.5);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, x, top, width, height);
  cairo_stroke(cr);
  const auto at = [&](double value) {
    if (!(range.high > range.low)) return top + height / 2.0;
    return top + height * (range.high - value) / (range.high - range.low);
  };
  // The ends are the percentiles themselves; round values between them,
  // kept clear of the ends.
  const auto mark = [&](double value, const std::string& text, bool bold) {
    const double y = at(value);
    cairo_move_to(cr, x + width, y);
    cairo_line_to(cr, x + width + 6 * s, y);
    cairo_stroke(cr);
    label(cr, x + width + 10 * s, y + 5 * s, text, size, 0.0, bold);
  };
  mark(range.high, valueText(range.high), true);
  if (range.high > range.low) {
    mark(range.low, valueText(range.low), true);
    const double step = roundStep(range.high - range.low, std::max(2, static_cast<int>(height / (60 * s))));
    for (const double value : ticksBetween(range.low, range.high, step)) {
      if (std::fabs(at(value) - at(range.low)) < 22 * s || std::fabs(at(value) - at(range.high)) < 22 * s) continue;
      mark(value, tickLabel(value, step), false);
    }
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  const double below = top + height + 24 * s;
  label(cr, x, below, "viridis, 2nd to 98th", 12 * s, 0.0);
  label(cr, x, below + 16 * s, surface_ != nullptr ? "percentile of the grid" : "percentile of the readings", 12 * s,
        0.0);
  label(cr, x, below + 36 * s, "all: " + valueText(histogram().minimum()) + " to", 12 * s, 0.0);
  label(cr, x, below + 52 * s, valueText(histogram().maximum()), 12 * s, 0.0);
}

void SurveyPicture::drawTitle(cairo_t* cr, const ValueRange& range) {
  const double s = layout_.scale;
  const double left = 24 * s;
  const double room = layout_.width - 2 * left;
  const double size = 22 * s;
  // As many of the files as fit, then how many more.
  std::string title;
  for (std::size_t i = 0; i < contents_->files.size(); ++i) {
    const std::string next = (title.empty() ? "" : title + ", ") + contents_->files[i];
    const std::size_t after = contents_->files.size() - i - 1;
    const std::string more = after > 0 ? " and " + std::to_string(after) + " more" : "";
    if (i > 0 && textWidth(cr, next + more, size, true) > room) {
      title += " and " + std::to_string(contents_->files.size() - i) + " more";
      break;
    }
    title = next;
  }
  if (title.empty()) title = "No survey lines converted";
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  label(cr, left, 40 * s, title, size, 0.0, true);
  std::string line = request_.sheetText.empty() ? std::string("Every reading   ")
                                                : "Map sheet " + request_.sheetText + " (W, E, S, N)   ";
  line += std::to_string(histogram().count()) + " points on " + std::to_string(contents_->lines) + " lines";
  if (histogram().count() > 0) line += "   colours " + valueText(range.low) + " to " + valueText(range.high) + " nT";
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  label(cr, left, 68 * s, line, 14 * s, 0.0);
}

// What the points do not change, drawn while the run converts. The map's
// layers go over it: a line run along the sheet's edge stays in sight.
void SurveyPicture::drawFrame(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  drawAxes(cr);
  drawSheets(cr);
  drawScaleBar(cr);
}

void SurveyPicture::drawContents(cairo_t* cr, const ValueRange& range) {
  drawMap(cr, range);
  if (request_.mapOnly) return;
  drawColourBar(cr, range);
  drawTitle(cr, range);
  if (histogram().count() == 0) {
    const RasterFrame& frame = layout_.map;
    cairo_set_source_rgb(cr, 0.75, 0.1, 0.1);
    label(cr, layout_.left + frame.columns / 2.0, layout_.top + frame.rows / 2.0, "no points inside the map sheet",
          24 * layout_.scale, 0.5, true);
  }
}

void SurveyPicture::finish(const PictureContents& contents) {
  if (finished_) return;
  finished_ = true;
  contents_ = &contents;
  std::optional<SurfacePixels> surface;
  if (!request_.points && contents.surface != nullptr) surface.emplace(*contents.surface, layout_, request_.shade);
  surface_ = surface && !surface->empty() ? &*surface : nullptr;
  // The colours span the grid's values where there is one, else the readings'.
  const ValueRange range = surface_ != nullptr ? surface_->range()
                                               : ValueRange{histogram().percentile(kPercentileLow),
                                                            histogram().percentile(kPercentileHigh)};
  const PageKind kind = kindOf(request_.path);
  cairo_t* const cr = pageContext_.get();
  drawContents(cr, range);
  cairo_show_page(cr);
  cairo_status_t status = cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(trackPen_.get());
  pageContext_.reset();
  std::string reason;
  if (status == CAIRO_STATUS_SUCCESS && kind == PageKind::png && !writePngFile(page_.get(), request_.path, reason)) {
    stopRun(request_.shownAs + ": cannot write it: " + reason);
  }
  cairo_surface_finish(page_.get());
  if (stream_) {
    if (const std::string failed = stream_->close(); !failed.empty()) {
      stopRun("cannot write file " + request_.shownAs + ": " + failed);
    }
  }
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(page_.get());
  if (status != CAIRO_STATUS_SUCCESS) stopRun(request_.shownAs + ": cairo cannot draw it: " + cairo_status_to_string(status));
  if (kind == PageKind::png) {
    // The files beside it that lay it on the map in a GIS.
    std::string failed;
    if (!writePictureGeoreference(request_, layout_, failed)) stopRun(request_.shownAs + ": cannot write " + failed);
  }
}

}  // namespace karven::picture
