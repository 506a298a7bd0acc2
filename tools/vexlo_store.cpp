// vexlo-store: reads and writes the settings store from the command line, for users
// who move or inspect their settings. It goes through the program's own store code,
// so it sees exactly what the program sees.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux/sqlite_value_store.h"
#include "services/registry_store.h"
#include "services/text.h"

namespace {

using vexlo::FromUtf8;
using vexlo::ToUtf8;

constexpr int kFailure = 1;  // a missing value, or the store refused
// Exit status for usage errors and arguments that are not valid UTF-8, kept apart from kFailure.
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: vexlo-store list | get NAME | set NAME VALUE | delete-all\n"
    "  list        one line a value: name, tab, text (\\t, \\n, \\r and \\\\ escaped)\n"
    "  get NAME    the text of one value\n"
    "  set NAME VALUE\n"
    "  delete-all  removes every stored setting\n";

// Prints the message after the tool name on stderr and returns the status, so callers can return
// the result of Fail directly.
int Fail(const std::string& message, int status = kFailure) {
  std::fprintf(stderr, "vexlo-store: %s\n", message.c_str());
  return status;
}

// Escapes the UTF-8 bytes. Bytes of multibyte characters are all 0x80 or above, so only the ASCII
// cases can match them. Escaping the backslash as well keeps a literal backslash followed by t
// apart from an escaped tab.
std::string Escaped(std::u16string_view text) {
  std::string out;
  for (char c : ToUtf8(text)) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A value that fails its check is reported on stderr and makes the final status kFailure, but the
// remaining names are still listed.
int List(vexlo::platform::ValueStore& store) {
  int status = 0;
  for (const auto& name : store.ValueNames()) {
    const auto reading = vexlo::ReadStoredSetting(store, name);
    if (reading.state == vexlo::StoreReading::State::Valid) {
      std::printf("%s\t%s\n", Escaped(name).c_str(), Escaped(reading.text).c_str());
    } else {
      status = Fail(Escaped(name) + ": the value was changed outside Vexlo and reads as empty");
    }
  }
  return status;
}

// Missing and failed-check values both return kFailure, each with its own message; only a valid
// value is printed.
int Get(vexlo::platform::ValueStore& store, const std::u16string& name) {
  const auto reading = vexlo::ReadStoredSetting(store, name);
  switch (reading.state) {
    case vexlo::StoreReading::State::Missing:
      return Fail("no value named \"" + ToUtf8(name) + "\"");
    case vexlo::StoreReading::State::FailsCheck:
      return Fail("the value \"" + ToUtf8(name) + "\" was changed outside Vexlo and reads as empty");
    case vexlo::StoreReading::State::Valid:
      break;
  }
  std::printf("%s\n", ToUtf8(reading.text).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail(kUsageText, kUsage);
  const std::string command = argv[1];
  // The store is opened before the command is checked, for every command including help.
  vexlo::linux_backend::SqliteValueStore store(vexlo::linux_backend::SqliteValueStore::DefaultFile());
  // Each command needs an exact argument count; anything else falls through to the usage error.
  try {
    if (command == "list" && argc == 2) return List(store);
    if (command == "get" && argc == 3) return Get(store, FromUtf8(argv[2]));
    if (command == "set" && argc == 4) {
      vexlo::WriteStoredSetting(store, FromUtf8(argv[2]), FromUtf8(argv[3]));
      return 0;
    }
    if (command == "delete-all" && argc == 2) {
      return store.DeleteKey() ? 0 : Fail("there are no stored settings to delete");
    }
    if (command == "--help" || command == "-h") {
      std::fputs(kUsageText, stdout);
      return 0;
    }
    return Fail(std::string("unknown command or wrong arguments\n") + kUsageText, kUsage);
  } catch (const vexlo::TextError& error) {
    return Fail(std::string("arguments must be UTF-8 text: ") + error.what(), kUsage);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
