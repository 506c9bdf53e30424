// Survey files as a walking magnetometer survey writes them: a header block,
// then north-south lines 50 m apart, walked alternately north and south with
// one reading a metre, each reading a total field near 56 000 nT in tenths,
// and a few note and distance records after each line. The local grid spans
// x from 1000 to 1000 + 50 * (lines - 1) and y from 0 to readingsPerLine.
#include "bench/support/survey_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace karven::bench {

namespace {

constexpr std::int32_t kMaxReadingsPerLine = 50000;  // what one line buffer holds
constexpr std::int32_t kNotesPerLine = 3;
constexpr std::int32_t kDistancesPerLine = 2;
constexpr double kLineSpacing = 50.0;
constexpr double kFirstLineX = 1000.0;

// xorshift32: the same files on every machine and library.
struct Random {
  std::uint32_t state;
  explicit Random(std::uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // lo to hi inclusive.
  std::int32_t uniform(std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(hi - lo + 1));
  }
};

void record(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

std::string fixed(double value, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

std::string integer(std::int32_t value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

std::string header(bool withBaseLevel) {
  std::string out;
  record(out, "# RECOVERY   : DIURNAL");
  record(out, "# BASE-FILE  : BASE0412.DAT");
  if (withBaseLevel) record(out, "# BASE LEVEL :    56210.5");
  record(out, "# ACQUISITION: PROTON MAGNETOMETER");
  record(out, "# LOGFILE    : LOG0412.TXT");
  record(out, "# OPERATOR   : J. SMITH");
  record(out, "# DATE       : 12-APR-1989");
  record(out, "# LOCATION   : BIRCH CREEK");
  record(out, "# FLIGHT     : F17");
  record(out, "# OBJECTIVE  : REGIONAL MAPPING");
  record(out, "# ACQ MODE   : WALKING");
  record(out, "# SAMP INT   :     1.00    1.00   50.00");
  record(out, "# SUR MODE   : TOTAL");
  record(out, "# ID         : BC89-04");
  record(out, "# GRID REF.  :   412000.0 6350000.0      45.0");
  return out;
}

std::int32_t readingsOf(const SurveyShape& shape) {
  return std::clamp(shape.readingsPerLine, 0, kMaxReadingsPerLine);
}

// Every line has the same records, so its size depends on its length only.
std::int64_t lineBytes(std::int32_t readings) {
  const std::int64_t lineRecords = 2 * 37 + 3 * 27;
  const std::int64_t full = readings / 12;
  const std::int64_t rest = readings % 12;
  // A line of no readings still has its (empty) reading record.
  const std::int64_t readingRecords = full * 74 + (rest > 0 ? rest * 6 + 2 : 0) + (readings == 0 ? 2 : 0);
  return lineRecords + readingRecords + (kNotesPerLine + kDistancesPerLine) * 37;
}

void appendLine(std::string& out, std::int32_t index, std::int32_t readings, std::int32_t& field, Random& random) {
  const double x = kFirstLineX + kLineSpacing * index;
  const bool north = index % 2 == 0;
  const double startY = north ? 0.0 : readings;
  const double endY = north ? readings : 0.0;
  record(out, "# LINE START : " + fixed(x, 10, 1) + fixed(startY, 10, 1));
  record(out, "# LINE END   : " + fixed(x, 10, 1) + fixed(endY, 10, 1));
  record(out, "# DIRECTION  : " + fixed(north ? 0.0 : 180.0, 10, 1));
  record(out, "# LINE PARAM : " + fixed(random.uniform(0, 9999999) / 100000.0, 10, 5));
  record(out, "# READINGS   :      " + integer(readings, 5));

  // A slow walk of the field with the odd sharp anomaly over a dyke.
  std::string chunk;
  for (std::int32_t k = 0; k < readings; ++k) {
    field = std::clamp(field + random.uniform(-12, 12), 553000, 567000);
    const std::int32_t spike = random.uniform(0, 999) == 0 ? random.uniform(-4000, 4000) : 0;
    chunk += integer(field + spike, 6);
    if (chunk.size() == 72) record(out, std::exchange(chunk, {}));
  }
  if (!chunk.empty() || readings == 0) record(out, chunk);

  static constexpr std::array<std::string_view, 7> kFeatures{"FENCE", "CREEK", "TRACK", "DAM  ",
                                                             "POWER", "ROAD ", "GATE "};
  const std::int32_t last = std::max(readings, 1);
  std::int32_t notes = kNotesPerLine, distances = kDistancesPerLine;
  while (notes + distances > 0) {
    if (notes > 0 && (distances == 0 || random.uniform(0, 1) == 0)) {
      const auto feature = kFeatures[static_cast<std::size_t>(random.uniform(0, static_cast<std::int32_t>(kFeatures.size()) - 1))];
      record(out, "# NOTE       :      " + std::string(feature) + "     " + integer(random.uniform(1, last), 5));
      --notes;
    } else {
      const std::int32_t at = random.uniform(1, last);
      record(out, "# DISTANCE   : " + fixed(at * 1.0, 10, 2) + "     " + integer(at, 5));
      --distances;
    }
  }
}

}  // namespace

std::string generateSurvey(const SurveyShape& shape) {
  const std::int32_t readings = readingsOf(shape);
  std::string out = header(shape.withBaseLevel);
  out.reserve(out.size() + static_cast<std::size_t>(std::max(shape.lines, 0) * lineBytes(readings)));
  Random random(shape.seed);
  std::int32_t field = 560000;
  for (std::int32_t line = 0; line < shape.lines; ++line) appendLine(out, line, readings, field, random);
  return out;
}

std::int64_t writeSurvey(const std::string& path, const SurveyShape& shape) {
  const std::string text = generateSurvey(shape);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write the survey file " + path);
  return static_cast<std::int64_t>(text.size());
}

SurveyShape shapeForSize(std::int64_t targetBytes, std::int32_t readingsPerLine) {
  SurveyShape shape;
  shape.readingsPerLine = readingsPerLine;
  const std::int64_t headerBytes = static_cast<std::int64_t>(header(shape.withBaseLevel).size());
  const std::int64_t perLine = lineBytes(readingsOf(shape));
  const std::int64_t wanted = std::max<std::int64_t>(targetBytes - headerBytes, 1);
  shape.lines = static_cast<std::int32_t>((wanted + perLine - 1) / perLine);
  return shape;
}

}  // namespace karven::bench
