// A texture lookup by the resource search in a directory of 100,000 files, where the model
// names the texture in another letter case: dated an hour in the past, and an hour ahead of
// the clock (clock skew, an unpacked archive). Both should cost the same once the directory
// has been read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/io/data_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100000;

// The directory of files, made once for the run.
const fs::path& FilesDirectory() {
  static const fs::path dir = [] {
    const fs::path path = fs::temp_directory_path() / "scene3d_bench_resource_search";
    if (!fs::exists(path / ("tex" + std::to_string(kFiles - 1) + ".png"))) {
      fs::create_directories(path);
      for (int i = 0; i < kFiles; ++i) std::ofstream(path / ("tex" + std::to_string(i) + ".png"));
    }
    return path;
  }();
  return dir;
}

// The search prints a line for each try that finds nothing: not on the benchmark's report.
class QuietStdout {
 public:
  QuietStdout() : saved_(::dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_;
};

void BM_FindTextureByLetterCase(benchmark::State& state) {
  const fs::path& dir = FilesDirectory();
  const auto hour = std::chrono::hours(state.range(0) ? 1 : -1);
  fs::last_write_time(dir, fs::file_time_type::clock::now() + hour);
  DataFile::resource_directory = dir.string();
  const QuietStdout quiet;
  int i = 0;
  for (auto _ : state) {
    std::string name = "art/TEX" + std::to_string(i++ % kFiles) + ".PNG";
    benchmark::DoNotOptimize(DataFile::FindResourcePath(name));
  }
  DataFile::resource_directory.clear();
}

BENCHMARK(BM_FindTextureByLetterCase)
    ->ArgName("dated_ahead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
