#pragma once
// The main form's status bar: panels with a key, a text, a tool tip and a width, addressed by
// key or by position (1-based), and the service that fills it after start-up.
#include <QString>
#include <QStatusBar>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;

class PanelBarra {
public:
    explicit PanelBarra(QLabel* etiqueta, QString clave) : etiqueta_(etiqueta), clave_(std::move(clave)) {}
    const QString& Key() const { return clave_; }
    QString Text() const;
    void SetText(const QString& t);
    QString ToolTipText() const;
    void SetToolTipText(const QString& t);
    int Width() const;
    void SetWidth(int w);
    QLabel* Etiqueta() const { return etiqueta_; }
private:
    QLabel* etiqueta_;
    QString clave_;
};

class BarraEstado : public QStatusBar {
    Q_OBJECT
public:
    explicit BarraEstado(QWidget* padre = nullptr);
    ~BarraEstado() override;

    PanelBarra& Agregar(const QString& clave = QString());
    int Count() const { return int(paneles_.size()); }
    PanelBarra* Panel(int posicion);            // 1-based; nullptr when out of range
    PanelBarra* Panel(const QString& clave);    // case-insensitive; nullptr when no such key
    int Width() const { return width(); }
    // What the panels share of the bar's width: the width less the bar's margins and the gaps
    // its layout leaves between the panels, so that panels of that width in all end at its edge.
    int AnchoDePaneles() const;

private:
    std::vector<std::unique_ptr<PanelBarra>> paneles_;
};

// Builds the seven panels of the main form: VERSION, SERVER, BASEDEDATOS, USUARIO, CAJA,
// a date panel without key, MENSAJE.
void ArmarPanelesPrincipales(BarraEstado& barra);

// Sets MENSAJE (its tool tip too); on the first call (SERVER still empty) also the widths (shares of
// what the panels share of the bar), server, user, database, cash box (creating its row when the
// cash box has none) and version.
void ActualizaBarraEstado(BarraEstado& barra, const QString& mensaje);

// The message panel tells that a file was written: the message followed by the file's path. Where
// the panel is too narrow the path is cut from its left ("…"), so that the file's name shows;
// the whole text stays in the panel's tool tip.
void MensajeConArchivo(BarraEstado& barra, const QString& mensaje, const QString& ruta);

// The program's version as the status bars show it: "V.major.minor.revision", a missing part 0.
QString TextoVersion();
// The project's version, and the call with which the program makes it the application's.
QString VersionDelPrograma();
void FijarVersionPrograma();

// Stands in for the main form until it exists: just the status bar and the total label.
class FormaBarraEstado : public QWidget {
    Q_OBJECT
public:
    explicit FormaBarraEstado(QWidget* padre = nullptr);
    BarraEstado* sbStatusBar;
    QLabel* lblTotal;
};
