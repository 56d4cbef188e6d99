// The temporary files and folders that outputs are written into before they
// take their names: created beside their targets under names that no one
// can guess, never through a link that someone planted, and remembered in
// fixed slots so that a signal handler can remove them without taking a
// lock or allocating.
#pragma once

#include <signal.h>

#include <string>

namespace host {

// While one lives, signals that end the process wait: this thread holds
// them, and a handler that runs in another thread removes nothing until
// the last one is gone. Files moved into place together under one are all
// moved, or all moved back, before a signal ends the process.
class SignalsWait {
 public:
  SignalsWait();
  ~SignalsWait();
  SignalsWait(const SignalsWait&) = delete;
  SignalsWait& operator=(const SignalsWait&) = delete;

 private:
  sigset_t saved_;
};

// Creates base + ".part" and random letters as a new file, open for writing
// (mode 0666 less the umask); its descriptor, with the name in name, or -1
// with errno set. A base whose last component would grow longer than a
// name may be is cut short first, so that the temporary of any name that
// fits fits too.
int CreateTemporaryFile(const std::string& base, std::string& name);

// Creates base + ".part" and random letters as a new folder (mode 0777 less
// the umask); false with errno set.
bool CreateTemporaryFolder(const std::string& base, std::string& name);

// Renames a temporary file to its target, replacing what is there as a
// rename does; from then on it is kept. False with errno set.
bool KeepTemporary(const std::string& name, const std::string& target);

// Removes a temporary file, or a temporary folder with the files in it.
void RemoveTemporary(const std::string& name);

// A name claimed by an empty file of our own, to be written under later (a
// recording's): remembered as a temporary until it is forgotten, so that a
// signal before then leaves no empty file under it. False when no slot is
// free (the claim then stays, as before).
bool RememberClaim(const std::string& path);
// The claim holds what was written under it now: no longer removed (nor
// is a temporary forgotten so, which is then left where it is).
void ForgetClaim(const std::string& path);

// Removes every temporary file and folder still there, for an end that
// cannot unwind. Safe in a signal handler.
void RemovePartialFiles();

}  // namespace host
