// The article form's web services: the product-information lookup with its reference prices and
// picture, and the master-article lookup that falls back to it. The requests and answers are in
// ProductInfo and ArticuloMaestro; these routines put what they return on the form.
#include "articles/FrmArtAlta.h"

#include "articles/ArticuloMaestro.h"
#include "articles/ElCodigo.h"
#include "articles/ListView.h"
#include "data/ModGlobal.h"
#include "formkit/Controles.h"
#include "formkit/PictureBox.h"
#include "platform/ColorVb.h"
#include "platform/Dialogos.h"
#include "platform/Reloj.h"
#include "startup/Configuracion.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidgetItem>
#include <functional>

namespace {

// Colour values handed to SetBackColor for the status label and to PaintListviewItem for price
// rows.
constexpr int kAmarillo = 65535;
constexpr int kVerde = 65280;
constexpr int kRojo = 255;

// Shown on the status label and returned through mensaje when the master service gives no usable
// article.
const QString kSinDatosMaestra = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");

// A step under the support library's error box with the routine's label.
bool Paso(const QString& rutina, const std::function<void()>& paso) {
    // Returns what PasoConErrores returns; callers abandon their routine when it is false.
    return PasoConErrores(paso, [&](const ado::Error& e) { return int(gUtil().MostrarError(e, QString(), rutina)); });
}

// Colour first, then text, then an immediate repaint so the label is seen before a blocking
// request.
void Rotulo(QLabel* l, const QString& texto, int color) {
    SetBackColor(l, color);
    l->setText(texto);
    l->repaint();
}

}  // namespace

// ---- Product information

