#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "framework/stream.h"

namespace {

std::string OutputPath(const char* name) {
  return std::string(SCENE3D_TEST_OUTPUT_DIR) + "/" + name;
}

TEST(Stream, WrittenLinesEndInLfAndReadBackWhole) {
  const std::string path = OutputPath("stream_lines.txt");
  {
    auto out = framework::WriteStream(path);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->WriteLine("Hardwareinfo:"));
    EXPECT_TRUE(out->WriteLine(""));
    out->Close();
    EXPECT_FALSE(out->WriteLine("after close"));
  }
  EXPECT_EQ(framework::LoadText(path), "Hardwareinfo:\n\n");
  {
    auto again = framework::WriteStream(path);  // replaces the old file
    ASSERT_NE(again, nullptr);
    again->WriteLine("x");
  }
  EXPECT_EQ(framework::LoadText(path), "x\n");
  EXPECT_NE(framework::ReadStream(path), nullptr);
}

TEST(Stream, MissingFilesGiveTheNullObjectOrAnError) {
  EXPECT_EQ(framework::ReadStream(OutputPath("no/such/file.txt")), nullptr);
  EXPECT_EQ(framework::WriteStream(OutputPath("no/such/dir/file.txt")), nullptr);
  EXPECT_THROW(framework::LoadText(OutputPath("no_such_file.vert")), framework::StreamError);
  std::shared_ptr<framework::Stream> none;
  EXPECT_THROW(framework::Checked(none).WriteLine("x"), framework::NullObjectError);
}

// A FIFO would block the read for ever and /dev/zero never end: both are unreadable files.
TEST(Stream, OnlyRegularFilesAreRead) {
  const std::string pipe = OutputPath("pipe.vert");
  std::remove(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THROW(framework::LoadText(pipe), framework::StreamError);
  EXPECT_EQ(framework::ReadStream(pipe), nullptr);
  EXPECT_THROW(framework::LoadText("/dev/zero"), framework::StreamError);
  EXPECT_THROW(framework::LoadText(std::string(SCENE3D_TEST_OUTPUT_DIR)), framework::StreamError);
}

// Bytes that cannot be written out are a failure at the write and again at the close.
TEST(Stream, AFullDeviceFailsTheWriteAndTheClose) {
  auto full = framework::WriteStream("/dev/full");
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(full->WriteLine("lost"));
  EXPECT_FALSE(full->WriteLine("lost too"));
  EXPECT_FALSE(full->Close());
  EXPECT_FALSE(full->Close());  // closed already
  auto fine = framework::WriteStream(OutputPath("stream_close.txt"));
  ASSERT_NE(fine, nullptr);
  EXPECT_TRUE(fine->WriteLine("kept"));
  EXPECT_TRUE(fine->Close());
}

// Names that no write may open: the part before a zero byte, a FIFO nobody reads (its open
// would block for ever), a directory. None of them is created or opened.
TEST(Stream, WritesRefuseWhatReadsRefuse) {
  const std::string pipe = OutputPath("pipe_to_write.txt");
  std::remove(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string before_zero = OutputPath("zero_byte_name");
  std::remove(before_zero.c_str());
  struct NameCase {
    const char* what;
    std::string path;
  };
  const NameCase cases[] = {
      {"zero byte", before_zero + std::string(1, '\0') + ".txt"},
      {"FIFO without a reader", pipe},
      {"directory", std::string(SCENE3D_TEST_OUTPUT_DIR)},
      {"empty", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(framework::WriteStream(c.path), nullptr);
    EXPECT_EQ(framework::OpenStream(c.path, true, true), nullptr);
  }
  struct stat st {};
  EXPECT_NE(::stat(before_zero.c_str(), &st), 0) << "the part before the zero byte was created";
  std::remove(pipe.c_str());
}

TEST(Stream, PrintWritesOneFlushedLine) {
  testing::internal::CaptureStdout();
  framework::Print("Loading vertex file a.vert");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading vertex file a.vert\n");
}

}  // namespace
