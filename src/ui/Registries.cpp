/*
 * Defines the registry lists, each empty until the main window fills it, and the one call that
 * empties them all again; the lists hold raw pointers only, so emptying them destroys no control.
 */
#include "ui/Registries.h"

std::vector<BevelButton*> SelBtn_Mn;
std::vector<BevelButton*> SelBtn_Tr;
std::vector<Popup*> SelDcb_PstAll;
std::vector<Popup*> SelDcb_PstXpdl1;
std::vector<Popup*> SelDcb_PstXpdl2;
std::vector<Popup*> SelDcb_PstMidi;
std::vector<QLabel*> SelLbl_PstXpdl1;
std::vector<QLabel*> SelLbl_PstXpdl2;
std::vector<QLabel*> SelLbl_PstMidi;
std::vector<QLabel*> SelLbl_PstSw;
std::vector<Oval*> SelOvl_PstSw;
std::vector<Oval*> SelOvl_SwSw;
std::vector<TitleField*> SelTxf_SwSw;
std::vector<QLabel*> SelLbl_SwProp;
std::vector<QLabel*> SelLbl_SwDisp;
std::vector<QLabel*> SelLbl_SwMidi;
std::vector<Popup*> SelDcb_SwProp;
std::vector<Popup*> SelDcb_SwDisp;
std::vector<Popup*> SelDcb_SwMidi;
std::vector<QLabel*> SelLbl_GlbAll;
std::vector<QLabel*> SelLbl_GlbMidi;
std::vector<Popup*> SelDcb_GlbAll;
std::vector<Popup*> SelDcb_GlbMidi;
std::vector<Oval*> SelWheel;
std::vector<ListBox*> SelLbx_PssList;

void ClearRegistries() {
  // Each braced list holds pointers to vectors of one element type, so the 25 registries are
  // cleared in groups by type: 2 button lists, 9 popup lists, 9 label lists, 3 oval lists, then
  // the title-field and list-box lists alone.
  for (auto* r : {&SelBtn_Mn, &SelBtn_Tr}) r->clear();
  for (auto* r : {&SelDcb_PstAll, &SelDcb_PstXpdl1, &SelDcb_PstXpdl2, &SelDcb_PstMidi, &SelDcb_SwProp,
                  &SelDcb_SwDisp, &SelDcb_SwMidi, &SelDcb_GlbAll, &SelDcb_GlbMidi})
    r->clear();
  for (auto* r : {&SelLbl_PstXpdl1, &SelLbl_PstXpdl2, &SelLbl_PstMidi, &SelLbl_PstSw, &SelLbl_SwProp,
                  &SelLbl_SwDisp, &SelLbl_SwMidi, &SelLbl_GlbAll, &SelLbl_GlbMidi})
    r->clear();
  for (auto* r : {&SelOvl_PstSw, &SelOvl_SwSw, &SelWheel}) r->clear();
  SelTxf_SwSw.clear();
  SelLbx_PssList.clear();
}
