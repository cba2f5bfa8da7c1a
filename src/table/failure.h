// The one error of the operations on a team table: what went wrong and where (a file, a place in a
// pack "pack.json:3:7", or nothing when the input as a whole is meant). The command line prints it
// as one line, in English; the studio sends the page that line, its place, and a code with the
// values it speaks of, so that the page can word it in its own language.
//
// The codes below are the one list of them: the studio's own refusals take theirs from it too,
// and web/refusals.js words each in every language of the page (a test compares the lists). Each
// row names the values a fault of its code carries; "?" marks one that only some carry. The values:
//
//   team        a team's number                 slot      a slot as packs name it ("shirt1")
//   channel     "red", "green" or "blue"        value     what was given: a number when it is a
//   min, max    the range it must be in                   whole one that fits, else its text
//   field       a key as the JSON writes it, with its path in a request ("edits[0].team")
//   expected    what it must be: "object", "array", "whole_number", "string", "slot_name",
//               "colour" ([red, green, blue]) or "word" (a colour word "0xHHHH")
//   found       the text where a JSON parser stopped ('x', U+000A, a word, "a string")
//   byte        an offset in a text             bytes     a length
//   file        a file as it was named          access    "read" or "write": what it was opened for
//   seconds     how long a lock was waited for  reason    the system's own words, as it gave them
//   holder      who held a lock, where it can be told: "reader"
//   journal     a journal's file name           format, version, supported: a pack's
//   standing    what stands at a journal's place, or claims to be the file's journal, when it is
//               not acted on: "folder", "fifo", "device", "other_kind", "link", "dangling_link",
//               "unreadable", "not_journal", "other_file", "other_owner", "open_to_others",
//               "owner_unknown" or "earlier_unfit"
//   owner       a file's owner, as its system names it ("uid 1001", a SID)
//   name        a team's own name               given     the name a pack gave, as it writes it
//   difference  where two names differ, code point by code point: the team's, then the one
//               given (["U+00F1", "n U+0303"])
//   part        a part of a kit as given        list, range: a team selector as given
//   nearest     the names nearest to one given: of teams, or of slots for a slot (a list)
//   candidates  the names of the teams a name given may stand for (a list)
//   known       the names that may be given: of visions, of parts, of palette files' formats, or of
//               slots for a slot (a list)
//   kind        a finding of the clash rule, as `check --json` names it ("shirt-and-pants")
//   other_team  the other kit of a pair of kits, a team's number
//   code_part   a part of a kit code, counted from 1; found, expected: how many characters
//   port, path, method, status: of an HTTP request or answer   count: how many
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace table {

enum class Code {
  kFailed,
  // The transport's refusals, and the studio's rules for every request.
  kHttp,
  kStopping,
  kBadHost,
  kWrongHost,
  kBadTarget,
  kSignedOut,
  kNoSuchPage,
  kWrongMethod,
  kWrongContentType,
  kWrongOrigin,
  kBodyTooLarge,
  kBodyNotObject,
  // JSON, in a pack or a request's body.
  kTooLong,
  kNulByte,
  kNotUtf8,
  kNumberTooLarge,
  kMalformedJson,
  kJsonEndsEarly,
  kTooDeep,
  kGivenTwice,
  kCoalesceTooLong,
  kMissingField,
  kUnknownField,
  kWrongType,
  // What a pack or a request says.
  kPackNotObject,
  kWrongFormat,
  kVersionUnsupported,
  kUnknownTeam,
  kTeamTwice,
  kUnknownSlot,
  kNameMismatch,
  kOutOfRange,
  kUnknownPart,
  kUnknownVision,
  kUnknownPaletteFormat,
  kBadKeep,
  kUnknownFinding,
  kQueryOutOfRange,
  // Team selectors of the command line.
  kNoTeam,
  kEmptyPart,
  kRangeNeedsTwoEnds,
  kRangeBackwards,
  kNoSuchName,
  kAmbiguousName,
  kNotDecimal,
  // Kit codes.
  kNoCode,
  kCodeVersion,
  kCodeDamaged,
  kCodeCutShort,
  kCodesMany,
  // Saves.
  kSaveConflict,
  kFileReplaced,
  kNothingToBringBack,
  kBringBackConflict,
  // The clash rule's fixes.
  kNoSuchClash,
  kNoFix,
  // Files.
  kNotOpened,
  kLocked,
  kHeldOpen,
  kTooShort,
  kNotRead,
  kJournalNotPutBack,
  kJournalNotRemoved,
  kJournalNeedsWrite,
  kJournalReturns,
  kJournalUntrusted,
  kChangedLength,
  kNotWritten,
  kWriteFailed,
  kNotVerified,
  kBackupTooLong,
  kBackupNotWritten,
  kNoBackupName,
  kTemplateNotRead,
  kTemplateOdd,
};

struct CodeRow {
  Code code;
  const char* name;
  const char* fields;  // the values it carries, space-separated
};

// In the order of Code.
inline constexpr CodeRow kCodes[] = {
    {Code::kFailed, "failed", ""},  // a fault nobody gave a code: the English `error` says it
    {Code::kHttp, "http", "status"},
    {Code::kStopping, "stopping", ""},
    {Code::kBadHost, "bad_host", ""},
    {Code::kWrongHost, "wrong_host", "port"},
    {Code::kBadTarget, "bad_target", ""},
    {Code::kSignedOut, "signed_out", ""},
    {Code::kNoSuchPage, "no_such_page", "path"},
    {Code::kWrongMethod, "wrong_method", "method path"},
    {Code::kWrongContentType, "wrong_content_type", ""},
    {Code::kWrongOrigin, "wrong_origin", ""},
    {Code::kBodyTooLarge, "body_too_large", "max"},
    {Code::kBodyNotObject, "body_not_object", ""},
    {Code::kTooLong, "too_long", "file bytes max"},
    {Code::kNulByte, "nul_byte", "byte"},
    {Code::kNotUtf8, "not_utf8", "byte"},
    {Code::kNumberTooLarge, "number_too_large", "found?"},
    {Code::kMalformedJson, "malformed_json", "found"},
    {Code::kJsonEndsEarly, "json_ends_early", ""},
    {Code::kTooDeep, "too_deep", "max"},
    {Code::kGivenTwice, "given_twice", "field team?"},
    {Code::kCoalesceTooLong, "coalesce_too_long", "max"},
    {Code::kMissingField, "missing_field", "field team? slot? channel?"},
    {Code::kUnknownField, "unknown_field", "field team?"},
    {Code::kWrongType, "wrong_type", "field expected value? team? slot? channel?"},
    {Code::kPackNotObject, "pack_not_object", ""},
    {Code::kWrongFormat, "wrong_format", "format"},
    {Code::kVersionUnsupported, "version_unsupported", "version supported"},
    {Code::kUnknownTeam, "unknown_team", "value min max field?"},
    {Code::kTeamTwice, "team_twice", "team"},
    {Code::kUnknownSlot, "unknown_slot", "slot team? field? nearest? known?"},
    {Code::kNameMismatch, "name_mismatch", "team name given difference?"},
    {Code::kOutOfRange, "out_of_range", "channel value min max team? slot?"},
    {Code::kUnknownPart, "unknown_part", "part known"},
    {Code::kUnknownVision, "unknown_vision", "vision known"},
    {Code::kUnknownPaletteFormat, "unknown_palette_format", "value known"},
    {Code::kBadKeep, "bad_keep", "field team slot"},
    {Code::kUnknownFinding, "unknown_finding", "kind"},
    {Code::kQueryOutOfRange, "query_out_of_range", "field value min max"},
    {Code::kNoTeam, "no_team", ""},
    {Code::kEmptyPart, "empty_part", "list"},
    {Code::kRangeNeedsTwoEnds, "range_needs_two_ends", "range"},
    {Code::kRangeBackwards, "range_backwards", "range"},
    {Code::kNoSuchName, "no_such_name", "name nearest"},
    {Code::kAmbiguousName, "ambiguous_name", "name candidates team?"},
    {Code::kNotDecimal, "not_decimal", "field value"},
    {Code::kNoCode, "no_code", ""},
    {Code::kCodeVersion, "code_version", "version supported"},
    {Code::kCodeDamaged, "code_damaged", "code_part"},
    {Code::kCodeCutShort, "code_cut_short", "code_part found expected"},
    {Code::kCodesMany, "codes_many", ""},
    {Code::kSaveConflict, "save_conflict", "file count"},
    {Code::kFileReplaced, "file_replaced", "file"},
    {Code::kNothingToBringBack, "nothing_to_bring_back", ""},
    {Code::kBringBackConflict, "bring_back_conflict", "file count"},
    {Code::kNoSuchClash, "no_such_clash", "kind team other_team? slot?"},
    {Code::kNoFix, "no_fix", "kind team other_team? slot?"},
    {Code::kNotOpened, "not_opened", "file access reason"},
    {Code::kLocked, "locked", "file access seconds holder?"},
    {Code::kHeldOpen, "held_open", "file access seconds reason?"},
    {Code::kTooShort, "too_short", "file bytes min"},
    {Code::kNotRead, "not_read", "file reason"},
    {Code::kJournalNotPutBack, "journal_not_put_back", "file journal reason"},
    {Code::kJournalNotRemoved, "journal_not_removed", "file journal reason"},
    {Code::kJournalNeedsWrite, "journal_needs_write", "file journal reason"},
    {Code::kJournalReturns, "journal_returns", "file journal"},
    {Code::kJournalUntrusted, "journal_untrusted", "file journal standing owner? reason?"},
    {Code::kChangedLength, "changed_length", "file"},
    {Code::kNotWritten, "not_written", "file reason?"},
    {Code::kWriteFailed, "write_failed", "file reason? journal?"},
    {Code::kNotVerified, "not_verified", "file"},
    {Code::kBackupTooLong, "backup_too_long", "file bytes max"},
    {Code::kBackupNotWritten, "backup_not_written", "file reason"},
    {Code::kNoBackupName, "no_backup_name", "file"},
    {Code::kTemplateNotRead, "template_not_read", "file reason"},
    {Code::kTemplateOdd, "template_odd", "file"},
};

constexpr bool codes_in_order() {
  for (size_t i = 0; i < std::size(kCodes); ++i)
    if (size_t(kCodes[i].code) != i) return false;
  return true;
}
static_assert(codes_in_order(), "kCodes has one row for each Code, in its order");
static_assert(size_t(Code::kTemplateOdd) + 1 == std::size(kCodes), "a row for every Code");

constexpr const char* code_name(Code code) { return kCodes[size_t(code)].name; }

// A value of a fault: a whole number, a text or a list of texts.
using FaultValue = std::variant<int64_t, std::string, std::vector<std::string>>;
// A fault's values, named as above, in the order a message gives them.
using FaultValues = std::vector<std::pair<std::string, FaultValue>>;

class Failure : public std::runtime_error {
 public:
  Failure(Code code, std::string place, const std::string& reason, FaultValues values = {})
      : std::runtime_error(place.empty() ? reason : place + ": " + reason),
        code_(code),
        place_(std::move(place)),
        reason_(reason),
        values_(std::move(values)) {}
  Failure(std::string place, const std::string& reason)
      : Failure(Code::kFailed, std::move(place), reason) {}
  explicit Failure(const std::string& reason) : Failure("", reason) {}

  Code code() const { return code_; }
  const std::string& place() const { return place_; }
  const std::string& reason() const { return reason_; }
  const FaultValues& values() const { return values_; }

  // An input with several faults (a kit pack) is refused with all of them: this one, the first,
  // then the others in the order of their places, at most a few, and how many more it had.
  const std::vector<Failure>& others() const { return others_; }
  size_t untold() const { return untold_; }
  void add_others(std::vector<Failure> others, size_t untold) {
    others_ = std::move(others);
    untold_ = untold;
  }

 private:
  Code code_;
  std::string place_;
  std::string reason_;
  FaultValues values_;
  std::vector<Failure> others_;
  size_t untold_ = 0;
};

// "and 12 more faults", for the line after the faults told; "" when none is left untold.
inline std::string untold_faults(size_t untold) {
  if (untold == 0) return "";
  return "and " + std::to_string(untold) + " more fault" + (untold == 1 ? "" : "s");
}

}  // namespace table
