#pragma once
// Scripted dialog service for tests: each expected dialog is queued with its answer;
// every dialog shown is recorded; an unexpected one fails the test.
#include "platform/Dialogos.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class DialogosGuion final : public ServicioDialogos {
public:
    struct Mostrado {
        QString clase;   // "MsgBox", "InputBox", "AbrirArchivo" or the form's objectName
        QString texto;   // prompt; the filter of an open-file dialog
        QString titulo;
        int botones = 0; // MsgBox style (buttons + icon + default)
    };

    // The dialogs shown, in order. Reading one that was not shown fails the test that reads it
    // (an exception the test framework reports) instead of ending the whole test program.
    class ListaMostrados : public std::vector<Mostrado> {
    public:
        const Mostrado& operator[](size_type i) const { return at(i); }
        const Mostrado& front() const { return at(0); }
        const Mostrado& back() const {
            if (empty()) throw std::out_of_range("no dialog was shown");
            return std::vector<Mostrado>::back();
        }
    };

    DialogosGuion();   // installs itself
    ~DialogosGuion() override;  // uninstalls; fails the test if expected dialogs were not shown

    // Expect a message box; an empty text or title is not checked.
    DialogosGuion& EsperaMsgBox(int respuesta, const QString& texto = QString(), const QString& titulo = QString());
    // Expect a message box whose text contains the given part.
    DialogosGuion& EsperaMsgBoxCon(int respuesta, const QString& parte, const QString& titulo = QString());
    DialogosGuion& EsperaInputBox(std::optional<QString> respuesta, const QString& texto = QString(),
                                  const QString& titulo = QString());
    DialogosGuion& EsperaArchivo(const QString& ruta);
    // Expect a modal form by objectName; the action works its controls and returns the result code.
    DialogosGuion& EsperaForma(const QString& nombre, std::function<int(QDialog&)> accion);

    // Answer every message box with this code instead of failing (for noisy paths).
    void ResponderSiempre(std::optional<int> respuesta) { siempre_ = respuesta; }

    const ListaMostrados& Mostrados() const { return mostrados_; }
    int Pendientes() const { return int(guion_.size()); }

    int MsgBox(const QString& prompt, int botones, const QString& titulo) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto,
                                    bool oculto) override;
    QString AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta) override;
    int MostrarModal(QDialog& forma) override;

private:
    struct Paso {
        QString clase, texto, titulo;
        bool contiene = false;
        int respuesta = 0;
        std::optional<QString> textoRespuesta;
        std::function<int(QDialog&)> accion;
    };
    Paso Siguiente(const QString& clase, const QString& texto, const QString& titulo);
    std::deque<Paso> guion_;
    ListaMostrados mostrados_;
    std::optional<int> siempre_;
};
