#pragma once
// The code-search pop-up: a control that a data-entry form keeps hidden and shows over the text
// box being typed in (see Rt_BusquedaCodigo.h). The box's Tag names the table; the control
// searches it by description or code through a connection of its own as the user types, lists
// at most 100 matches, and hands the chosen code back in `codigo` with the event CodigoElegido.
// It never hides itself: the host does, after a choice and when the control loses the focus.
#include "platform/ado/Ado.h"
#include "support/Q2Util.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class PictureBox;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

class BusquedaCodigo : public QWidget {
    Q_OBJECT
public:
    explicit BusquedaCodigo(QWidget* padre = nullptr);
    ~BusquedaCodigo() override;

    // ---- Public variables ----
    QString Buscar;              // text of the next search; every search empties it
    QString TextoIngresado;      // the search box's text when the last search ran
    QString codigo;              // the chosen code, set just before CodigoElegido; empty: closed without a choice
    QString CodigoNoConfirmado;  // typed but not confirmed yet (the control never reads it)
    QString CodigoAnt;           // the host box's text before the search
    QString idLista;             // price list: not blank, every search is the article search on that list
    QString Cuenta;              // account of the account-dependent catalogue entries
    QString Usuario;             // application user: quick-add rights and the salesman filter
    QString TablaEspecial, CampoEspecial, CodigoEspecial;  // left by hosts; not read here
    bool DeshabilitarBCArticulos = false;  // setting DeshabilitaBusquedaCodigoArt is "SI"
    bool DeshabilitarBCTodos = false;      // setting DeshabilitaBusquedaCodigo is "SI"
    QString FechaCalendario;     // left by hosts; not read here

    // ---- Properties ----
    QString gConnString;                   // the connection string of the control's own connection;
    QString& ConnString = gConnString;     // two names for one value
    QString Tabla;                         // table or view being searched
    long SelStartInicial = 0;              // caret in the host box when the control opened

    // ---- Methods ----
    bool AltaDisponible();
    // The quick add: the typed text recorded under the table's next code, handed to the host.
    void imgMas_Click();
    bool BusquedaDisponible(QString TB);
    void CargarCalendario();
    void AbrirConexion();
    void Busqueda();
    void ObtieneCodigo(bool DesdeTxt);
    // The control's own error dialog; returns the answer (0 for error number 0, nothing shown).
    short TratamientoErrores(const ado::Error& CodErr, int Botones = 18, const QString& Rutina = QString());
    QString FmtLeerCodigo(const QString& codigo, const Variant& Largo = Variant()) const;
    Variant FieldVal(const ado::Field& recFieldVal) const;
    // The date mask of a box whose Tag is "FECHA"; any other box keeps the key.
    void ClsDatosOk(QLineEdit* Textos, int& KeyAscii);
    short IndCaption(const QString& Caption);
    // The month calendar of date fields.
    void CargarMesAño();
    // Lays out the grid for a month (1 to 12) and a year; a pair that forms no date changes nothing.
    void ArmarAlmanaque(const Variant& Mes, const Variant& año);
    // Presses day button DIA; `Asignar` first swaps its colour between red and blue.
    void Seleccionar(const Variant& DIA, bool Asignar);
    static QString NombreMes(int Nromes);                 // "" outside 1 to 12
    static short Nromes(const QString& NombreMes);        // any case; 0 for no month name
    static short CantidadDeDiasDelmes(const Variant& Mes, const Variant& año);  // 0 for no date
    QString sp_Cfg(const QString& Campo, QString& ValorAux);

    // ---- Children ----
    QLineEdit* TxtBusqueda;
    QListWidget* LstBusqueda;
    PictureBox* IMGOK;
    PictureBox* imgMas;
    PictureBox* ImgX;
    QFrame* Calendar;
    // The calendar's controls, made when the calendar is first opened or one of them is asked for.
    QComboBox* CmbMes();
    QComboBox* CmbAño();
    const QList<QLabel*>& LblDesc();         // 0..6, weekday initials
    const QList<QPushButton*>& OptDia();     // 0..41, one exclusive group, Sunday first

    // ---- State the catalogue leaves for the search (read by the tests) ----
    QString CampoDescripcion;   // description column, or columns separated by commas
    QString CampoCodigo;        // code column
    QString FiltroBusqueda;     // condition after the search's own, beginning with "and"
    bool ConexionAbierta = false;
    short LargoCodigo = 0;      // width of codes made by the quick add

    // The code each list item carries beside its text.
    static QString CodigoDeItem(const QListWidgetItem* item);
    // The description part of an item's text: all but its last 50 characters, trimmed.
    static QString DescripcionDeItem(const QString& texto);

signals:
    void CodigoElegido();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The Enter rule of the search box.
    void EnterEnBusqueda();
    // The list's current item written into the search box without a new search.
    void ItemAlBuscador(QListWidgetItem* item);
    void TxtBusqueda_Change();
    void UserControl_Resize();
    void AplicarEstiloPlano();
    // The statement of the next search for the pattern.
    QString SentenciaBusqueda(const QString& patron) const;
    // The salesman condition of customers and suppliers.
    void CondicionVendedor();
    void CrearCalendario();
    void OptDia_Click(int Index);
    void OptDia_DblClick(int Index);
    void OptDia_KeyPress(int Index, int KeyAscii);
    void CmbMes_Click();
    void CmbAño_Click();
    // The date a day button stands for, as the search box shows it ("05/3/2024").
    QString TextoDia(int Index) const;

    std::unique_ptr<ado::Connection> ConexionBusqueda;
    bool OmitirBusqueda = false;
    std::unique_ptr<Q2Util> UtilBusqueda;
    short IndiceDia = 0;
    QComboBox* cmbMes_ = nullptr;
    QComboBox* cmbAño_ = nullptr;
    QList<QLabel*> lblDesc_;
    QList<QPushButton*> optDia_;
    QButtonGroup* GrupoDias = nullptr;
    // Set once a layout has finished; clicks raised while buttons change are not the user's.
    bool CalendarioListo = false;
};
