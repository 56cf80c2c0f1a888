#pragma once
// The code-search pop-up as the main form uses it, and the router that opens it under a text
// box. The code-search control takes this place when it joins the form; until then this one
// searches nothing: it shows the text being searched in its search box, where the user may go
// on typing, and Enter there chooses what was typed as the code.
#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;

class PopupCodigo : public QFrame {
    Q_OBJECT
public:
    explicit PopupCodigo(QWidget* padre = nullptr);

    // ---- What the host gives it and reads back ----
    QString gConnString;     // connection string of its own connection
    QString Buscar;          // text to search for
    QString CodigoAnt;       // the host box's previous text
    QString codigo;          // the chosen code
    QString Usuario;         // the signed-in user, whose rights the quick add checks
    QString TextoIngresado;  // what was typed into the search box

    // ---- The search it was opened for ----
    QString Tabla;                 // the host's Tag
    QPointer<QLineEdit> Anfitrion; // the host box

    // Searches the table for the text: the search box shows it, the caret at its end.
    void BuscarEnTabla(const QString& texto);
    // A code chosen: it goes into `codigo`, then CodigoElegido is raised.
    void Elegir(const QString& elegido);

    // The tables whose Tag opens a search; any other Tag never does.
    static bool TablaDisponible(const QString& tag);

    QLabel* LblTabla;
    QLineEdit* TxtBuscar;

signals:
    void CodigoElegido();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// The incremental code search of a host box, run from the host's key-up: only Backspace,
// space, Delete, digits, letters, the numeric pad and the function keys F1 to F11 start or
// refresh a search, and only for a host whose Tag names a table the pop-up can search. An open
// pop-up is refreshed with the host's text (F5 opens it again); otherwise it is placed under
// the host, sized from it, shown with the focus and searches for the host's text.
// `modoPosicion` "0" places it through the host's containers, the only mode the form uses.
void AbrirBusquedaCodigo(PopupCodigo& popup, QLineEdit& anfitrion, int KeyCode, const QString& modoPosicion);
