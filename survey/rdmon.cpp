// RDMON: the monitor definition file's two names matched against the terminal and display types.
#include "survey/rdmon.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_access.h"
#include "platform/stop.h"
#include "records/data_item.h"
#include "records/format.h"

namespace karven {

namespace {

template <typename Type>
struct NamedType {
  std::string_view name;
  Type type;
};

constexpr std::array<NamedType<TerminalType>, 3> kTerminalTypes{{{"VT100", TerminalType::VT100},
                                                                 {"VT52", TerminalType::VT52},
                                                                 {"ADM", TerminalType::ADM}}};
constexpr std::array<NamedType<std::int32_t>, 8> kDisplayTypes{{{"HERCULES", 1},
                                                  {"CGA", 2},
                                                  {"EGA", 3},
                                                  {"VGA", 4},
                                                  {"XENMRC", 11},
                                                  {"XENIMRC", 12},
                                                  {"800*400", 13},
                                                  {"T4010", 14}}};

// Both records are needed; the file has no handling of its own for a read
// that fails, so the run stops.
void readName(RecordFile& file, FixedText<10>& name, const char* which) {
  static const Format format{"(A10)"};
  const ReadStatus status = file.read(format, {item(name)});
  if (status == ReadStatus::ok) return;
  // Named on the host, as the screen definition file is.
  std::string diagnostic = "monitor definition file " + platform::hostPath(file.name()) + ": cannot read the ";
  diagnostic += which;
  diagnostic += status == ReadStatus::endOfFile ? ": the file holds fewer than two records" : ": read error";
  file.close();
  stopRun(diagnostic);
}

// The name up to its last non-blank character, compared exactly.
template <typename Type>
const NamedType<Type>* match(const FixedText<10>& name, std::span<const NamedType<Type>> table) {
  const std::string_view given = name.view().substr(0, static_cast<std::size_t>(LLEN(name.view())));
  for (const NamedType<Type>& entry : table) {
    if (given == entry.name) return &entry;
  }
  return nullptr;
}

}  // namespace

void RDMON(RecordFile& file, TerminalType& terminalType, std::int32_t& displayType,
           FixedText<10>& displayName, std::string_view fileName) {
  terminalType = TerminalType::VT100;
  displayType = 3;
  displayName.assign("EGA");
  if (!file.openExisting(fileName)) {
    file.close();
    return;
  }

  FixedText<10> name;
  readName(file, name, "terminal type");
  // A name that is none of the types leaves the default: no file can name a
  // type the form would refuse.
  if (const auto* terminal = match<TerminalType>(name, kTerminalTypes)) terminalType = terminal->type;

  readName(file, name, "display type");
  if (const auto* display = match<std::int32_t>(name, kDisplayTypes)) {
    displayType = display->type;
    displayName = name;
  }
  file.close();
}

}  // namespace karven
