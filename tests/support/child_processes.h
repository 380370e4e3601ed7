#pragma once
// The processes this process started that still run (or wait to be
// reaped): the children of every one of its threads, as the kernel lists them.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<int> ChildProcesses() {
  std::vector<int> pids;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream children(task.path() / "children");
    for (int pid = 0; children >> pid;) pids.push_back(pid);
  }
  return pids;
}

// The name a child runs as (its program's name, cut to 15 characters).
inline std::string ProcessName(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  comm >> name;
  return name;
}

}  // namespace testsupport
