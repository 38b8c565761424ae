// Whole-file reads for the framework's loaders. Only a regular file is read: a FIFO would
// block its open for ever and a device such as /dev/zero never end, so either counts as a
// file that cannot be read, and so does a name with a zero byte in it.
#pragma once

#include <cstdint>
#include <string>

namespace framework {

// The largest file read whole.
constexpr uint64_t kMaxFileBytes = 0x7fffffff;

// Whether path names a regular file (and holds no zero byte).
bool IsRegularFile(const std::string& path);

// The file's content, up to the size it had when opened; false when it is not a regular file
// of at most max_bytes that reads.
bool ReadRegularFile(const std::string& path, std::string& bytes,
                     uint64_t max_bytes = kMaxFileBytes);

}  // namespace framework
