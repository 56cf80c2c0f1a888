#pragma once
// What the program's modules (platform/Modulos.h) hand over: each module's entry returns its table
// of functions. The program and its modules are built together from one tree, so the tables carry
// no version.
#include "platform/Http.h"

#include <QString>

class QPaintDevice;
class QPagedPaintDevice;

// fondero_red.so, entry "fondero_red": HTTP with libcurl. The module's calls hold back the
// program's user input, through the program's own guard handed in here.
struct ServiciosRed {
    void (*Retener)();
    void (*Soltar)();
    bool (*Retenida)();
};
struct TablaRed {
    Http::Respuesta (*Post)(const QUrl&, const QByteArray&, const QByteArray&, const Http::Cabeceras&,
                            const Http::Tiempos&, qint64);
    Http::Respuesta (*Get)(const QUrl&, const Http::Tiempos&, qint64);
    bool (*Descargar)(const QUrl&, const QString&, const Http::Tiempos&, Http::Respuesta*, qint64);
    bool (*DireccionLoopback)(const QString&);
};
using EntradaRed = const TablaRed* (*)(const ServiciosRed*);

// fondero_impresion.so, entry "fondero_impresion": the printers, with Qt PrintSupport.
struct TablaImpresion {
    QString (*Predeterminada)();
    // Prints one document on the printer named: `pintar(datos, dispositivo, paginas)` draws it.
    bool (*Imprimir)(const QString& impresora, const QString& documento,
                     bool (*pintar)(void*, QPaintDevice&, QPagedPaintDevice&), void* datos);
};
using EntradaImpresion = const TablaImpresion* (*)();
