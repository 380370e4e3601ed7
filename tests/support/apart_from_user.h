#pragma once
// A test process runs apart from the user who starts it and from every other
// process: whatever a person did with the program before the suite ran (its
// settings, a QR picture in the data home, a running instance holding the
// single-instance lock, files in /tmp) and whatever another suite running
// beside leaves (the same file names, a test folder of its own in /tmp) must
// not reach it, and it must leave none of its own files in the user's
// folders (the file dialogs' history in the user's Qt settings).
//
// So every test program's main makes one fresh folder (mkdtemp, below the
// temporary folder it was given) before anything else and points the
// environment at it: TMPDIR and TEST_TMPDIR (QDir::tempPath(),
// QTemporaryDir, ::testing::TempDir()), HOME, the XDG data, settings, cache
// and state homes, and XDG_RUNTIME_DIR (where the program keeps its lock). No
// X display or Wayland compositor of the user's is named. A name a test
// writes there is its own, whatever it is, and nothing of an earlier run lies
// there. The processes a test starts inherit all this. The folder is removed
// when the process that made it ends its main; one that crashes leaves it
// behind under a name no later run takes.
//
// The folder and its temporary folder can be entered by every user, as /tmp
// can: tests hand files below it to an ordinary user of their own
// (tests/support/ordinary_user.h).

#include <string>
#include <sys/types.h>

namespace testsupport {

class ApartFromTheUser {
 public:
  // Makes the folder and points the environment at it; ends the process
  // with a message when it cannot (a test must not run on the user's files).
  ApartFromTheUser();
  ~ApartFromTheUser();
  ApartFromTheUser(const ApartFromTheUser&) = delete;
  ApartFromTheUser& operator=(const ApartFromTheUser&) = delete;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  pid_t maker_ = 0;  // a forked child leaves the folder to its parent
};

}  // namespace testsupport
