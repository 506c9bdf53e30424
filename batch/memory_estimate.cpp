// The memory the picture and the grid will hold, what the machine has to give, and the refusal of a run that cannot fit.
#include "batch/memory_estimate.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>

#include "batch/run_outputs.h"
#include "picture/picture_layout.h"

namespace karven {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// The modules, the workers' batches, the writers' buffers: some 100 MB
// beside a small picture, as measured.
constexpr std::uint64_t kRest = 128 * kMiB;
// Each thread's stack and malloc arena take address space, which ulimit -v
// counts and MemAvailable does not.
constexpr std::uint64_t kAddressSpacePerThread = 72 * kMiB;
constexpr int kThreadsBesideWorkers = 3;  // the picture's loader, the hashes, the outputs beside
// The points' picture: each pixel of the map box its binned mean (a double
// and a count), and the tracks' and the coloured points' layers (ARGB32);
// drawn from the surface, only the tracks' and the surface's layers. Each
// pixel of the page 4 bytes (a PNG's image; what an SVG or PDF embeds).
constexpr std::uint64_t kPointsPictureMapPixel = 16 + 4 + 4;
constexpr std::uint64_t kSurfacePictureMapPixel = 4 + 4;
constexpr std::uint64_t kPicturePagePixel = 4;
// The picture's own surface: at most 2^20 nodes, each its value, the fit's
// work and its block mean.
constexpr std::uint64_t kPictureSurface = (std::uint64_t{1} << 20) * (4 + 24 + 40);
// The grid: each cell its binned mean, or, for the surface, its value (a
// float), the fit's work arrays and, where points fell, its block mean (as
// measured: some 32 bytes a node on line data); and, while the GeoTIFF is
// written, GDAL's block cache: up to some 15 bytes a cell as measured, but
// never more than the cache's own bound, 5% of the machine's memory.
constexpr std::uint64_t kGridCell = 16;
constexpr std::uint64_t kSurfaceGridNode = 32;
constexpr std::uint64_t kGridCacheCell = 15;
constexpr std::uint64_t kGridCacheShare = 20;  // 1/20th of the memory

// A field of /proc/meminfo or /proc/self/status, in bytes ("MemAvailable").
std::optional<std::uint64_t> procField(const char* file, std::string_view field) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(field) || line.size() <= field.size() || line[field.size()] != ':') continue;
    unsigned long long kilobytes = 0;
    if (std::sscanf(line.c_str() + field.size() + 1, "%llu", &kilobytes) != 1) return std::nullopt;
    return std::uint64_t{kilobytes} * 1024;
  }
  return std::nullopt;
}

std::string sizeText(std::uint64_t bytes) {
  char text[32];
  if (bytes >= 1024 * kMiB) {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / static_cast<double>(1024 * kMiB));
  } else {
    std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>((bytes + kMiB - 1) / kMiB));
  }
  return text;
}

std::uint64_t product(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(std::max<std::int64_t>(a, 0)) * static_cast<std::uint64_t>(std::max<std::int64_t>(b, 0));
}

// What a soft limit leaves the run beside what the process holds already.
void limitBy(int resource, const char* statusField, std::uint64_t reserve, const char* name,
             std::optional<AvailableMemory>& available) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const std::uint64_t held = procField("/proc/self/status", statusField).value_or(0) + reserve;
  const std::uint64_t left = limit.rlim_cur > held ? limit.rlim_cur - held : 0;
  if (!available || left < available->bytes) available = AvailableMemory{left, name};
}

// The picture's size path: nothing that no NaN or infinity passes is laid out.
bool drawable(const PictureRequest& request) {
  const MapBounds& extent = request.extent;
  return std::isfinite(extent.maxEasting - extent.minEasting) && std::isfinite(extent.maxNorthing - extent.minNorthing);
}

struct Sizes {
  std::string what;    // "the picture", "the grid", or both
  std::string dimensions;
  std::string smaller;  // the option that makes it smaller
};

