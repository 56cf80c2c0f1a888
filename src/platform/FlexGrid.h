#pragma once
// The platform's flex grid: text cells addressed by row and column, where rows and columns
// count the fixed ones (row 0 is the first fixed row), column widths in twips, a current cell
// (Row, Col) and the platform's events. Moving the current cell, by the user or by setting
// Row or Col, raises LeaveCell while Row and Col still name the old cell, then EnterCell and
// RowColChange on the new one.
//
// The fixed row is drawn as the grid's header, so it stays in place when the lines scroll;
// a grid has at most one fixed row and one fixed column. Cells are never edited in place.
#include <QTableWidget>

class FlexGrid : public QTableWidget {
    Q_OBJECT
    // Colours of the fixed cells and grid lines (the theme writes them).
    Q_PROPERTY(int BackColorFixed READ BackColorFixed WRITE SetBackColorFixed)
    Q_PROPERTY(int ForeColorFixed READ ForeColorFixed WRITE SetForeColorFixed)

public:
    explicit FlexGrid(QWidget* padre = nullptr);

    long Rows() const;
    void SetRows(long filas);
    long Cols() const;
    void SetCols(long columnas);
    long FixedRows() const { return fijasFilas_; }
    void SetFixedRows(long n);  // 0 or 1
    long FixedCols() const { return fijasColumnas_; }
    void SetFixedCols(long n);  // 0 or 1

    QString TextMatrix(long fila, long columna) const;
    void SetTextMatrix(long fila, long columna, const QString& texto);
    // The current cell's text.
    QString Text() const { return TextMatrix(fila_, columna_); }
    void SetText(const QString& texto) { SetTextMatrix(fila_, columna_, texto); }

    // Current cell. A row or column outside the grid, or a fixed one, throws std::out_of_range.
    long Row() const { return fila_; }
    void SetRow(long fila);
    long Col() const { return columna_; }
    void SetCol(long columna);
    // First line shown below the fixed row.
    long TopRow() const;
    void SetTopRow(long fila);

    // Twips; 0 hides the column.
    int ColWidth(long columna) const;
    void SetColWidth(long columna, int twips);
    int RowHeight(long fila) const;

    // Geometry of the current cell in twips, relative to the grid.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // Colours (0x00BBGGRR) of the current cell, and of any cell.
    int CellBackColor() const { return ColorFondo(fila_, columna_); }
    void SetCellBackColor(int color) { SetColorFondo(fila_, columna_, color); }
    int CellForeColor() const { return ColorTexto(fila_, columna_); }
    void SetCellForeColor(int color) { SetColorTexto(fila_, columna_, color); }
    int ColorFondo(long fila, long columna) const;
    void SetColorFondo(long fila, long columna, int color);
    int ColorTexto(long fila, long columna) const;
    void SetColorTexto(long fila, long columna, int color);

    int BackColorFixed() const { return fondoFijo_; }
    void SetBackColorFixed(int color);
    int ForeColorFixed() const { return textoFijo_; }
    void SetForeColorFixed(int color);

    // A line of texts separated by tabs, inserted at the row given (-1: after the last).
    void AddItem(const QString& item, long indice = -1);
    // Removing the last line that is not fixed is refused (std::invalid_argument).
    void RemoveItem(long indice);
    // Empties every cell, fixed ones included; rows and columns stay.
    void Clear();
    void Refresh();

signals:
    void Click();
    void DblClick();
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    // Setting KeyCode (or KeyAscii) to 0 swallows the key.
    void KeyDown(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    void GotFocus();

protected:
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyboardSearch(const QString&) override {}

private:
    QTableWidgetItem* Celda(long fila, long columna, bool crear);
    const QTableWidgetItem* Celda(long fila, long columna) const;
    void Comprobar(long fila, long columna) const;
    void MoverA(long fila, long columna);
    void SincronizarActual();
    void AjustarActual();
    void PintarFijas();
    QRect RectActual() const;

    long fijasFilas_ = 1;
    long fijasColumnas_ = 0;
    long fila_ = 1;
    long columna_ = 0;
    int fondoFijo_;
    int textoFijo_;
    bool sincronizando_ = false;
};
