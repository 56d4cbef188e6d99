#include "host/modules/module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/files/printable.h"

namespace host {

namespace {

// The running command's own file with every link resolved: the kernel's
// link to it, or where /proc is not mounted, the name it was started by
// (which the kernel keeps beside its environment) resolved from the
// folder it was started in. Empty when neither tells it: then no place is
// looked in at all, the current folder least of all.
std::string CommandPath() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0 && path[0] == '/') return std::string(path, static_cast<size_t>(length));
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started == nullptr || ::realpath(started, path) == nullptr) return "";
  return path;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a file or folder cannot be trusted to hold code that the command
// runs, or nothing: it must be the user's own or root's, and no one else
// may write to it, so that only the user or root can have put a module
// there. A folder that others may write to is trusted only when it is
// sticky (as /tmp is): others can add names there, but not replace the
// user's own, whose owners are checked in turn.
std::string Distrust(const std::string& path, const struct stat& info) {
  if (info.st_uid != 0 && info.st_uid != ::geteuid()) return Printable(path) + " belongs to another user";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
      !(S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0)) {
    return Printable(path) + " may be written by others";
  }
  return "";
}

// The same for every folder from path's own up to the root.
std::string DistrustFolders(const std::string& path) {
  for (std::string folder = FolderOf(path);; folder = FolderOf(folder)) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return Printable(folder) + ": " + std::strerror(errno);
    if (std::string why = Distrust(folder, info); !why.empty()) return why;
    if (folder == "/") return "";
  }
}

#if defined(__x86_64__)
constexpr int Machine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int Machine = EM_AARCH64;
#elif defined(__i386__)
constexpr int Machine = EM_386;
#else
constexpr int Machine = -1;  // not checked
#endif

#if UINTPTR_MAX > 0xffffffffu
using Header = Elf64_Ehdr;
using ProgramHeader = Elf64_Phdr;
using SectionHeader = Elf64_Shdr;
constexpr unsigned char Class = ELFCLASS64;
#else
using Header = Elf32_Ehdr;
using ProgramHeader = Elf32_Phdr;
using SectionHeader = Elf32_Shdr;
constexpr unsigned char Class = ELFCLASS32;
#endif

// Whether [offset, offset + size) lies within a file of length bytes.
bool Within(uint64_t offset, uint64_t size, uint64_t length) {
  return offset <= length && size <= length - offset;
}

// A module file, read in the parts that are checked: the headers, the
// section names and the interface, never the whole file (its debugging
// sections alone are most of it).
class ModuleFile {
 public:
  ModuleFile(int descriptor, uint64_t length) : descriptor_(descriptor), length_(length) {}
  uint64_t Length() const { return length_; }
  // size bytes at offset, all within the file; false when they are not.
  bool Read(uint64_t offset, size_t size, void* out) const {
    if (!Within(offset, size, length_)) return false;
    auto* bytes = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < size) {
      ssize_t got = ::pread(descriptor_, bytes + done, size - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int descriptor_;
  uint64_t length_;
};

// What is wrong with a module file, or nothing: a shared object of this
// machine, every part that the dynamic loader maps inside the file (a file
// cut short would fault as its pages are touched), and the interface it was
// built for, from its own section, the same as the command's. Nothing of it
// runs for this.
std::string CheckModule(const ModuleFile& file, std::string& interface) {
  Header header;
  if (!file.Read(0, sizeof header, &header)) return "too short to be a module";
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "not a shared object";
  if (header.e_ident[EI_CLASS] != Class || header.e_type != ET_DYN ||
      (Machine >= 0 && header.e_machine != Machine)) {
    return "not a shared object of this machine";
  }
  const uint64_t length = file.Length();
  if (header.e_phentsize != sizeof(ProgramHeader) ||
      !Within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ProgramHeader), length)) {
    return "cut short or damaged (its program headers)";
  }
  for (int i = 0; i < header.e_phnum; ++i) {
    ProgramHeader program;
    if (!file.Read(header.e_phoff + i * sizeof program, sizeof program, &program))
      return "cut short or damaged (its program headers)";
    if (program.p_type == PT_LOAD && !Within(program.p_offset, program.p_filesz, length)) {
      return "cut short (it ends before its code and data)";
    }
  }
  if (header.e_shentsize != sizeof(SectionHeader) ||
      !Within(header.e_shoff, uint64_t{header.e_shnum} * sizeof(SectionHeader), length) ||
      header.e_shstrndx >= header.e_shnum) {
    return "cut short or damaged (its section headers)";
  }
  std::vector<SectionHeader> sections(header.e_shnum);
  if (!file.Read(header.e_shoff, sections.size() * sizeof(SectionHeader), sections.data()))
    return "cut short or damaged (its section headers)";
  const SectionHeader& names = sections[header.e_shstrndx];
  // The names of a module's sections are a few hundred bytes.
  std::vector<char> name(names.sh_size > (1 << 20) ? 0 : names.sh_size);
  if (name.size() != names.sh_size || !file.Read(names.sh_offset, name.size(), name.data()))
    return "cut short or damaged (its section names)";
  static const char wanted[] = ".loader_interface";
  for (const SectionHeader& found : sections) {
    if (found.sh_name >= names.sh_size || names.sh_size - found.sh_name < sizeof wanted ||
        std::memcmp(name.data() + found.sh_name, wanted, sizeof wanted) != 0) {
      continue;
    }
    // The interface is a short text; a larger section is none.
    std::vector<char> text(found.sh_size > 4096 ? 0 : found.sh_size);
    if (found.sh_type != SHT_PROGBITS || text.size() != found.sh_size ||
        !file.Read(found.sh_offset, text.size(), text.data())) {
      break;
    }
    interface.assign(text.data(), ::strnlen(text.data(), text.size()));
    return "";
  }
  interface = "no interface";
  return "";
}

