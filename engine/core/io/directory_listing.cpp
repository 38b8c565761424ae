#include "engine/core/io/directory_listing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace directory_listing {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A directory's times do not show every change: a file system may keep them in steps of a
// second or more, and tools set the modification time back after changing a directory. So
// a lookup that finds nothing trusts a listing with unchanged times only this long.
constexpr Clock::duration kTrustedFor = std::chrono::seconds(2);
constexpr size_t kMaxDirectories = 64;

// The directory itself, whatever path names it: two folders of one name are two entries.
struct DirectoryId {
  uint64_t device, inode;
  bool operator==(const DirectoryId& o) const { return device == o.device && inode == o.inode; }
};

struct DirectoryIdHash {
  size_t operator()(const DirectoryId& id) const {
    return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

struct Time {
  int64_t sec;
  int64_t nsec;
  bool operator==(const Time& o) const { return sec == o.sec && nsec == o.nsec; }
  bool operator<(const Time& o) const { return sec < o.sec || (sec == o.sec && nsec < o.nsec); }
};

// The modification and status-change times: the second changes with every change to the
// directory, and also when the first is set back.
struct Times {
  Time modified, changed;
  bool operator==(const Times& o) const { return modified == o.modified && changed == o.changed; }
};

// The directory's identity and times, in 64 bits whatever the build's own stat holds (a
// 32-bit build's stat fails on large inode numbers).
bool StatDirectory(const std::string& path, DirectoryId& id, Times& times) {
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_INO | STATX_MTIME | STATX_CTIME, &st) !=
          0 ||
      !S_ISDIR(st.stx_mode)) {
    return false;
  }
  id = DirectoryId{(uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor, st.stx_ino};
  times = Times{Time{st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec},
                Time{st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec}};
  return true;
}

struct Listing {
  Times times{};
  Clock::time_point read_at;
  // Read in the clock step of the directory's last change: a change later in that step
  // leaves the times as they are.
  bool unsettled = false;
  std::unordered_map<std::string, std::vector<std::string>> by_lower_name;
};

std::unordered_map<DirectoryId, Listing, DirectoryIdHash>& Cache() {
  static std::unordered_map<DirectoryId, Listing, DirectoryIdHash> cache;
  return cache;
}

uint64_t& ScanCount() {
  static uint64_t count = 0;
  return count;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The clock file times are taken from, read before the directory is.
Time FileClockNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Time{now.tv_sec, now.tv_nsec};
}

void Scan(const std::string& path, const Times& times, const Time& clock_before, Listing& listing) {
  ++ScanCount();
  listing.times = times;
  listing.read_at = Clock::now();
  listing.unsettled = !(times.changed < clock_before);
  listing.by_lower_name.clear();
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    listing.by_lower_name[Lower(name)].push_back(std::move(name));
  }
  for (auto& entry : listing.by_lower_name) std::sort(entry.second.begin(), entry.second.end());
}

const std::vector<std::string>* Find(const Listing& listing, const std::string& lower) {
  const auto found = listing.by_lower_name.find(lower);
  return found == listing.by_lower_name.end() ? nullptr : &found->second;
}

}  // namespace

std::vector<std::string> CaseInsensitiveMatches(const std::string& dir, const std::string& bare) {
  if (bare.empty()) return {};
  const std::string path = dir.empty() ? "." : dir;
  const Time clock_before = FileClockNow();
  DirectoryId id{};
  Times times{};
  if (!StatDirectory(path, id, times)) return {};
  auto& cache = Cache();
  auto found = cache.find(id);
  bool read_now = false;
  if (found == cache.end() || !(found->second.times == times)) {
    if (found == cache.end() && cache.size() >= kMaxDirectories) cache.clear();
    found = cache.try_emplace(id).first;
    Scan(path, times, clock_before, found->second);
    read_now = true;
  }
  Listing& listing = found->second;
  const std::string lower = Lower(bare);
  const std::vector<std::string>* matches = Find(listing, lower);
  if (!matches && !read_now &&
      (listing.unsettled || Clock::now() - listing.read_at >= kTrustedFor)) {
    Scan(path, times, clock_before, listing);
    matches = Find(listing, lower);
  }
  return matches ? *matches : std::vector<std::string>();
}

uint64_t Scans() { return ScanCount(); }

}  // namespace directory_listing
