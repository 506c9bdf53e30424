// A case file parsed into its steps and checks, and the <NAME> notation expanded into bytes.
#include "tests/e2e/case_file.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace karven::test_support {
namespace {

std::string trimmedRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
  return text;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t') {
      ++at;
      continue;
    }
    std::string word;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
      if (text[at] == '\'') {
        const std::size_t end = text.find('\'', at + 1);
        if (end == std::string::npos) throw std::runtime_error("unclosed ' in \"" + text + "\"");
        word.append(text, at + 1, end - at - 1);
        at = end + 1;
      } else {
        word.push_back(text[at++]);
      }
    }
    out.push_back(word);
  }
  return out;
}

int number(const std::string& text) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) throw std::runtime_error("not a number: \"" + text + "\"");
  return value;
}

NamedFile pair(const std::string& value, const char* what) {
  const std::vector<std::string> w = words(value);
  if (w.size() != 2) throw std::runtime_error(std::string(what) + " takes two names");
  return {w[0], w[1]};
}

std::string one(const std::string& value, const char* what) {
  const std::vector<std::string> w = words(value);
  if (w.size() != 1) throw std::runtime_error(std::string(what) + " takes one name");
  return w[0];
}

void apply(CaseFile& c, const std::string& key, const std::string& value) {
  using Step = CaseStep::Kind;
  using Check = ScreenCheck::Kind;
  if (key == "program") {
    c.program = one(value, "program");
  } else if (key == "args") {
    c.args = words(value);
  } else if (key == "terminal") {
    c.terminals = words(value);
    for (const std::string& t : c.terminals) {
      if (terminalKind(t) == nullptr) throw std::runtime_error("no terminal type " + t);
    }
  } else if (key == "size") {
    const std::size_t x = value.find('x');
    if (x == std::string::npos) throw std::runtime_error("size: COLUMNSxLINES");
    c.columns = number(value.substr(0, x));
    c.lines = number(value.substr(x + 1));
  } else if (key == "monitor file") {
    c.monitorFile = one(value, "monitor file");
  } else if (key == "env") {
    if (value.find('=') == std::string::npos || value.front() == '=') throw std::runtime_error("env: NAME=VALUE");
    c.environment.push_back(value);
  } else if (key == "install") {
    c.install = one(value, "install");
  } else if (key == "in") {
    c.in = one(value, "in");
  } else if (key == "signal") {
    c.signal = one(value, "signal");
    if (c.signal != "INT") throw std::runtime_error("signal: INT");
  } else if (key == "copy") {
    const std::vector<std::string> w = words(value);
    if (w.empty() || w.size() > 2) throw std::runtime_error("copy takes a source and where it goes");
    const std::size_t slash = w[0].find_last_of('/');
    c.copies.push_back({w.size() == 2 ? w[1] : w[0].substr(slash == std::string::npos ? 0 : slash + 1), w[0]});
  } else if (key == "closed") {
    for (const std::string& fd : words(value)) {
      const int n = number(fd);
      if (n < 0 || n > 2) throw std::runtime_error("closed takes descriptors 0, 1 and 2");
      c.closed.push_back(n);
    }
  } else if (key == "file size limit") {
    c.fileSizeLimit = number(value);
  } else if (key == "fifo") {
    c.fifos.push_back(one(value, "fifo"));
  } else if (key == "link") {
    const NamedFile names = pair(value, "link");
    c.steps.push_back({Step::link, names.name + " " + names.source});
  } else if (key == "wait") {
    c.steps.push_back({Step::wait, value});
  } else if (key == "type") {
    c.steps.push_back({Step::type, value});
  } else if (key == "keys") {
    c.steps.push_back({Step::keys, value});
  } else if (key == "status") {
    c.status = number(value);
  } else if (key == "expect") {
    c.expected.push_back(pair(value, "expect"));
  } else if (key == "unchanged") {
    c.unchanged.push_back(one(value, "unchanged"));
  } else if (key == "absent") {
    c.absent.push_back(one(value, "absent"));
  } else if (key == "after") {
    c.after = words(value);
    if (c.after.empty()) throw std::runtime_error("after names a program");
  } else if (key == "after status") {
    c.afterStatus = number(value);
  } else if (key == "same") {
    c.same.push_back(pair(value, "same"));

  } else if (key == "shows") {
    c.screen.push_back({Check::shows, {value}});
  } else if (key == "shows once") {
    c.screen.push_back({Check::showsOnce, {value}});
  } else if (key == "shows in order") {
    if (!value.empty()) throw std::runtime_error("shows in order takes its texts on the indented lines below");
    c.screen.push_back({Check::showsInOrder, {}});
  } else if (key == "never shows") {
    c.screen.push_back({Check::neverShows, {value}});
  } else if (key == "ends with") {
    c.screen.push_back({Check::endsWith, {value}});
  } else {
    throw std::runtime_error("unknown key \"" + key + "\"");
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const TerminalKind& needTerminal(const TerminalKind* terminal, const std::string& name) {
  if (terminal == nullptr) throw std::runtime_error("<" + name + "> needs a terminal type");
  return *terminal;
}

// What one <NAME> stands for.
std::string named(const std::string& name, const TerminalKind* terminal) {
  if (name == "Return") return "\r";
  if (name == "Esc") return "\x1b";
  if (name == "Del") return "\x7f";
  const std::size_t star = name.find('*');
  if (star != std::string::npos && star > 0 && star + 2 == name.size()) {
    return std::string(static_cast<std::size_t>(number(name.substr(0, star))), name[star + 1]);
  }
  if (name.rfind("At ", 0) == 0) {
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos) throw std::runtime_error("<At ROW,COLUMN> wants both: <" + name + ">");
    return needTerminal(terminal, name).moveTo(number(name.substr(3, comma - 3)), number(name.substr(comma + 1)));
  }
  const TerminalKind& t = needTerminal(terminal, name);
  if (name == "Clear") return t.clearScreen;
  if (name == "BlinkReverse") return t.blinkReverse;
  if (name == "Reverse") return t.reverse;
  if (name == "Off") return t.attributesOff;
  if (name == "Up") return t.up;
  if (name == "Down") return t.down;
  if (name == "Left") return t.left;
  if (name == "Right") return t.right;
  if (name.size() == 3 && name.rfind("PF", 0) == 0 && name[2] >= '1' && name[2] <= '4') {
    const std::string& key = t.pf[name[2] - '1'];
    if (key.empty()) throw std::runtime_error(std::string("no PF keys on ") + t.name);
    return key;
  }
  throw std::runtime_error("unknown <" + name + ">");
}

}  // namespace

