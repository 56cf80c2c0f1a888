/*
 * Decides where and from which file the article form's picture box shows a picture, with no widget
 * involved: it fits and centres a picture, picks the picture folder and the temporary file name,
 * builds the barcode picture address, reads a file by its content and finds an existing article's
 * file.
 */
#include "articles/ImagenFormaArticulo.h"

#include "articles/Rt_ImgThumbs.h"
#include "platform/Sistema.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <QImageReader>

// AjustarTamanoCaja fills w and h; the leftover space is split evenly on both sides. For example,
// a 2000×1000 picture in a 1000×1000 box fits to 1000×500, so x = 0 and y = 250.
QRectF EncuadrarImagen(QSizeF imagen, QSizeF caja) {
    const float cajaW = float(caja.width()), cajaH = float(caja.height());
    float w = 0, h = 0;
    AjustarTamanoCaja(float(imagen.width()), float(imagen.height()), cajaW, cajaH, w, h);
    const float x = (cajaW - w) / 2.0f, y = (cajaH - h) / 2.0f;
    return QRectF(x, y, w, h);
}

QString CarpetaImagenesForma(const QString& rutaImagenes) {
    const QString carpeta = ResolverRutaImagen(rutaImagenes);
    return gUtil().ConBarraFinal(carpeta.isEmpty() ? Sistema::CarpetaPrograma() : carpeta);
}

QString ArchivoTemporalImagen(const QString& carpeta, const QString& codigo) {
    QString nombre = NormalizarNombreImagen(codigo.trimmed());
    // The separators are removed after NormalizarNombreImagen, so nothing that normalization
    // produces can put them back.
    nombre.remove(u'/').remove(u'\\');
    return carpeta + QStringLiteral("TMP_") + nombre + QStringLiteral(".jpg");
}

QUrl DireccionImagenUpc(const QString& servidor, const QString& codigo) {
    const QString base = servidor.trimmed();
    if (base.isEmpty()) return QUrl();
    // Percent-encoding keeps a "/", "?" or "#" in the barcode from changing the path. StrictMode
    // leaves a malformed result invalid rather than corrected.
    const QString codificado = QString::fromLatin1(QUrl::toPercentEncoding(codigo));
    return QUrl(base + QStringLiteral("/UPC/") + codificado + QStringLiteral(".png"), QUrl::StrictMode);
}

QImage LeerImagen(const QString& archivo) {
    QImageReader lector(archivo);
    lector.setDecideFormatFromContent(true);
    return lector.read();
}

// A thumbnail hit returns principal false, so the form does not put a thumbnail path into its box.
ImagenArticulo UbicarImagenArticulo(const QString& carpeta, const QString& id, bool conRutaGuardada) {
    if (conRutaGuardada) {
        for (const char* ext : {".bmp", ".jpg"}) {
            const QString miniatura = carpeta + QStringLiteral("thumbs4/") + id + QLatin1String(ext);
            if (ExisteArchivo(miniatura)) return {miniatura, false};
        }
    }
    const QString principal = gUtil().ConBarraFinal(carpeta);
    for (const char* ext : {".bmp", ".jpg"}) {
        const QString archivo = principal + id + QLatin1String(ext);
        if (ExisteArchivo(archivo)) return {archivo, true};
    }
    return {};
}
