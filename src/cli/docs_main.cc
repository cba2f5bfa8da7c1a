// paletas_docs MAN BASH: writes the tool's man page and its bash completion, both made from the
// command line itself (the same subcommands, options and help texts), at build time.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/run.h"
#include "formats/text.h"
#include "kit/game_file.h"
#include "kit/game_save.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/edits.h"

namespace {

// A line of text as roff shows it literally.
std::string roff(const std::string& line) {
  std::string out;
  // A bare backslash would start a roff escape, and a bare hyphen may be typeset as a typographic
  // one that cannot be pasted into a shell. So "-o" becomes "\-o".
  for (char c : line) out += c == '\\' ? "\\e" : c == '-' ? "\\-" : std::string(1, c);
  // A line that begins with a dot or an apostrophe is a roff request and would vanish from the
  // page. The zero-width \& in front makes it text: ".bak" becomes "\&.bak".
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// Paragraphs of running text, each line roff-escaped; roff fills and wraps them.
std::string text(std::initializer_list<std::string> paragraphs) {
  std::string out;
  // Each paragraph goes out as a single line, so only its first character could be taken for a
  // request, and roff covers that one.
  for (const std::string& paragraph : paragraphs) out += ".PP\n" + roff(paragraph) + "\n";
  return out;
}

// What a subcommand takes, as a synopsis shows it: its positionals (optional ones in brackets,
// "..." for many) and its options (a value's kind after its name).
std::string synopsis(const CLI::App& sub) {
  // Kept apart so that the positionals come before the options, whatever order the subcommand
  // declared them in.
  std::string positionals, options;
  for (const CLI::Option* option : sub.get_options()) {
    if (option->get_name() == "--help") continue;
    // A validator's description follows the kind after a colon: "TEXT:{a,b}" gives "TEXT". With no
    // colon, find returns npos and substr keeps the whole name.
    const std::string kind = option->get_type_name().substr(0, option->get_type_name().find(':'));
    if (!option->nonpositional()) {
      std::string word = "\\fI" + option->get_name() + "\\fR";
      // The library's limit for vectors stands for "no upper bound", so a positional that reaches
      // it is shown with dots.
      if (option->get_items_expected_max() >= CLI::detail::expected_max_vector_size) word += "...";
      positionals += " " + (option->get_required() ? word : "[" + word + "]");
    } else {
      // Shows one name an option, the first long one, or the first short one when it has no long
      // name. A maximum of 0 values means a flag, which gets no kind.
      options += " [\\fB" +
                 roff(option->get_lnames().empty() ? "-" + option->get_snames()[0]
                                                   : "--" + option->get_lnames()[0]) +
                 "\\fR" +
                 (option->get_items_expected_max() > 0 ? " \\fI" + roff(kind) + "\\fR" : "") + "]";
    }
  }
  return "\\fBpaletas " + sub.get_name() + "\\fR" + positionals + options;
}

// Builds the whole page as one string. The subcommands are walked twice, once for the synopsis
// lines and once for their sections; the prose around them is fixed but takes its limits, slot
// names and exit codes from the program's own constants and command line.
std::string man_page(const CLI::App& app) {
  // The filter that accepts everything is needed: without one, CLI11 returns the subcommands found
  // by parsing, and nothing is parsed here, so the page would have none.
  const auto subcommands = app.get_subcommands([](const CLI::App*) { return true; });
  // The cast drops any fraction, so the page says a whole number of seconds.
  const std::string lock = std::to_string(int(kit::kLockSeconds));
  // The NAME line below cuts the first nine characters off the app's description, so that text
  // must open with a nine-character prefix; substr throws if the description is shorter than that.
  std::ostringstream man;
  // Left-aligned and unhyphenated: names of files and options stay whole.
  man << ".TH PALETAS 1 \"\" \"" << roff(app.version()) << "\" \"User Commands\"\n"
      << ".ad l\n.nh\n"
      << ".SH NAME\npaletas \\- " << roff(app.get_description().substr(9)) << "\n"
      << ".SH SYNOPSIS\n";
  // Without the .br requests, roff would run all the synopses together into one filled paragraph.
  for (const CLI::App* sub : subcommands) man << ".br\n" << synopsis(*sub) << "\n";
  man << ".br\n\\fBpaletas\\fR [\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR]\n"
      << ".SH DESCRIPTION\n"
      << text({"paletas reads and changes the kit colours of the 89 teams of a 1990s football "
               "game, which the game keeps as 15-bit colour words at fixed places in its data "
               "file tizal.1: for each team the hair, the footwear, four skin tones and three "
               "colours each of the shirt, the pants and the socks. It is the command-line "
               "companion of the window editor editor_paletas.exe, over the same code: only the "
               "colour words asked for change, a file shorter than " +
                   std::to_string(kit::kMinimumGameFileLength) +
                   " bytes is refused, and nothing is written when a check fails.",
               "Every change is made under the file's exclusive lock, to what is on disk then, "
               "so that the editor, the studio and other paletas processes lose nothing of one "
               "another's. A lock is waited for up to " +
                   lock +
                   " seconds; then paletas says who is in the way and writes nothing. The list of "
                   "changes is printed after they are on disk.",
               "A FILE of - is standard input, an output of - standard output; a file that is "
               "changed in place cannot be -."})
      << ".SH SUBCOMMANDS\n";
  for (const CLI::App* sub : subcommands) {
    man << ".SS " << sub->get_name() << "\n" << roff(sub->get_description()) << ".\n";
    for (const CLI::Option* option : sub->get_options()) {
      if (option->get_name() == "--help") continue;
      // Long names first, then short ones, joined by commas. It stays empty for a positional,
      // which prints its own name below instead.
      std::string names;
      for (const std::string& name : option->get_lnames())
        names += (names.empty() ? "" : ", ") + ("--" + name);
      for (const std::string& name : option->get_snames())
        names += (names.empty() ? "" : ", ") + ("-" + name);
      const std::string kind = option->get_type_name().substr(0, option->get_type_name().find(':'));
      // After .TP the next line is the tag and what follows is its indented text, so the tag has
      // to be written as exactly one line.
      man << ".TP\n";
      if (!option->nonpositional())
        man << "\\fI" << roff(option->get_name()) << "\\fR\n";
      else
        man << "\\fB" << roff(names) << "\\fR"
            << (option->get_items_expected_max() > 0 ? " \\fI" + roff(kind) + "\\fR" : "") << "\n";
      man << roff(option->get_description()) << "\n";
    }
    // The .PP ends the indentation that .TP began, which puts the footer back at the section's
    // margin. The exit status section refers to these footers, so each subcommand's own codes
    // belong there.
    man << ".PP\n" << roff(sub->get_footer()) << "\n";
  }
  // Taken from the slot table, so a slot added or renamed there reaches the page without an edit
  // here.
  std::string slots;
  for (const kit::ColourSlot& slot : kit::kSlots)
    slots += (slots.empty() ? "" : ", ") + std::string(slot.name);
  // From here on, sample commands and the sample pack stand between .nf and .fi, which stop roff
  // from filling their lines into one. Each sample line still goes through roff() for its hyphens
  // and backslashes.
  man << ".SH TEAMS AND SLOTS\n"
      << text({"TEAM is one team: its number, 1 to 89, or its name (\"España 1\"; see paletas "
               "teams). TEAMS is a number, a name, a range A-B of numbers (1-36), a comma list "
               "of those (1-3,Brasil 1,40), or all; each team counts once, in the order first "
               "named. Names match whatever their case and however their accents are encoded; a "
               "name that matches nothing gets the nearest names as suggestions. Numbers are "
               "decimal digits only: 010 is ten, 0x1f is refused.",
               "SLOT is one of " + slots +
                   ". Red and green are 0 to 31; blue is 0 to 31, or 32 to 63 for a word whose "
                   "bit 15 is set. --hex RRGGBB takes six hex digits, with or without a #, each "
                   "channel rounded to its nearest level."})
      << ".SH KIT PACKS\n"
      << text({"A kit pack is a JSON file: an object with \"version\": 1, an optional \"format\": "
               "\"paletas-kit-pack\", and \"teams\", an array of objects each with \"team\" (a "
               "number), an optional \"name\" (which must name that team) and \"slots\", an "
               "object of slot names to [red, green, blue]. For example:"})
      << ".PP\n.nf\n"
      << roff("{\"version\": 1, \"teams\": [") << "\n"
      << roff("  {\"team\": 1, \"name\": \"Italia 1\",") << "\n"
      << roff("   \"slots\": {\"shirt1\": [4, 10, 24], \"pants1\": [30, 30, 30]}}") << "\n"
      << roff("]}") << "\n.fi\n"
      << text({"export writes all 89 teams, always the same bytes for the same file; diff --pack "
               "writes only what B changes. import checks the whole pack before it writes "
               "anything and names the line and column, team and slot of the first fault. Packs "
               "of more than 1 MiB, nested more than 32 levels, or holding NUL bytes or bytes "
               "that are not UTF-8 are refused."})
      << ".SH FILES\n"
      << ".TP\n\\fIFILE\\fR\\-journal\n"
      << roff(
             "Written beside FILE before a save touches it (the blocks as they were and as they "
             "are to be) and removed once the save is read back. A program killed in the "
             "middle of a save leaves it; the next program to open FILE puts the old blocks "
             "back and says so.")
      << "\n.TP\n\\fIFILE\\fR.bak, \\fIFILE\\fR.bak.2, ...\n"
      << roff(
             "The copy --backup makes before the first change: the first free name of these. "
             "An existing backup is never replaced.")
      << "\n.TP\n\\fIFILE\\fR.studio-unsaved.json, \\fIFILE\\fR.studio-unsaved.2.json, ...\n"
      << roff(
             "The recovery pack of paletas studio: the changes not saved while it runs, kept "
             "however it ends (Ctrl+C, SIGTERM, a closed terminal, a kill), under the first of "
             "these names that nothing has. Every later studio on FILE offers each back, newest "
             "first, until it is brought back or dropped; paletas import brings one in.")
      << "\n.TP\n\\fIFILE\\fR.unsaved.json, \\fIFILE\\fR.unsaved.2.json, ...\n"
      << roff(
             "Where a stop writes that pack when the running one cannot be written (and where "
             "earlier versions moved it); offered back as the running ones are.")
      << "\n.TP\n$XDG_STATE_HOME/paletas/ (~/.local/state/paletas/)\n"
      << roff(
             "The studio's private folder: where a pack goes when no name beside FILE can be "
             "had (a FIFO of another user's in a shared folder, say), named after FILE's full "
             "name, and the mark of a studio serving FILE, which a second studio on FILE reads "
             "to say where the first one is instead of starting.")
      << "\n.TP\nmitad.bmp\n"
      << roff(
             "The template picture the editor draws a player from; render and sheet use it "
             "with --template, or a built-in copy.")
      << "\n.SH ENVIRONMENT\n"
      << ".TP\nPALETAS_BROWSER\n"
      << roff("The program paletas studio opens its page with, instead of the system's browser.")
      << "\n.TP\nPALETAS_LOCK_SECONDS\n"
      << roff("For tests only: how long a writer waits for another program's lock, instead of " +
              lock + " seconds.")
      << "\n.SH EXIT STATUS\n"
      << text({app.get_footer() + " Each subcommand's own is given with it above."})
      << ".SH EXAMPLES\n"
      << ".PP\nSet the first shirt colour of both Brazilian kits to yellow, keeping a copy:\n"
      << ".PP\n.nf\n"
      << roff("paletas set tizal.1 \"Brasil 1,Brasil 2\" shirt1 31 28 0 --backup") << "\n.fi\n"
      << ".PP\nShare a mod as the changes from the original file, and apply it elsewhere:\n"
      << ".PP\n.nf\n"
      << roff("paletas diff tizal.1.bak tizal.1 --pack -o mod.json") << "\n"
      << roff("paletas import other/tizal.1 mod.json --dry-run") << "\n.fi\n"
      << ".PP\nLook for kits that clash, as a viewer with red-green colour blindness sees them:\n"
      << ".PP\n.nf\n"
      << roff("paletas check tizal.1 --vision deutan") << "\n.fi\n"
      << ".PP\nThe kits of a group of eight, every fixture in every vision, and its grid:\n"
      << ".PP\n.nf\n"
      << roff("paletas fixtures tizal.1 1-8 --vision all -o group.png") << "\n.fi\n"
      << ".PP\nEdit every kit in the browser:\n"
      << ".PP\n.nf\n"
      << roff("paletas studio tizal.1") << "\n.fi\n";
  return man.str();
}

// Joins with the separator before each item once something has been written, so an empty first
// item leaves no separator. The lists joined by newlines below begin with "all", which keeps their
// line numbers equal to their indexes.
std::string words(const std::vector<std::string>& list, const char* between = " ") {
  std::string out;
  for (const std::string& w : list) out += (out.empty() ? "" : between) + w;
  return out;
}

// Writes one to four bytes by the size of the code point: a lead byte with the high bits, then six
// bits a byte. For example U+00F1 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x31 = 0xB1.
std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// `text` as one word of bash, in single quotes.
std::string single_quoted(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What the completion offers for a value whose type name (kind, and validator's description) is
// `type`: a set of words as its lines, or a kind for _paletas_value.
std::string offer(const std::string& type) {
  // A set validator lists its words in braces. "TEXT:{a,b}" is offered as the words a and b, while
  // "PATH" has no braces and goes on as a kind.
  const size_t open = type.find('{'), close = type.find('}');
  if (open != std::string::npos && close != std::string::npos) {
    std::string lines = type.substr(open + 1, close - open - 1);
    // _paletas_words reads its list a line at a time, so the commas become newlines.
    for (char& c : lines)
      if (c == ',') c = '\n';
    return "_paletas_words " + single_quoted(lines);
  }
  // A kind that _paletas_value has no case for, such as a number, ends up offering nothing.
  return "_paletas_value " + type.substr(0, type.find(':'));
}

// The functions every subcommand's completion shares. Team names and slot names are offered
// whole, one a line: a name with a space stays one word.
const char kCommon[] = R"(
# Offers the lines of $1 that begin as the word being completed does, in any case; with $2, the
# lines of $1 whose lines of $2 (their forms as the tool's search compares names: no case, accents,
# spaces or punctuation) begin as the word's form does. Each one whole, its spaces escaped, or as
# it is inside a quote the user opened. In a comma list (a team list) only the last part is
# completed.
_paletas_words() {
  local word=$cur prefix= quote= line form= forms=() i=0
  case $word in *,*) prefix=${word%,*},; word=${word##*,} ;; esac
  case $word in [\'\"]*) quote=${word:0:1}; word=${word:1} ;; esac
  word=${word//\\/}
  [ -n "${2:-}" ] && { mapfile -t forms <<< "$2"; form=$(_paletas_form "$word"); }
  COMPREPLY=()
  while IFS= read -r line; do
    if [ -n "${2:-}" ]; then
      [[ ${forms[i++]} == "$form"* ]] || continue
    else
      [[ ${line,,} == "${word,,}"* ]] || continue
    fi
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
    TEAM|TEAMS) _paletas_words "$_paletas_teams" "$_paletas_team_forms" ;;
    SLOT) _paletas_words "$_paletas_slots" ;;
    PART) _paletas_words "$_paletas_parts" ;;
  esac
}
)";

// Builds the script in two stages. First each subcommand becomes one arm of a case statement that
// sets its options, the options that take a value, and the kinds of its positionals. Then the
// shared word lists and functions are written, with those arms placed inside the _paletas
// function.
std::string bash_completion(const CLI::App& app) {
  // These are offered as the first word beside the subcommands; the app's own options are not
  // walked.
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
        // The script finds a positional's kind by counting words, so one that takes three values
        // adds three entries. An unbounded one adds a single entry, and the script falls back on
        // the last kind once the count runs past the array. As repeat is overwritten by each
        // positional, the last one declared decides it.
        for (int i = 0; i < (repeat ? 1 : count); ++i)
          kinds.push_back(type.substr(0, type.find(':')));
        continue;
      }
      std::vector<std::string> names;
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) names.push_back("-" + name);
      // Flags are offered too, but only the options that take a value go on to valued and the case
      // arms below.
      options.insert(options.end(), names.begin(), names.end());
      if (count == 0) continue;  // a flag takes no value
      // The script looks here to skip an option's value when it counts positionals; a missing name
      // would shift every later kind by one.
      valued.insert(valued.end(), names.begin(), names.end());
      // The names joined by bars form one case pattern on the previous word. The return stops the
      // script there, so the value is not also completed as a positional.
      values << "        " << words(names, "|") << ") " << offer(type) << "; return ;;\n";
    }
    // The spaces at both ends of valued matter: the script searches for the name with a space on
    // each side, so "--out" cannot match inside "--output". An unset repeat is written as empty,
    // not 0, because the script tests it with -n.
    cases << "    " << sub->get_name() << ")\n"
          << "      options=\"" << words(options) << "\" valued=\" " << words(valued) << " \"\n"
          << "      kinds=(" << words(kinds) << ") repeat=" << (repeat ? "1" : "") << "\n"
          << "      case $prev in\n"
          << values.str() << "      esac ;;\n";
  }
  // The first two lists run in parallel: _paletas_words matches the typed form against line i of
  // the forms and offers line i of the teams. Both must therefore start with "all" and grow
  // together.
  std::vector<std::string> teams{"all"}, forms{"all"}, slots;
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    teams.push_back(kit::team_name(team));
    // Made by the tool's own search function, so a name that completes here is compared as the
    // tool compares it.
    forms.push_back(utf8(formats::search_form(teams.back())));
  }
  for (const kit::ColourSlot& slot : kit::kSlots) slots.push_back(slot.name);
  // The typed word's form, as formats::search_form makes it: no case, each accented Latin-1
  // letter as the letter under it, no ASCII character but letters and digits.
  std::ostringstream form;
  // The generated function lower-cases its argument first, then applies the replacements written
  // by the loop below.
  form << "_paletas_form() {\n  local in=${1,,} out= c i\n";
  // The range holds capitals as well as small letters, so an accented capital is still replaced in
  // a locale where bash's lower-casing leaves it alone.
  for (char32_t c = 0xC0; c <= 0xFF; ++c) {
    const std::string letter = utf8(std::u32string(1, c));
    const std::string base = utf8(formats::search_form(letter));
    // A letter that is its own form needs no replacement, so no line is written for it.
    if (base != letter) form << "  in=${in//" << letter << "/" << base << "}\n";
  }
  // The last pass drops ASCII spaces and punctuation and keeps everything else. "España 1" is
  // lower-cased to "españa 1", turned into "espana 1" by the replacements and ends as "espana1".
  form << "  for ((i = 0; i < ${#in}; i++)); do\n"
       << "    c=${in:i:1}\n"
       << "    case $c in [0-9a-z]) out+=$c ;; [[:ascii:]]) ;; *) out+=$c ;; esac\n"
       << "  done\n  printf '%s' \"$out\"\n}\n";
  // A part of a kit, or any one slot.
  std::vector<std::string> parts(std::begin(table::kPartNames), std::end(table::kPartNames));
  // A slot name is also accepted as a part, so the slots follow the named parts in one list.
  parts.insert(parts.end(), slots.begin(), slots.end());

  // In the generated function, the first word without a leading hyphen is the subcommand. A value
  // after an option is handled first, then a word that starts with a hyphen, and only then the
  // positionals. For "paletas diff a b" with b being typed, at is 1 and the loop counts a, so n is
  // 1 and kinds[1], the kind of B, is used.
  std::ostringstream bash;
  bash << "# bash completion for paletas, made from its command line at build time.\n"
       << "_paletas_teams=" << single_quoted(words(teams, "\n")) << "\n"
       << "_paletas_team_forms=" << single_quoted(words(forms, "\n")) << "\n"
       << "_paletas_slots=" << single_quoted(words(slots, "\n")) << "\n"
       << "_paletas_parts=" << single_quoted(words(parts, "\n")) << "\n"
       << kCommon << form.str() << "\n"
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
  // The app is only described, not parsed: both writers read the definitions that
  // build_command_line put in it.
  CLI::App app;
  cli::build_command_line(app);
  // Binary mode keeps the newlines as written; on Windows, text mode would add carriage returns,
  // which bash would read as part of the commands.
  std::ofstream man(argv[1], std::ios::binary), bash(argv[2], std::ios::binary);
  man << man_page(app);
  bash << bash_completion(app);
  // Closing writes out what is still buffered, and a failure there sets the stream's fail state.
  // Testing before the close could miss a full disk.
  man.close();
  bash.close();
  // This catches a file that did not open as well as a failed write, and the nonzero exit code
  // lets a build step stop.
  if (!man || !bash) {
    std::cerr << "paletas_docs: cannot write " << argv[1] << " or " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
