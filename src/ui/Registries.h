// Control registries: program-wide ordered lists of page controls, through
// which code reaches the n-th member of a group. Empty at program start; the
// main window fills each once when it opens, and they are only read after.
// They do not own their controls.
#pragma once

#include <vector>

class BevelButton;
class ListBox;
class Oval;
class Popup;
class QLabel;
class TitleField;

extern std::vector<BevelButton*> SelBtn_Mn;      // 5 page buttons; index = page number 0..4
extern std::vector<BevelButton*> SelBtn_Tr;      // 7 FILE/TRANSFER buttons in the order of their look flags
extern std::vector<Popup*> SelDcb_PstAll;        // 17: tempo, pedal 1..12, MIDI 1..4
extern std::vector<Popup*> SelDcb_PstXpdl1;      // 6 pedal-1 popups
extern std::vector<Popup*> SelDcb_PstXpdl2;      // 6 pedal-2 popups (numbered 7..12)
extern std::vector<Popup*> SelDcb_PstMidi;       // 4 PRESET MIDI popups
extern std::vector<QLabel*> SelLbl_PstXpdl1;     // 6 pedal-1 popup labels
extern std::vector<QLabel*> SelLbl_PstXpdl2;     // 6 pedal-2 popup labels (numbered 7..12)
extern std::vector<QLabel*> SelLbl_PstMidi;      // 4 PRESET MIDI popup labels
extern std::vector<QLabel*> SelLbl_PstSw;        // 9 switch-title labels of the IA combination view
extern std::vector<Oval*> SelOvl_PstSw;          // 9 switch ovals of the IA combination view
extern std::vector<Oval*> SelOvl_SwSw;           // 9 switch ovals of the SWITCH page
extern std::vector<TitleField*> SelTxf_SwSw;     // 9 switch-title fields of the SWITCH page
extern std::vector<QLabel*> SelLbl_SwProp;       // 6 switch parameter labels
extern std::vector<QLabel*> SelLbl_SwDisp;       // 2 IA display labels
extern std::vector<QLabel*> SelLbl_SwMidi;       // 5 switch MIDI popup labels
extern std::vector<Popup*> SelDcb_SwProp;        // 6 switch parameter popups
extern std::vector<Popup*> SelDcb_SwDisp;        // 2 IA display popups
extern std::vector<Popup*> SelDcb_SwMidi;        // 5 switch MIDI popups
extern std::vector<QLabel*> SelLbl_GlbAll;       // 9 GLOBAL labels: MIDI 1..4, device 1..4, other
extern std::vector<QLabel*> SelLbl_GlbMidi;      // 4 GLOBAL MIDI labels
extern std::vector<Popup*> SelDcb_GlbAll;        // 9 GLOBAL popups: MIDI 1..4, device 1..4, other
extern std::vector<Popup*> SelDcb_GlbMidi;       // 4 GLOBAL MIDI popups
extern std::vector<Oval*> SelWheel;              // 12 start-page ovals, Oval1 (top) first

// Lists of the PRESET and SONG/SETLIST pages (preset list first); filled with
// the others but read by nothing.
extern std::vector<ListBox*> SelLbx_PssList;

// Empties every registry (tests; a main window that is built again).
void ClearRegistries();
