#include "articles/Rt_ImgThumbs.h"

QString ResolverRutaImagen(const QString&) { return {}; }
bool CarpetaExiste(const QString&) { return false; }
bool CrearCarpeta(const QString&) { return false; }
void BorrarImagenesArticulo(const QString&, const QString&, qint16) {}
bool GuardarImagenArticulo(QString&, const QString&, const QString&, qint16, QString& destino, bool) {
    destino.clear();
    return false;
}
void AjustarTamanoCaja(float w, float h, float, float, float& ajustadoW, float& ajustadoH) {
    ajustadoW = w;
    ajustadoH = h;
}
void ReducirProporcional(float&, float&, float) {}
QString NormalizarNombreImagen(const QString& nombre) { return nombre; }