QString FrmArtAlta::ObtenerDescMaestra2025(const QString& codigo, bool& pError, QString& mensaje, bool llenarList) {
    // This routine never sets pError or mensaje; its callers pass throwaway variables.
    Q_UNUSED(pError);
    Q_UNUSED(mensaje);
    const QString rutina = QStringLiteral("PerformSearch");
    // Every step runs through Paso labelled "PerformSearch", and a failed step makes the whole
    // routine return an empty string.
    auto paso = [&](const std::function<void()>& f) { return Paso(rutina, f); };
    bool respondio = false;
    bool usarCache = false;
    QString carpetaCache, archivo;

    // With llenarList false the form is reset by Inicializa and the code written back; with it
    // true the boxes the caller filled are kept and only the list and picture are refreshed.
    if (!paso([&] {
            if (llenarList) return;
            Inicializa();
            Campo(QStringLiteral("Codigo"))->setText(codigo);
        }))
        return QString();
    if (!paso([&] { SetTag(Label9, codigo); })) return QString();
    if (!paso([&] {
            // URL and key are read again on each lookup and kept in members that GetProductInfo
            // and both download methods read.
            const ServicioProductInfo s = LeerServicioProductInfo();
            URL_SERVICE = s.Url;
            API_KEY = s.Clave;
        }))
        return QString();
    // The p-fields are emptied here, so a failed request returns an empty pDescription.
    if (!paso([&] {
            ListView1->clear();
            LblProceso->clear();
            pDescription.clear();
            pDescriptionBrand.clear();
            pDescriptionUnitOfMeasurement.clear();
            pImageLinkToDownload.clear();
            pImageName.clear();
        }))
        return QString();
    // Repainted now: the request that follows holds the screen.
    if (!paso([&] { Rotulo(LblProceso, QStringLiteral("Consultando Base Maestra..."), kAmarillo); })) return QString();
    if (!paso([&] { respondio = GetProductInfo(codigo); })) return QString();
    // The service's error text left in ErrMessage is shown on the label.
    if (!respondio) {
        LblProceso->show();
        LblProceso->setText(
            QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: ") +
            QStringLiteral("\r\n\r\n") + ErrMessage);
        return pDescription;
    }

    // Only a full lookup writes description, brand and unit, uppercased, and copies them back into
    // the p-fields.
    if (!llenarList) {
        if (!paso([&] {
                Campo(QStringLiteral("Descripcion"))->setText(Description.toUpper());
                Descripcion(QStringLiteral("idTipo"))->setText(DescriptionBrand.toUpper());
                Descripcion(QStringLiteral("IdUnidad"))->setText(DescriptionUnitOfMeasurement.toUpper());
            }))
            return QString();
        if (!paso([&] {
                pDescription = Campo(QStringLiteral("Descripcion"))->text();
                pDescriptionBrand = Descripcion(QStringLiteral("idTipo"))->text();
                pDescriptionUnitOfMeasurement = Descripcion(QStringLiteral("IdUnidad"))->text();
                pImageLinkToDownload = ImageLinkToDownload;
                pImageName = ImageName;
            }))
            return QString();
        // The name is fixed here with NombreImagenProducto in its full form, which the picture
        // step then passes only through NombreArchivoSeguro.
        if (!paso([&] { ImageName = NombreImagenProducto(ImageName, codigo, true); })) return QString();
        if (!paso([&] {
                // The cache folder counts only when set and present; a list-only lookup never
                // reaches here, so it always uses the temporary folder.
                carpetaCache = Cfg(QStringLiteral("PRODUCTINFO_CACHE_IMAGE_DIRECTORY")).trimmed();
                usarCache = !carpetaCache.isEmpty() && QFileInfo::exists(carpetaCache);
            }))
            return QString();
    }

    // The picture is fetched only while ChkBaseMaestra is checked.
    if (ChkBaseMaestra->isChecked()) {
        if (!paso([&] {
                const QString carpeta = usarCache ? carpetaCache : CarpetaTemporal();
                // A full lookup has named the file already: cutting it again at its first "."
                // would give barcodes 12.5 and 12.7 one file.
                const QString nombre =
                    llenarList ? NombreImagenProducto(ImageName, codigo, false) : NombreArchivoSeguro(ImageName);
                archivo = nombre.isEmpty() ? QString() : gUtil().ConBarraFinal(carpeta) + nombre;
            }))
            return QString();
        if (!paso([&] {
                // A file already on disk is reused without a request; an empty name skips both the
                // download and the display.
                if (archivo.isEmpty() || QFileInfo(archivo).isFile()) return;
                // A failed download clears the name so the next step shows nothing.
                if (!DownloadProductImage(codigo, archivo, ErrMessage, QStringLiteral("JPG"))) archivo.clear();
            }))
            return QString();
        if (!paso([&] {
                if (archivo.isEmpty()) return;
                // A file that holds no picture is passed over without a word.
                QPixmap foto;
                if (foto.load(archivo)) {
                    imglogo->setPixmap(foto);
                    imglogo->setToolTip(archivo);
                }
                // The path is stored even when the file held no picture, and Escalar_Imagen then
                // scales whatever imglogo already holds.
                Campo(QStringLiteral("RutaImagen"))->setText(archivo);
                Escalar_Imagen(imglogo->pixmap(), PicLogo);
            }))
            return QString();
    }

    if (!paso([&] {
            // Rows are added in PreciosReferencia's order, so MarcarPrecios's 1-based row n is
            // topLevelItem(n - 1); mejor is 0 when no price is best. For example, mejor 3 paints
            // the third row green and bold.
            for (const PrecioReferencia& p : PreciosReferencia) AddGetPriceListItem(ListView1, p);
            const MarcasPrecios marcas = MarcarPrecios(PreciosReferencia, Reloj::Ahora().date());
            for (int fila : marcas.apagadas) PaintListviewItem(ListView1->topLevelItem(fila - 1), kRojo, false);
            if (marcas.mejor > 0) PaintListviewItem(ListView1->topLevelItem(marcas.mejor - 1), kVerde, true);
        }))
        return QString();
    return pDescription;
}

