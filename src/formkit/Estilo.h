#pragma once
// The suite's look: colour palettes, per-control colour rules and the user's font, applied by
// every form at load; the toolbar controls of a form get the matching theme number.
#include <QString>

class QPushButton;
class QWidget;

// The nine colours of a palette (platform RGB integers).
struct PaletaTema {
    int forma, celdasFijas, entrada, texto, textoMarco, boton, textoBoton, lineasGrilla, lineasFijas;
};
// Style 1 has a dark variant for the suite's frame window frmMDI.
PaletaTema PaletaDeEstilo(int estilo, bool esMDI);

// Button classes of TipoBoton.
enum ClaseBoton : short { BotonNeutro = 0, BotonAfirmativo = 1, BotonNegativo = 2 };

// estilo -1 takes the style of the user's INI entry; 0 or more replaces it.
void AplicaEstilo(QWidget& forma, bool plano = true, int estilo = -1);
short TemaBarra(int estilo);
int MezclaColor(int color1, int color2, float fraccion);
bool EsColorOscuro(int color);
// A button's Cancel flag (the platform's Esc button) is the dynamic property "Cancel";
// its Default flag is QPushButton::isDefault().
short TipoBoton(const QPushButton* boton);
bool EstaEnSSTab(const QWidget* control);
void MuestraEstadoInicio(const QString& texto, bool procesarEventos);
void AsignaIconoYBarras(QWidget& forma);
