// What an x86-64 ELF program needs besides itself to run: its interpreter, and
// the folders its own libraries are in. Read from the program's file, which the
// confinement opened once, so that its rules are for the very file that runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace confinement {

// The interpreter an x86-64 ELF program names (PT_INTERP), "" for a static
// one; nothing for any other file. execve opens it, so it must be executable.
// Nothing else would run under the filter, which kills foreign calls.
std::optional<std::string> elfInterpreter(int fd);

// The folders an x86-64 ELF program's RUNPATH or RPATH names, $ORIGIN put for
// `origin`, its own folder: where a build outside /usr keeps its libraries.
std::vector<std::string> libraryFolders(int fd, const std::string& origin);

}  // namespace confinement
