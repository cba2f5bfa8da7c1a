// A kit pack's text that is no JSON of the strict kind, said in the pack's words: the fault the
// strict reader stopped at, named from the text around it (the whole string, number or word it
// stands in) and placed where that starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "formats/strict_json.h"
#include "table/failure.h"

namespace table {

// A fault of a pack as its refusal gives it: where, why, and the values of its JSON shape.
struct PackFault {
  size_t offset;
  std::string reason;
  faults::Code code;
  faults::Values values;
};

// The strict reader's fault `f` in `text` as a pack's, or none for the kinds that the reader's
// events tell of themselves (a key given twice, a stop). `first_token`: where the text's first
// token starts (past a byte order mark); `outside`: the end of the last token an event was given
// for, which stands outside every string; `max_depth`: the levels a pack may have.
std::optional<PackFault> pack_syntax_fault(const std::string& text, const formats::StrictFault& f,
                                           size_t first_token, size_t outside, size_t max_depth);

}  // namespace table
