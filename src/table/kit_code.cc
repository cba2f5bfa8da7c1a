/*
 * Turns teams' colours into a pasteable line of text and back, refusing a damaged code rather than
 * returning part of it. Writing packs each team into a fixed run of bits with a checksum and
 * spells it in base32. Reading finds the marker, then collects one part at a time through a cursor
 * that passes over line breaks, checks it, and gathers its words until a part flagged as last.
 * Both directions share the bit widths and the checksum function, so a change to the layout must
 * be made on both sides. The last functions choose between this format and a JSON pack.
 */
#include "table/kit_code.h"

#include <cstdint>

#include "formats/base32.h"
#include "formats/text.h"
#include "table/failure.h"
#include "table/pack.h"

namespace table {

using faults::Code;

namespace {

constexpr int kTeamBits = 7;
constexpr int kWordBits = 16;
constexpr int kCheckBits = 12;
// With fifteen slots this is 1 + 7 + 15 * 16 = 248 bits, or 31 bytes. The checksum works on bytes,
// so the bits before it must end on a byte boundary.
constexpr size_t kPayloadBytes = (1 + kTeamBits + kit::kSlotCount * kWordBits) / 8;  // 31
static_assert((1 + kTeamBits + kit::kSlotCount * kWordBits) % 8 == 0, "whole bytes to check");
// 248 + 12 = 260 bits, exactly 52 digits of 5 bits, so no padding bits exist that a reader would
// have to judge.
static_assert(kPayloadBytes * 8 + kCheckBits == kCodePartDigits * 5, "a part fills its digits");
static_assert(kit::kTeamCount < (1 << kTeamBits), "a team's number fits");

// CRC-12 of the 3GPP's polynomial, x^12 + x^11 + x^3 + x^2 + x + 1: (x + 1) times a primitive
// polynomial, so it finds every burst of up to 12 bits and every odd number of bits changed.
uint32_t crc12(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0;
  for (uint8_t byte : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      const uint32_t in = (byte >> bit) & 1u;
      const uint32_t top = (crc >> 11) & 1u;
      crc = (crc << 1) & 0xFFFu;
      // 0x80F is the polynomial without its x^12 term, which the bit shifted out stands for. From
      // a register of 0, the byte 0x01 leaves it at 0 for seven bits, and the last bit makes it
      // 0x80F.
      if (top ^ in) crc ^= 0x80Fu;
    }
  }
  return crc;
}

// What a part's check covers: the version, the part's place in the code, its payload.
uint32_t part_check(int version, size_t index, const std::vector<uint8_t>& payload) {
  // The payload must hold at least 31 bytes. A reader's buffer also holds the check bits after
  // them, so only the first 31 are copied; the writer and the reader then sum the same bytes.
  std::vector<uint8_t> checked = {uint8_t(version), uint8_t(index >> 8), uint8_t(index)};
  checked.insert(checked.end(), payload.begin(), payload.begin() + kPayloadBytes);
  return crc12(checked);
}

// "1st", "2nd", "3rd", "4th"...
std::string ordinal(size_t n) {
  const size_t tens = n % 100, ones = n % 10;
  // The tens are tested first: 11, 12 and 13 take "th", and so does 111, while 21 gives "21st".
  const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                       : ones == 1                ? "st"
                       : ones == 2                ? "nd"
                       : ones == 3                ? "rd"
                                                  : "th";
  return std::to_string(n) + suffix;
}

// One character of a text as a code sees it.
struct Symbol {
  char c;         // an ASCII letter made capital, a digit, '-' for any hyphen; 0 for anything else
  size_t offset;  // where it starts; the text's length at its end
  size_t end;     // past it
};

bool line_break(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}
bool blank(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0; }

// Reads a text a character at a time, passing over what a forum or a mail puts inside a code: line
// breaks with the blanks around them, and invisible characters. A blank not beside a line break
// ends a code, so that words after it are never taken into one.
class Symbols {
 public:
  Symbols(const std::string& text, size_t at) : text_(text), at_(at) {}

  Symbol next() {
    skip_gap();
    return here();
  }
  // The character right at the reading place, passing over nothing.
  Symbol here() const {
    // The symbol at the end has no length, so taking it leaves the cursor where it is.
    if (at_ >= text_.size()) return {0, text_.size(), text_.size()};
    size_t length;
    const char32_t c = formats::code_point_at(text_, at_, length);
    char symbol = 0;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      symbol = char(c);
    else if (c >= 'a' && c <= 'z')
      symbol = char(c - 'a' + 'A');
    else if (c == '-' || (c >= 0x2010 && c <= 0x2013) || c == 0x2212)
      symbol = '-';
    return {symbol, at_, at_ + length};
  }
  void take(const Symbol& s) { at_ = s.end; }
  size_t at() const { return at_; }

