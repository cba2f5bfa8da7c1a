// paletas_docs MAN BASH: writes the tool's man page and its bash completion, both made from the
// command line itself (the same subcommands, options and help texts), at build time.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/run.h"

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

std::string words(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& w : list) out += (out.empty() ? "" : " ") + w;
  return out;
}

std::string bash_completion(const CLI::App& app) {
  std::ostringstream bash;
  std::vector<std::string> subcommands{"--help", "--version"};
  std::ostringstream cases;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    subcommands.push_back(sub->get_name());
    std::vector<std::string> options;
    std::ostringstream values;
    for (const CLI::Option* option : sub->get_options()) {
      if (!option->nonpositional()) continue;
      std::vector<std::string> names;
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) names.push_back("-" + name);
      options.insert(options.end(), names.begin(), names.end());
      if (option->get_items_expected_max() == 0) continue;  // a flag takes no value
      // A value out of a set ("TEXT:{a,b}") is offered from the set; other values are files.
      const std::string type = option->get_type_name();
      const size_t open = type.find('{'), close = type.find('}');
      std::string choices;
      if (open != std::string::npos && close != std::string::npos) {
        choices = type.substr(open + 1, close - open - 1);
        for (char& c : choices)
          if (c == ',') c = ' ';
      }
      for (const std::string& name : names)
        values << "      " << name << ") "
               << (choices.empty()
                       ? "COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
                       : "COMPREPLY=($(compgen -W \"" + choices + "\" -- \"$cur\")); return ;;\n");
    }
    cases << "    " << sub->get_name() << ")\n      options=\"" << words(options) << "\"\n"
          << "      case \"$prev\" in\n"
          << values.str() << "      esac ;;\n";
  }
  bash << "# bash completion for paletas, made from its command line at build time.\n"
       << "_paletas() {\n"
       << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} sub= options= i\n"
       << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
       << "    case ${COMP_WORDS[i]} in -*) ;; *) sub=${COMP_WORDS[i]}; break ;; esac\n"
       << "  done\n"
       << "  if [ -z \"$sub\" ]; then\n"
       << "    COMPREPLY=($(compgen -W \"" << words(subcommands) << "\" -- \"$cur\"))\n"
       << "    return\n"
       << "  fi\n"
       << "  case $sub in\n"
       << cases.str() << "  esac\n"
       << "  if [[ $cur == -* ]]; then\n"
       << "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
       << "  else\n"
       << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
       << "  fi\n"
       << "}\n"
       << "complete -o filenames -F _paletas paletas\n";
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
