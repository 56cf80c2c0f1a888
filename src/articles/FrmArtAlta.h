#pragma once
// The article quick-registration screen: a caller creates it, may put a barcode into it, shows
// it modally and reads back pAceptar and CodArtNuevo. The user scans or types a barcode, the
// article is shown when it exists or filled in from the services when it does not, and F2
// saves it. No screen of this program opens it.
#include "articles/ProductInfo.h"
#include "data/ModGlobal.h"
#include "formkit/ArregloControles.h"
#include "formkit/VistaPreviaTeclas.h"
#include "platform/Currency.h"
#include "platform/Variant.h"
#include "support/Q2FileDialog.h"

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class EventosFoco;
class ListView;
class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class UtilQuim;
namespace ado { class Recordset; }

class FrmArtAlta : public QDialog {
    Q_OBJECT

public:
    // Design size of the form and height of its toolbar, in twips.
    static constexpr int kAnchoTwips = 11115;
    static constexpr int kAltoTwips = 9390;
    static constexpr int kAltoBarraTwips = 900;

    explicit FrmArtAlta(QWidget* padre = nullptr);
    ~FrmArtAlta() override;

    // ---- Public members ----
    bool pAceptar = false;   // True once Grabar is pressed, False after Cancelar
    QString CodArtNuevo;     // in: barcode for PonerCodigo; after Grabar: the barcode last searched
    QString pIdLista;        // the sale price list (Virn_ListaPR), set by every Inicializa
    bool DesdeConsulta = false;  // set before loading: no banner, and the form stays after a save
    // Results and settings of the product-information lookup.
    QString pDescription, pDescriptionBrand, pDescriptionUnitOfMeasurement, pImageLinkToDownload, pImageName;
    QString URL_SERVICE, API_KEY;
    QString Description, ImageLinkToDownload, ImageName, DescriptionBrand, DescriptionUnitOfMeasurement;
    QString ErrMessage;
    // The time-outs of the form's web requests (the platform's by default).
    Http::Tiempos TiemposWeb;

    // ---- Controls ----
    UtilQuim* UtilQuim1 = nullptr;
    QLabel* Label1 = nullptr;  // banner "Articulo inexistente...!"
    QLabel* Label3 = nullptr;
    QGroupBox* FramAlta = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label9 = nullptr;  // barcode caption; its Tag holds the barcode last searched
    // The data boxes, the description boxes beside the codes, the description labels and the two
    // check boxes of the article: found by DataField, never by index.
    ArregloControles txtFields{QStringLiteral("txtFields")};
    ArregloControles TxtDesc{QStringLiteral("TxtDesc")};
    std::array<QLabel*, 5> lblDesc{};
    std::array<QCheckBox*, 2> ChkFields{};
    QLabel* lblPreciosIva = nullptr;
    QLabel* LblLista = nullptr;
    QLabel* LblProceso = nullptr;
    QLabel* lblFamilia = nullptr;  // caption of the family box, hidden
    QPushButton* CmdMaestro = nullptr;
    QLabel* lblMensaje = nullptr;
    PictureBox* PicLogo = nullptr;
    QLabel* imglogo = nullptr;  // hidden: the picture loaded (its tooltip: the file shown)
    QPushButton* CmdPegar = nullptr;
    QPushButton* CmdBuscar1 = nullptr;
    QPushButton* CmdGoogle = nullptr;
    QPushButton* CmdQuitar1 = nullptr;
    QCheckBox* ChkBaseMaestra = nullptr;
    QCheckBox* ChkBuscarImagen = nullptr;
    QCheckBox* ChkOrdenDP = nullptr;
    QCheckBox* ChkControlPrecios = nullptr;
    QCheckBox* ChkLimpiar = nullptr;
    QLabel* Label5 = nullptr;
    ListView* ListView1 = nullptr;
    QLabel* Label4 = nullptr;  // Label4(2), the list's hint
    // Hidden buttons, reached by keys and the toolbar only.
    QPushButton* CmdAlta = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* Command1 = nullptr;

    // The data box, description box, description label or article check box of a column
    // (DataField compared without regard to case); nullptr when none.
    QLineEdit* Campo(const QString& dataField) const;
    QLineEdit* Descripcion(const QString& dataField) const;
    QLabel* EtiquetaDesc(const QString& dataField) const;
    QCheckBox* Marca(const QString& dataField) const;

    // ---- Life cycle ----
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Unload();

    // ---- Routines ----
    void Inicializa();
    Variant PonerCodigo();
    void cargarbotones();

    // ---- Commands ----
    void UtilQuim1_click(const QString& Key);
    void CmdAlta_Click();
    void CmdCancelar_Click();
    void CmdConsultar_Click();
    void CmdMaestro_Click();
    void CmdGoogle_Click();
    void Command1_Click();
    void ChkBaseMaestra_Click();
    void ChkBuscarImagen_Click();
    void ChkOrdenDP_Click();
    void ChkControlPrecios_Click();
    void ChkLimpiar_Click();
    void ListView1_DblClick();

