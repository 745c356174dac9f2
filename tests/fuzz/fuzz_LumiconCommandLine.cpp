// Lumicon's command line: the input split at zero bytes into arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ULumiconOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  args.push_back(arg);
  const TLumiconRequest request = ParseCommandLine(args);
  // The request is decided by the arguments alone.
  if (!(ParseCommandLine(args) == request)) std::abort();
  for (const std::string& a : args) {
    int32_t value = 0;
    // A number read back from its own decimal text is the same number.
    if (ParseInteger(a, value)) {
      int32_t again = 1;
      if (!ParseInteger(std::to_string(value), again) || again != value) std::abort();
    }
  }
  return 0;
}
