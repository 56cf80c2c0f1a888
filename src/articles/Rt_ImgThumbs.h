#pragma once
// An article's picture as files: one picture in the picture folder under the article's code and
// five thumbnails of fixed box sizes in its subfolders "thumbs0" to "thumbs4"; and the proportional
// fitting rule the thumbnails and the form's picture box share.
#include <QString>

// The folder or file `ruta` made absolute against the program folder; a folder ends in "/".
// A path beginning with "/" is absolute; a last name with a dot after its first character is a
// file (nothing appended) unless a folder of that name exists; a path of fewer than 3
// characters gives "".
QString ResolverRutaImagen(const QString& ruta);
bool CarpetaExiste(const QString& ruta);
bool CrearCarpeta(const QString& ruta);
// Deletes the article's picture (any of its extensions) and its thumbnails; reports nothing.
// A code holding "/" names no picture: nothing is deleted.
void BorrarImagenesArticulo(const QString& carpeta, const QString& codigo, qint16 indice);
// Copies `origen` into the picture folder under the article's code (".jpg" when `jpg`) and draws
// the five thumbnails from it (24-bit bitmaps). `carpeta` gets its final separator (a blank one
// stays blank: the program folder); `destino` the name as built. A failed copy, or a code holding
// "/", is told in a message and gives false with nothing written; a source that is no readable
// picture stays copied, without thumbnails, and gives false.
bool GuardarImagenArticulo(QString& carpeta, const QString& origen, const QString& codigo, qint16 indice,
                           QString& destino, bool jpg = false);

// The largest size with the picture's proportions that fits the box, never larger than the picture.
void AjustarTamanoCaja(float w, float h, float maxW, float maxH, float& ajustadoW, float& ajustadoH);
void ReducirProporcional(float& a, float& b, float cantidad);
// A picture name without dots in its stem (".jpeg" dropped, a known ending kept).
QString NormalizarNombreImagen(const QString& nombre);
