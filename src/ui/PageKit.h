// What every page builds its controls with: the common colours, placing a
// control by page coordinates (inside a group, relative to the group), the
// page's own look, group frames, captions whose font fits their box, and the
// small conversions and checks the handlers share.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class ListBox;
class Popup;
class QLabel;
class QWidget;
class RoundRect;

namespace Kit {

inline const QColor White(0xFF, 0xFF, 0xFF);
inline const QColor Black(0x00, 0x00, 0x00);
inline const QColor SelectedRow(0x00, 0x80, 0x00);  // the selected row of a list
inline const QColor DraggedRows(0x4F, 0x4F, 0x4F);  // the other rows while one is dragged
inline const QColor Accent(0x00, 0x80, 0xFF);       // lit buttons, marked controls

// Places w at page coordinates (left, top): a group places its members
// relative to its own origin, anything else takes the coordinates as given.
void Place(QWidget* w, QWidget* parent, int left, int top, int width, int height);

// A page's own look: 1160 x 675, black, takes no focus.
void SetUpPage(QWidget* page);

// A group frame: black fill, white border of the given width, round corners.
RoundRect* MakeGroup(QWidget* parent, int left, int top, int width, int height, double border = 0.7,
                     double corner = 16);

// The font made smaller, pixel by pixel, until every text fits the width (not
// below `floor`): the boxes were measured for narrower faces than the ones a
// desktop without the system face has, and a clipped caption must not be
// shown.
QFont FitWidth(QFont font, const QStringList& texts, int width, int floor = 9);

// Every fitting since RecordShrunkTexts that had to draw its texts below the
// size asked for, as a readable line, in order: with the system face
// installed there is none. Nothing is recorded until that call.
const QStringList& ShrunkTexts();
void RecordShrunkTexts();

// Sets a caption's font for its current text (the first line of it) and the
// box it was placed in: with the system face, the size asked for, the label
// widened beside its box (by its alignment) where the text is a little wider;
// without it, the font fitted to the box.
void FitCaption(QLabel* l, const QFont& font);

// A one-line caption, white, on the page's background, taking no focus and no
// text interaction, its font set by FitCaption.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height, QFont font,
                  Qt::Alignment align);

// The caption's text colour in every state (a disabled group keeps it).
void SetTextColor(QLabel* l, const QColor& c);

// Title and list texts are single-byte characters.
QString Latin(const std::string& s);
QStringList Latin(const std::vector<std::string>& items);

// A control whose selection names one of its rows: what every handler checks
// before it reads the selection.
bool HasSelection(const Popup* p);
bool HasSelection(const ListBox* l);

}  // namespace Kit