    // ---- Field events and rules ----
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_Validate(int Index);
    void CampoValida(QLineEdit* Texto);
    void Consultar();
    void VerRelacion();
    Variant EnfocaProveedor();
    void CalcularPrecio(QString& Campo, const QString& Texto, bool DesdeUtilidad);

    // ---- Showing, saving and the article services (see the end of FrmArtAlta.cpp) ----
    void AsignarDatos();
    void AltaArticulos();
    void ActualizarDatos();
    QString ObtenerDescMaestra(const QString& codigo, bool& pError, QString& mensaje);
    QString ObtenerDescMaestra2025(const QString& codigo, bool& pError, QString& mensaje, bool llenarList);
    // The product-information client's procedures (FrmArtAltaWeb.cpp). A Format, whatever its
    // value, asks the service for its picture or icon format.
    bool GetProductInfo(const QString& ean);
    bool DownloadProductImage(const QString& ean, const QString& Filename, QString& Mensaje,
                              const std::optional<QString>& Format = std::nullopt);
    bool DownloadCommerceFavIcon(const QString& commerce, const QString& Filename, QString& Mensaje,
                                 const std::optional<QString>& Format = std::nullopt);
    bool TryGetFavIconCommerce(const QString& commerce, const QString& iconFile);
    void AddGetPriceListItem(ListView* lista, const PrecioReferencia& precio);
    void PaintListviewItem(QTreeWidgetItem* listviewItem, long Color, bool bold);
    short IndiceIcono(const QString& key);
    QString CarpetaTemporal();
    void PerformSearch(const QString& ean);

private:
    std::vector<PrecioReferencia> PreciosReferencia;  // the last answer's prices, from 0

public:
    void DescargarImagen();
    void AsignarFoto(const QString& Imagen);
    void Escalar_Imagen(const QPixmap& Img1, QLabel* Destino);
    void CmdPegar_Click();
    void CmdBuscar1_Click();
    void CmdQuitar1_Click();

    // ---- Form state ----
    short CampoActual = 0;       // the txtFields box that last got the focus
    bool HayError = false;       // a rule failed (or the save did)
    std::unique_ptr<ado::Recordset> RsArticulo;  // the article found by barcode or by F5
    std::unique_ptr<ado::Recordset> RsAux;       // CampoValida's recordset of the code rules
    QString MensajeError;        // CampoValida's message, shown and blanked at its end
    Variant ArticuloNuevo;       // True when the barcode names no article
    bool ArticuloExistente = false;
    Currency TasaIvaGeneral;     // PIVA, read by the first Inicializa only
    bool Grabando = false;       // from Grabar to the end of it: the calculator does not run
    Currency PrecioAnterior, CostoAnterior;
    bool PreciosConIva = false;
    bool Clase2IncluyeIva = false;
    bool ModoRetail = false;
    QString RutaImagenes;
    short DigitosCodigo = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

public slots:
    // Esc and the window's close button are the form's own Cancelar and close.
    void reject() override;

private:
    void ArmarControles();
    void ArmarOrdenTabulacion();
    void Conectar();
    // The txtFields index of a box; -1 for any other widget.
    int IndiceDe(const QObject* w) const;

    QLabel* lblUtilidad_ = nullptr;  // the utility's caption, shown in retail mode
    // The save (FrmArtAltaGrabar.cpp): the statements of the last save and its price list, and
    // whether a save is running (a second one must not start inside it).
    ListaSentencias Sentencias;
    QString IdListaActual;
    bool enGrabacion_ = false;
    // The existing article's IdArticulo exactly as the hand-over read it: the key of its update
    // (an id such as "ABC-01" is not in the 25-character form).
    QString claveEntregada_;
    // The article's key: the id as read when the hand-over read this one, else its 25-character form.
    QString ClaveArticulo(const QString& id) const;
    // The article the boxes show (its key as read; empty when they show none) and what each
    // data box showed then, by DataField in small letters: a shown box emptied since is saved empty.
    QString articuloMostrado_;
    QHash<QString, QString> textosMostrados_;
    // Whether a data box is one the user emptied on the article shown, whose key is `clave`.
    bool CajaVaciada(const QLineEdit* caja, const QString& clave) const;
    // A box whose amount money cannot hold: told, focused, and the save refused.
    bool ImportesFueraDeRango();

    class FiltroCampos;
    FiltroCampos* filtroCampos_ = nullptr;
    EventosFoco* eventosFoco_ = nullptr;
    bool cargado_ = false;
    bool descargado_ = false;
    // The sale price class of the article shown (also set by a save); "" when the setting is
    // refused. Buscar's open-file dialog, kept from its first use.
    QString ClaseVenta;
    std::optional<Q2FileDialog> dialogoImagen_;
    VistaPreviaTeclas vistaPrevia_;
};
