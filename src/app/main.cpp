/*
 * Parses the arguments after the program's name and passes the options to RunApplication, whose
 * result is the exit code; a parse error returns 2.
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.options) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options->showHelp) {
    std::fputs(app::HelpText().data(), stdout);
    return 0;
  }
  return app::RunApplication(*parsed.options, stdout);
}
