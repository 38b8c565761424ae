/*
 * Checks the framework's shared random source and its millisecond clock. Reseeding with one value
 * replays the same sequence, and RandomBetween takes its bounds in either order and stays in
 * [smaller, larger), even when their distance is beyond DBL_MAX. Each test seeds before relying on
 * values, since the generator's state is shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "framework/random.h"

namespace {

TEST(Random, ASeedRepeatsItsSequence) {
  framework::SeedRandom(1234);
  std::vector<double> first;
  for (int i = 0; i < 5; ++i) first.push_back(framework::RandomBetween(0, 1));
  framework::SeedRandom(1234);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(framework::RandomBetween(0, 1), first[i]);
  framework::SeedRandom(99);
  EXPECT_NE(framework::RandomBetween(0, 1), first[0]);
}

TEST(Random, UniformBetweenTheSmallerAndTheLargerBound) {
  framework::SeedRandom(7);
  const int n = 20000;
  double sum = 0;
  int low_half = 0;
  for (int i = 0; i < n; ++i) {
    double v = framework::RandomBetween(25, -25);  // bounds in either order
    ASSERT_GE(v, -25);
    ASSERT_LT(v, 25);
    sum += v;
    if (v < 0) ++low_half;
  }
  // Uniform values on [-25, 25) have a standard deviation of about 14.4, so the mean of 20000
  // draws varies by about 0.1; 0.6 is about six times that.
  EXPECT_NEAR(sum / n, 0.0, 0.6);
  // The tolerance of n / 20 = 1000 is far wider than the binomial spread of about 71 for 20000
  // fair halves.
  EXPECT_NEAR(low_half, n / 2, n / 20);
  EXPECT_EQ(framework::RandomBetween(3, 3), 3);
}

// Bounds whose distance overflows a double still give values spread between them.
TEST(Random, BoundsFartherApartThanADoubleReaches) {
  struct BoundsCase {
    double a, b;
    double middle;  // about half the values fall below it
  };
  const BoundsCase cases[] = {
      {-DBL_MAX, DBL_MAX, 0},
      {DBL_MAX, -DBL_MAX, 0},
      {-DBL_MAX, DBL_MAX / 2, -DBL_MAX / 4},
      {-DBL_MAX / 2, DBL_MAX, DBL_MAX / 4},
  };
  framework::SeedRandom(11);
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
    const double low = std::min(c.a, c.b), high = std::max(c.a, c.b);
    const int n = 2000;
    int below = 0;
    for (int i = 0; i < n; ++i) {
      const double v = framework::RandomBetween(c.a, c.b);
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, low);
      ASSERT_LT(v, high);
      below += v < c.middle;
    }
    EXPECT_NEAR(below, n / 2, n / 10);
  }
}

TEST(Timer, CountsMilliseconds) {
  int start = framework::Millisecs();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int elapsed = framework::Millisecs() - start;
  // 45 rather than 50 allows for a clock coarser than the sleep; the 2000 ceiling only catches a
  // clock that runs wild.
  EXPECT_GE(elapsed, 45);
  EXPECT_LT(elapsed, 2000);
}

}  // namespace
