// Runtime errors, checked access, pins and how the program ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/runtime.h"

namespace {

struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {
  int value = 7;
};

TEST(Runtime, NullObjectAccessRaisesTheNullObjectError) {
  std::shared_ptr<Derived> none;
  try {
    // Checked on an empty shared_ptr throws instead of dereferencing; catching it as RuntimeError
    // shows NullObjectError derives from that base.
    framework::Checked(none).value = 1;
    FAIL() << "no error raised";
  } catch (const framework::RuntimeError& error) {
    EXPECT_STREQ(error.what(), "Attempt to access field or method of Null object");
    EXPECT_NE(dynamic_cast<const framework::NullObjectError*>(&error), nullptr);
  }
  auto some = std::make_shared<Derived>();
  // For a live object Checked gives a reference to that same object, not a copy.
  EXPECT_EQ(&framework::Checked(some), some.get());
}

TEST(Runtime, AbstractAndNullFunctionErrorsCarryTheirTexts) {
  EXPECT_THROW(
      {
        try {
          framework::AbstractMethod();
        } catch (const framework::AbstractMethodError& error) {
          EXPECT_STREQ(error.what(), "Attempt to call abstract method");
          throw;
        }
      },
      framework::RuntimeError);
  std::function<int(int)> empty;
  // An empty std::function raises NullFunctionError instead of std::bad_function_call.
  EXPECT_THROW(framework::CallChecked(empty, 1), framework::NullFunctionError);
  std::function<int(int)> twice = [](int x) { return 2 * x; };
  EXPECT_EQ(framework::CallChecked(twice, 21), 42);
}

TEST(Runtime, CastGivesTheObjectOrTheNullObject) {
  std::shared_ptr<Base> derived = std::make_shared<Derived>();
  std::shared_ptr<Base> base = std::make_shared<Base>();
  EXPECT_EQ(framework::Cast<Derived>(derived).get(), derived.get());
  // A failed downcast gives the null object rather than throwing, as does casting an empty
  // pointer.
  EXPECT_EQ(framework::Cast<Derived>(base), nullptr);
  EXPECT_EQ(framework::Cast<Derived>(std::shared_ptr<Base>()), nullptr);
}

TEST(Runtime, StartsOnce) {
  // Only the first call in the process reports a start; later calls return false.
  EXPECT_TRUE(framework::StartRuntime());
  EXPECT_FALSE(framework::StartRuntime());
}

TEST(Pins, KeepAnObjectAliveUntilEveryPinIsUndone) {
  auto object = std::make_shared<Derived>();
  std::weak_ptr<Derived> watch = object;
  // Pin returns the object's raw address and counts pins per address; pinning again returns the
  // same address.
  void* address = framework::Pin(object);
  EXPECT_EQ(address, object.get());
  EXPECT_EQ(framework::Pin(object), address);
  EXPECT_EQ(framework::PinCount(address), 2);
  // After the last shared_ptr is dropped, the pins alone keep the object alive.
  object.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(framework::Pinned<Derived>(address)->value, 7);
  EXPECT_TRUE(framework::Unpin(address));
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(framework::Unpin(address));
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(framework::Unpin(address)) << "unpinning more often than pinned is refused";
  EXPECT_EQ(framework::Pinned<Derived>(address), nullptr);
  EXPECT_EQ(framework::Pin(std::shared_ptr<Derived>()), nullptr)
      << "the null object is never pinned";
}

TEST(Pins, CountRightFromManyThreads) {
  auto object = std::make_shared<Derived>();
  std::weak_ptr<Derived> watch = object;
  void* address = object.get();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // Each thread holds its own copy of object, so it lives until every thread has joined; equal
    // pins and unpins per thread must net to a count of 0.
    threads.emplace_back([object] {
      for (int i = 0; i < 1000; ++i) framework::Pin(object);
      for (int i = 0; i < 1000; ++i) framework::Unpin(object.get());
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(framework::PinCount(address), 0);
  object.reset();
  // Expiry after the reset shows no pin kept an owner.
  EXPECT_TRUE(watch.expired());
}

TEST(Program, AnUncaughtRuntimeErrorStopsItWithItsMessage) {
  testing::internal::CaptureStderr();
  // RunProgram catches the error, prints it to stderr with the "Runtime error: " prefix and
  // returns 1 instead of ending the process.
  int code = framework::RunProgram([] { throw framework::RuntimeError("No world passed!"); });
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said, "Runtime error: No world passed!\n");
  EXPECT_EQ(framework::RunProgram([] {}), 0);
}

// Whatever the body throws, the program reports it and gives exit code 1.
TEST(ProgramDeathTest, AnythingThrownEndsItWithCodeOne) {
  struct Odd {};
  struct ThrowCase {
    const char* name;
    void (*body)();
    const char* said;
  };
  const ThrowCase cases[] = {
      {"runtime error", [] { throw framework::NullObjectError(); },
       "Runtime error: Attempt to access field or method of Null object"},
      {"std::exception", [] { throw std::out_of_range("past the end"); },
       "Runtime error: past the end"},
      {"int", [] { throw 42; }, "Runtime error: unknown exception"},
      {"text", [] { throw "text"; }, "Runtime error: unknown exception"},
      {"std::string", [] { throw std::string("a string"); }, "Runtime error: unknown exception"},
      {"struct", [] { throw Odd{}; }, "Runtime error: unknown exception"},
      {"pointer", [] { throw static_cast<Base*>(nullptr); }, "Runtime error: unknown exception"},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_EXIT runs the body in a child process; std::exit passes on RunProgram's return code,
    // and said is matched as a regular expression against the child's stderr.
    EXPECT_EXIT(std::exit(framework::RunProgram(c.body)), testing::ExitedWithCode(1), c.said);
  }
}

TEST(ProgramDeathTest, EndingExitsWithCodeZero) {
  // EndProgram ends the process itself with code 0.
  EXPECT_EXIT(framework::EndProgram(), testing::ExitedWithCode(0), "");
}

TEST(ProgramDeathTest, AnErrorOutsideRunProgramStillPrintsItsMessage) {
  EXPECT_EXIT(
      {
        framework::StartRuntime();
        // Nothing catches an error raised on a thread of its own.
        std::thread([] { throw framework::NullObjectError(); }).join();
      },
      testing::ExitedWithCode(1),
      "Runtime error: Attempt to access field or method of Null object");
}

}  // namespace
