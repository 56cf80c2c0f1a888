/*
 * A table that acts as the platform's flexible grid. Its row and column numbers count at most one
 * fixed row and one fixed column. The fixed row lives in the horizontal header, not in the table,
 * so grid row r is table row r - fijasFilas_. The current cell (fila_, columna_) is kept apart
 * from the table's own and pushed to it by SincronizarActual. Code that changes the table raises
 * sincronizando_ so that currentChanged does not take the change for a user's move. Moves by the
 * user and by SetRow/SetCol go through MoverA, and every size change ends by clamping the current
 * cell and repainting the fixed column.
 */
#include "platform/FlexGrid.h"

#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Teclas.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <stdexcept>

// The fixed colours start as the palette's button colours and are kept in the platform's integer
// form, as ColorAVb gives them.
FlexGrid::FlexGrid(QWidget* padre)
    : QTableWidget(padre), fondoFijo_(ColorAVb(palette().color(QPalette::Button))),
      textoFijo_(ColorAVb(palette().color(QPalette::ButtonText))) {
    // Editing is off: cells change only through SetTextMatrix and the other setters.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the next control instead of moving between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    // A cell too narrow for its text cuts it at its edge, as the platform's grid does.
    setTextElideMode(Qt::ElideNone);
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header is the fixed row, not a sort header, so clicks do nothing. A minimum size of 0
    // lets SetColWidth give any narrow width.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    // Columns are set first so that SetRows' clamp and AjustarActual see the final column count.
    SetCols(2);
    SetRows(2);
}

// ---- size

long FlexGrid::Rows() const { return rowCount() + fijasFilas_; }

void FlexGrid::SetRows(long filas) {
    // With one fixed row, SetRows(0) becomes 1: no table rows, only the header.
    if (filas < fijasFilas_) filas = fijasFilas_;
    // The table may move its current cell as rows go, and that must not reach currentChanged as a
    // user's move.
    sincronizando_ = true;
    setRowCount(int(filas - fijasFilas_));
    sincronizando_ = false;
    AjustarActual();
    PintarFijas();
}

long FlexGrid::Cols() const { return columnCount(); }

void FlexGrid::SetCols(long columnas) {
    if (columnas < fijasColumnas_) columnas = fijasColumnas_;
    const int antes = columnCount();
    sincronizando_ = true;
    setColumnCount(int(columnas));
    sincronizando_ = false;
    // New columns get an empty header item, so the fixed row has a cell in every column.
    for (int c = antes; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    AjustarActual();
    PintarFijas();
}

void FlexGrid::SetFixedRows(long n) {
    // SetFixedRows(5) becomes 1; an unchanged count does nothing.
    n = std::clamp(n, 0L, 1L);
    if (n == fijasFilas_) return;
    sincronizando_ = true;
    if (n == 1) {
        // The first line becomes the header.
        for (int c = 0; c < columnCount(); ++c) {
            // Row 0's items move into the header, and missing cells get empty items. The row is
            // then removed, so Rows() keeps its total.
            QTableWidgetItem* it = item(0, c) ? takeItem(0, c) : new QTableWidgetItem(QString());
            setHorizontalHeaderItem(c, it);
        }
        if (rowCount() > 0) removeRow(0);
    } else {
        // The reverse: a new first table row takes the header items, and the header gets fresh
        // empty ones.
        insertRow(0);
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* h = takeHorizontalHeaderItem(c);
            setItem(0, c, h ? h : new QTableWidgetItem(QString()));
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
        }
    }
    fijasFilas_ = n;
    horizontalHeader()->setVisible(n == 1);
    sincronizando_ = false;
    AjustarActual();
    PintarFijas();
}

void FlexGrid::SetFixedCols(long n) {
    // The clamp allows 0 or 1, and only 0 when there are no columns.
    fijasColumnas_ = std::clamp(n, 0L, std::min(1L, Cols()));
    AjustarActual();
    PintarFijas();
}

