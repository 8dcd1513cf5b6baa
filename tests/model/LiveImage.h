// Fixture for tests that work on the live image and caches: factory defaults
// in, and everything back to the zero start state afterwards, so test order
// never matters.
#pragma once

#include <gtest/gtest.h>

#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Titles.h"

class LiveImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataDefault();
    ReadTtl();
  }
  void TearDown() override {
    Image = MemoryImage{};
    TtlPst.fill({});
    TtlSng.fill({});
    TtlSet.fill({});
    for (auto& page : TtlSw) page.fill({});
    TtlPg.fill({});
    TtlDev.fill({});
    DevOffSet.fill(0);
    BcdNum.fill(0);
  }
};
