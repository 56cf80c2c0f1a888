/*
 * Scripted dialog service for tests. The constructor installs the object, and each Espera call
 * appends one expected step to a queue. Each dialog the code under test opens is first recorded in
 * mostrados_ and then consumes the front step through Siguiente, which checks kind, text and title
 * with non-fatal expectations and returns the scripted answer. Steps must be queued in the exact
 * order the dialogs appear, and the destructor reports every step left unconsumed.
 */
#include "DialogosGuion.h"

#include <QDialog>
#include <gtest/gtest.h>

DialogosGuion::DialogosGuion() { ServicioDialogos::Instalar(this); }

DialogosGuion::~DialogosGuion() {
    ServicioDialogos::Instalar(nullptr);
    // Each leftover step gives its own non-fatal failure, so the report lists every dialog that
    // never appeared.
    for (const auto& p : guion_)
        ADD_FAILURE() << "expected dialog not shown: " << p.clase.toStdString() << " \"" << p.texto.toStdString() << "\"";
}

DialogosGuion& DialogosGuion::EsperaMsgBox(int respuesta, const QString& texto, const QString& titulo) {
    Paso p; p.clase = "MsgBox"; p.texto = texto; p.titulo = titulo; p.respuesta = respuesta;
    guion_.push_back(p);
    return *this;
}
DialogosGuion& DialogosGuion::EsperaMsgBoxCon(int respuesta, const QString& parte, const QString& titulo) {
    // Setting contiene makes Siguiente check the text with contains instead of equality.
    Paso p; p.clase = "MsgBox"; p.texto = parte; p.titulo = titulo; p.respuesta = respuesta; p.contiene = true;
    guion_.push_back(p);
    return *this;
}
DialogosGuion& DialogosGuion::EsperaInputBox(std::optional<QString> respuesta, const QString& texto,
                                             const QString& titulo) {
    Paso p; p.clase = "InputBox"; p.texto = texto; p.titulo = titulo; p.textoRespuesta = respuesta;
    guion_.push_back(p);
    return *this;
}
DialogosGuion& DialogosGuion::EsperaArchivo(const QString& ruta) {
    // Only the returned path is scripted, and the empty text and title mean Siguiente checks
    // neither.
    Paso p; p.clase = "AbrirArchivo"; p.textoRespuesta = ruta;
    guion_.push_back(p);
    return *this;
}
DialogosGuion& DialogosGuion::EsperaForma(const QString& nombre, std::function<int(QDialog&)> accion) {
    Paso p; p.clase = nombre; p.accion = std::move(accion);
    guion_.push_back(p);
    return *this;
}

DialogosGuion::Paso DialogosGuion::Siguiente(const QString& clase, const QString& texto, const QString& titulo) {
    // The callers in this file check for an empty queue first; if this branch is reached, the step
    // has class "?", answer 0 and an empty textoRespuesta.
    if (guion_.empty()) {
        Paso nada; nada.clase = "?";
        return nada;
    }
    Paso p = guion_.front();
    guion_.pop_front();
    // A mismatched kind still consumes the step and returns its answer, so the script goes on from
    // the next step.
    EXPECT_EQ(p.clase.toStdString(), clase.toStdString()) << "dialog shown: \"" << texto.toStdString() << "\"";
    if (!p.texto.isEmpty()) {
        if (p.contiene) {
            // For example, the part "saved" matches the prompt "File saved.".
            EXPECT_TRUE(texto.contains(p.texto)) << "\"" << texto.toStdString() << "\" lacks \"" << p.texto.toStdString() << "\"";
        } else {
            EXPECT_EQ(texto.toStdString(), p.texto.toStdString());
        }
    }
    if (!p.titulo.isEmpty()) {
        EXPECT_EQ(titulo.toStdString(), p.titulo.toStdString());
    }
    return p;
}

int DialogosGuion::MsgBox(const QString& prompt, int botones, const QString& titulo) {
    mostrados_.push_back({"MsgBox", prompt, titulo, botones});
    // siempre_ takes over only once the script is used up, so queued steps are still answered
    // first; it applies only to message boxes.
    if (guion_.empty() && siempre_) return *siempre_;
    if (guion_.empty()) {
        ADD_FAILURE() << "unexpected MsgBox: \"" << prompt.toStdString() << "\" title \"" << titulo.toStdString() << "\"";
        return vbCancel;
    }
    return Siguiente("MsgBox", prompt, titulo).respuesta;
}

std::optional<QString> DialogosGuion::InputBox(const QString& prompt, const QString& titulo, const QString&, bool) {
    mostrados_.push_back({"InputBox", prompt, titulo, 0});
    if (guion_.empty()) {
        ADD_FAILURE() << "unexpected InputBox: \"" << prompt.toStdString() << "\"";
        return std::nullopt;
    }
    return Siguiente("InputBox", prompt, titulo).textoRespuesta;
}

QString DialogosGuion::AbrirArchivo(const QString& titulo, const QString& filtro, const QString&) {
    mostrados_.push_back({"AbrirArchivo", filtro, titulo, 0});
    if (guion_.empty()) {
        ADD_FAILURE() << "unexpected open-file dialog";
        return QString();
    }
    // A step with no path yields an empty string.
    return Siguiente("AbrirArchivo", QString(), QString()).textoRespuesta.value_or(QString());
}

int DialogosGuion::MostrarModal(QDialog& forma) {
    mostrados_.push_back({forma.objectName(), QString(), forma.windowTitle(), 0});
    if (guion_.empty()) {
        ADD_FAILURE() << "unexpected modal form: " << forma.objectName().toStdString();
        return QDialog::Rejected;
    }
    Paso p = Siguiente(forma.objectName(), QString(), QString());
    // A step queued for another kind has no action, so after the class mismatch is reported the
    // form is rejected.
    return p.accion ? p.accion(forma) : QDialog::Rejected;
}
