/*
 * Builds a fresh folder tree for one test process and points the process environment at it, ending
 * the process with status 2 when any step fails. The constructor makes a uniquely named folder
 * with mkdtemp below TMPDIR, or below /tmp when TMPDIR is unset or empty. It then lays out a
 * temporary folder, a home with its XDG subfolders and a runtime folder, sets the variables and
 * drops the display ones. It must run before anything reads these variables. The destructor
 * removes the tree, but only in the process whose pid the constructor recorded.
 */
#include "tests/support/apart_from_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace testsupport {
namespace {

// Prints the failed step with the current errno text, so it must be called right after the failing
// call, before anything else can change errno.
[[noreturn]] void Refuse(const std::string& what) {
  std::fprintf(stderr, "test: cannot run apart from the user's files: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

// An existing path makes mkdir fail and ends the process, so each folder in the tree is created
// once, parents before children.
void MakeFolder(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) != 0) Refuse("mkdir " + path);
  if (::chmod(path.c_str(), mode) != 0) Refuse("chmod " + path);  // the umask took bits away
}

}  // namespace

ApartFromTheUser::ApartFromTheUser() : maker_(::getpid()) {
  const char* given = std::getenv("TMPDIR");
  // Trailing slashes are trimmed next, so TMPDIR=/var/tmp/ gives /var/tmp/divarod-test-XXXXXX; a
  // lone "/" is kept and gives //divarod-test-XXXXXX.
  std::string base = given != nullptr && *given != '\0' ? given : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // mkdtemp rewrites the six X's in place, so the name is built in a writable char buffer.
  std::vector<char> name(base.begin(), base.end());
  const char pattern[] = "/divarod-test-XXXXXX";
  name.insert(name.end(), pattern, pattern + sizeof pattern);  // with its terminating zero
  if (::mkdtemp(name.data()) == nullptr) Refuse("mkdtemp below " + base);
  folder_ = name.data();
  // mkdtemp creates the folder as 0700; 0755 lets other users enter it.
  if (::chmod(folder_.c_str(), 0755) != 0) Refuse("chmod " + folder_);

  const std::string tmp = folder_ + "/tmp", home = folder_ + "/home", runtime = folder_ + "/runtime";
  // 01777 is writable by all with the sticky bit, as /tmp is: any user may add files but may
  // remove only their own.
  MakeFolder(tmp, 01777);
  MakeFolder(home, 0755);
  MakeFolder(home + "/.config", 0755);
  MakeFolder(home + "/.cache", 0755);
  MakeFolder(home + "/.local", 0755);
  MakeFolder(home + "/.local/share", 0755);
  MakeFolder(home + "/.local/state", 0755);
  MakeFolder(runtime, 0700);  // as the runtime folder must be

  const struct {
    const char* name;
    std::string value;
  } variables[] = {
      {"TMPDIR", tmp},
      {"TEST_TMPDIR", tmp},
      {"HOME", home},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_DATA_HOME", home + "/.local/share"},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"XDG_STATE_HOME", home + "/.local/state"},
      {"XDG_RUNTIME_DIR", runtime},
  };
  // The third argument 1 replaces values inherited from the user's session.
  for (const auto& v : variables)
    if (::setenv(v.name, v.value.c_str(), 1) != 0) Refuse(std::string("setenv ") + v.name);
  // Not checked: unsetting a variable that is not set is no failure.
  for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) ::unsetenv(display);
}

ApartFromTheUser::~ApartFromTheUser() {
  // A forked child that leaves through normal exit runs this destructor too; the pid check leaves
  // the folder to the process that made it.
  if (::getpid() != maker_) return;
  std::error_code ignored;
  // Errors are dropped; a folder left behind keeps a name that mkdtemp will not pick again.
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace testsupport