// On failure the members keep their earlier values and ErrMessage holds the client's message; on
// success all six are overwritten, the prices moved out of info.
bool FrmArtAlta::GetProductInfo(const QString& ean) {
    ProductInfo info;
    const bool ok = ClienteProductInfo(URL_SERVICE, API_KEY, TiemposWeb).GetProductInfo(ean, info, ErrMessage);
    if (!ok) return false;
    Description = info.Description;
    ImageLinkToDownload = info.ImageLinkToDownload;
    ImageName = info.ImageName;
    DescriptionBrand = info.DescriptionBrand;
    DescriptionUnitOfMeasurement = info.DescriptionUnitOfMeasurement;
    PreciosReferencia = std::move(info.Precios);
    return true;
}

// The client learns only whether a format was given, not its text.
bool FrmArtAlta::DownloadProductImage(const QString& ean, const QString& Filename, QString& Mensaje,
                                      const std::optional<QString>& Format) {
    return ClienteProductInfo(URL_SERVICE, API_KEY, TiemposWeb).DownloadProductImage(ean, Filename, Mensaje, Format.has_value());
}

bool FrmArtAlta::DownloadCommerceFavIcon(const QString& commerce, const QString& Filename, QString& Mensaje,
                                         const std::optional<QString>& Format) {
    return ClienteProductInfo(URL_SERVICE, API_KEY, TiemposWeb)
        .DownloadCommerceFavIcon(commerce, Filename, Mensaje, Format.has_value());
}

// An icon file already present counts as success with no request; an error caught by Paso leaves
// the result false, and the download's message is discarded.
bool FrmArtAlta::TryGetFavIconCommerce(const QString& commerce, const QString& iconFile) {
    bool ok = false;
    Paso(QStringLiteral("TryGetFavIconCommerce"), [&] {
        if (QFileInfo(iconFile).isFile()) {
            ok = true;
            return;
        }
        QString borrador;
        ok = DownloadCommerceFavIcon(commerce, iconFile, borrador, QStringLiteral("ICO"));
    });
    return ok;
}

void FrmArtAlta::AddGetPriceListItem(ListView* lista, const PrecioReferencia& precio) {
    // IndiceIcono's answer is not used; the row is built from TextosPrecio and owned by the list
    // as its parent.
    Paso(QStringLiteral("AddGetPriceListItem"), [&] {
        // Small icon IndiceIcono(...): 0, no icon.
        IndiceIcono(QStringLiteral("D") + precio.commerce);
        new QTreeWidgetItem(lista, TextosPrecio(precio));
    });
}

// Rows are left as they are: the colour and weight are offered to whoever wants to show them.
void FrmArtAlta::PaintListviewItem(QTreeWidgetItem* listviewItem, long Color, bool bold) {
    Q_UNUSED(listviewItem);
    Q_UNUSED(Color);
    Q_UNUSED(bold);
}

short FrmArtAlta::IndiceIcono(const QString& key) {
    Q_UNUSED(key);
    return 0;
}

QString FrmArtAlta::CarpetaTemporal() { return CarpetaTemporalImagenes(); }

void FrmArtAlta::PerformSearch(const QString& ean) { Q_UNUSED(ean); }

// ---- Master article

