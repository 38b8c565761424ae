// The files kept in a fixture folder (inputs fuzzers found, made-up broken files), for the
// tests that replay them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Calls visit with every file of dir whose name ends in extension (any, when it is empty),
// in the directory's order; gives how many it visited, 0 for a folder that is not there.
int ForEachFixture(const std::filesystem::path& dir, const std::string& extension,
                   const std::function<void(const std::filesystem::path&)>& visit);

// The bytes of a file, empty when it cannot be read.
std::vector<uint8_t> ReadFixture(const std::filesystem::path& file);

}  // namespace testsupport
