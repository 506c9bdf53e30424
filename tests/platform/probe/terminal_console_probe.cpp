// Runs the real console on its standard input and output, one operation per
// letter of its argument, and reports what it read through the console:
//   k  read a key, report "K<code>;"
//   l  read a line, report "L<text>;"
//   s  stop the run (the console is destroyed on the way out, exit status 2)
//   e  exit at once, without the console's destructor (exit status 3)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/stop.h"
#include "platform/terminal_console.h"

namespace {

// Sent at once: the test waits for it before its next step.
void report(karven::Console& console, const std::string& text) {
  for (char c : text) console.putByte(static_cast<std::uint8_t>(c));
  console.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view operations = argc > 1 ? argv[1] : "";
  try {
    karven::platform::TerminalConsole console;
    for (char operation : operations) {
      switch (operation) {
        case 'k': report(console, "K" + std::to_string(console.getKey()) + ";"); break;
        case 'l': report(console, "L" + console.readLine() + ";"); break;
        case 's': karven::stopRun("probe stopped");
        case 'e': std::exit(3);
        default: std::fprintf(stderr, "unknown operation %c\n", operation); return 64;
      }
    }
  } catch (const karven::Stop& stop) {
    std::fprintf(stderr, "%s\n", stop.what());
    return karven::kExitStopped;
  }
  return karven::kExitNormal;
}
