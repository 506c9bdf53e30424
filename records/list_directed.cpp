// List-directed reading of typed records into items, and the layout of written values and reals.
#include "records/list_directed.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "records/edit_input.h"
#include "records/edit_output.h"
#include "records/exact_decimal.h"

namespace karven {
namespace {

constexpr std::size_t kConsoleWidth = 80;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsPlainValue(char c) { return isBlank(c) || c == ',' || c == '/'; }

// One value slot after another over the items (arrays give several slots).
class Slots {
 public:
  explicit Slots(std::span<const DataItem> items) : items_(items) { skipEmpty(); }
  bool done() const { return item_ >= items_.size(); }
  const DataItem& item() const { return items_[item_]; }
  std::int32_t index() const { return index_; }
  void advance() {
    if (++index_ >= items_[item_].count) {
      ++item_;
      index_ = 0;
      skipEmpty();
    }
  }

 private:
  void skipEmpty() {
    while (item_ < items_.size() && items_[item_].count <= 0) ++item_;
  }
  std::span<const DataItem> items_;
  std::size_t item_ = 0;
  std::int32_t index_ = 0;
};

// A value as typed: plain characters, or the contents of a quoted text.
struct Token {
  std::string text;
  bool quoted = false;
};

bool storeValue(const DataItem& item, std::int32_t index, const Token& t) {
  switch (item.type) {
    case ItemType::Text: {
      char* dst = static_cast<char*>(item.target) + static_cast<std::size_t>(index) * static_cast<std::size_t>(item.textLength);
      const std::size_t len = static_cast<std::size_t>(item.textLength);
      const std::size_t n = std::min(len, t.text.size());
      std::memcpy(dst, t.text.data(), n);
      std::memset(dst + n, ' ', len - n);
      return true;
    }
    case ItemType::Integer: {
      if (t.quoted) return false;
      return readRealField(t.text, 0, *(static_cast<std::int32_t*>(item.target) + index));
    }
    case ItemType::Real: {
      if (t.quoted) return false;
      return readRealField(t.text, 0, *(static_cast<float*>(item.target) + index));
    }
  }
  return false;
}

enum class Outcome { done, endOfRecord, illegal };

// Reads values from one record into the slots. lastWasComma carries the
// separator state across records; a comma right after another (or at the
// start of the statement) is a null value.
Outcome readRecord(std::string_view line, Slots& slots, bool& lastWasComma, bool& slashed) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (!slots.done()) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) return Outcome::endOfRecord;
    const char c = line[i];
    if (c == ',') {
      ++i;
      if (lastWasComma) slots.advance();  // null: the item keeps its value
      lastWasComma = true;
      continue;
    }
    if (c == '/') {
      slashed = true;
      return Outcome::done;
    }
    // r*v or r*: a repeat count before the value.
    std::int64_t repeat = 1;
    {
      std::size_t j = i;
      while (j < n && line[j] >= '0' && line[j] <= '9') ++j;
      if (j > i && j < n && line[j] == '*') {
        repeat = 0;
        for (std::size_t k = i; k < j; ++k) repeat = std::min<std::int64_t>(repeat * 10 + (line[k] - '0'), 1 << 30);
        if (repeat == 0) return Outcome::illegal;
        i = j + 1;
      }
    }
    std::optional<Token> token;
    if (i < n && (line[i] == '\'' || line[i] == '"')) {
      const char quote = line[i++];
      Token t;
      t.quoted = true;
      while (i < n) {
        if (line[i] == quote) {
          if (i + 1 < n && line[i + 1] == quote) {
            t.text.push_back(quote);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text.push_back(line[i++]);
      }
      token = std::move(t);
    } else if (i < n && !endsPlainValue(line[i])) {
      Token t;
      while (i < n && !endsPlainValue(line[i])) t.text.push_back(line[i++]);
      token = std::move(t);
    }
    for (std::int64_t r = 0; r < repeat && !slots.done(); ++r) {
      if (token && !storeValue(slots.item(), slots.index(), *token)) return Outcome::illegal;
      slots.advance();
    }
    // The value's own separator: blanks, and at most one comma.
    lastWasComma = false;
    while (i < n && isBlank(line[i])) ++i;
    if (i < n && line[i] == ',') {
      ++i;
      lastWasComma = true;
    }
  }
  return Outcome::done;
}

}  // namespace

void listDirectedRead(Console& console, std::span<const DataItem> items) {
  Slots slots(items);
  bool lastWasComma = true;
  bool slashed = false;
  while (!slots.done()) {
    const std::string line = console.readLine();
    const Outcome outcome = readRecord(line, slots, lastWasComma, slashed);
    if (outcome == Outcome::done) return;
    if (outcome == Outcome::illegal) {
      // The items already read keep their values; the failing one is typed again.
      console.writeLine(kIllegalListInput);
      lastWasComma = true;
    }
  }
}

bool listDirectedReadText(std::string_view text, std::span<const DataItem> items) {
  Slots slots(items);
  bool lastWasComma = true;
  bool slashed = false;
  return readRecord(text, slots, lastWasComma, slashed) == Outcome::done;
}

std::string listDirectedReal(float value) {
  std::string out(15, ' ');
  const float magnitude = std::fabs(value);
  if (std::isfinite(value) && magnitude >= 0.1f && magnitude < 1000000.0f) {
    const Decimal d = roundedSignificant(value, 6);
    if (d.exponent <= 6) {
      // Six significant digits in 11 columns, then 4 blanks.
      writeFixedField(out.data(), 11, 6 - std::max(d.exponent, 0), value);
      return out;
    }
  }
  if (!std::isfinite(value)) {
    std::memset(out.data(), '*', out.size());
    return out;
  }
  const Decimal d = roundedSignificant(value, 6);
  const bool negative = value < 0.0f && magnitude != 0.0f;
  const int exponent = magnitude == 0.0f ? 0 : d.exponent;
  // 0.dddddd, E, the exponent's sign and at least two digits of it.
  std::string text = negative ? "-0." : "0.";
  text += d.digits;
  text += exponent < 0 ? "E-" : "E+";
  const int absExponent = std::abs(exponent);
  if (absExponent < 10) text += '0';
  char digits[12];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, absExponent).ptr);
  if (text.size() <= out.size()) {
    out.replace(out.size() - text.size(), text.size(), text);
  } else {
    out = text;
  }
  return out;
}

std::vector<std::string> listDirectedLines(std::span<const OutValue> values) {
  std::vector<std::string> lines(1);
  for (const OutValue& v : values) {
    std::string piece;
    switch (v.type) {
      case ItemType::Text:
        piece.assign(v.text);
        break;
      case ItemType::Integer:
        piece.assign(12, ' ');
        writeIntegerField(piece.data(), 12, v.integer);
        break;
      case ItemType::Real:
        piece = listDirectedReal(v.real);
        break;
    }
    if (!lines.back().empty() && lines.back().size() + piece.size() > kConsoleWidth) lines.emplace_back();
    lines.back() += piece;
  }
  return lines;
}

void listDirectedWrite(Console& console, std::span<const OutValue> values) {
  for (const std::string& line : listDirectedLines(values)) console.writeLine(line);
}

}  // namespace karven
