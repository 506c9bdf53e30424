#pragma once
// A whole run of a built program kept as data: tests/e2e/cases/<name>/ holds
// a `case` file saying what is run and what must come of it, and beside it
// the bytes it needs and expects:
//
//   files/            copied into the run's scratch directory first
//   stdin             the bytes on standard input (runs through pipes)
//   expected.stdout   standard output, byte for byte (absent: nothing)
//   expected.stderr   standard error, byte for byte (absent: nothing)
//   expected/NAME     the scratch directory holds NAME with these bytes
//
// The `case` file has one "key: value" a line; "#" starts a comment line and
// indented lines continue a "shows in order:" list. Keys:
//
//   program: karven | karven-convert
//   args: ARG...            words split at blanks; 'a b' keeps its blank
//   terminal: TYPE...       VT100, VT52 or ADM: the run is on a pseudo-terminal
//                           with KUV/MONDEF.SYS naming the type, once for each
//   size: COLUMNSxLINES     of the pseudo-terminal (default 80x24; 0x0 reports none)
//   monitor file: PATH      where in the scratch directory the type is named
//                           instead (none: nowhere)
//   env: NAME=VALUE         in the run's environment, which otherwise has no
//                           KARVEN_KUV; once for each; VALUE in the notation
//                           below (\e for ESC)
//   install: PREFIX         the build installed into the scratch directory's
//                           PREFIX, and the programs run from PREFIX/bin
//   in: DIR                 the run's working directory, in the scratch directory
//   copy: SOURCE [AS]       a file or folder of the source tree, into the
//                           scratch directory as AS (default: its own name;
//                           "." puts a folder's files at the top)
//   closed: FD...           the run starts with these of descriptors 0, 1, 2
//                           closed, as `2>&-` closes one
//   file size limit: BYTES  the run's largest file, as `ulimit -f` sets it
//   wait: TEXT              the terminal shows TEXT after what the last wait saw
//   type: TEXT              typed at once, as at the map-sheet prompt
//   keys: TEXT              typed once the program reads keys (the form)
//   fifo: NAME              a named pipe is made at NAME before the run
//   link: NAME TARGET       NAME becomes a symbolic link to TARGET, whatever
//                           it was: at this point of a terminal run's steps,
//                           before a run through pipes
//   status: N               the exit status
//   signal: NAME            ... or the signal that ends the run (INT)
//   expect: NAME SOURCE     NAME holds the bytes of SOURCE in the source tree
//   unchanged: NAME         NAME still holds the bytes of files/NAME
//   absent: NAME            NAME does not exist afterwards
//   after: PROGRAM ARG...   then run through pipes in the same directory ...
//   after status: N         ... ending with N (default 0)
//   same: NAME NAME         the two files hold the same bytes
//   shows: TEXT             the terminal got TEXT
//   shows once: TEXT        ... exactly once
//   shows in order:         ... each indented line below, in this order
//   never shows: TEXT       the terminal never got TEXT
//   ends with: TEXT         the terminal's last bytes
//
// In what the run writes, the scratch directory reads as $SCRATCH and the
// installed definition files' folder beside the program as $SHARE.
//
// TEXT is written in a notation for control bytes: ^F for Ctrl-F, \r \n \t \a
// \e, \xHH, \\ \^ \< for the characters themselves; <Return> <Esc> <Del> <Up>
// <Down> <Left> <Right> <PF1>..<PF4> for keys; <At ROW,COLUMN> <Clear>
// <BlinkReverse> <Reverse> <Off> for what the terminal type sends; <N*C> for
// N times the character C (<41*_>, <14* >). Trailing blanks of a line do not
// count: write them as <N* >.
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/terminal_kinds.h"

namespace karven::test_support {

struct CaseStep {
  enum class Kind { wait, type, keys, link } kind;
  std::string text;  // in the notation; for a link, its two names
};

struct ScreenCheck {
  enum class Kind { shows, showsOnce, showsInOrder, neverShows, endsWith } kind;
  std::vector<std::string> texts;  // in the notation
};

struct NamedFile {
  std::string name;
  std::string source;
};

struct CaseFile {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::string> terminals;
  int columns = 80;
  int lines = 24;
  std::string monitorFile;  // empty: KUV/MONDEF.SYS where the run is; "none": nowhere
  std::vector<std::string> environment;  // NAME=VALUE
  std::string install;                   // the prefix, in the scratch directory
  std::string in;                        // the working directory, in the scratch directory
  std::vector<int> closed;
  std::optional<long> fileSizeLimit;
  std::vector<NamedFile> copies;  // source, then the name in the scratch directory
  std::vector<std::string> fifos;
  std::vector<CaseStep> steps;
  int status = -1;
  std::string signal;  // instead of a status
  std::vector<NamedFile> expected;  // from the source tree
  std::vector<std::string> unchanged;
  std::vector<std::string> absent;
  std::vector<std::string> after;  // the program, then its arguments
  int afterStatus = 0;
  std::vector<NamedFile> same;
  std::vector<ScreenCheck> screen;
};

// Throws std::runtime_error naming the line for anything it does not know.
CaseFile parseCaseFile(const std::string& text);

// The bytes TEXT stands for on the terminal type (none for a run through
// pipes, where the terminal's own notation is refused). Throws on an unknown
// or unfinished notation.
std::string expandNotation(const std::string& text, const TerminalKind* terminal);

}  // namespace karven::test_support