// ---- cells

void FlexGrid::Comprobar(long fila, long columna) const {
    if (fila < 0 || fila >= Rows()) throw std::out_of_range("Invalid Row value");
    if (columna < 0 || columna >= Cols()) throw std::out_of_range("Invalid Col value");
}

// The fixed row reads its header item. Either lookup may give null when no item was ever set.
const QTableWidgetItem* FlexGrid::Celda(long fila, long columna) const {
    if (fila < fijasFilas_) return horizontalHeaderItem(int(columna));
    return item(int(fila - fijasFilas_), int(columna));
}

QTableWidgetItem* FlexGrid::Celda(long fila, long columna, bool crear) {
    // A cell is created only when crear asks for it. One created in the fixed column is repainted
    // so it takes the fixed flags and colours.
    QTableWidgetItem* it = const_cast<QTableWidgetItem*>(static_cast<const FlexGrid*>(this)->Celda(fila, columna));
    if (it || !crear) return it;
    it = new QTableWidgetItem(QString());
    if (fila < fijasFilas_) {
        setHorizontalHeaderItem(int(columna), it);
    } else {
        // The previous flag is restored, not cleared, because callers such as PintarFijas may
        // already be synchronizing.
        const bool antes = sincronizando_;
        sincronizando_ = true;
        setItem(int(fila - fijasFilas_), int(columna), it);
        sincronizando_ = antes;
        if (columna < fijasColumnas_) PintarFijas();
    }
    return it;
}

QString FlexGrid::TextMatrix(long fila, long columna) const {
    Comprobar(fila, columna);
    const QTableWidgetItem* it = Celda(fila, columna);
    return it ? it->text() : QString();
}

