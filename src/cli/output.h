// How the command line shows teams, colour words, changes and findings.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "table/clash.h"
#include "table/edits.h"

namespace cli {

using Json = nlohmann::ordered_json;

// `json` as the tool prints it, a line of its own. Bytes that are not UTF-8 (a file's name may
// hold any) become U+FFFD, so that what is printed is JSON whatever the names.
std::string json_text(const Json& json);

// "NN name" padded to one width, counting characters rather than UTF-8 bytes.
std::string team_label(int team);

// "r  4 g 10 b 24 (0x6144)", with " bit 15" after a blue of 32..63.
std::string describe_word(uint16_t word);

// One line a change on standard output: team, slot, old word -> new word.
void print_changes(const std::vector<table::Change>& changes);

// One line a finding of the clash rule; a clash's line ends with the vision it is seen in when
// `with_vision` ("(protan vision)").
std::string describe_finding(const table::Finding& finding, bool with_vision = false);

}  // namespace cli
