// What a page test starts from: the factory defaults with their title caches,
// no copy request, and in place of the main window one that records what the
// page asks of it.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <cstdint>
#include <vector>

#include "app/MainApi.h"
#include "model/Defaults.h"
#include "model/Module1.h"
#include "model/Titles.h"

class RecordingMain : public MainApi {
 public:
  // Arguments of each refresh call, in order, and counts of the others.
  std::vector<std::int64_t> pstTtl, setTtl, swTtl, sngPis;
  int changeDev = 0, displayNew = 0, displayLoad = 0, enBtnRr = 0, resetConnect = 0;
  QLabel status;  // the status line a copy writes

  void ChangePstTtl(std::int64_t a) override { pstTtl.push_back(a); }
  void ChangeSetTtl(std::int64_t a) override { setTtl.push_back(a); }
  void ChangeSwTtl(std::int64_t a) override { swTtl.push_back(a); }
  void ChangeDev(std::int64_t) override { ++changeDev; }
  void ChangeSngPis(std::int64_t n) override { sngPis.push_back(n); }
  void DisplayNew() override { ++displayNew; }
  void DisplayLoad() override { ++displayLoad; }
  void EnBtnRr(std::int64_t) override { ++enBtnRr; }
  void ResetConnect() override { ++resetConnect; }
  QLabel* Lbl_Status() override { return &status; }
  QLabel* Lbl_Percent() override { return nullptr; }
  QProgressBar* ProgressBar1() override { return nullptr; }
  RoundRect* Rr_Connect() override { return nullptr; }

  // Every call made, of any kind.
  std::size_t Calls() const {
    return pstTtl.size() + setTtl.size() + swTtl.size() + sngPis.size() +
           static_cast<std::size_t>(changeDev + displayNew + displayLoad + enBtnRr + resetConnect);
  }
};

class PageTest : public ::testing::Test {
 protected:
  PageTest() : previous_(MainWnd) {
    Image = MemoryImage{};
    DataDefault();
    ReadTtl();
    CopyWhat = CopyArea = CopyAdd = CopyDone = 0;
    MainWnd = &stub;
  }
  ~PageTest() override { MainWnd = previous_; }

  RecordingMain stub;

 private:
  MainApi* previous_;
};
