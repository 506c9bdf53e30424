// A GDAL filesystem that forwards to the real files and keeps what failed in them.
#include "outputs/gdal/checked_writes.h"

#include <cpl_vsi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace karven::gis {

namespace {

constexpr const char* kPrefix = "/vsikarven/";
// SQLite reports its failures itself; netCDF's library opens its files by their names.
constexpr const char* kUnchecked[] = {"GPKG", "SQLite", "MBTiles", "netCDF"};

struct Failures {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> byPath;  // the real path, the reason
  std::atomic<std::uint64_t> count{0};
};

Failures& failures() {
  static Failures kept;
  return kept;
}

void record(const std::string& path, std::string reason) {
  Failures& f = failures();
  const std::lock_guard lock(f.mutex);
  // The first failure of a file is its reason; what follows comes of it.
  const bool known = std::any_of(f.byPath.begin(), f.byPath.end(), [&](const auto& entry) { return entry.first == path; });
  if (!known) f.byPath.emplace_back(path, std::move(reason));
  f.count.fetch_add(1);
}

std::string reasonOf(int error, const char* what) {
  return error != 0 ? std::string(std::strerror(error)) : std::string(what);
}

struct Handle {
  VSILFILE* file;
  std::string path;
  vsi_l_offset end = 0;  // past the last byte written
  bool failed = false;

  void fail(int error, const char* what) {
    if (failed) return;
    failed = true;
    record(path, reasonOf(error, what));
  }
};

Handle& handleOf(void* file) { return *static_cast<Handle*>(file); }

void* open(void*, const char* path, const char* access) {
  VSILFILE* const file = VSIFOpenExL(path, access, TRUE);
  if (file == nullptr) return nullptr;
  return new Handle{file, path};
}

size_t write(void* file, const void* buffer, size_t size, size_t count) {
  Handle& h = handleOf(file);
  const vsi_l_offset at = VSIFTellL(h.file);
  errno = 0;
  const size_t written = VSIFWriteL(buffer, size, count, h.file);
  if (written != count) h.fail(errno, "a write was cut short");
  h.end = std::max<vsi_l_offset>(h.end, at + static_cast<vsi_l_offset>(written) * size);
  return written;
}

int flush(void* file) {
  Handle& h = handleOf(file);
  errno = 0;
  const int result = VSIFFlushL(h.file);
  if (result != 0) h.fail(errno, "a flush failed");
  return result;
}

int truncate(void* file, vsi_l_offset size) {
  Handle& h = handleOf(file);
  errno = 0;
  const int result = VSIFTruncateL(h.file, size);
  if (result != 0) {
    h.fail(errno, "a truncation failed");
  } else {
    h.end = size;  // the writer's own choice
  }
  return result;
}

int close(void* file) {
  const std::unique_ptr<Handle> h(&handleOf(file));
  errno = 0;
  const int result = VSIFCloseL(h->file);
  if (result != 0) {
    h->fail(errno, "the close failed");
  } else if (!h->failed && h->end > 0) {
    // What the writes were told was taken must be in the file.
    VSIStatBufL status{};
    if (VSIStatExL(h->path.c_str(), &status, VSI_STAT_SIZE_FLAG) == 0 &&
        static_cast<vsi_l_offset>(status.st_size) < h->end) {
      h->fail(0, ("it holds " + std::to_string(status.st_size) + " bytes of the " + std::to_string(h->end) +
                  " written")
                     .c_str());
    }
  }
  return result;
}

size_t read(void* file, void* buffer, size_t size, size_t count) {
  return VSIFReadL(buffer, size, count, handleOf(file).file);
}
// A seek writes out what is buffered: its failure is a write's.
int seek(void* file, vsi_l_offset offset, int whence) {
  Handle& h = handleOf(file);
  errno = 0;
  const int result = VSIFSeekL(h.file, offset, whence);
  if (result != 0) h.fail(errno, "a seek failed");
  return result;
}
vsi_l_offset tell(void* file) { return VSIFTellL(handleOf(file).file); }
int eof(void* file) { return VSIFEofL(handleOf(file).file); }

int stat(void*, const char* path, VSIStatBufL* status, int flags) { return VSIStatExL(path, status, flags); }
int unlink(void*, const char* path) { return VSIUnlink(path); }
int rename(void*, const char* from, const char* to) { return VSIRename(from, to); }
int mkdir(void*, const char* path, long mode) { return VSIMkdir(path, mode); }
int rmdir(void*, const char* path) { return VSIRmdir(path); }
char** readDir(void*, const char* path, int most) { return VSIReadDirEx(path, most); }

void install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept for the process: GDAL's handler holds on to what it is given.
    static VSIFilesystemPluginCallbacksStruct* const callbacks = VSIAllocFilesystemPluginCallbacksStruct();
    callbacks->open = open;
    callbacks->write = write;
    callbacks->flush = flush;
    callbacks->truncate = truncate;
    callbacks->close = close;
    callbacks->read = read;
    callbacks->seek = seek;
    callbacks->tell = tell;
    callbacks->eof = eof;
    callbacks->stat = stat;
    callbacks->unlink = unlink;
    callbacks->rename = rename;
    callbacks->mkdir = mkdir;
    callbacks->rmdir = rmdir;
    callbacks->read_dir = readDir;
    VSIInstallPluginHandler(kPrefix, callbacks);
  });
}

bool writesThroughGdal(GDALDriver& driver) {
  const char* const virtualIo = driver.GetMetadataItem(GDAL_DCAP_VIRTUALIO);
  if (virtualIo == nullptr || !EQUAL(virtualIo, "YES")) return false;
  return std::none_of(std::begin(kUnchecked), std::end(kUnchecked),
                      [&](const char* name) { return EQUAL(name, driver.GetDescription()); });
}

}  // namespace

std::string checkedPath(GDALDriver& driver, const std::string& path) {
  if (!writesThroughGdal(driver)) return path;
  install();
  return kPrefix + path;
}

std::uint64_t checkedWriteFailures() { return failures().count.load(); }

std::string takeWriteFailures(std::string_view directory, std::string_view shownIn) {
  Failures& f = failures();
  const std::lock_guard lock(f.mutex);
  std::string said;
  std::erase_if(f.byPath, [&](const auto& entry) {
    if (!entry.first.starts_with(directory)) return false;
    if (!said.empty()) said += "; ";
    said.append(shownIn).append(entry.first.substr(directory.size())).append(": ").append(entry.second);
    return true;
  });
  return said;
}

std::string withRealPaths(std::string text) {
  const std::string_view prefix = kPrefix;
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) text.erase(at, prefix.size());
  return text;
}

std::string directoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace karven::gis
