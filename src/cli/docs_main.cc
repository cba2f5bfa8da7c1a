// paletas_docs MAN BASH: writes the tool's man page and its bash completion, both made from the
// command line itself (the same subcommands, options and help texts), at build time.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/run.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/edits.h"

namespace {

// A line of text as roff shows it literally.
std::string roff(const std::string& line) {
  std::string out;
  for (char c : line) out += c == '\\' ? "\\e" : c == '-' ? "\\-" : std::string(1, c);
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string man_page(const CLI::App& app) {
  std::ostringstream man;
  man << ".TH PALETAS 1 \"\" \"" << roff(app.version()) << "\" \"User Commands\"\n"
      << ".SH NAME\npaletas \\- " << roff(app.get_description().substr(9)) << "\n"
      << ".SH SYNOPSIS\n.B paletas\n.I SUBCOMMAND\n[\\fIARGUMENTS\\fR] [\\fIOPTIONS\\fR]\n"
      << ".SH SUBCOMMANDS\n";
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    man << ".SS " << sub->get_name() << "\n.nf\n";
    std::istringstream help(sub->help());
    std::string line;
    while (std::getline(help, line)) man << roff(line) << "\n";
    man << ".fi\n";
  }
  man << ".SH EXIT STATUS\n" << roff(app.get_footer()) << "\n";
  return man.str();
}

std::string words(const std::vector<std::string>& list, const char* between = " ") {
  std::string out;
  for (const std::string& w : list) out += (out.empty() ? "" : between) + w;
  return out;
}

// `text` as one word of bash, in single quotes.
std::string single_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What the completion offers for a value whose type name (kind, and validator's description) is
// `type`: a set of words as its lines, or a kind for _paletas_value.
std::string offer(const std::string& type) {
  const size_t open = type.find('{'), close = type.find('}');
  if (open != std::string::npos && close != std::string::npos) {
    std::string lines = type.substr(open + 1, close - open - 1);
    for (char& c : lines)
      if (c == ',') c = '\n';
    return "_paletas_words " + single_quoted(lines);
  }
  return "_paletas_value " + type.substr(0, type.find(':'));
}

// The functions every subcommand's completion shares. Team names and slot names are offered
// whole, one a line: a name with a space stays one word.
const char kCommon[] = R"(
# Offers the lines of $1 that begin as the word being completed does, in any case; each one whole,
# its spaces escaped, or as it is inside a quote the user opened. In a comma list (a team list)
# only the last part is completed.
_paletas_words() {
  local word=$cur prefix= quote= line
  case $word in *,*) prefix=${word%,*},; word=${word##*,} ;; esac
  case $word in [\'\"]*) quote=${word:0:1}; word=${word:1} ;; esac
  word=${word//\\/}
  COMPREPLY=()
  while IFS= read -r line; do
    [[ ${line,,} == "${word,,}"* ]] || continue
    if [ -n "$quote" ]; then
      COMPREPLY+=("$prefix$line")
    else
      COMPREPLY+=("$prefix${line// /\\ }")
    fi
  done <<< "$1"
}

# Offers what a value of the kind $1 takes: nothing for a number or any other kind.
_paletas_value() {
  COMPREPLY=()
  case $1 in
    PATH) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    FOLDER) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    TEAM|TEAMS) _paletas_words "$_paletas_teams" ;;
    SLOT) _paletas_words "$_paletas_slots" ;;
    PART) _paletas_words "$_paletas_parts" ;;
  esac
}
)";

