#include "engine/core/io/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/io/directory_listing.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh directory of its own, made the working directory.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "data_file" /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
    DataFile::resource_directory.clear();
  }
  void TearDown() override {
    fs::current_path(previous_);
    DataFile::resource_directory.clear();
  }

  static void Write(const std::string& name, const std::string& bytes) {
    const fs::path path(name);
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // Opens bytes written to a scratch file.
  static DataFilePtr OpenBytes(const std::string& bytes) {
    Write("bytes.bin", bytes);
    return DataFilePtr(DataFile::OpenDocument("bytes.bin"));
  }

  // Changes to a directory made within the file clock's current step are not told apart by
  // its times, so a listing read in that step is read again at the next miss. Tests that
  // count reads start once the step is over.
  static void WaitForTheNextClockStep() {
    timespec step{};
    clock_getres(CLOCK_REALTIME_COARSE, &step);
    std::this_thread::sleep_for(
        2 * (std::chrono::seconds(step.tv_sec) + std::chrono::nanoseconds(step.tv_nsec)));
  }

  static std::string Missing(const std::string& name) {
    return "Error: Can't Find Document File '" + name + "'\n";
  }

  fs::path dir_;
  fs::path previous_;
};

TEST_F(DataFileTest, TypedReadsAreLittleEndianAndUnsignedWhereTheyShouldBe) {
  const std::string bytes("\xFF\xFF\xFF\x34\x12\xFE\xFF\xFF\xFF\x00\x00\x80\x3F\x9A", 14);
  DataFilePtr file = OpenBytes(bytes);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->FileSize(), 14);
  EXPECT_EQ(file->ReadShort(), 65535);
  EXPECT_EQ(file->ReadByte(), 255);
  EXPECT_EQ(file->ReadShort(), 0x1234);
  EXPECT_EQ(file->ReadInt(), -2);
  EXPECT_EQ(file->ReadFloat(), 1.0f);
  EXPECT_EQ(file->FilePos(), 13);
  // Too few bytes left for an int: 0, and the position rests at the end.
  EXPECT_EQ(file->ReadInt(), 0);
  EXPECT_EQ(file->FilePos(), 14);
  EXPECT_EQ(file->Eof(), 1);
  EXPECT_EQ(file->ReadByte(), 0);
  EXPECT_EQ(file->ReadShort(), 0);
  EXPECT_EQ(file->ReadFloat(), 0.0f);
  EXPECT_EQ(file->FilePos(), 14);
}

TEST_F(DataFileTest, EofNeverMovesThePosition) {
  DataFilePtr empty = OpenBytes("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Eof(), 1);
  EXPECT_EQ(empty->FilePos(), 0);

  DataFilePtr file = OpenBytes("abc");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Eof(), 0);
  EXPECT_EQ(file->Eof(), 0);
  EXPECT_EQ(file->FilePos(), 0);
  EXPECT_EQ(file->ReadByte(), 'a');
  file->SeekFile(2);
  EXPECT_EQ(file->Eof(), 0);
  EXPECT_EQ(file->ReadByte(), 'c');
  EXPECT_EQ(file->Eof(), 1);
  EXPECT_EQ(file->FilePos(), 3);
  file->SeekFile(0);
  EXPECT_EQ(file->Eof(), 0);
  EXPECT_EQ(file->ReadByte(), 'a');
  // A seek past the end is at the end; reads there give 0 and read nothing outside.
  file->SeekFile(100);
  EXPECT_EQ(file->Eof(), 1);
  EXPECT_EQ(file->ReadInt(), 0);
  file->SeekFile(-1);  // refused, like a failed seek
  EXPECT_EQ(file->FilePos(), 100);
}

