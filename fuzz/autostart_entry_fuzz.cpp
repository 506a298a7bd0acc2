// The autostart desktop entry: any file gives a program or AutostartFormatError, and
// any program written reads back exactly.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_input.h"
#include "platform/linux/xdg_autostart.h"
#include "services/text.h"

namespace {

std::filesystem::path folder;
std::filesystem::path entryFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The entries go to a folder of the fuzzer's own, in memory where there is one.
  const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/vexlo-fuzz-autostart-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  folder = pattern;
  std::atexit([] { std::filesystem::remove_all(folder); });
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  std::filesystem::create_directories(folder / "autostart");
  entryFile = folder / "autostart" / "QxVLO.desktop";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  const std::string_view bytes = fuzz::BytesOf(data, size);
  linux_backend::XdgAutostart autostart;

  std::ofstream(entryFile, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
  try {
    autostart.Program();
  } catch (const platform::AutostartFormatError&) {
  }

  // The program is the absolute path of the running program: no NUL, valid text.
  const std::u16string program = u"/" + FromUtf8(ToUtf8(fuzz::TextsFrom(bytes)[0]));
  autostart.Write(program);
  fuzz::Require(autostart.Program() == program, "a program written reads back exactly");
  return 0;
}
