// The Landlock ruleset that keeps a confined program to what it must read: the
// system's programs and libraries, its own library folders, itself and its ELF
// interpreter to run, and the one file or folder it reads; nothing else at all.
#pragma once

#include <string>
#include <vector>

namespace confinement {

// The running kernel's Landlock ABI: 0 where it has none (older than 5.13, or
// left out of the LSMs), -1 where asking failed for another reason. Never more
// than useLandlockAbiAtMost() allows.
int landlockAbi();

// For tests: confine as on a kernel whose Landlock ABI is at most `abi` (0: none).
void useLandlockAbiAtMost(int abi);

// The ruleset for a kernel of Landlock ABI `abi` (1 or more): descriptors of the
// program and its interpreter (-1 for none), opened once, the folders of its own
// libraries, and what it reads, a file or a folder with all in it. Its descriptor
// (close-on-exec), or -1 where the kernel refused a rule.
int buildRuleset(int abi, int program, int interpreter, const std::vector<std::string>& libraries,
                 int readable, bool readableFolder);

}  // namespace confinement
