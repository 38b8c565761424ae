#include <gtest/gtest.h>

#include <chrono>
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
  EXPECT_NEAR(sum / n, 0.0, 0.6);
  EXPECT_NEAR(low_half, n / 2, n / 20);
  EXPECT_EQ(framework::RandomBetween(3, 3), 3);
}

TEST(Timer, CountsMilliseconds) {
  int start = framework::Millisecs();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int elapsed = framework::Millisecs() - start;
  EXPECT_GE(elapsed, 45);
  EXPECT_LT(elapsed, 2000);
}

}  // namespace
