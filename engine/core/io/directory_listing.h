// File names of directories, looked up without regard to ASCII letter case. A listing is kept
// per directory (the directory itself, whatever path names it) and read again when the
// directory's times change; a lookup that finds nothing also reads it again once the listing
// is 2 s old, or while the file clock has not left the step of the directory's last change.
// So many failed lookups in one directory cost one scan every 2 s at most.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace directory_listing {

// The entries of dir (the working directory when empty) whose names equal bare when ASCII
// letter case is ignored, in byte order. Empty when the directory cannot be read.
std::vector<std::string> CaseInsensitiveMatches(const std::string& dir, const std::string& bare);

// How many times a directory has been read since the program started.
uint64_t Scans();

}  // namespace directory_listing
