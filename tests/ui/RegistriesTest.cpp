// Control registries: empty at start, emptied by ClearRegistries.
#include <gtest/gtest.h>

#include "ui/Registries.h"

namespace {

// Puts a null pointer in the registry. Only the vector's size matters, so no control is created.
template <typename T>
void Put(std::vector<T*>& v) {
  v.push_back(nullptr);
}

// All 25 registries must start empty, take one entry each, and be emptied by a single
// ClearRegistries. sizes() reads them in a fixed order, so a mismatched position shows which
// registry failed.
TEST(Registries, EmptyAtStartAndClearedEntirely) {
  auto sizes = [] {
    return std::vector<std::size_t>{
        SelBtn_Mn.size(),       SelBtn_Tr.size(),       SelDcb_PstAll.size(),   SelDcb_PstXpdl1.size(),
        SelDcb_PstXpdl2.size(), SelDcb_PstMidi.size(),  SelLbl_PstXpdl1.size(), SelLbl_PstXpdl2.size(),
        SelLbl_PstMidi.size(),  SelLbl_PstSw.size(),    SelOvl_PstSw.size(),    SelOvl_SwSw.size(),
        SelTxf_SwSw.size(),     SelLbl_SwProp.size(),   SelLbl_SwDisp.size(),   SelLbl_SwMidi.size(),
        SelDcb_SwProp.size(),   SelDcb_SwDisp.size(),   SelDcb_SwMidi.size(),   SelLbl_GlbAll.size(),
        SelLbl_GlbMidi.size(),  SelDcb_GlbAll.size(),   SelDcb_GlbMidi.size(),  SelWheel.size(),
        SelLbx_PssList.size()};
  };
  const std::vector<std::size_t> empty(25, 0);
  EXPECT_EQ(sizes(), empty);
  Put(SelBtn_Mn), Put(SelBtn_Tr), Put(SelDcb_PstAll), Put(SelDcb_PstXpdl1), Put(SelDcb_PstXpdl2);
  Put(SelDcb_PstMidi), Put(SelLbl_PstXpdl1), Put(SelLbl_PstXpdl2), Put(SelLbl_PstMidi), Put(SelLbl_PstSw);
  Put(SelOvl_PstSw), Put(SelOvl_SwSw), Put(SelTxf_SwSw), Put(SelLbl_SwProp), Put(SelLbl_SwDisp);
  Put(SelLbl_SwMidi), Put(SelDcb_SwProp), Put(SelDcb_SwDisp), Put(SelDcb_SwMidi), Put(SelLbl_GlbAll);
  Put(SelLbl_GlbMidi), Put(SelDcb_GlbAll), Put(SelDcb_GlbMidi), Put(SelWheel), Put(SelLbx_PssList);
  EXPECT_EQ(sizes(), std::vector<std::size_t>(25, 1));
  // A registry that ClearRegistries skips shows as a 1 in the last comparison.
  ClearRegistries();
  EXPECT_EQ(sizes(), empty);
}

}  // namespace
