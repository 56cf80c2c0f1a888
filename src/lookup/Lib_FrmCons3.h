#pragma once
// The list lookup dialog "Consulta...": the rows of one SELECT in a report list, one search
// combo over each column. The engine sets its public variables, loads and shows it modally,
// reads the results once it hides, then unloads it and drops the instance.
#include "platform/Variant.h"
#include "platform/ado/Ado.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- Public variables, in their order ----
    Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // text colour of the four stock classes, or blank
    QString MuestraStock;        // "SI" (any case) colours article rows by stock
    QString sql;                 // the SELECT; empty: the caller fills the list itself
    QString CampoDevuelto;       // the column that identifies a row
    QStringList CmpsDevueltos;   // further columns to return
    bool CheckBoxes = false;
    QString gConnString;         // not read by the dialog
    Variant ValorDevuelto = Variant(QString());
    QString FiltroInicial;       // initial text of search combo 0
    QString CampoBusqueda;       // not read by the dialog
    bool OrdenarPorLwv = false;  // the list keeps its rows sorted
    std::optional<QList<Variant>> Valores;
    std::optional<QList<Variant>> Cantidades;
    bool UsaCantidades = false;
    QString ValoresDefault;      // keys of the rows to check at load; "@10" widens the columns
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;      // unloading stores the column widths; nothing sets it
    bool UsarUDBC = false;       // query through gDbConsultas(); nothing sets it

    // ---- Controls ----
    QPushButton* CmdNuevo;
    QLabel* Label1;
    QPushButton* CmdTodos;
    QWidget* picFields;
    std::vector<QComboBox*> CmbSearch;
    QTreeWidget* ListView1;
    QLabel* lblFieldName;
    QScrollBar* HScroll1;
    QFrame* Frame1;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;
    QPushButton* CmdNueva;
    QMenu* MNU_Emergente;
    QAction* MNU_Llena;
    QAction* MNU_Cancelar;

    // Loading once (Form_Load), and unloading (Form_Unload).
    void Load();
    bool Cargado() const { return cargado_; }
    void Unload();

    void Form_Load();
    void Encolumnar();
    void Leer(int Cdesde, int Cuantas);
    void CalcularAncho();
    void Form_Resize();
    void HScroll1_Change();
    void Form_Unload();

    // Every row unchecked (the engine's check mode starts from none).
    void DesmarcarTodas();

    // Column widths in twips, as the list holds them.
    double AnchoColumna(int i) const;
    void FijarAnchoColumna(int i, double twips);

    QString TablaConsulta() const { return tablaConsulta_; }
    QString SqlInicial() const { return sqlInicial_; }
    QString SqlActual() const { return sqlActual_; }

    // The table word of a SELECT: what follows its first "from" up to the next blank.
    static QString PalabraTabla(const QString& select);
    // The stock class (1 to 4) of an article row.
    static int ClaseStock(const Variant& puntoPedido, const Variant& stock);

    // Esc and closing: nothing chosen.
    void reject() override;

    // ---- Searching and accepting ----
    // 1-based position of the first column whose header, trimmed, equals Columna (any case); 0: none.
    short IndiceColumna(const QString& Columna) const;
    // 1-based index, in the list's current order, of the first row whose column Clave (0 or less:
    // the item text) begins with QueValor, both trimmed, in any case; an empty text matches the
    // first row; 0 when none matches.
    int Busqueda(int Clave, const QString& QueValor) const;
    // Re-queries in the order of a date column (the statement in force comes back afterwards).
    void OrdenarPorFecha(const QString& Cual);
    // The statement F5 runs: `sql` with a LIKE condition on `campo` placed before its ORDER BY /
    // GROUP BY. Clauses are looked for in the outer statement only, outside literals, brackets
    // and parentheses, so a filter text or a sub-query never moves them.
    static QString SqlFiltrado(const QString& sql, const QString& campo, const QString& texto, bool contiene);
    // The fewest characters a value must have to match a LIKE pattern ("%" none, "_" and a
    // "[...]" set one each); trailing blanks are not counted.
    static qsizetype LargoMinimoLike(const QString& patron);
    // Where `palabra` first starts in the outer statement (outside literals, brackets and
    // parentheses), in any case; -1 when it does not.
    static qsizetype PosicionExterna(const QString& sql, const QString& palabra);

    void CmbSearch_Change(int Index);
    void CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    void ListView1_KeyDown(int KeyCode, int Shift);
    void ListView1_ColumnClick(int columna);
    void CmdAceptar_Click();
    void cmdCancelar_Click() { reject(); }
    void CmdNueva_Click();
    void CmdNuevo_Click();
    void CmdTodos_Click();
    // The form's key preview; true when the key was consumed (F12).
    bool Form_KeyDown(int KeyCode, int Shift);

    int BusquedaActual() const { return busquedaActual_; }
    // The selected row, or none.
    QTreeWidgetItem* Seleccionada() const;
    // The text of a row in a 1-based column (1 the item text); empty for 0 or a missing column.
    static QString ValorEn(const QTreeWidgetItem* fila, int p);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Opens with the focus in search box 0: typed text searches, only Enter accepts.
    void showEvent(QShowEvent* e) override;

private:
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    ado::Recordset& Rs() { return rs_; }
    QComboBox* NuevoCombo(int indice);
    void FijarAnchoDialogo(double twips);

    bool cargado_ = false;
    bool esConsultaArticulos_ = false;
    QString sqlInicial_;
    QString sqlActual_;
    QString tablaConsulta_;
    ado::Recordset rs_;
    Variant colorStock_;
    std::vector<double> anchos_;  // twips, per column
    int busquedaActual_ = 0;
    bool descendente_ = false;    // the list's one sort direction, reversed by every header click
    QString flagLlena_;
};
