#pragma once
// The one way the program asks the user something: message boxes, input boxes,
// the open-file dialog and modal forms. The program runs real Qt dialogs; tests
// install a scripted service that answers in order and fails on anything unexpected.
#include <QString>
#include <optional>

class QDialog;

// Buttons, icon and default button of a message box, as the platform numbers them.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
    vbApplicationModal = 0, vbSystemModal = 4096,
};
// The answer codes.
enum VbMsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

class ServicioDialogos {
public:
    virtual ~ServicioDialogos() = default;
    virtual int MsgBox(const QString& prompt, int botones, const QString& titulo) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& titulo, const QString& defecto,
                                            bool oculto) = 0;
    // Empty text when no file was chosen.
    virtual QString AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta) = 0;
    // Shows a form modally; returns the dialog's result code (QDialog::Accepted/Rejected or done(n)).
    virtual int MostrarModal(QDialog& forma) = 0;

    static ServicioDialogos& Actual();
    // Installs a service (tests); nullptr restores the Qt one.
    static void Instalar(ServicioDialogos* servicio);
};

// Shorthands used throughout the program.
int MsgBox(const QString& prompt, int botones = vbOKOnly, const QString& titulo = QString());
std::optional<QString> InputBox(const QString& prompt, const QString& titulo = QString(),
                                const QString& defecto = QString(), bool oculto = false);
int MostrarModal(QDialog& forma);
