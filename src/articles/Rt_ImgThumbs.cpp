#include "articles/Rt_ImgThumbs.h"

#include "platform/Dialogos.h"
#include "platform/Sistema.h"
#include "startup/Utilidades.h"
#include "support/Q2Util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>

namespace {

struct Miniatura {
    const char* carpeta;
    int ancho, alto;
};
constexpr Miniatura kMiniaturas[] = {
    {"thumbs0", 20, 24}, {"thumbs1", 60, 80}, {"thumbs2", 100, 120}, {"thumbs3", 200, 240}, {"thumbs4", 300, 360},
};

// The folder with its final separator; a blank folder stays blank, so that its names are taken
// against the program folder instead of the root.
QString ConSeparador(const QString& carpeta) { return carpeta.isEmpty() ? carpeta : gUtil().ConBarraFinal(carpeta); }

// A code that holds a separator would name a file in another folder: such a code has no picture.
bool CodigoValido(const QString& codigo) { return !codigo.contains(u'/'); }

QString Sufijo(const QString& codigo, qint16 indice) {
    return indice == 0 ? codigo.trimmed() : codigo.trimmed() + u'_' + QString::number(indice);
}

// A side of the fitted size rounded to a whole pixel, ties to even.
int Lado(float v) { return int(std::nearbyint(v)); }

// Writes the picture as a 24-bit bitmap under a temporary name and renames it over `archivo`.
bool GuardarBmp(const QImage& imagen, const QString& archivo) {
    QSaveFile f(archivo);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QImageWriter w(&f, "bmp");
    if (!w.write(imagen.convertToFormat(QImage::Format_RGB888))) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace

QString ResolverRutaImagen(const QString& ruta) {
    if (ruta.size() < 3) return QString();
    // Only the last name decides: a dot after its first character makes the path a file, unless
    // a folder of that name exists (".fotos.2024").
    const QString ultimo = ruta.mid(ruta.lastIndexOf(u'/') + 1);
    const bool absoluta = ruta.startsWith(u'/');
    const QString programa = gUtil().ConBarraFinal(Sistema::CarpetaPrograma());
    const QString completa = absoluta ? ruta : programa + ruta;
    const bool carpeta = ultimo.indexOf(u'.', 1) < 0 || QFileInfo(completa).isDir();
    return carpeta ? gUtil().ConBarraFinal(completa) : completa;
}

bool CarpetaExiste(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isDir(); }

bool CrearCarpeta(const QString& ruta) { return !ruta.isEmpty() && QDir().mkdir(ruta); }

void BorrarImagenesArticulo(const QString& carpeta, const QString& codigo, qint16 indice) {
    if (!CodigoValido(codigo)) return;
    const QString base = ConSeparador(carpeta) + Sufijo(codigo, indice) + u'.';
    for (const char* ext : {"jpg", "jpeg", "bmp", "gif", "png"}) {
        const QString archivo = ResolverRutaImagen(base + QLatin1String(ext));
        if (PuedeAbrirArchivo(archivo)) QFile::remove(archivo);
    }
    for (const char* sub : {"thumbs4", "thumbs3", "thumbs2", "thumbs1", "thumbs0"}) {
        const QString archivo =
            ResolverRutaImagen(ConSeparador(carpeta) + QLatin1String(sub) + u'/') + codigo.trimmed() + ".bmp";
        if (PuedeAbrirArchivo(archivo)) QFile::remove(archivo);
    }
}

bool GuardarImagenArticulo(QString& carpeta, const QString& origen, const QString& codigo, qint16 indice,
                           QString& destino, bool jpg) {
    const QString ext = jpg ? QStringLiteral("jpg") : gUtil().PartesRuta(origen).Extension;
    carpeta = ConSeparador(carpeta);
    destino = carpeta + Sufijo(codigo, indice) + u'.' + ext;
    const auto fallaCopia = [&] {
        MsgBox("No se pudo cargar la imagen " + origen + QStringLiteral("\r\n") + "en " + destino, vbOKOnly);
        return false;
    };
    if (!CodigoValido(codigo)) return fallaCopia();
    const QString resuelto = ResolverRutaImagen(destino);
    const QString fuente = origen.trimmed();
    const bool enSuLugar = fuente == destino || fuente == resuelto;

    const QString raiz = ResolverRutaImagen(carpeta);
    if (!raiz.isEmpty() && !CarpetaExiste(raiz)) CrearCarpeta(raiz);
    for (const Miniatura& m : kMiniaturas) {
        const QString sub = ResolverRutaImagen(carpeta + QLatin1String(m.carpeta));
        if (!CarpetaExiste(sub)) CrearCarpeta(sub);
    }
    if (!enSuLugar && !CopiarArchivo(origen, resuelto)) return fallaCopia();

    const QImage imagen(resuelto);
    if (imagen.isNull() || imagen.width() <= 0 || imagen.height() <= 0) return false;
    for (const Miniatura& m : kMiniaturas) {
        float w = 0, h = 0;
        AjustarTamanoCaja(float(imagen.width()), float(imagen.height()), float(m.ancho), float(m.alto), w, h);
        const int ancho = Lado(w), alto = Lado(h);
        if (ancho <= 0 || alto <= 0) continue;  // a side too thin for one pixel: no thumbnail
        const QImage mini = imagen.scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        GuardarBmp(mini, gUtil().ConBarraFinal(ResolverRutaImagen(carpeta + QLatin1String(m.carpeta))) + codigo + ".bmp");
    }
    return true;
}

void AjustarTamanoCaja(float w, float h, float maxW, float maxH, float& ajustadoW, float& ajustadoH) {
    // Each step makes one side the box's; a few steps always do (the bound only guards odd input).
    for (int i = 0; i < 64; ++i) {
        const bool cabeW = w <= maxW, cabeH = h <= maxH;
        if (cabeW && cabeH) break;
        if (!cabeW && (cabeH || !(w < h))) ReducirProporcional(w, h, w - maxW);
        else ReducirProporcional(h, w, h - maxH);
    }
    ajustadoW = w;
    ajustadoH = h;
}

// Every value is kept in single precision, but each expression is worked out in double and
// rounded once when stored: 600 x 900 fitted into 60 x 80 gives a width of 53.333332, not the
// 53.333328 that rounding after every operation gives.
void ReducirProporcional(float& a, float& b, float cantidad) {
    const float porcentaje = a > 0 ? float(double(b) * 100.0 / double(a)) : 0.0f;
    a = float(double(a) - double(cantidad));
    b = float(double(a) * double(porcentaje) / 100.0);
}

QString NormalizarNombreImagen(const QString& nombre) {
    QString raiz = nombre, final;
    if (nombre.right(5).trimmed() == u".jpeg") {
        raiz = nombre.left(nombre.size() - 5);
    } else {
        const QString cuatro = nombre.right(4);
        const QString t = cuatro.trimmed();
        if (t == u".bmp" || t == u".jpg" || t == u".png" || t == u"jpeg" || t == u".gif") {
            raiz = nombre.left(nombre.size() - 4);
            final = cuatro;
        }
    }
    return raiz.replace(u'.', u'_') + final;
}