Sizes sizesOf(const RunPlan& plan) {
  Sizes sizes;
  const auto add = [&sizes](const std::string& what, const std::string& dimensions, const std::string& smaller) {
    const bool first = sizes.what.empty();
    sizes.what += (first ? "" : " and ") + what;
    sizes.dimensions += (first ? "" : ", ") + dimensions;
    sizes.smaller += (first ? "" : " or ") + smaller;
  };
  if (plan.picture && drawable(pictureRequestOf(plan))) {
    const PictureLayout layout = PictureLayout::of(pictureRequestOf(plan));
    add("the picture", std::to_string(layout.width) + " by " + std::to_string(layout.height) + " pixels",
        "a smaller --picture-size");
  }
  if (plan.grid) {
    add("the grid", std::to_string(plan.gridFrame.columns) + " by " + std::to_string(plan.gridFrame.rows) + " cells",
        "a larger --cell");
  }
  return sizes;
}

}  // namespace

MemoryEstimate estimateMemory(const RunPlan& plan) {
  MemoryEstimate estimate;
  estimate.rest = kRest;
  if (plan.picture && drawable(pictureRequestOf(plan))) {
    const PictureLayout layout = PictureLayout::of(pictureRequestOf(plan));
    const std::uint64_t mapPixels = product(layout.map.columns, layout.map.rows);
    estimate.picture = product(layout.width, layout.height) * kPicturePagePixel;
    if (plan.picturePoints) {
      estimate.picture += mapPixels * kPointsPictureMapPixel;
    } else {
      estimate.picture += mapPixels * kSurfacePictureMapPixel;
      // Its own surface, unless it is drawn from the run's grid.
      if (!plan.grid || plan.gridMethod == GridMethod::mean) estimate.picture += kPictureSurface;
    }
  }
  if (plan.grid) {
    const std::uint64_t cells = product(plan.gridFrame.columns, plan.gridFrame.rows);
    const std::uint64_t cacheBound = procField("/proc/meminfo", "MemTotal").value_or(0) / kGridCacheShare;
    estimate.grid = cells * (plan.gridMethod == GridMethod::mean ? kGridCell : kSurfaceGridNode) +
                    std::min(cells * kGridCacheCell, cacheBound);
  }
  return estimate;
}

std::optional<AvailableMemory> availableMemory(const RunPlan& plan) {
  std::optional<AvailableMemory> available;
  if (const auto bytes = procField("/proc/meminfo", "MemAvailable")) available = AvailableMemory{*bytes, "MemAvailable"};
  const std::uint64_t threads = static_cast<std::uint64_t>(std::max(plan.threads, 1)) + kThreadsBesideWorkers;
  limitBy(RLIMIT_AS, "VmSize", threads * kAddressSpacePerThread, "ulimit -v", available);
  limitBy(RLIMIT_DATA, "VmData", 0, "ulimit -d", available);
  return available;
}

std::string describeMemory(const RunPlan& plan) {
  if (!plan.picture && !plan.grid) return {};
  const MemoryEstimate estimate = estimateMemory(plan);
  std::string text = "memory: about " + sizeText(estimate.total()) + " at most:";
  if (plan.picture) text += " the picture " + sizeText(estimate.picture) + ",";
  if (plan.grid) text += " the grid " + sizeText(estimate.grid) + ",";
  text += " the rest " + sizeText(estimate.rest);
  if (const std::string refusal = memoryRefusal(plan); !refusal.empty()) text += "; too much here: the run would refuse it";
  return text + "\n";
}

std::string memoryRefusal(const RunPlan& plan) {
  if (!plan.picture && !plan.grid) return {};
  if (plan.picture && !drawable(pictureRequestOf(plan))) return plan.picture->name + ": the map's extent is too large to be drawn";
  const std::optional<AvailableMemory> available = availableMemory(plan);
  const std::uint64_t needed = estimateMemory(plan).total();
  if (!available || needed <= available->bytes) return {};
  const Sizes sizes = sizesOf(plan);
  return sizes.what + " (" + sizes.dimensions + ") would take about " + sizeText(needed) + " of memory, and " +
         sizeText(available->bytes) + " is to be had (" + available->limitedBy + "): give " + sizes.smaller;
}

}  // namespace karven
