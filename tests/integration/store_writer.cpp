// A second program writing the settings store, for the tests of concurrent and
// interrupted writes.
//   store_writer FILE PREFIX COUNT   saves COUNT values PREFIX0.. and exits 0 when all were saved
//   store_writer FILE --churn        overwrites k0..k49 with large values until killed
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/sqlite_value_store.h"
#include "services/registry_store.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 3) return 2;
  vexlo::linux_backend::SqliteValueStore store(argv[1]);
  const std::string prefix = argv[2];
  if (prefix == "--churn") {
    for (int round = 0;; ++round) {
      for (int i = 0; i < 50; ++i) {
        const std::u16string fill(20000 + (round % 7) * 1000, static_cast<char16_t>(u'a' + round % 26));
        const std::string name = "k" + std::to_string(i);
        if (!vexlo::SaveRegValue(store, std::u16string(name.begin(), name.end()), fill)) return 1;
      }
    }
  }
  int failed = 0;
  for (int i = 0; i < std::atoi(argv[3]); ++i) {
    const std::string name = prefix + std::to_string(i);
    const std::u16string name16(name.begin(), name.end());
    if (!vexlo::SaveRegValue(store, name16, u"value of " + name16)) ++failed;
  }
  std::printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
