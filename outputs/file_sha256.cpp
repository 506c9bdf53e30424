// A file's SHA-256 by OpenSSL's digests, read in large blocks; libcrypto is
// opened the first time a file is hashed.
#include "outputs/file_sha256.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace karven {

namespace {

constexpr std::size_t kBlock = 1 << 20;

#define KARVEN_STRING(x) #x
#define KARVEN_VALUE_STRING(x) KARVEN_STRING(x)
// The library the headers belong to, by its version's name.
constexpr const char* kCrypto = "libcrypto.so." KARVEN_VALUE_STRING(OPENSSL_SHLIB_VERSION);

// Linked, libcrypto would cost every run its loading and relocation (some
// 1.6 ms, a few per cent of a large listing's run) though most never hash.
struct Digests {
  decltype(&EVP_MD_CTX_new) contextNew = nullptr;
  decltype(&EVP_MD_CTX_free) contextFree = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  decltype(&EVP_DigestInit_ex) init = nullptr;
  decltype(&EVP_DigestUpdate) update = nullptr;
  decltype(&EVP_DigestFinal_ex) final = nullptr;
  std::string failure;  // why there are none

  Digests() {
    // Never closed: the digests serve the run to its end.
    void* const library = dlopen(kCrypto, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      failure = dlerror();
      return;
    }
    const auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      if (function == nullptr && failure.empty()) failure = std::string(kCrypto) + " has no " + name;
    };
    find(contextNew, "EVP_MD_CTX_new");
    find(contextFree, "EVP_MD_CTX_free");
    find(sha256, "EVP_sha256");
    find(init, "EVP_DigestInit_ex");
    find(update, "EVP_DigestUpdate");
    find(final, "EVP_DigestFinal_ex");
  }
  bool ready() const { return failure.empty(); }
};

const Digests& digests() {
  static const Digests loaded;
  return loaded;
}

struct DigestRelease {
  void operator()(EVP_MD_CTX* context) const { digests().contextFree(context); }
};

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::optional<std::string> sha256OfFile(const std::string& path, std::string& error) {
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  const Digests& evp = digests();
  if (!evp.ready()) {
    error = "no SHA-256 digest: " + evp.failure;
    return std::nullopt;
  }
  const std::unique_ptr<EVP_MD_CTX, DigestRelease> context(evp.contextNew());
  if (!context || evp.init(context.get(), evp.sha256(), nullptr) != 1) {
    error = "no SHA-256 digest";
    return std::nullopt;
  }
  std::vector<unsigned char> block(kBlock);
  for (;;) {
    const ssize_t n = read(file.fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    evp.update(context.get(), block.data(), static_cast<std::size_t>(n));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  evp.final(context.get(), digest, &size);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * size);
  for (unsigned int i = 0; i < size; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

}  // namespace karven
