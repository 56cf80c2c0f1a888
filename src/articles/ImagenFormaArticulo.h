#pragma once
// What the article form decides about its picture without touching a widget: where the picture
// box draws a picture, which folder and temporary names it uses, the address of a download and
// which file shows an existing article.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

// The rectangle, in twips, in which a picture of `imagen` twips is drawn into a box of `caja`
// twips: fitted by the proportional rule in single precision, never enlarged, and centred.
QRectF EncuadrarImagen(QSizeF imagen, QSizeF caja);

// The picture folder of the form's setting, resolved and ending in "/"; a setting too short to
// name a folder gives the program folder, never the root.
QString CarpetaImagenesForma(const QString& rutaImagenes);

// The temporary file of a pasted or downloaded picture: the folder, "TMP_", the article code
// trimmed, normalized and stripped of path separators (so that no code names a file in another
// folder), and ".jpg".
QString ArchivoTemporalImagen(const QString& carpeta, const QString& codigo);

// The picture server's address of a barcode: the server, "/UPC/", the barcode percent-encoded
// and ".png". An empty URL when the server setting is blank: nothing is to be asked.
QUrl DireccionImagenUpc(const QString& servidor, const QString& codigo);

// A picture file read by its content, whatever its name says (a pasted picture is a bitmap under
// a ".jpg" name). A null image when the file holds no picture this program can read.
QImage LeerImagen(const QString& archivo);

// The file that shows an existing article, looked up in the picture folder `carpeta` (as
// ResolverRutaImagen gives it) for the trimmed code `id`. With a stored path, the largest
// thumbnail first ("thumbs4", ".bmp" then ".jpg"); then the main folder, ".bmp" before ".jpg".
struct ImagenArticulo {
    QString archivo;          // "" when there is none
    bool principal = false;   // found in the main folder: the path goes into the form's box
};
ImagenArticulo UbicarImagenArticulo(const QString& carpeta, const QString& id, bool conRutaGuardada);
