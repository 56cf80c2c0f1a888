// The article form's picture: showing a file fitted into the picture box, choosing, pasting and
// removing it, and downloading it by barcode.
#include "articles/FrmArtAlta.h"

#include "articles/ImagenFormaArticulo.h"
#include "data/ModGlobal.h"
#include "formkit/PictureBox.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Http.h"
#include "platform/Twips.h"
#include "startup/Configuracion.h"
#include "startup/Utilidades.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSaveFile>
#include <functional>
#include <initializer_list>

namespace {

// The platform's error for a picture it cannot read or write.
ErrVb ImagenNoValida() { return ErrVb(481, QStringLiteral("Imagen no válida")); }

// Reads the file through LeerImagen and turns a picture that cannot be read into the platform's
// invalid-picture error, so callers handle an unknown format and a broken file through the same
// catch.
QPixmap CargarImagen(const QString& archivo) {
    const QImage imagen = LeerImagen(archivo);
    if (imagen.isNull()) throw ImagenNoValida();
    return QPixmap::fromImage(imagen);
}

// The hourglass while the form waits, put back however the wait ends.
class RelojDeArena {
public:
    // Each instance pushes one wait cursor on Qt's override stack, and its destructor pops exactly
    // that one, so a return or an exception inside the scope still restores the cursor; copying is
    // removed so the pop cannot run twice.
    RelojDeArena() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojDeArena() { QApplication::restoreOverrideCursor(); }
    RelojDeArena(const RelojDeArena&) = delete;
    RelojDeArena& operator=(const RelojDeArena&) = delete;
};

}  // namespace

// imglogo keeps the picture at its own size and PicLogo gets the copy fitted by Escalar_Imagen;
// the tooltip carries the path. A file that cannot be opened empties both boxes, while a load
// error shows a critical box and empties only imglogo, so PicLogo may keep the earlier picture.
void FrmArtAlta::AsignarFoto(const QString& Imagen) {
    try {
        if (PuedeAbrirArchivo(Imagen)) {
            imglogo->setPixmap(CargarImagen(Imagen));
            Escalar_Imagen(imglogo->pixmap(), PicLogo);
            imglogo->setToolTip(Imagen);
        } else {
            imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
            imglogo->clear();
            PicLogo->clear();
        }
    } catch (...) {
        MsgBox(ErrorDe(std::current_exception()).Description, vbCritical, QStringLiteral("Aviso al operador!!!"));
        imglogo->clear();
    }
}