// Opens the module at path once it has been checked; its handle, or
// nothing with a reason.
void* OpenModule(const std::string& path, std::string& error) {
  auto refuse = [&](const std::string& why) -> void* {
    error = "cannot use the module " + Printable(path) + ": " + why;
    return nullptr;
  };
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return refuse(std::strerror(errno));
  if (std::string why = DistrustFolders(real); !why.empty()) return refuse(why);
  int descriptor = ::open(real, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return refuse(std::strerror(errno));
  struct CloseAtEnd {
    int descriptor;
    ~CloseAtEnd() { ::close(descriptor); }
  } closing{descriptor};
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return refuse(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
  if (std::string why = Distrust(real, info); !why.empty()) return refuse(why);
  // No front end's module is near this size; a larger file is none.
  if (info.st_size > (256 << 20)) return refuse("too large to be a module");
  std::string interface;
  ModuleFile file(descriptor, static_cast<uint64_t>(info.st_size));
  if (std::string why = CheckModule(file, interface); !why.empty()) return refuse(why);
  if (interface != LOADER_MODULE_INTERFACE) {
    error = Printable(path) + " was built for another loader (" + Printable(interface) + ", this one is " +
            LOADER_MODULE_INTERFACE + ")";
    return nullptr;
  }
  // Opened by the name that was checked: only the user or root could
  // change the file under it since, as its folders show.
  // Every symbol is bound now, so that a module that does not fit the
  // command fails here, in one line, rather than in the middle of the show.
  // It stays open for the rest of the process; opening it again only
  // counts up its references.
  void* module = ::dlopen(real, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = ::dlerror();
    return refuse(reason != nullptr ? Printable(reason) : "it does not load");
  }
  return module;
}

}  // namespace

void* ModuleEntry(const std::string& name, const char* entry, std::string& error) {
  const std::string file = "loader-" + name + ".so";
  const std::string command = CommandPath();
  if (command.empty()) {
    error = "the module " + file + " cannot be found: the command's own place is not known (no /proc)";
    return nullptr;
  }
  const std::string folder = FolderOf(command);
  const std::string beside = folder + "/" + file;
  const std::string installed = folder + "/../lib/loader/" + file;
  struct stat found {};
  std::string path = beside;
  if (::lstat(path.c_str(), &found) != 0) path = installed;
  if (::lstat(path.c_str(), &found) != 0) {
    error = "the module " + file + " is neither beside the command in " + Printable(folder) + " nor in " +
            Printable(folder) + "/../lib/loader";
    return nullptr;
  }
  // Its interface was read from its file before it was opened (OpenModule).
  void* module = OpenModule(path, error);
  if (module == nullptr) return nullptr;
  ::dlerror();
  void* address = ::dlsym(module, entry);
  if (address == nullptr) {
    error = Printable(path) + " has no entry " + entry;
    return nullptr;
  }
  return address;
}

}  // namespace host
