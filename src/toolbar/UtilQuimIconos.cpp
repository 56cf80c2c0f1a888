// Icons: the built-in picture of each catalogue key, the icon files of the image folder (one PNG
// a key, with "_over" and "_dis" states), and scaling the file into the item's icon box.
#include "toolbar/UtilQuim.h"

#include "platform/Sistema.h"
#include "toolbar/ModUtilQuimBar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

using namespace ModUtilQuimBar;

namespace {

// Trimmed and case-insensitive, so "X.PNG " counts as a PNG.
bool TerminaEnPng(const QString& archivo) { return archivo.trimmed().toLower().endsWith(QLatin1String(".png")); }

}  // namespace

void UtilQuim::CacheBaseIcons() {
    // The built-in pictures are empty: the icons that show come from files.
    if (baseIconsCached_) return;
    // Copies the first 19 slots' pictures once; the flag stops later calls from overwriting the
    // cache.
    for (int i = 0; i <= 18 && i < int(elementos_.size()); ++i) baseIcons_[size_t(i)] = elementos_[size_t(i)].imagenBase;
    baseIconsCached_ = true;
}

// Looks the trimmed, upper-case key up in 19 lists of names; the list's position is the catalogue
// index. Example: "caja" gives 11. An unknown key gives -1.
int UtilQuim::BaseIconIndex(const QString& clave) {
    const QString k = clave.trimmed().toUpper();
    static const QStringList tabla[19] = {
        {"NUEVO"}, {"BORRAR"}, {"REPORTE"}, {"CONSULTAR"}, {"PLANILLA"}, {"CANCELAR"}, {"GRABAR"},
        {"CERRAR"}, {"CLIENTE"}, {"PEDIDO"}, {"REMITO"}, {"CAJERO", "CAJA"},
        {"UNIDADNEGOCIO", "UNIDAD DE NEGOCIO", "CAMBIAR", "CHANGE"}, {"IMPORTAR"},
        {"PROCESARIA", "PROCESAR IA", "PROCESAR CON IA", "PROCESAR CON I.A."}, {"PANTALLA"},
        {"IMPRESORA"}, {"COMPARTIR"}, {"AJUSTES"}};
    for (int i = 0; i < 19; ++i)
        if (tabla[i].contains(k)) return i;
    return -1;
}

void UtilQuim::SetBaseIconAt(int indice, const QString& clave) {
    // Slots past slotBound_ are ignored, and unknown keys leave the slot's picture unchanged.
    if (indice < 0 || indice > slotBound_) return;
    CacheBaseIcons();
    const int k = BaseIconIndex(clave);
    if (k != -1) elementos_[size_t(indice)].imagenBase = baseIcons_[size_t(k)];
}

bool UtilQuim::ItemHasIcon(int i) const {
    if (i < 0 || i >= itemCount_) return false;
    // True with a found PNG file or a key known to the catalogue.
    return items_[size_t(i)].HasIconFile || BaseIconIndex(items_[size_t(i)].Key) != -1;
}

QString UtilQuim::AddBackslash(const QString& ruta) { return EnsureTrailingSeparator(ruta); }

bool UtilQuim::FolderExists(const QString& ruta) {
    // A blank path is never a folder. The separator is added before checking.
    if (ruta.trimmed().isEmpty()) return false;
    return QFileInfo(RutaLocal(AddBackslash(ruta))).isDir();
}

QString UtilQuim::ModuleFolder() {
    // Returns empty when no application object exists yet.
    if (!QCoreApplication::instance()) return {};
    const QString carpeta = QCoreApplication::applicationDirPath();
    return carpeta.isEmpty() ? QString() : EnsureTrailingSeparator(carpeta);
}

// The search order is: imageFolder_ itself; then img_menu, imagenes/img_menu, images/img_menu or
// the folder itself, first under the executable's folder and then under the program folder.
// Failing all of those, it returns program folder + img_menu/ even if that folder is missing, and
// the file lookups then find nothing.
QString UtilQuim::ResolveImageFolder() const {
    const QString propia = AddBackslash(imageFolder_);
    if (FolderExists(propia)) return propia;
    auto probar = [](const QString& base) -> QString {
        for (const char* sub : {"img_menu", "imagenes/img_menu", "images/img_menu"})
            if (FolderExists(base + QLatin1String(sub))) return base + QLatin1String(sub) + u'/';
        if (FolderExists(base)) return base;
        return {};
    };
    QString r = probar(ModuleFolder());
    if (!r.isEmpty()) return r;
    const QString programa = EnsureTrailingSeparator(Sistema::CarpetaPrograma());
    r = probar(programa);
    if (!r.isEmpty()) return r;
    return programa + QStringLiteral("img_menu/");
}