QString FrmArtAlta::ObtenerDescMaestra(const QString& codigo, bool& pError, QString& mensaje) {
    // Returns the master service's description, or an empty string when the lookup is off,
    // unconfigured, lacks a code, fails or finds nothing; an unreachable server and a blank
    // description also run the product-information lookup.
    QString resultado;
    // The check box's value as the platform reads it: 0 unchecked, 1 checked, 2 grayed.
    const int valor = ChkBaseMaestra->checkState() == Qt::Checked ? 1
                      : ChkBaseMaestra->checkState() == Qt::PartiallyChecked ? 2
                                                                               : 0;
    // ValorLogico reads the state number against a default of true.
    if (!ValorLogico(QString::number(valor), Variant(true))) {
        Rotulo(LblProceso, QStringLiteral("Consultando Base Maestra DESACTIVADA..."), kAmarillo);
        return resultado;
    }
    Rotulo(LblProceso, QStringLiteral("Consultando Base Maestra..."), kAmarillo);
    const QString servicio = Cfg(QStringLiteral("WSArticulos")).trimmed();
    if (servicio.isEmpty()) {
        LblProceso->setText(QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, "
                                           "Configuracion del Sistema, Solapa Articulos"));
        // Not reported as an error: the missing service is only shown on the label.
        pError = false;
        return resultado;
    }
    if (codigo.trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe informar el codigo.");
        MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), vbCritical,
               QStringLiteral("Aviso al Operador"));
        pError = true;
        return resultado;
    }
    // Stays when the request fails for another reason than an unreachable server.
    LblProceso->setText(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"));

    // A server that takes no connection sends the lookup to the product-information service;
    // any other failure goes to the error dialog.
    bool sinConexion = false;
    // Every master step's failure goes through this wrapper; an unreachable server is noted and
    // aborts without a dialog so the fallback can run.
    auto paso = [&](const std::function<void()>& f) {
        return PasoConErrores(f, [&](const ado::Error& e) {
            if (e.Number == kErrorSinConexionWeb) {
                sinConexion = true;
                return int(vbAbort);
            }
            return int(InformarError(e, 18, QStringLiteral("AltaArticulos")));
        });
    };
    // A full product-information lookup, which resets the form before filling it.
    auto productInfoCompleto = [&] {
        bool e = false;
        QString m;
        return ObtenerDescMaestra2025(codigo, e, m, false);
    };

    QString texto;
    std::optional<ArticuloMaestro> articulo;
    // The answer is parsed only when the request succeeded; either failure ends here.
    const bool sigue = paso([&] { texto = PedirArticuloMaestro(servicio, codigo, TiemposWeb); }) &&
                       paso([&] { articulo = LeerArticuloMaestro(texto); });
    if (!sigue) return sinConexion ? productInfoCompleto() : resultado;

    auto sinDatos = [&] {
        pError = true;
        mensaje = kSinDatosMaestra;
        LblProceso->setText(kSinDatosMaestra);
        LblProceso->repaint();
        SetBackColor(LblProceso, vbWhite);
    };
    // An answer with no article marks the error without trying the other service.
    if (!articulo) {
        sinDatos();
        return QString();
    }
    // A blank description still runs the full product-information lookup, but its result is
    // discarded and the master's no-data message replaces its label.
    if (articulo->descripcion.trimmed().isEmpty()) {
        productInfoCompleto();
        sinDatos();
        return QString();
    }

    resultado = articulo->descripcion;
    ArticuloMaestro& a = *articulo;
    QString rubro, marca, unidad;
    // Each description is turned into its table's code by ElCodigo; a failure returns the
    // description already found and leaves the boxes as they were.
    if (!paso([&] { rubro = ElCodigo(QStringLiteral("v_ta_rubros"), a.descRubro); })) return resultado;
    if (!paso([&] { marca = ElCodigo(QStringLiteral("V_TA_TipoArticulo"), a.descMarca); })) return resultado;
    if (!paso([&] { unidad = ElCodigo(QStringLiteral("v_ta_unidad"), a.descUnidad); })) return resultado;
    if (!paso([&] {
            Campo(QStringLiteral("idRubro"))->setText(rubro);
            Campo(QStringLiteral("idTipo"))->setText(marca);
            Campo(QStringLiteral("idUnidad"))->setText(unidad);
            EtiquetaDesc(QStringLiteral("idRubro"))->setText(a.descRubro);
            EtiquetaDesc(QStringLiteral("idTipo"))->setText(a.descMarca);
            EtiquetaDesc(QStringLiteral("idUnidad"))->setText(a.descUnidad);
        }))
        return resultado;
    Rotulo(LblProceso, QStringLiteral("Encontrado..."), kVerde);
    bool e = false;
    QString m;
    // A list-only lookup: prices and picture are added without clearing the codes just written.
    ObtenerDescMaestra2025(codigo, e, m, true);
    return resultado;
}