std::string bash_completion(const CLI::App& app) {
  std::vector<std::string> subcommands{"--help", "--version"};
  std::ostringstream cases;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    subcommands.push_back(sub->get_name());
    std::vector<std::string> options, valued, kinds;
    bool repeat = false;
    std::ostringstream values;
    for (const CLI::Option* option : sub->get_options()) {
      const std::string type = option->get_type_name();
      const int count = option->get_items_expected_max();
      if (!option->nonpositional()) {
        // A positional of many values (TEAM...) takes every word from there on.
        repeat = count >= CLI::detail::expected_max_vector_size;
        for (int i = 0; i < (repeat ? 1 : count); ++i)
          kinds.push_back(type.substr(0, type.find(':')));
        continue;
      }
      std::vector<std::string> names;
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) names.push_back("-" + name);
      options.insert(options.end(), names.begin(), names.end());
      if (count == 0) continue;  // a flag takes no value
      valued.insert(valued.end(), names.begin(), names.end());
      values << "        " << words(names, "|") << ") " << offer(type) << "; return ;;\n";
    }
    cases << "    " << sub->get_name() << ")\n"
          << "      options=\"" << words(options) << "\" valued=\" " << words(valued) << " \"\n"
          << "      kinds=(" << words(kinds) << ") repeat=" << (repeat ? "1" : "") << "\n"
          << "      case $prev in\n"
          << values.str() << "      esac ;;\n";
  }
  std::vector<std::string> teams{"all"}, slots;
  for (int team = 1; team <= kit::kTeamCount; ++team) teams.push_back(kit::team_name(team));
  for (const kit::ColourSlot& slot : kit::kSlots) slots.push_back(slot.name);
  // A part of a kit, or any one slot.
  std::vector<std::string> parts(std::begin(table::kPartNames), std::end(table::kPartNames));
  parts.insert(parts.end(), slots.begin(), slots.end());

  std::ostringstream bash;
  bash << "# bash completion for paletas, made from its command line at build time.\n"
       << "_paletas_teams=" << single_quoted(words(teams, "\n")) << "\n"
       << "_paletas_slots=" << single_quoted(words(slots, "\n")) << "\n"
       << "_paletas_parts=" << single_quoted(words(parts, "\n")) << "\n"
       << kCommon << "\n"
       << "_paletas() {\n"
       << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} sub= at= i\n"
       << "  local options= valued= kinds=() repeat= n=0 skip= kind\n"
       << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
       << "    case ${COMP_WORDS[i]} in -*) ;; *) sub=${COMP_WORDS[i]} at=$i; break ;; esac\n"
       << "  done\n"
       << "  if [ -z \"$sub\" ]; then\n"
       << "    mapfile -t COMPREPLY < <(compgen -W \"" << words(subcommands) << "\" -- \"$cur\")\n"
       << "    return\n"
       << "  fi\n"
       << "  case $sub in\n"
       << cases.str() << "    *) return ;;\n"
       << "  esac\n"
       << "  if [[ $cur == -?* ]]; then\n"
       << "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
       << "    return\n"
       << "  fi\n"
       << "  # Which positional the word is: the words since the subcommand but options and their\n"
       << "  # values (\"-\", standard input or output, is a positional).\n"
       << "  for ((i = at + 1; i < COMP_CWORD; i++)); do\n"
       << "    if [ -n \"$skip\" ]; then skip=; continue; fi\n"
       << "    case ${COMP_WORDS[i]} in\n"
       << "      -) n=$((n + 1)) ;;\n"
       << "      -*=*) ;;\n"
       << "      -*) [[ $valued == *\" ${COMP_WORDS[i]} \"* ]] && skip=1 ;;\n"
       << "      *) n=$((n + 1)) ;;\n"
       << "    esac\n"
       << "  done\n"
       << "  kind=${kinds[n]}\n"
       << "  if [ -z \"$kind\" ] && [ -n \"$repeat\" ]; then kind=${kinds[${#kinds[@]} - 1]}; fi\n"
       << "  _paletas_value \"$kind\"\n"
       << "}\n"
       << "complete -F _paletas paletas\n";
  return bash.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: paletas_docs MAN_PAGE BASH_COMPLETION\n";
    return 2;
  }
  CLI::App app;
  cli::build_command_line(app);
  std::ofstream man(argv[1], std::ios::binary), bash(argv[2], std::ios::binary);
  man << man_page(app);
  bash << bash_completion(app);
  man.close();
  bash.close();
  if (!man || !bash) {
    std::cerr << "paletas_docs: cannot write " << argv[1] << " or " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
