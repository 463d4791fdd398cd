// The root a confined reader moves into, planned in the parent: the system's
// programs and libraries (/usr, the loader's cache, the alternatives that links
// in /usr lead through, /lib and its kin as they are), and each thing it needs at the path it is
// known by, bound from a descriptor opened once, so that the root holds the very files that were
// checked; nothing else exists there. The child follows the plan
// (child_confinement.h).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "child_confinement.h"
#include "file_descriptor.h"

namespace confinement {

// Something the reader needs, at an absolute path without "." or "..".
struct InRoot {
    int fd;  // the parent's, open until the child has moved
    std::string path;
    bool folder;
};

struct RootPlan {
    std::vector<RootStep> steps;
    std::deque<std::string> texts;  // what the steps point into
    std::vector<Fd> held;           // the system's folders, open until the child has moved
};

// Absolute, and no part of it empty, "." or "..".
bool isPlainPath(const std::string& path);

// The plan for `wanted` beside the system's part; a thing inside another that
// is there already is not placed twice. Null where a path is not absolute and
// plain, or is the root itself: then the reader keeps the system's root.
std::unique_ptr<const RootPlan> planRoot(const std::vector<InRoot>& wanted);

}  // namespace confinement