// carpeta must end with a separator. Example: ".../img_menu/" with GRABAR gives
// ".../img_menu/GRABAR.png". Returns empty when that file is not present.
QString UtilQuim::PngFileForKey(const QString& carpeta, const QString& clave) {
    if (carpeta.isEmpty() || clave.isEmpty()) return {};
    const QString f = carpeta + clave + QStringLiteral(".png");
    return QFileInfo(RutaLocal(f)).isFile() ? f : QString();
}

QString UtilQuim::PngFileForState(const QString& carpeta, const QString& clave, const QString& estado) {
    if (carpeta.isEmpty() || clave.isEmpty() || estado.isEmpty()) return {};
    // Example: state "OVER" for GRABAR gives "GRABAR_over.png".
    const QString f = carpeta + clave + u'_' + estado.toLower() + QStringLiteral(".png");
    return QFileInfo(RutaLocal(f)).isFile() ? f : QString();
}

void UtilQuim::ResolverIconos(int i, const QString& carpeta) {
    ToolbarItem& it = items_[size_t(i)];
    // With no folder, all three paths are cleared and the item falls back to its base picture.
    if (carpeta.isEmpty()) {
        it.IconFile.clear();
        it.IconFileOver.clear();
        it.IconFileDis.clear();
    } else {
        // The key is upper-cased, so file names must match it exactly on case-sensitive file
        // systems.
        const QString k = it.Key.toUpper();
        it.IconFile = PngFileForKey(carpeta, k);
        it.IconFileOver = PngFileForState(carpeta, k, QStringLiteral("over"));
        it.IconFileDis = PngFileForState(carpeta, k, QStringLiteral("dis"));
    }
    LoadItemIcon(i);
}

// A missing or absent path turns to the base picture. Only a path ending in .png loads the file;
// any other existing file changes nothing here.
void UtilQuim::LoadItemIcon(int i) {
    if (i < 0 || i >= itemCount_) return;
    ToolbarItem& it = items_[size_t(i)];
    const QString f = it.IconFile.trimmed();
    if (f.isEmpty()) {
        it.HasIconFile = false;
        UseBaseIcon(i);
        DebugLog("Tag=" + it.Key + " sin PNG. Se usa icono base.");
    } else if (!QFileInfo(RutaLocal(f)).isFile()) {
        it.HasIconFile = false;
        UseBaseIcon(i);
        DebugLog("Tag=" + it.Key + " PNG inexistente: " + f + " | Se usa icono base.");
    } else if (TerminaEnPng(f)) {
        it.HasIconFile = true;
        it.Picture = QImage();
        elementos_[size_t(i)].imagenBase = QImage();
        elementos_[size_t(i)].imagen = QImage();
        DrawItemIcon(i);
        DebugLog("Tag=" + it.Key + " PNG cargado: " + f);
    }
}

void UtilQuim::UseBaseIcon(int i) {
    if (i < 0 || i > slotBound_) return;
    CacheBaseIcons();
    int k = BaseIconIndex(items_[size_t(i)].Key);
    // A key missing from the catalogue uses the slot number instead. Example: slot 3 gets picture
    // 3 (CONSULTAR). Slots above 18 get no picture.
    if (k == -1) k = i;
    items_[size_t(i)].Picture = QImage();
    elementos_[size_t(i)].imagen = QImage();
    if (k <= 18) elementos_[size_t(i)].imagenBase = baseIcons_[size_t(k)];
}

// A disabled item prefers its _dis file. A usable item that is hovered or active prefers its _over
// file. Otherwise the normal file is used.
QString UtilQuim::IconFileForState(int i) const {
    if (i < 0 || i >= itemCount_) return {};
    const ToolbarItem& it = items_[size_t(i)];
    const bool usable = it.Enabled && enabled_;
    const bool senalado = i == hoverIndex_ || i == activeIndex_;
    if (!it.IconFileDis.isEmpty() && !usable) return it.IconFileDis;
    if (!it.IconFileOver.isEmpty() && usable && senalado) return it.IconFileOver;
    return it.IconFile;
}

void UtilQuim::RefreshIcons() {
    // The folder is resolved once for all items, then the bar is laid out again.
    const QString carpeta = ResolveImageFolder();
    for (int i = 0; i < itemCount_; ++i) ResolverIconos(i, carpeta);
    LayoutItems();
}

