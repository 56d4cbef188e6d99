#include "host/modules/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace host {

namespace {

// The folder that holds the running command, from the kernel's own link.
std::string CommandFolder() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string command(path, static_cast<size_t>(length));
  size_t slash = command.rfind('/');
  return slash == std::string::npos ? "." : command.substr(0, slash);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

void* ModuleEntry(const std::string& name, const char* entry, std::string& error) {
  const std::string file = "loader-" + name + ".so";
  const std::string folder = CommandFolder();
  const std::string beside = folder + "/" + file;
  const std::string installed = folder + "/../lib/loader/" + file;
  std::string path = beside;
  if (!Exists(path)) path = installed;
  if (!Exists(path)) {
    error = "the module " + file + " is neither beside the command in " + folder + " nor in " + folder +
            "/../lib/loader";
    return nullptr;
  }
  // Every symbol is bound now, so that a module that does not fit the
  // command fails here, in one line, rather than in the middle of the show.
  // It stays open for the rest of the process; opening it again only
  // counts up its references.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = ::dlerror();
    error = reason != nullptr ? reason : "cannot open " + path;
    return nullptr;
  }
  const auto* interface = static_cast<const char*>(::dlsym(module, "LoaderModuleInterface"));
  if (interface == nullptr || std::strcmp(interface, LOADER_MODULE_INTERFACE) != 0) {
    error = path + " was built for another loader (" + (interface != nullptr ? interface : "no interface") +
            ", this one is " + LOADER_MODULE_INTERFACE + ")";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(module, entry);
  if (address == nullptr) {
    error = path + " has no entry " + entry;
    return nullptr;
  }
  return address;
}

}  // namespace host
