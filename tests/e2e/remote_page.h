// A page that runs the calls a test hands it (pages/remote).
#pragma once

#include "tests/e2e/host_fixture.h"

namespace vexlo {

// The page of these tests runs the calls it is handed (pages/remote).
class RemotePage : public HostFixture {
 protected:
  // Runs the page's calls, a JSON list of [method, args...]; their results in order.
  std::vector<std::string> Calls(const std::string& json, std::chrono::seconds limit = 120s) {
    const std::string name = Send(json);
    EXPECT_TRUE(WaitForReport("done-" + name, limit)) << "the page did not run " << json;
    std::vector<std::string> results;
    std::ifstream in(reports_ + "/done-" + name);
    for (std::string line; std::getline(in, line);) results.push_back(line);
    return results;
  }
  // Hands the page its calls without waiting for their results; the name of their report.
  std::string Send(const std::string& json) {
    const std::string name = std::to_string(next_++);
    std::ofstream(reports_ + "/cmd.tmp") << json;
    fs::rename(reports_ + "/cmd.tmp", reports_ + "/cmd-" + name);
    return name;
  }
  int next_ = 0;
};

inline std::string Quoted(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') json += '\\';
    if (c == '\n' || c == '\t') {
      json += c == '\n' ? "\\n" : "\\t";
      continue;
    }
    json += c;
  }
  return json + "\"";
}

}  // namespace vexlo