CaseFile parseCaseFile(const std::string& text) {
  CaseFile c;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool listOpen = false;  // the last key was "shows in order"
  while (std::getline(lines, line)) {
    ++number;
    try {
      line = trimmedRight(line);
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == ' ' || line[0] == '\t') {
        if (!listOpen) throw std::runtime_error("an indented line continues only \"shows in order:\"");
        c.screen.back().texts.push_back(line.substr(line.find_first_not_of(" \t")));
        continue;
      }
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) throw std::runtime_error("no \"key:\"");
      const std::string key = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      if (!value.empty()) {
        if (value[0] != ' ') throw std::runtime_error("a blank after \"" + key + ":\"");
        value.erase(0, 1);
      }
      apply(c, key, value);
      listOpen = key == "shows in order";
    } catch (const std::exception& e) {
      throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
    }
  }
  if (c.program != "karven" && c.program != "karven-convert") {
    throw std::runtime_error("program: karven or karven-convert");
  }
  if ((c.status < 0) == c.signal.empty()) throw std::runtime_error("a status: or a signal:, not both");
  const bool onlyLinks = std::all_of(c.steps.begin(), c.steps.end(),
                                     [](const CaseStep& step) { return step.kind == CaseStep::Kind::link; });
  if (c.terminals.empty() && (!onlyLinks || !c.screen.empty())) {
    throw std::runtime_error("steps and screen checks are for runs on a terminal");
  }
  if (!c.terminals.empty() && !c.args.empty()) throw std::runtime_error("args are for runs through pipes");
  for (const ScreenCheck& check : c.screen) {
    if (check.texts.empty()) throw std::runtime_error("an empty shows in order:");
  }
  return c;
}

std::string expandNotation(const std::string& text, const TerminalKind* terminal) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '\\') {
      if (at + 1 >= text.size()) throw std::runtime_error("a \\ at the end of \"" + text + "\"");
      const char e = text[at + 1];
      at += 2;
      switch (e) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'a': out += '\a'; break;
        case 'e': out += '\x1b'; break;
        case '\\': case '^': case '<': out += e; break;
        case 'x': {
          const int high = at < text.size() ? hexDigit(text[at]) : -1;
          const int low = at + 1 < text.size() ? hexDigit(text[at + 1]) : -1;
          if (high < 0 || low < 0) throw std::runtime_error("\\x wants two hex digits in \"" + text + "\"");
          out += static_cast<char>(high * 16 + low);
          at += 2;
          break;
        }
        default: throw std::runtime_error(std::string("unknown \\") + e + " in \"" + text + "\"");
      }
    } else if (c == '^' && at + 1 < text.size() && text[at + 1] >= '@' && text[at + 1] <= '_') {
      out += static_cast<char>(text[at + 1] - '@');
      at += 2;
    } else if (c == '^' && at + 1 < text.size() && text[at + 1] == '?') {
      out += '\x7f';
      at += 2;
    } else if (c == '<') {
      const std::size_t end = text.find('>', at + 2);
      if (end == std::string::npos) throw std::runtime_error("unclosed < in \"" + text + "\"");
      out += named(text.substr(at + 1, end - at - 1), terminal);
      at = end + 1;
    } else {
      out += c;
      ++at;
    }
  }
  return out;
}

}  // namespace karven::test_support
