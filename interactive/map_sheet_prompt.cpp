// The boundaries asked for at the console: prompt, refusal, echo with both distances, confirmation.
#include "interactive/map_sheet_prompt.h"

#include "convert/messages.h"
#include "records/list_directed.h"

namespace karven {

void mapSheetPrompt(Console& console, MapSheet& p) {
  for (;;) {
    listDirectedWrite(console, {value("Enter Map Sheet Boundaries, W,E,S,N")});
    listDirectedWrite(console, {value("")});
    listDirectedRead(console, {item(p.westBoundary), item(p.eastBoundary), item(p.southBoundary),
                               item(p.northBoundary)});
    if (!p.isValid()) {
      listDirectedWrite(console, {value(kInvalidBoundariesMessage)});
      continue;
    }
    const float xDistance = p.eastBoundary - p.westBoundary;
    const float yDistance = p.northBoundary - p.southBoundary;
    listDirectedWrite(console, {value("Western Boundary "), value(p.westBoundary)});
    listDirectedWrite(console, {value("Eastern Boundary "), value(p.eastBoundary)});
    listDirectedWrite(console, {value("Southern Boundary "), value(p.southBoundary)});
    listDirectedWrite(console, {value("Northern Boundary "), value(p.northBoundary)});
    listDirectedWrite(console, {value("X-Distance        "), value(xDistance)});
    listDirectedWrite(console, {value("Y-Distance        "), value(yDistance)});
    listDirectedWrite(console, {value("Okay ? (Y/N)")});
    FixedText<1> answer;
    listDirectedRead(console, {item(answer)});
    if (answer[0] == 'Y' || answer[0] == 'y') return;
  }
}

}  // namespace karven
