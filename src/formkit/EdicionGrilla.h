#pragma once
// A line editor over a flex grid: the grid never edits its cells, so a borderless text box is
// laid over the current cell, opened with the cell's text or with the key that was typed, and
// its text is written back into the cell when the grid takes the focus or the current cell
// changes. These are the mechanics that do not depend on what a grid's columns mean; each form
// decides which cells open and where the current cell goes next.
#include <QString>

class FlexGrid;
class QLineEdit;

namespace EdicionGrilla {

// Places the editor exactly over the grid's current cell (position and size), in the
// coordinates of the editor's own parent.
void ColocarSobreCelda(const FlexGrid& grid, QLineEdit& editor);

// The editor's text when it opens. A control key (character code 0 to 32: Enter, Backspace,
// and the space that a double click stands for) keeps the cell's text with the caret at its
// end; any other character replaces it, with the caret after it.
void TextoAlAbrir(QLineEdit& editor, const QString& textoCelda, int keyAscii);

// Scrolls the grid one row when the current cell's bottom lies below the grid's height.
void DesplazarSiHaceFalta(FlexGrid& grid);

// When the editor is open: its text goes into the current cell and it is hidden. False when
// it was hidden already.
bool Devolver(FlexGrid& grid, QLineEdit& editor);

// Gives the grid the focus and lets pending events run, so that the grid's GotFocus writes the
// editor back into the cell that was being edited before the current cell moves.
void EnfocarGrilla(FlexGrid& grid);

// Up or Down once an edit is taken: the row above (never into the fixed rows), or the row
// below (never past the last) in column `columnaAlBajar`. False for any other key.
bool MoverConFlecha(FlexGrid& grid, int keyCode, long columnaAlBajar);

}  // namespace EdicionGrilla