 private:
  // Scans the whole run of breaks, blanks and invisible characters before deciding whether to
  // move, since a line break may come after the blanks.
  void skip_gap() {
    size_t at = at_;
    bool broken = false, blanks = false;
    while (at < text_.size()) {
      size_t length;
      const char32_t c = formats::code_point_at(text_, at, length);
      if (line_break(c))
        broken = true;
      else if (blank(c))
        blanks = true;
      else if (!formats::invisible_character(c))
        break;
      at += length;
    }
    // "A \n B" moves on to B. "A B" leaves the cursor before the blank, so the next symbol has c =
    // 0 and ends the code there.
    if (broken || !blanks) at_ = at;
  }

  const std::string& text_;
  size_t at_;
};

// Where "PALETAS", a version digit 1..9 and a hyphen stand from `at`, past what Symbols passes
// over; the version in `version` and the reading place after the hyphen in `after`.
bool marker_at(const std::string& text, size_t at, int& version, size_t& after) {
  // Sets `version` and `after` only on a full match; callers must not read them otherwise.
  Symbols symbols(text, at);
  for (const char* m = kCodeMarker; *m; ++m) {
    const Symbol s = m == kCodeMarker ? symbols.here() : symbols.next();
    if (s.c != *m) return false;
    symbols.take(s);
  }
  const Symbol digit = symbols.next();
  if (digit.c < '1' || digit.c > '9') return false;
  symbols.take(digit);
  const Symbol hyphen = symbols.next();
  if (hyphen.c != '-') return false;
  symbols.take(hyphen);
  version = digit.c - '0';
  after = symbols.at();
  return true;
}

bool word_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

size_t find_from(const std::string& text, size_t from, int& version, size_t& after) {
  for (size_t at = from; at < text.size(); ++at) {
    if (text[at] != 'P' && text[at] != 'p') continue;
    // The marker must not continue a word: "XPALETAS1-" is no code.
    if (at > 0 && word_character(text[at - 1])) continue;
    if (marker_at(text, at, version, after)) return at;
  }
  return std::string::npos;
}

class CodeReader {
 public:
  CodeReader(const std::string& text, const std::string& source) : text_(text), source_(source) {}

  std::vector<SlotWord> read() {
    int version;
    size_t after;
    const size_t start = find_from(text_, 0, version, after);
    if (start == std::string::npos)
      throw Failure(Code::kNoCode, source_, "no kit code (PALETAS1-...) here");
    // The marker takes digits 1..9 and the supported version is 1, so any other digit is a higher
    // one, as the message says. This comes before any part is read, because the layout below is
    // that of this version.
    if (version != kCodeVersion)
      throw Failure(Code::kCodeVersion, place(start),
                    "a kit code of version " + std::to_string(version) + ", newer than this tool " +
                        "reads (version " + std::to_string(kCodeVersion) +
                        "): a newer paletas reads it",
                    {{"version", int64_t(version)}, {"supported", int64_t(kCodeVersion)}});
    std::vector<SlotWord> words;
    bool seen[kit::kTeamCount + 1] = {};
    Symbols symbols(text_, after);
    // `index` counts from 0 and goes into the checksum; `part` counts from 1 and goes into
    // messages. The marker's own hyphen is already taken, so only later parts begin with one.
    for (size_t index = 0;; ++index) {
      const size_t part = index + 1;
      if (index > 0) {
        const Symbol hyphen = symbols.next();
        if (hyphen.c != '-')
          throw Failure(
              Code::kCodeCutShort, place(hyphen.offset),
              "the code ends after its " + ordinal(index) +
                  " team, and it says more follow: it was cut short",
              {{"code_part", int64_t(part)}, {"found", 0}, {"expected", int64_t(kCodePartDigits)}});
        symbols.take(hyphen);
      }
      std::string digits;
      size_t part_start = std::string::npos, part_last = 0;
      while (digits.size() < kCodePartDigits) {
        const Symbol s = symbols.next();
        // Set before the symbol is judged, so that even a part with no digits has a place to
        // report.
        if (part_start == std::string::npos) part_start = s.offset;
        // A hyphen, a blank, the text's end or a foreign character ends the part early: a space
        // after 20 digits reports 20 of 52. A letter or digit outside the alphabet is reported as
        // damage instead, at its own place.
        if (s.c == 0 || s.c == '-' || formats::base32_value(s.c) < 0) {
          if (s.c != 0 && s.c != '-')
            throw Failure(Code::kCodeDamaged, place(s.offset),
                          formats::named_character(text_, s.offset) +
                              " is no character of a kit code (its " + ordinal(part) + " part)",
                          {{"code_part", int64_t(part)}});
          throw Failure(Code::kCodeCutShort, place(part_start),
                        "the code's " + ordinal(part) + " part has " +
                            std::to_string(digits.size()) + " of its " +
                            std::to_string(kCodePartDigits) + " characters: some were lost",
                        {{"code_part", int64_t(part)},
                         {"found", int64_t(digits.size())},
                         {"expected", int64_t(kCodePartDigits)}});
        }
        digits += s.c;
        part_last = s.offset;
        symbols.take(s);
      }
      // The fields must be taken in the order and widths that write_code puts them.
      formats::BitReader bits(digits);
      const std::vector<uint8_t>& payload = bits.bytes();
      const bool last = bits.take(1) != 0;
      const int team = int(bits.take(kTeamBits));
      uint16_t part_words[kit::kSlotCount];
      for (uint16_t& word : part_words) word = uint16_t(bits.take(kWordBits));
      const uint32_t check = bits.take(kCheckBits);
      // Nothing decoded is acted on before this matches. If the second part is lost, the third is
      // read at index 1 but was summed with index 2, so it fails here.
      if (check != part_check(version, index, payload))
        throw Failure(Code::kCodeDamaged, place(part_start),
                      "the code's " + ordinal(part) + " part, from here to " +
                          line_column(part_last) +
                          ", does not check: one of its characters was changed, lost or added",
                      {{"code_part", int64_t(part)}});
      // Seven bits can hold 0..127, so a part that checks may still carry a number that is no
      // team. This test must precede seen[team], whose last index is kTeamCount.
      if (team < 1 || team > kit::kTeamCount)
        throw Failure(Code::kUnknownTeam, place(part_start),
                      "unknown team " + std::to_string(team) + " (teams are 1..89)",
                      {{"value", int64_t(team)}, {"min", 1}, {"max", kit::kTeamCount}});
      if (seen[team])
        throw Failure(Code::kTeamTwice, place(part_start),
                      "team " + std::to_string(team) + " appears twice", {{"team", team}});
      seen[team] = true;
      for (int slot = 0; slot < kit::kSlotCount; ++slot)
        words.push_back({team, slot, part_words[slot]});
      if (last) break;
    }
    // A character right after the end, with nothing between, is one too many.
    const Symbol beyond = symbols.here();
    // Uses here() and not next(), so text on the following line does not count as part of the
    // code. The words read so far, divided by the slots a team has, give the number of the last
    // part.
    if (beyond.c != 0 && beyond.c != '-' && word_character(text_[beyond.offset]))
      throw Failure(Code::kCodeDamaged, place(beyond.offset),
                    "the code goes on past its end: a character too many",
                    {{"code_part", int64_t(words.size() / kit::kSlotCount)}});
    int other_version;
    size_t other_after;
    // Searches from the end of the first code, so any words may stand between the two.
    const size_t other = find_from(text_, symbols.at(), other_version, other_after);
    if (other != std::string::npos)
      throw Failure(
          Code::kCodesMany, place(other),
          "a second kit code, after the one at " + line_column(start) + ": give one at a time");
    return words;
  }