TEST_F(DataFileTest, ReadLineHandlesEveryLineEndAndSkipsZeroBytes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;  // read until Eof
  };
  const Case cases[] = {
      {"ab", {"ab"}},
      {"a\r\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "b"}},
      {"a\r\rb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\n\nb", {"a", "", "b"}},
      {std::string("x\0y\0\nz", 6), {"xy", "z"}},
      {std::string("\0\0", 2), {""}},
      {"\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    DataFilePtr file = OpenBytes(c.bytes);
    ASSERT_TRUE(file);
    std::vector<std::string> got;
    while (!file->Eof()) got.push_back(file->ReadLine());
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(file->ReadLine(), "");  // at the end the line is empty
  }
}

TEST_F(DataFileTest, OpenResourceRemembersTheDirectoryOfTheLastNameWithASlash) {
  Write("models/ship.3ds", "3ds");
  std::string name = "models\\ship.3ds";
  ::testing::internal::CaptureStdout();
  DataFilePtr file(DataFile::OpenResource(name));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  ASSERT_TRUE(file);
  EXPECT_EQ(name, "models/ship.3ds");
  EXPECT_EQ(DataFile::resource_directory, "models");
  EXPECT_EQ(file->ReadByte(), '3');

  // A name that then fails still sets the directory; one without a slash keeps it.
  std::string deep = "a/b/c.3ds";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::OpenResource(deep), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error: Cannot Find Resource File: a/b/c.3ds\n");
  EXPECT_EQ(DataFile::resource_directory, "a/b");
  std::string plain = "d.3ds";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::OpenResource(plain), nullptr);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(DataFile::resource_directory, "a/b");
}

TEST_F(DataFileTest, OpenResourceOfAnEmptyNamePrintsTwoLines) {
  std::string name;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::OpenResource(name), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error: No Filename: \nError: Cannot Find Resource File: \n");
}

TEST_F(DataFileTest, OpenDocumentRefusesMissingFilesAndDirectories) {
  fs::create_directories("folder");
  for (const std::string name : {"nothing.bin", "folder"}) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DataFile::OpenDocument(name), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing(name));
  }
}

TEST_F(DataFileTest, FindResourcePathFallsBackToTheModelDirectory) {
  Write("models/ship.3ds", "3ds");
  Write("models/hull.png", "png");
  std::string model = "models\\ship.3ds";
  DataFilePtr(DataFile::OpenResource(model));

  // Found on the second try: no error to tell.
  std::string texture = "c:\\art\\hull.png";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(texture), "models/hull.png");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(texture, "c:/art/hull.png");

  // Found as given: returned as given, slashes turned, nothing printed.
  std::string direct = "models\\hull.png";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(direct), "models/hull.png");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  // Found nowhere: one line, naming what was asked.
  std::string missing = "art\\none.png";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(missing), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing("art/none.png"));
}

TEST_F(DataFileTest, FindResourcePathWithoutADirectoryTriesTheWorkingDirectory) {
  std::string missing = "x/y.png";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(missing), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing("x/y.png"));

  Write("y.png", "png");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(missing), "y.png");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  // A bare name is tried twice in the same place, and told once.
  std::string bare = "none.png";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(bare), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing("none.png"));
}

// Each try takes a file of its directory whose name matches ignoring letter case, as the
// file system the models come from would; only a search that finds no file prints, once.
TEST_F(DataFileTest, EachTryOfFindResourcePathAcceptsAMatchIgnoringLetterCase) {
  Write("models/ship.3ds", "3ds");
  Write("models/Hull.PNG", "png");
  Write("models/sub/deck.png", "png");
  Write("Leaf.Png", "png");
  struct Case {
    std::string name;
    std::string model_directory;
    std::string found;
    std::string printed;
  };
  const Case cases[] = {
      {"models/HULL.png", "models", "models/Hull.PNG", ""},
      {"leaf.PNG", "models", "Leaf.Png", ""},
      {"C:\\ART\\HULL.png", "models", "models/Hull.PNG", ""},
      // The directories of a name are taken as they are written.
      {"MODELS/hull.png", "models", "models/Hull.PNG", ""},
      {"textures/LEAF.png", "", "Leaf.Png", ""},
      // Only the bare name is matched, in the searched directory, and only files.
      {"Sub", "models", "", Missing("Sub")},
      {"DECK.png", "models", "", Missing("DECK.png")},
      {"C:\\art\\hul.png", "models", "", Missing("C:/art/hul.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFile::resource_directory = c.model_directory;
    std::string name = c.name;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DataFile::FindResourcePath(name), c.found);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
  }
}

// Only regular files open. A FIFO would block the open for ever and /dev/zero would be read
// until memory ran out; a name with a zero byte in it names no file at all.
TEST_F(DataFileTest, SpecialFilesAndNamesWithAZeroByteAreMissing) {
  Write("real.png", "png");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_directories("folder");
  const std::string with_zero = std::string("real.png\0junk", 13);
  for (const std::string& name : {std::string("pipe"), std::string("/dev/zero"),
                                  std::string("/dev/null"), std::string("folder"), with_zero}) {
    SCOPED_TRACE(name);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DataFile::OpenDocument(name), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing(name));

    std::string resource = name;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DataFile::OpenResource(resource), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error: Cannot Find Resource File: " + name + "\n");

    DataFile::resource_directory.clear();
    std::string texture = name;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DataFile::FindResourcePath(texture), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing(name));

    std::vector<uint8_t> bytes;
    EXPECT_FALSE(DataFile::ReadRegularFile(name, bytes));
  }
}

