/*
 * Turns the text of a request body into JSON, or into a 400 Refusal that says what is wrong with
 * it. The strict reader reports a kind of fault and its byte offset; the kinds with words of their
 * own are thrown from the switch, and the rest go on to the end, where the offset decides between
 * a body cut short and an unexpected character.
 */
#include "studio/request_body.h"

#include "formats/strict_json.h"
#include "formats/text.h"
#include "studio/limits.h"

namespace studio {

using faults::Code;

Json parse_body(const std::string& body) {
  formats::StrictFault fault;
  Json parsed = formats::strict_document(body, kMaxBodyDepth, fault);
  const size_t at = fault.offset;
  switch (fault.kind) {
    case formats::StrictFault::Kind::kNone:
      return parsed;
    case formats::StrictFault::Kind::kNulByte:
    case formats::StrictFault::Kind::kNotUtf8: {
      // Both faults concern a single byte, so they share one refusal: only the code and the
      // wording differ, and the offset goes along as "byte".
      const bool nul = fault.kind == formats::StrictFault::Kind::kNulByte;
      throw Refusal{400,
                    nul ? Code::kNulByte : Code::kNotUtf8,
                    "malformed JSON: byte " + std::to_string(at) +
                        (nul ? " is a NUL, which a request cannot hold" : " is not UTF-8"),
                    formats::place_name("request body", formats::place_of(body, at)),
                    {{"byte", int64_t(at)}}};
    }
    case formats::StrictFault::Kind::kNumberTooLarge:
      throw Refusal{400, Code::kNumberTooLarge, "malformed JSON: a number too large",
                    "request body"};
    case formats::StrictFault::Kind::kTooDeep:
      throw Refusal{400,
                    Code::kTooDeep,
                    "malformed JSON: nesting too deep",
                    "request body",
                    {{"max", int64_t(kMaxBodyDepth)}}};
    case formats::StrictFault::Kind::kKeyTwice:
      throw Refusal{400,
                    Code::kGivenTwice,
                    "the key \"" + fault.key + "\" is given twice",
                    "request body",
                    {{"field", fault.key}}};
    case formats::StrictFault::Kind::kSyntax:
    case formats::StrictFault::Kind::kStopped:
      break;
  }
  const std::string place = formats::place_name("request body", formats::place_of(body, at));
  // Tested first because at the body's end there is no character to describe: offset 6 in the six
  // bytes {"a":1 means a body cut short, a smaller offset an unexpected character.
  if (at >= body.size())
    throw Refusal{400, Code::kJsonEndsEarly, "malformed JSON: the body ends before its JSON does",
                  place};
  const std::string found = formats::describe_character(body, at);
  throw Refusal{400,
                Code::kMalformedJson,
                "malformed JSON: unexpected " + formats::named_character(body, at),
                place,
                {{"found", found}}};
}

}  // namespace studio
