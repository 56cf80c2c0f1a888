/*
 * Lays the cell editor over a flex grid's current cell and fills it with the cell's text or the
 * key typed. Devolver writes its text back and hides it, while the other helpers move the focus
 * and the current cell after an edit.
 */
#include "formkit/EdicionGrilla.h"

#include "platform/FlexGrid.h"
#include "platform/Reloj.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"

#include <QLineEdit>

namespace EdicionGrilla {

void ColocarSobreCelda(const FlexGrid& grid, QLineEdit& editor) {
    // The grid gives cell geometry in twips; Qt places widgets in pixels.
    const QPoint enGrilla(PixelesDeTwips(grid.CellLeft()), PixelesDeTwips(grid.CellTop()));
    QWidget* padre = editor.parentWidget();
    QPoint enPadre;
    // An editor without a parent is a top-level window, placed in global coordinates.
    if (!padre) enPadre = grid.mapToGlobal(enGrilla);
    else if (padre == &grid || padre->isAncestorOf(&grid)) enPadre = grid.mapTo(padre, enGrilla);
    else enPadre = padre->mapFromGlobal(grid.mapToGlobal(enGrilla));
    editor.setGeometry(enPadre.x(), enPadre.y(), PixelesDeTwips(grid.CellWidth()),
                       PixelesDeTwips(grid.CellHeight()));
    editor.raise();
}

void TextoAlAbrir(QLineEdit& editor, const QString& textoCelda, int keyAscii) {
    if (keyAscii >= 0 && keyAscii <= 32) {
        editor.setText(textoCelda);
        editor.setCursorPosition(int(editor.text().size()));
    } else {
        editor.setText(QString(QChar(char16_t(keyAscii))));
        editor.setCursorPosition(1);
    }
}

void DesplazarSiHaceFalta(FlexGrid& grid) {
    // One row only: the check runs again on the next cell change.
    if (grid.CellTop() + grid.CellHeight() > TwipsDePixeles(grid.height())) grid.SetTopRow(grid.TopRow() + 1);
}

bool Devolver(FlexGrid& grid, QLineEdit& editor) {
    if (editor.isHidden()) return false;
    grid.SetText(editor.text());
    editor.hide();
    return true;
}

void EnfocarGrilla(FlexGrid& grid) {
    grid.setFocus();
    // Keys typed ahead wait until the current cell has moved on.
    DoEventsSinEntrada();
}

bool MoverConFlecha(FlexGrid& grid, int keyCode, long columnaAlBajar) {
    if (keyCode == vbKeyUp) {
        if (grid.Row() > grid.FixedRows()) grid.SetRow(grid.Row() - 1);
        return true;
    }
    if (keyCode != vbKeyDown) return false;
    if (grid.Row() < grid.Rows() - 1) {
        grid.SetRow(grid.Row() + 1);
        grid.SetCol(columnaAlBajar);
    }
    return true;
}

}  // namespace EdicionGrilla