// Sizes are 64-bit: a file beyond what the layer holds is refused from its size, unread (the
// file here is sparse, so making it costs nothing).
TEST_F(DataFileTest, FilesLargerThanTheirLimitAreRefusedBeforeReading) {
  Write("huge.bin", "");
  fs::resize_file("huge.bin", DataFile::kMaxFileBytes + 1);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::OpenDocument("huge.bin"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing("huge.bin"));

  Write("small.bin", std::string(100, 'x'));
  DataFilePtr fits(DataFile::OpenDocument("small.bin", 100));
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->FileSize(), 100);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::OpenDocument("small.bin", 99), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), Missing("small.bin"));
}

// A model naming many missing textures, next to many files: the letter-case search reads the
// directory once and answers every other miss from what it read (once more for each while
// that it takes, on a slow machine). A change to the directory is seen by the next search.
TEST_F(DataFileTest, LetterCaseMissesReadTheDirectoryOnce) {
  fs::create_directories("models");
  for (int i = 0; i < 2000; ++i) Write("models/file" + std::to_string(i) + ".png", "");
  Write("models/ship.cmf", "");
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time("models", an_hour_ago);
  WaitForTheNextClockStep();
  std::string model = "models/ship.cmf";
  DataFilePtr(DataFile::OpenResource(model));

  const uint64_t scans = directory_listing::Scans();
  const auto start = std::chrono::steady_clock::now();
  ::testing::internal::CaptureStdout();
  for (int i = 0; i < 30000; ++i) {
    std::string name = "art/missing" + std::to_string(i) + ".png";
    ASSERT_EQ(DataFile::FindResourcePath(name), "");
  }
  ::testing::internal::GetCapturedStdout();
  const auto whiles = (std::chrono::steady_clock::now() - start) / std::chrono::seconds(2);
  EXPECT_GE(directory_listing::Scans() - scans, 1u);
  EXPECT_LE(directory_listing::Scans() - scans, 1u + static_cast<uint64_t>(whiles));

  Write("models/Added.PNG", "");
  std::string added = "ADDED.png";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(added), "models/Added.PNG");
  ::testing::internal::GetCapturedStdout();

  // A file made just after the directory was read, within its clock step, is still found.
  Write("models/Later.png", "");
  std::string later = "LATER.PNG";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(DataFile::FindResourcePath(later), "models/Later.png");
  ::testing::internal::GetCapturedStdout();
}