 private:
  std::string place(size_t offset) const {
    return formats::place_name(source_, formats::place_of(text_, offset));
  }
  std::string line_column(size_t offset) const {
    const formats::TextPlace at = formats::place_of(text_, offset);
    return std::to_string(at.line) + ":" + std::to_string(at.column);
  }

  const std::string& text_;
  const std::string& source_;
};

}  // namespace

// `teams` must not be empty: with none, the result is "PALETAS1" without the hyphen that the
// marker needs. A team listed twice would be written twice, and read_code refuses that.
std::string write_code(const kit::TeamTable& table, const std::vector<int>& teams) {
  std::string code = std::string(kCodeMarker) + std::to_string(kCodeVersion);
  for (size_t index = 0; index < teams.size(); ++index) {
    formats::BitWriter bits;
    bits.put(index + 1 == teams.size() ? 1 : 0, 1);
    bits.put(uint32_t(teams[index]), kTeamBits);
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      bits.put(kit::slot_word(table, teams[index], slot), kWordBits);
    // The checksum is computed while the writer holds exactly the 31 payload bytes, before its own
    // 12 bits are added.
    bits.put(part_check(kCodeVersion, index, bits.bytes()), kCheckBits);
    code += "-" + bits.base32();
  }
  return code;
}

// Looks only for the marker, with any version digit; the parts after it may still be refused by
// read_code.
size_t find_code(const std::string& text) {
  int version;
  size_t after;
  return find_from(text, 0, version, after);
}

std::vector<SlotWord> read_code(const std::string& text, const std::string& source) {
  return CodeReader(text, source).read();
}

Pack read_whole_pack_or_code(const std::string& text, const std::string& source) {
  size_t first = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  first = text.find_first_not_of(" \t\r\n", first);
  // The brace is tested first, so a pack with a code inside one of its strings stays a pack. Once
  // a marker is found, faults are told as those of a code, not as malformed JSON. Empty or
  // all-blank text goes to the pack reader.
  if (first != std::string::npos && text[first] != '{' && find_code(text) != std::string::npos)
    return {read_code(text, source), {}};
  return read_whole_pack(text, source);
}

std::vector<SlotWord> read_pack_or_code(const std::string& text, const std::string& source) {
  return read_whole_pack_or_code(text, source).words;
}

}  // namespace table
