/*
 * Lists a fixture folder's regular files, optionally only those of one extension, and hands each
 * to a callback; also reads a single file whole into bytes.
 */
#include "support/fixture_files.h"

#include <fstream>
#include <iterator>

namespace testsupport {

int ForEachFixture(const std::filesystem::path& dir, const std::string& extension,
                   const std::function<void(const std::filesystem::path&)>& visit) {
  int visited = 0;
  if (!std::filesystem::is_directory(dir)) return visited;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    // path::extension() keeps the leading dot, so the filter must be written as ".bin", not "bin".
    if (!extension.empty() && entry.path().extension() != extension) continue;
    visit(entry.path());
    ++visited;
  }
  return visited;
}

std::vector<uint8_t> ReadFixture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace testsupport