// A listing whose directory's times have not changed is trusted for a while: a directory dated
// ahead of the clock (clock skew, an unpacked archive) or long ago is read once for many
// lookups; after a while a lookup that finds nothing reads it again, once for many; a
// changed time reads it again at once.
TEST_F(DataFileTest, AListingWithUnchangedTimesIsTrustedForAWhile) {
  const auto ahead = fs::file_time_type::clock::now() + std::chrono::hours(1);
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* dir : {"ahead", "long_ago"}) {
    for (int i = 0; i < 200; ++i)
      Write(std::string(dir) + "/file" + std::to_string(i) + ".png", "");
  }
  fs::last_write_time("ahead", ahead);
  fs::last_write_time("long_ago", long_ago);
  WaitForTheNextClockStep();
  const auto find = [](std::string name) {
    ::testing::internal::CaptureStdout();
    std::string found = DataFile::FindResourcePath(name);
    ::testing::internal::GetCapturedStdout();
    return found;
  };
  // Both tries of each search look in dir.
  const auto misses = [&find](const char* dir, int count) {
    DataFile::resource_directory = dir;
    for (int i = 0; i < count; ++i) {
      if (find(std::string(dir) + "/missing" + std::to_string(i) + ".png") != "") return false;
    }
    return true;
  };

  const uint64_t scans = directory_listing::Scans();
  // Well inside the two seconds, also on a slow machine.
  ASSERT_TRUE(misses("ahead", 200));
  ASSERT_TRUE(misses("long_ago", 200));
  EXPECT_EQ(directory_listing::Scans() - scans, 2u);

  Write("ahead/Quiet.png", "");
  fs::last_write_time("ahead", ahead);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  WaitForTheNextClockStep();
  ASSERT_TRUE(misses("long_ago", 100));
  EXPECT_EQ(directory_listing::Scans() - scans, 3u) << "read again once, when a lookup missed";
  EXPECT_EQ(find("ahead/QUIET.PNG"), "ahead/Quiet.png");
  EXPECT_EQ(directory_listing::Scans() - scans, 4u);
  ASSERT_TRUE(misses("ahead", 100));
  EXPECT_EQ(find("long_ago/FILE7.PNG"), "long_ago/file7.png");
  EXPECT_EQ(directory_listing::Scans() - scans, 4u);

  Write("ahead/Moved.png", "");
  fs::last_write_time("ahead", ahead + std::chrono::hours(1));
  EXPECT_EQ(find("ahead/MOVED.PNG"), "ahead/Moved.png");
  EXPECT_EQ(find("ahead/FILE7.PNG"), "ahead/file7.png");
  EXPECT_EQ(directory_listing::Scans() - scans, 5u);
}

// The listing belongs to the directory, not to the name a search gave it: two folders of one
// name and one time (as an unpacked archive or a copy that keeps times leaves them) each
// answer for themselves. A file added to a listed folder whose time is then set back (as
// archive tools do) is found at once.
TEST_F(DataFileTest, ListingsBelongToTheDirectoryWhateverItIsCalled) {
  Write("A/tex/Floor.bmp", "");
  Write("B/tex/Wall.BMP", "");
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time("A/tex", long_ago);
  fs::last_write_time("B/tex", long_ago);
  const auto find = [](std::string name) {
    ::testing::internal::CaptureStdout();
    std::string found = DataFile::FindResourcePath(name);
    ::testing::internal::GetCapturedStdout();
    return found;
  };
  fs::current_path(dir_ / "A");
  EXPECT_EQ(find("tex/WALL.BMP"), "");
  EXPECT_EQ(find("tex/FLOOR.BMP"), "tex/Floor.bmp");
  fs::current_path(dir_ / "B");
  EXPECT_EQ(find("tex/WALL.BMP"), "tex/Wall.BMP");
  EXPECT_EQ(find("tex/FLOOR.BMP"), "");
  EXPECT_EQ(find("../A/tex/FLOOR.BMP"), "../A/tex/Floor.bmp");

  Write("tex/Door.png", "");
  fs::last_write_time("tex", long_ago);
  EXPECT_EQ(find("tex/DOOR.PNG"), "tex/Door.png");
  fs::current_path(dir_);
  // The same directories by other names: no new reads.
  const uint64_t scans = directory_listing::Scans();
  EXPECT_EQ(find("B/tex/door.PNG"), "B/tex/Door.png");
  EXPECT_EQ(find("./A/tex/floor.BMP"), "./A/tex/Floor.bmp");
  EXPECT_EQ(directory_listing::Scans() - scans, 0u);
}

TEST_F(DataFileTest, ReadsARealModelFileWhole) {
  const std::string path = std::string(SCENE3D_MODELS_DIR) + "/3ds/test1.3ds";
  std::string name = path;
  DataFilePtr file(DataFile::OpenResource(name));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->FileSize(), static_cast<int64_t>(fs::file_size(path)));
  EXPECT_EQ(file->ReadShort(), 0x4D4D);  // a 3DS file starts with its main chunk
  EXPECT_EQ(file->ReadInt(), file->FileSize());
  EXPECT_EQ(DataFile::resource_directory, std::string(SCENE3D_MODELS_DIR) + "/3ds");
}

}  // namespace
