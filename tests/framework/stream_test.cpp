#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(Stream, PrintWritesOneFlushedLine) {
  testing::internal::CaptureStdout();
  framework::Print("Loading vertex file a.vert");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading vertex file a.vert\n");
}

}  // namespace