// Both sizes go to EncuadrarImagen in twips, and the frame it returns is divided back by
// kTwipsPorPixel into the box's pixels. A null picture or no label returns at once and leaves the
// label as it was.
void FrmArtAlta::Escalar_Imagen(const QPixmap& Img1, QLabel* Destino) {
    if (Img1.isNull() || !Destino) return;
    const QRectF marco = EncuadrarImagen(QSizeF(TwipsDePixeles(Img1.width()), TwipsDePixeles(Img1.height())),
                                         QSizeF(TwipsDePixeles(Destino->width()), TwipsDePixeles(Destino->height())));
    // The box is painted anew: nothing of an earlier picture stays around the new one.
    QPixmap lienzo(Destino->size());
    // Filled with the label's own background colour so the strips outside the fitted frame look
    // like the empty box.
    lienzo.fill(Destino->palette().color(Destino->backgroundRole()));
    {
        // The painter lives in its own block so painting ends before the canvas is handed to the
        // label.
        QPainter p(&lienzo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double t = kTwipsPorPixel;
        p.drawPixmap(QRectF(marco.x() / t, marco.y() / t, marco.width() / t, marco.height() / t), Img1,
                     QRectF(Img1.rect()));
    }
    Destino->setPixmap(lienzo);
}

void FrmArtAlta::CmdBuscar1_Click() {
    // Any exception from the dialog or from storing the path ends the command with no message.
    try {
        // Built on first use and kept, so later clicks reuse the same dialog; its filter and title
        // are set again each time.
        if (!dialogoImagen_) dialogoImagen_.emplace();
        Q2FileDialog& d = *dialogoImagen_;
        d.Filtro = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
        d.Titulo = QStringLiteral("Buscar Archivos");
        d.IndiceFiltro = 1;
        d.SoloExistentes = true;
        d.MostrarAbrir();
        // An empty name is a cancelled dialog: neither the path box nor the picture changes.
        if (d.NombreArchivo.isEmpty()) return;
        const QString archivo = d.NombreArchivo.trimmed();
        // The path is written before the picture loads, so it stays in the box even when
        // AsignarFoto reports an error.
        Campo(QStringLiteral("RutaImagen"))->setText(archivo);
        AsignarFoto(archivo);
    } catch (...) {
    }
}

// Each step runs under PasoConErrores with InformarError's dialog; the loop stops at the first
// step for which it returns false, so a failed save never reaches the path box or the reload.
void FrmArtAlta::CmdPegar_Click() {
    QString archivo;
    const auto dialogo = [](const ado::Error& e) { return int(InformarError(e, 18, QStringLiteral("CmdPegar_Click"))); };
    const std::function<void()> pasos[] = {
        [&] {
            const QImage imagen = QGuiApplication::clipboard()->image();
            if (imagen.isNull()) throw ImagenNoValida();
            imglogo->setPixmap(QPixmap::fromImage(imagen));
        },
        [&] {
            archivo = ArchivoTemporalImagen(CarpetaImagenesForma(RutaImagenes),
                                            Campo(QStringLiteral("IdArticulo"))->text());
        },
        // A bitmap whatever the name says, as the pasted picture has always been kept.
        [&] {
            const QPixmap imagen = imglogo->pixmap();
            if (imagen.isNull()) throw ImagenNoValida();
            QSaveFile f(archivo);
            // Without the fallback, a folder where no temporary file can be made fails the open
            // instead of writing straight into the target, so a half-written file never replaces
            // an older one.
            f.setDirectWriteFallback(false);
            bool escrito = f.open(QIODevice::WriteOnly);
            if (escrito) {
                QImageWriter w(&f, "bmp");
                // The alpha channel is dropped for the bitmap, and commit runs only after a
                // successful write; an uncommitted QSaveFile discards its temporary file and
                // leaves the target untouched.
                escrito = w.write(imagen.toImage().convertToFormat(QImage::Format_RGB888)) && f.commit();
            }
            if (!escrito) throw ErrVb(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
        },
        [&] { Campo(QStringLiteral("Rutaimagen"))->setText(archivo); },
        [&] {
            // Reloaded from the saved file so both boxes show what was written, not the
            // clipboard's original.
            imglogo->setPixmap(CargarImagen(archivo));
            Escalar_Imagen(imglogo->pixmap(), PicLogo);
        },
    };
    for (const auto& paso : pasos)
        if (!PasoConErrores(paso, dialogo)) return;
}

// Only the form is cleared; any file the path named stays on disk.
void FrmArtAlta::CmdQuitar1_Click() {
    imglogo->clear();
    PicLogo->clear();
    Campo(QStringLiteral("RutaImagen"))->clear();
}

void FrmArtAlta::DescargarImagen() {
    lblMensaje->setText(QStringLiteral("Descargando imagen..."));
    QLineEdit* codigo = Campo(QStringLiteral("Codigo"));
    QString barra = codigo->text();
    // The Codigo box is used first; only when it is blank is the operator asked, and a cancelled
    // prompt yields an empty code.
    if (barra.trimmed().isEmpty())
        barra = InputBox(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("Codigo de Barra")).value_or(QString());
    barra = barra.trimmed();
    if (barra.isEmpty()) {
        lblMensaje->setText(QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
        return;
    }
    // The trimmed code goes back to the box so the next download skips the prompt.
    codigo->setText(barra);
    const QUrl direccion = DireccionImagenUpc(Cfg(QStringLiteral("ServidorImagenesUPC")), barra);
    lblMensaje->setText(QStringLiteral("Descargando imagen..."));
    const QString archivo =
        ArchivoTemporalImagen(CarpetaImagenesForma(RutaImagenes), Campo(QStringLiteral("IdArticulo"))->text());
    // Only a file this download wrote counts: one left by an earlier paste of the same code is
    // no picture of the server's.
    bool descargada = false;
    if (direccion.isValid()) {
        // The wait cursor lasts just for the request and is restored when this block ends.
        const RelojDeArena reloj;
        descargada = Http::Descargar(direccion, archivo, TiemposWeb);
    }
    if (!descargada || !ExisteArchivo(archivo)) {
        lblMensaje->setText(QStringLiteral("No se encontro la imagen para el Codigo ") + barra);
        return;
    }
    lblMensaje->setText(QStringLiteral("Imagen descargada con exito..."));
    const QImage imagen = LeerImagen(archivo);
    // The file is deleted once read, so the picture lives only in PicLogo; imglogo and the path
    // box are not touched.
    if (QFile::exists(archivo)) QFile::remove(archivo);
    // No catch here: an unreadable download reaches the caller as the invalid-picture error.
    if (imagen.isNull()) throw ImagenNoValida();
    PicLogo->setPixmap(QPixmap::fromImage(imagen));
}
