// Arbitrary bytes as a screen definition file: loading never crashes, keeps
// every item on the 23 x 80 screen text, and the loaded screen draws and
// takes values on each terminal type.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/stop.h"
#include "platform/terminal_type.h"
#include "records/record_file.h"
#include "screen/field_values.h"
#include "screen/screen_display.h"
#include "screen/screen_library.h"
#include "screen/screen_loader.h"
#include "screen/staging_table.h"
#include "screen/terminal.h"

namespace {

using namespace karven;

class DiscardingConsole final : public Console {
 public:
  void putByte(std::uint8_t) override {}
  std::uint8_t getKey() override { stopRun("no keys"); }
  std::string readLine() override { stopRun("no lines"); }
  void writeLine(std::string_view) override {}
};

bool within(std::int32_t row, std::int32_t column, std::int32_t length) {
  return row >= 1 && row <= kScreenLines && column >= 1 && column <= kLineWidth && length >= 0 &&
         column + length - 1 <= kLineWidth;
}

// A load that leaves an item off the screen would let later writes run into
// the next line, which no sanitizer sees inside one array.
void checkOnScreen(const ScreenSlot& slot) {
  if (slot.itemCount < 0 || slot.itemCount > kMaxItems) __builtin_trap();
  if (slot.fieldCount < 0 || slot.fieldCount > slot.itemCount) __builtin_trap();
  for (std::int32_t i = 1; i <= slot.itemCount; ++i) {
    const FieldDef& d = slot.item(i);
    if (d.textLength > 0 && !within(d.textRow, d.textColumn, d.textLength)) __builtin_trap();
    if (!d.textOnly && !within(d.fieldRow, d.fieldColumn, d.fieldWidth)) __builtin_trap();
    if (!d.textOnly && (d.padChar < 0 || d.padChar > 255)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DiscardingConsole console;
  ScreenLibrary lib(console);
  bool error = false;
  SCSET(lib, TerminalType::VT100, error);
  RecordFile file;
  file.openText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.scn");
  std::int32_t count = 0;
  try {
    loadScreenDefinition(lib, 1, file, count);
  } catch (const Stop&) {
    return 0;
  }
  if (!SCVSCN(lib, 1)) return 0;
  ScreenSlot& slot = lib.table.screen(1);
  checkOnScreen(slot);
  for (TerminalType type : {TerminalType::VT100, TerminalType::VT52, TerminalType::ADM}) {
    SCSET(lib, type, error);
    SCDSCN(lib, 1);
  }
  for (std::int32_t item = 1; item <= slot.itemCount; ++item) {
    SCPUTF(lib, 1, item, "0123456789012345678901234567890123456789", 40);
    PUTI(lib, 1, item, "(I5)", -1234);
    SCRFLD(lib, 1, item);
    const FieldDef& d = slot.item(item);
    if (!d.textOnly && (d.valueLength < 0 || d.valueLength > d.fieldWidth)) __builtin_trap();
  }
  SCDDTA(lib, 1);
  return 0;
}
