// ui-gallery: shows every widget of the terminal UI toolkit, one section each.
//   ui-gallery           full screen
//   ui-gallery --inline  drawn below the prompt
#include <fmt/format.h>

#include <cstdio>
#include <string_view>

#include "gallery.h"
#include "tea/program.h"

int main(int argc, char** argv) {
  otx::tea::ProgramOptions options;
  options.altScreen = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--inline") {
      options.altScreen = false;
    } else {
      fmt::print(stderr, "usage: ui-gallery [--inline]\n");
      return 2;
    }
  }
  otx::tea::Program program(otx::tea::Model(otx::gallery::Gallery{}), std::move(options));
  if (auto result = program.run(); !result) {
    fmt::print(stderr, "ui-gallery: {}\n", result.error().message());
    return 1;
  }
  return 0;
}
