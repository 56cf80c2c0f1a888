#pragma once
// What data-entry forms share about their header fields: sizing them from the table's
// columns, filling them from a row, clearing them, tab order, finding a field by its column,
// moving on with Enter and the arrows, and the key-press masks chosen by Tag and MaxLength.
#include "formkit/ArregloControles.h"
#include "platform/Variant.h"

#include <QString>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;
namespace ado { class Recordset; }

class Dll_Texto {
public:
    void ClsAsignarDatos(const ArregloControles& Texto, ado::Recordset& LRCS);
    void ClsTabindex(const ArregloControles& Texto, std::optional<int> Desde = std::nullopt,
                     std::optional<int> Hasta = std::nullopt, int PrimerTab = 0);
    // MaxLength and the date tag from the table's columns, read on a connection of its own.
    void ClsLimitaTextos(const ArregloControles& Texto, const QString& NombreTabla, const QString& gCnnString);
    void ClsInicializa(QWidget& Formular, int Desde = 0, const QString& NombreLabel = QStringLiteral(".."),
                       const std::optional<QString>& SoloObjeto = std::nullopt);
    bool ClsValidar(int KeyCode) const;
    // Enter and Down move to the next field, Up to the previous one, once the handler returns.
    void ClsKeyDown(int KeyCode);
    // The key-press filter: may change KeyAscii (0 cancels the key), the text and the caret.
    void ClsDatosOk(QLineEdit* Textos, int& KeyAscii);
    QString SimboloDec() const;
    short ClsID(const QString& NombreField, const ArregloControles& Texto, bool MostrarError = true);
    // Without `Sel` nothing happens; with it, whatever it holds, the trimmed text is selected.
    // Two overloads rather than an optional argument: a caller's value is bound, not moved into one.
    void ClsEnfoque(QLineEdit* Textos);
    void ClsEnfoque(QLineEdit* Textos, const Variant& Sel);

    // Runs a box's key presses through ClsDatosOk: what it cancels is dropped, what it changes
    // is typed in its place.
    static void InstalarFiltro(QLineEdit* caja);
    // The same for one key press; true when the event was taken.
    bool FiltrarTecla(QLineEdit* caja, const QKeyEvent* evento);
    // What a key-press handler made of a key typed into a box: a key cancelled is dropped, a
    // key changed is typed in its place; true when the event was taken (the key changed).
    static bool AplicarTecla(QLineEdit* caja, int original, int KeyAscii);

private:
    void EnviarTecla(int teclaVirtual, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
};

// The shared instance, made on first use.
Dll_Texto& gTextos();
