#include "engine/core/io/directory_listing.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace directory_listing {

namespace {

namespace fs = std::filesystem;

// Directories change their time in steps of a clock tick (seconds on some file systems): a
// listing read within this window of the last change may miss a file made in the same step,
// so it is read again next time. A directory dated ahead of the clock (clock skew, an
// unpacked archive) never falls that far behind a read: its listing is read again at most
// once a window while its time stays the same.
constexpr std::chrono::seconds kUnsettled{2};
constexpr size_t kMaxDirectories = 64;

struct Listing {
  fs::file_time_type modified;
  fs::file_time_type read_at;
  std::unordered_map<std::string, std::vector<std::string>> by_lower_name;
};

std::unordered_map<std::string, Listing>& Cache() {
  static std::unordered_map<std::string, Listing> cache;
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

bool Settled(const Listing& listing, fs::file_time_type modified, fs::file_time_type now) {
  if (listing.modified != modified) return false;
  if (listing.read_at - listing.modified > kUnsettled) return true;
  const bool dated_ahead = listing.modified > listing.read_at;
  return dated_ahead && now - listing.read_at < kUnsettled;
}

Listing Scan(const std::string& path, fs::file_time_type modified) {
  ++ScanCount();
  Listing listing;
  listing.modified = modified;
  listing.read_at = fs::file_time_type::clock::now();
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    listing.by_lower_name[Lower(name)].push_back(std::move(name));
  }
  for (auto& entry : listing.by_lower_name) std::sort(entry.second.begin(), entry.second.end());
  return listing;
}

const Listing* ListingOf(const std::string& dir) {
  const std::string path = dir.empty() ? "." : dir;
  std::error_code ec;
  const fs::file_time_type modified = fs::last_write_time(path, ec);
  if (ec) return nullptr;
  auto& cache = Cache();
  auto found = cache.find(path);
  const fs::file_time_type now = fs::file_time_type::clock::now();
  if (found != cache.end() && Settled(found->second, modified, now)) return &found->second;
  if (found == cache.end() && cache.size() >= kMaxDirectories) cache.clear();
  Listing& slot = cache[path];
  slot = Scan(path, modified);
  return &slot;
}

}  // namespace

std::vector<std::string> CaseInsensitiveMatches(const std::string& dir, const std::string& bare) {
  if (bare.empty()) return {};
  const Listing* listing = ListingOf(dir);
  if (!listing) return {};
  const auto found = listing->by_lower_name.find(Lower(bare));
  if (found == listing->by_lower_name.end()) return {};
  return found->second;
}

uint64_t Scans() { return ScanCount(); }

}  // namespace directory_listing
