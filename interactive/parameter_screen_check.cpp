// checkParameterScreen: the run stopped, naming every input, output or critical field that cannot be typed into.
#include "interactive/parameter_screen_check.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "interactive/karven_run.h"
#include "platform/stop.h"
#include "screen/field_editing.h"

namespace karven {

namespace {

constexpr std::int32_t kFirstInputItem = 3;
constexpr std::int32_t kLastInputItem = 7;
constexpr std::int32_t kOutputItem = 9;

bool typeable(const ScreenSlot& slot, std::int32_t items, std::int32_t item) {
  return item <= items && canBeTypedInto(slot.item(item));
}

}  // namespace

void checkParameterScreen(const ScreenLibrary& screen, std::string_view file) {
  const ScreenSlot& slot = screen.table.screen(kParameterScreen);
  const std::int32_t items = std::clamp(slot.itemCount, 0, kMaxItems);
  std::string missing;
  const auto add = [&missing](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
  bool anInput = false;
  for (std::int32_t item = kFirstInputItem; item <= kLastInputItem; ++item) anInput |= typeable(slot, items, item);
  if (!anInput) add("no input file field (items 3 to 7) can be typed into");
  if (!typeable(slot, items, kOutputItem)) add("the output file field (item 9) cannot be typed into");
  for (std::int32_t item = 1; item <= items; ++item) {
    const FieldDef& def = slot.item(item);
    if (!def.textOnly && def.critical && !canBeTypedInto(def)) {
      add("critical field " + std::to_string(item) + " cannot be typed into, so the form could never be finished");
    }
  }
  if (!missing.empty()) stopRun("screen definition file " + std::string(file) + ": " + missing);
}

}  // namespace karven