void UtilQuim::LoadIconsFromFolder(const QString& zFolder) {
    imageFolder_ = AddBackslash(zFolder);
    RefreshIcons();
}

void UtilQuim::ActualizarBotones() {
    // The font goes first, so the layouts that follow measure captions in the new family.
    ApplyCaptionFont();
    RefreshIcons();
    LayoutItems();
}

// The PNG path is tried first. If it fails, any readable image, or the stored Picture, is shrunk
// to an iconPx_ square with its aspect kept. It is never enlarged, and it is centred in the icon
// box in pixels. Example: an 84 by 42 image in a 42 box scales by 0.5 to 42 by 21.
void UtilQuim::DrawItemIcon(int i) {
    if (i < 0 || i >= itemCount_ || !items_[size_t(i)].HasIconFile) return;
    const ToolbarItem& it = items_[size_t(i)];
    Elementos& el = elementos_[size_t(i)];
    const int p = iconPx_;  // every key is drawn at scale 1 with no offset
    QString archivo = IconFileForState(i);
    if (archivo.isEmpty()) archivo = it.IconFile;
    if (archivo.isEmpty()) return;
    if (TerminaEnPng(archivo) && DrawPngIcon(i, archivo, PixelsToTwips(p), PixelsToTwips(p))) return;

    QImage imagen(RutaLocal(archivo));
    if (imagen.isNull()) imagen = it.Picture;
    if (imagen.isNull() || imagen.width() <= 0 || imagen.height() <= 0) return;
    const double e = Escala();
    double caja = p, ancho = imagen.width(), alto = imagen.height();
    const double cajaAncho = caja > 0 ? caja : el.icono.width() / e, cajaAlto = caja > 0 ? caja : el.icono.height() / e;
    if (ancho > cajaAncho || alto > cajaAlto) {
        double escala = cajaAncho / ancho;
        if (cajaAlto / alto < escala) escala = cajaAlto / alto;
        ancho *= escala;
        alto *= escala;
    }
    const double x = std::max(0.0, (el.icono.width() / e - ancho) / 2), y = std::max(0.0, (el.icono.height() / e - alto) / 2);
    el.imagen = imagen.scaled(std::max(1, int(std::lround(ancho))), std::max(1, int(std::lround(alto))),
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    el.destinoImagen = QRectF(x, y, el.imagen.width(), el.imagen.height());
}

bool UtilQuim::DrawPngIcon(int i, const QString& archivo, float anchoDestino, float altoDestino) {
    // Returning false lets DrawItemIcon try its own fallback.
    if (i < 0 || i > slotBound_ || !QFileInfo(RutaLocal(archivo)).isFile()) return false;
    const QImage imagen(RutaLocal(archivo));
    if (imagen.isNull() || imagen.width() == 0 || imagen.height() == 0) return false;
    Elementos& el = elementos_[size_t(i)];
    const double e = Escala();
    const int cajaAncho = int(std::lround(el.icono.width() / e)), cajaAlto = int(std::lround(el.icono.height() / e));
    // The targets come in as twips. Below one pixel they fall back to the icon box size.
    int destinoAncho = int(std::lround(anchoDestino / e)), destinoAlto = int(std::lround(altoDestino / e));
    if (destinoAncho < 1) destinoAncho = cajaAncho;
    if (destinoAlto < 1) destinoAlto = cajaAlto;
    int ancho = imagen.width(), alto = imagen.height();
    // Shrinks only, keeping the aspect. Example: 100 by 50 into 42 by 42 scales by 0.42 to 42 by
    // 21, centred as (box - 42) / 2 horizontally and (box - 21) / 2 vertically.
    if (ancho > destinoAncho || alto > destinoAlto) {
        double escala = double(destinoAncho) / ancho;
        if (alto * escala > destinoAlto) escala = double(destinoAlto) / alto;
        ancho = int(std::lround(ancho * escala));
        alto = int(std::lround(alto * escala));
    }
    ancho = std::max(1, ancho);
    alto = std::max(1, alto);
    const int x = std::max(0, (cajaAncho - ancho) / 2), y = std::max(0, (cajaAlto - alto) / 2);
    // The image is reused unscaled when its size already fits.
    el.imagen = (ancho == imagen.width() && alto == imagen.height())
                    ? imagen
                    : imagen.scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Relative to the icon box, in pixels, as paintEvent expects.
    el.destinoImagen = QRectF(x, y, ancho, alto);
    return true;
}
