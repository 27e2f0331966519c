// orvik-config: the command-line tool of the configuration store.
#include <iostream>
#include <string_view>
#include <vector>

#include "config_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  int status = orvik::configstore::run_config_tool(args, std::cin, std::cout, std::cerr);
  std::cout.flush();
  // Write errors show only at the flush, so a run that otherwise succeeded but lost its output is
  // reported as failed.
  if (!std::cout && status == orvik::configstore::kToolOk) {
    std::cerr << "orvik-config: cannot write the output\n";
    return orvik::configstore::kToolFailed;
  }
  return status;
}