void FlexGrid::SetTextMatrix(long fila, long columna, const QString& texto) {
    Comprobar(fila, columna);
    QTableWidgetItem* it = Celda(fila, columna, true);
    it->setText(texto);
    // The general alignment: a number to the right, any other text to the left.
    if (fila >= fijasFilas_)
        it->setTextAlignment((Conv::IsNumeric(texto) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

int FlexGrid::ColorFondo(long fila, long columna) const {
    Comprobar(fila, columna);
    const QTableWidgetItem* it = Celda(fila, columna);
    // An explicit brush wins; otherwise the fixed colour applies to the fixed row and column, and
    // the palette's base to the rest.
    if (it && it->background().style() != Qt::NoBrush) return ColorAVb(it->background().color());
    if (fila < fijasFilas_ || columna < fijasColumnas_) return fondoFijo_;
    return ColorAVb(palette().color(QPalette::Base));
}

void FlexGrid::SetColorFondo(long fila, long columna, int color) {
    Comprobar(fila, columna);
    Celda(fila, columna, true)->setBackground(ColorDesdeVb(color));
}

int FlexGrid::ColorTexto(long fila, long columna) const {
    Comprobar(fila, columna);
    const QTableWidgetItem* it = Celda(fila, columna);
    if (it && it->foreground().style() != Qt::NoBrush) return ColorAVb(it->foreground().color());
    if (fila < fijasFilas_ || columna < fijasColumnas_) return textoFijo_;
    return ColorAVb(palette().color(QPalette::Text));
}

void FlexGrid::SetColorTexto(long fila, long columna, int color) {
    Comprobar(fila, columna);
    Celda(fila, columna, true)->setForeground(ColorDesdeVb(color));
}

void FlexGrid::SetBackColorFixed(int color) {
    fondoFijo_ = color;
    PintarFijas();
}

void FlexGrid::SetForeColorFixed(int color) {
    textoFijo_ = color;
    PintarFijas();
}

// The fixed column is painted in the fixed colours; its cells cannot be selected.
void FlexGrid::PintarFijas() {
    // Nothing is painted without a fixed column. Column 0's items get only the enabled flag, which
    // leaves them unselectable, and every table row gets an item.
    if (fijasColumnas_ == 0) return;
    const bool antes = sincronizando_;
    sincronizando_ = true;
    for (int f = 0; f < rowCount(); ++f) {
        QTableWidgetItem* it = item(f, 0);
        if (!it) {
            it = new QTableWidgetItem(QString());
            setItem(f, 0, it);
        }
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(ColorDesdeVb(fondoFijo_));
        it->setForeground(ColorDesdeVb(textoFijo_));
    }
    sincronizando_ = antes;
}

// ---- lines

void FlexGrid::AddItem(const QString& item, long indice) {
    // A negative index appends. For example, "a\tb\tc" added to a two-column grid fills only a and
    // b.
    if (indice < 0) indice = Rows();
    if (indice < fijasFilas_ || indice > Rows()) throw std::out_of_range("Invalid Row value");
    sincronizando_ = true;
    insertRow(int(indice - fijasFilas_));
    sincronizando_ = false;
    const QStringList partes = item.split(u'\t');
    for (int c = 0; c < partes.size() && c < Cols(); ++c) SetTextMatrix(indice, c, partes[c]);
    PintarFijas();
    AjustarActual();
}

void FlexGrid::RemoveItem(long indice) {
    if (indice < fijasFilas_ || indice >= Rows()) throw std::out_of_range("Invalid Row value");
    // At least one non-fixed row always stays.
    if (rowCount() <= 1) throw std::invalid_argument("Cannot remove last non-fixed row");
    sincronizando_ = true;
    removeRow(int(indice - fijasFilas_));
    sincronizando_ = false;
    AjustarActual();
}

void FlexGrid::Clear() {
    // Only text is emptied: colours and items stay, and no missing cell is created.
    for (long f = 0; f < Rows(); ++f)
        for (long c = 0; c < Cols(); ++c)
            if (QTableWidgetItem* it = Celda(f, c, false)) it->setText(QString());
}

void FlexGrid::Refresh() { viewport()->update(); }

// ---- widths and geometry

int FlexGrid::ColWidth(long columna) const {
    if (columna < 0 || columna >= Cols()) throw std::out_of_range("Invalid Col value");
    // A hidden column reports a width of 0.
    return isColumnHidden(int(columna)) ? 0 : TwipsDePixeles(columnWidth(int(columna)));
}

void FlexGrid::SetColWidth(long columna, int twips) {
    if (columna < 0 || columna >= Cols()) throw std::out_of_range("Invalid Col value");
    // A width of 0 or less hides the column; a later positive width shows it again.
    if (twips <= 0) {
        setColumnHidden(int(columna), true);
        return;
    }
    setColumnHidden(int(columna), false);
    setColumnWidth(int(columna), PixelesDeTwips(twips));
}

int FlexGrid::RowHeight(long fila) const {
    if (fila < 0 || fila >= Rows()) throw std::out_of_range("Invalid Row value");
    // The fixed row's height is the header's height.
    if (fila < fijasFilas_) return TwipsDePixeles(horizontalHeader()->height());
    return TwipsDePixeles(rowHeight(int(fila - fijasFilas_)));
}

QRect FlexGrid::RectActual() const {
    // Empty when the current cell has no table row. The rectangle moves from viewport to widget
    // coordinates, so CellLeft and CellTop are measured from the grid's own corner.
    if (fila_ < fijasFilas_ || fila_ >= Rows() || columna_ >= Cols()) return {};
    QRect r = visualRect(model()->index(int(fila_ - fijasFilas_), int(columna_)));
    r.translate(viewport()->geometry().topLeft());
    return r;
}

int FlexGrid::CellLeft() const { return TwipsDePixeles(RectActual().left()); }
int FlexGrid::CellTop() const { return TwipsDePixeles(RectActual().top()); }
int FlexGrid::CellWidth() const { return TwipsDePixeles(RectActual().width()); }
int FlexGrid::CellHeight() const { return TwipsDePixeles(RectActual().height()); }

long FlexGrid::TopRow() const {
    // rowAt(0) is -1 with no rows, which is read as the first table row.
    const int f = rowAt(0);
    return (f < 0 ? 0 : f) + fijasFilas_;
}

void FlexGrid::SetTopRow(long fila) {
    if (fila < fijasFilas_ || fila >= Rows()) throw std::out_of_range("Invalid Row value");
    verticalScrollBar()->setValue(int(fila - fijasFilas_));
    scrollTo(model()->index(int(fila - fijasFilas_), 0), QAbstractItemView::PositionAtTop);
}

// ---- current cell

void FlexGrid::SetRow(long fila) {
    // The fixed row is not a valid current row. MoverA raises its events first, and the
    // synchronization then keeps currentChanged from moving a second time.
    if (fila < fijasFilas_ || fila >= Rows()) throw std::out_of_range("Invalid Row value");
    MoverA(fila, columna_);
    SincronizarActual();
}

void FlexGrid::SetCol(long columna) {
    if (columna < fijasColumnas_ || columna >= Cols()) throw std::out_of_range("Invalid Col value");
    MoverA(fila_, columna);
    SincronizarActual();
}

// The old cell is left while Row and Col still name it; then the new one is entered.
void FlexGrid::MoverA(long fila, long columna) {
    // Moving to the same cell raises no events.
    if (fila == fila_ && columna == columna_) return;
    emit LeaveCell();
    fila_ = fila;
    columna_ = columna;
    emit EnterCell();
    emit RowColChange();
}

void FlexGrid::SincronizarActual() {
    if (fila_ < fijasFilas_ || fila_ >= Rows() || columna_ >= Cols()) return;
    const bool antes = sincronizando_;
    sincronizando_ = true;
    setCurrentCell(int(fila_ - fijasFilas_), int(columna_));
    sincronizando_ = antes;
}

// After the size changed: the current cell stays inside the grid (no events, as the platform).
void FlexGrid::AjustarActual() {
    // Example: with one fixed row and Rows() of 1, maxFila is max(1, 0) = 1. fila_ becomes 1,
    // which is past the last row, so SincronizarActual leaves the table alone.
    const long maxFila = std::max(fijasFilas_, Rows() - 1);
    const long maxCol = std::max(fijasColumnas_, Cols() - 1);
    fila_ = std::clamp(fila_, fijasFilas_, maxFila);
    columna_ = std::clamp(columna_, fijasColumnas_, maxCol);
    SincronizarActual();
}

void FlexGrid::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QTableWidget::currentChanged(actual, anterior);
    // Changes made by code and invalid indexes are ignored. A move onto the fixed column lands on
    // the first non-fixed column.
    if (sincronizando_ || !actual.isValid()) return;
    long columna = actual.column();
    if (columna < fijasColumnas_) columna = fijasColumnas_;
    MoverA(actual.row() + fijasFilas_, columna);
}

// ---- events

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    int codigo = CodigoTecla(e);
    // After the signal, a zero code means the key was cancelled: it is accepted and goes no
    // further into the table. KeyPress below works the same way with its character.
    if (codigo != 0) {
        emit KeyDown(codigo, EstadoShift(e->modifiers()));
        if (codigo == 0) {
            e->accept();
            return;
        }
    }
    int ascii = KeyAscii(e);
    if (ascii != 0) {
        emit KeyPress(ascii);
        if (ascii == 0) {
            e->accept();
            return;
        }
    }
    // Keys that nobody cancelled keep the table's own navigation.
    QTableWidget::keyPressEvent(e);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
    // The base handler runs first, so the current cell and RowColChange are already updated when
    // Click fires.
    QTableWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) emit DblClick();
}

void FlexGrid::focusInEvent(QFocusEvent* e) {
    QTableWidget::focusInEvent(e);
    emit GotFocus();
}
