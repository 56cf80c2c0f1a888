// Items, catalogue, events and the key map of the command toolbar.
#include "AmbienteBarra.h"
#include "platform/ColorVb.h"
#include "platform/Salida.h"
#include "platform/Teclas.h"

#include <gtest/gtest.h>
#include <functional>

// The default catalogue has these 19 items in this order. Seven of them are visible, every one
// starts enabled, and none is active.
TEST(BarraItems, CatalogoPorDefecto) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    struct Fila { const char* clave; const char* caption; const char* tip; bool visible; };
    const Fila catalogo[] = {
        {"NUEVO", "Nuevo", "Crear nuevo", true},
        {"BORRAR", "Borrar", "Borrar actual", true},
        {"REPORTE", "Reporte", "Abrir reportes / impresiones", true},
        {"CONSULTAR", "Consultar", "Consultar", true},
        {"PLANILLA", "Planilla", "Abrir planilla", false},
        {"CANCELAR", "Cancelar", "Cancelar edicion en curso", true},
        {"GRABAR", "Grabar", "Grabar cambios", true},
        {"CERRAR", "Cerrar", "Cerrar formulario", true},
        {"CLIENTE", "Cliente", "Seleccionar cliente", false},
        {"PEDIDO", "Pedido", "Facturar desde pedido", false},
        {"REMITO", "Remito", "Facturar desde remito", false},
        {"CAJERO", "Caja", "Opciones de caja", false},
        {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio", false},
        {"IMPORTAR", "Importar", "Importar datos", false},
        {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial", false},
        {"PANTALLA", "Pantalla", "Enviar a pantalla", false},
        {"IMPRESORA", "Impresora", "Imprimir", false},
        {"COMPARTIR", "Compartir", "Compartir", false},
        {"AJUSTES", "Ajustes", "Ajustes", false},
    };
    ASSERT_EQ(b.ItemCount(), 19);
    // SlotBound is the highest slot index, so 19 slots give 18. After the growth below, 38 slots
    // give 37.
    EXPECT_EQ(b.SlotBound(), 18);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(catalogo[i].clave);
        EXPECT_EQ(b.Item(i).Key, catalogo[i].clave);
        EXPECT_EQ(b.Item(i).Caption, catalogo[i].caption);
        EXPECT_EQ(b.Item(i).ToolTip, catalogo[i].tip);
        EXPECT_EQ(b.Item(i).Visible, catalogo[i].visible);
        EXPECT_TRUE(b.Item(i).Enabled);
    }
    EXPECT_EQ(b.ActiveIndex(), -1);
    // Of these two items only the printer one is checkable by default.
    EXPECT_TRUE(b.ItemCheckable("IMPRESORA"));
    EXPECT_FALSE(b.ItemCheckable("COMPARTIR"));

    // One more item doubles the slots and lands after the catalogue.
    EXPECT_TRUE(b.AddItem("EXTRA", "Extra"));
    EXPECT_EQ(b.SlotBound(), 37);
    // FindItem trims the key and ignores case.
    EXPECT_EQ(b.FindItem(" extra "), 19);
    EXPECT_EQ(b.ItemCount(), 20);
}

// AddItem with a key already present updates that item in its own slot, so the count stays 19. The
// key is stored as the trimmed text given, "grabar". Caption and visibility are replaced, and a
// blank tooltip takes the caption. Enabled state, badge and attention are kept from before.
TEST(BarraItems, AddItemActualizaEnSuLugar) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    b.SetItemEnabled("GRABAR", false);
    b.SetItemBadge("GRABAR", 5);
    b.SetItemAttention("GRABAR", true, RGB(1, 2, 3));
    b.SetItemVisible("GRABAR", false);

    EXPECT_TRUE(b.AddItem("  grabar ", "Guardar", "   "));
    EXPECT_EQ(b.ItemCount(), 19);
    const ToolbarItem& it = b.Item(6);
    EXPECT_EQ(it.Key, "grabar");
    EXPECT_EQ(it.Caption, "Guardar");
    EXPECT_EQ(it.ToolTip, "Guardar");
    EXPECT_TRUE(it.Visible);
    EXPECT_FALSE(it.Enabled);
    EXPECT_EQ(it.Badge, 5);
    EXPECT_TRUE(it.Attention);
    EXPECT_EQ(it.AttentionColor, RGB(1, 2, 3));

    // A key made only of blanks is rejected and nothing is added.
    EXPECT_FALSE(b.AddItem("   ", "Nada"));
    EXPECT_EQ(b.ItemCount(), 19);

    // Without bCheckable the printer item becomes a plain item.
    b.SetImpresoraChecked(true);
    // AddItem's checkable argument defaults to false. Re-adding the printer item turns off both
    // the ImpresoraCheckable property and its checked state.
    EXPECT_TRUE(b.AddItem("impresora", "Impresora"));
    EXPECT_FALSE(b.ImpresoraCheckable());
    EXPECT_FALSE(b.ImpresoraChecked());
}

// Setters given an unknown key are ignored, and getters return false. Neither call touches the
// active index.
TEST(BarraItems, OperacionesConClaveInexistenteNoHacenNada) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    b.SetItemBadge("NOEXISTE", 3);
    b.SetItemVisible("NOEXISTE", true);
    b.SetActive("NOEXISTE");
    EXPECT_FALSE(b.ItemEnabled("NOEXISTE"));
    EXPECT_FALSE(b.ItemVisible("NOEXISTE"));
    EXPECT_FALSE(b.ItemAviso("NOEXISTE"));
    EXPECT_EQ(b.FindItem(""), -1);
    EXPECT_EQ(b.ActiveIndex(), -1);
}

TEST(BarraItems, CatalogoDeReportesNoCambiaLosTitulosDelCatalogoPorDefecto) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    // The reports catalogue replaces the items with five, from PANTALLA to CERRAR.
    b.LoadDefaultItemsReportes();
    ASSERT_EQ(b.ItemCount(), 5);
    EXPECT_EQ(b.Item(0).Key, "PANTALLA");
    EXPECT_EQ(b.Item(4).Key, "CERRAR");
    // Reloading the default catalogue brings back its own captions, so item 4 is "Planilla" again.
    b.LoadDefaultItems();
    EXPECT_EQ(b.Item(0).Key, "NUEVO");
    EXPECT_EQ(b.Item(0).Caption, "Nuevo");
    EXPECT_EQ(b.Item(4).Caption, "Planilla");
}

TEST(BarraItems, MapaDeTeclas) {
    using Preparar = std::function<void(UtilQuim&)>;
    const Preparar nada = [](UtilQuim&) {};
    struct Caso { const char* nombre; int tecla; Preparar preparar; QStringList esperado; };
    // In each case a key is mapped to an item's click only when that item is visible and enabled.
    // Esc falls back from CANCELAR to CERRAR when CANCELAR is hidden or disabled. F1 and other
    // keys do nothing. The control being disabled does not block keys. A key stored in lower case
    // still raises the click as "GRABAR". CodigoTecla turns a Qt key into the same codes.
    const Caso casos[] = {
        {"Esc", 27, nada, {"click:CANCELAR"}},
        {"F2", 113, nada, {"click:GRABAR"}},
        {"F3", 114, nada, {"click:NUEVO"}},
        {"F4", 115, nada, {"click:REPORTE"}},
        {"F5", 116, nada, {"click:CONSULTAR"}},
        {"F6 con PLANILLA oculta", 117, nada, {}},
        {"F6 con PLANILLA visible", 117, [](UtilQuim& b) { b.SetItemVisible("PLANILLA", true); }, {"click:PLANILLA"}},
        {"F10", 121, nada, {"click:BORRAR"}},
        {"otra tecla", 65, nada, {}},
        {"F1", 112, nada, {}},
        {"Esc con CANCELAR oculto", 27, [](UtilQuim& b) { b.SetItemVisible("CANCELAR", false); }, {"click:CERRAR"}},
        {"Esc con CANCELAR deshabilitado", 27, [](UtilQuim& b) { b.SetItemEnabled("CANCELAR", false); }, {"click:CERRAR"}},
        {"Esc sin CANCELAR ni CERRAR", 27,
         [](UtilQuim& b) { b.SetItemEnabled("CANCELAR", false); b.SetItemVisible("CERRAR", false); }, {}},
        {"F2 con GRABAR deshabilitado", 113, [](UtilQuim& b) { b.SetItemEnabled("GRABAR", false); }, {}},
        {"F3 con NUEVO oculto", 114, [](UtilQuim& b) { b.SetItemVisible("NUEVO", false); }, {}},
        {"control deshabilitado", 113, [](UtilQuim& b) { b.SetEnabled(false); }, {"click:GRABAR"}},
        {"clave escrita en minusculas", 113, [](UtilQuim& b) { b.AddItem("grabar", "Grabar"); }, {"click:GRABAR"}},
        {"catalogo vacio", 113, [](UtilQuim& b) { b.ClearItems(); }, {}},
        {"Esc desde una tecla de Qt", CodigoTecla(Qt::Key_Escape, Qt::NoModifier), nada, {"click:CANCELAR"}},
        {"F10 desde una tecla de Qt", CodigoTecla(Qt::Key_F10, Qt::NoModifier), nada, {"click:BORRAR"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from a fresh toolbar, so a preparation cannot affect later cases.
        BarraDePrueba t;
        c.preparar(t.barra);
        // Events raised while preparing are dropped, so only the key's own events are compared.
        t.eventos.clear();
        t.barra.KeyAnalisis(c.tecla);
        EXPECT_EQ(t.eventos, c.esperado);
        // A key press raises click without making any item active.
        EXPECT_EQ(t.barra.ActiveIndex(), -1);
    }
}

// Clicking a checkable item flips and stores its state first. It then raises CheckClick with the
// new state (1 or 0) and the caption, then click with the key. The item becomes active but keeps
// the normal background.
TEST(BarraItems, ClicDeItemMarcableLanzaCheckClickAntesDeClick) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    // The printer item starts hidden, and a hidden item cannot be clicked.
    b.SetItemVisible("IMPRESORA", true);
    const int i = b.FindItem("IMPRESORA");
    ASSERT_TRUE(b.ItemMostrado(i));

    // The host sees the new state already stored while CheckClick runs.
    bool marcadoEnElEvento = false;
    // The handler reads the property while CheckClick runs.
    QObject::connect(&b, &UtilQuim::CheckClick, [&](bool, const QString&) { marcadoEnElEvento = b.ImpresoraChecked(); });
    PulsarItem(b, i);
    EXPECT_EQ(t.eventos, QStringList({"CheckClick:1:Impresora", "click:IMPRESORA"}));
    EXPECT_TRUE(marcadoEnElEvento);
    EXPECT_TRUE(b.ImpresoraChecked());
    EXPECT_EQ(b.ActiveIndex(), i);
    // A check item never takes the active colour.
    EXPECT_EQ(b.ColorFondoItem(i), b.EffectiveNormalBackColor());
    EXPECT_TRUE(b.TieneMarca(i));

    // A second click flips the state back, and the events come in the same order with 0.
    t.eventos.clear();
    PulsarItem(b, i);
    EXPECT_EQ(t.eventos, QStringList({"CheckClick:0:Impresora", "click:IMPRESORA"}));
    EXPECT_FALSE(b.ImpresoraChecked());
}

TEST(BarraItems, ClicSobreItemsNoUsables) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    const int grabar = b.FindItem("GRABAR");
    PulsarItem(b, grabar);
    PulsarItem(b, grabar);  // a second click on the active item raises click again
    EXPECT_EQ(t.eventos, QStringList({"click:GRABAR", "click:GRABAR"}));

    t.eventos.clear();
    b.SetItemEnabled("GRABAR", false);
    // The disabled, formerly active item is then clicked, as is NUEVO with the whole control
    // disabled. Neither raises an event.
    EXPECT_EQ(b.ActiveIndex(), -1);  // disabling the active item clears it
    PulsarItem(b, grabar);
    b.SetEnabled(false);
    PulsarItem(b, b.FindItem("NUEVO"));
    EXPECT_TRUE(t.eventos.isEmpty());

    // With the control disabled there is no hover either.
    Raton(b, QEvent::MouseMove, CentroEnPixeles(b.GeometriaItem(0)));
    EXPECT_EQ(b.HoverIndex(), -1);
    b.SetEnabled(true);
    Raton(b, QEvent::MouseMove, CentroEnPixeles(b.GeometriaItem(0)));
    // Moving over item 0's centre makes it the hover item once the control is enabled again.
    EXPECT_EQ(b.HoverIndex(), 0);
    // Disabling the hovered item clears the hover too.
    b.SetItemEnabled(b.Item(0).Key, false);
    EXPECT_EQ(b.HoverIndex(), -1);
}

TEST(BarraItems, MarcasYAvisos) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    // The fourth argument makes FILTRO checkable.
    b.AddItem("FILTRO", "Filtro", "", true);
    b.SetItemChecked("FILTRO", true);
    EXPECT_TRUE(b.ItemChecked("FILTRO"));
    // Turning checkability off also clears the checked state.
    b.SetItemCheckable("FILTRO", false);
    EXPECT_FALSE(b.ItemChecked("FILTRO"));
    b.SetItemChecked("FILTRO", true);  // not checkable: nothing
    EXPECT_FALSE(b.ItemChecked("FILTRO"));

    // COMPARTIR takes its state from the control's properties.
    b.SetItemChecked("COMPARTIR", true);
    EXPECT_FALSE(b.CompartirChecked());
    b.SetItemCheckable("COMPARTIR", true);
    EXPECT_TRUE(b.CompartirCheckable());
    b.SetItemChecked("COMPARTIR", true);
    EXPECT_TRUE(b.CompartirChecked());

    const int nuevo = b.FindItem("NUEVO");
    // SetItemAviso and ItemAttention share one state. Giving a colour stores it for the dot.
    b.SetItemAviso("NUEVO", true, RGB(10, 200, 10));
    b.SetItemAviso("NUEVO", true);  // no colour: the dot keeps its colour
    EXPECT_TRUE(b.ItemAttention("NUEVO"));
    EXPECT_EQ(b.Item(nuevo).AttentionColor, RGB(10, 200, 10));
    EXPECT_TRUE(b.TieneAviso(nuevo));
    // No badge shows while the count is 0.
    EXPECT_FALSE(b.BadgeMostrado(nuevo));
    // With a badge the badge takes the attention colour and the dot goes.
    b.SetItemBadge("NUEVO", 3);
    EXPECT_FALSE(b.TieneAviso(nuevo));
    EXPECT_TRUE(b.BadgeMostrado(nuevo));
}

TEST(BarraItems, TextoDeLaInsignia) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    struct Caso { int cuenta; int guardada; const char* texto; bool mostrada; };
    // Counts above 99 read "99+". Zero and negative counts are stored as 0 and hide the badge, so
    // -3 keeps 0.
    const Caso casos[] = {{150, 150, "99+", true}, {100, 100, "99+", true}, {99, 99, "99", true},
                          {1, 1, "1", true},       {0, 0, "", false},       {-3, 0, "", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta);
        b.SetItemBadge("BORRAR", c.cuenta);
        EXPECT_EQ(b.Item(1).Badge, c.guardada);
        EXPECT_EQ(b.TextoBadge(1), c.texto);
        EXPECT_EQ(b.BadgeMostrado(1), c.mostrada);
    }
}

TEST(BarraItems, ActivoYVisibilidad) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    // SetActive ignores a hidden item.
    b.SetActive("PLANILLA");  // hidden: nothing
    EXPECT_EQ(b.ActiveIndex(), -1);
    // The key matches without regard to case, so "reporte" makes index 2 active.
    b.SetActive("reporte");
    EXPECT_EQ(b.ActiveIndex(), 2);
    // Hiding the active item clears the active index.
    b.SetItemVisible("REPORTE", false);
    EXPECT_EQ(b.ActiveIndex(), -1);
    EXPECT_FALSE(b.ItemMostrado(2));
    b.ClearItems();
    EXPECT_EQ(b.ItemCount(), 0);
    // ItemMostrado is false for an index past the end as well as for a hidden item.
    EXPECT_FALSE(b.ItemMostrado(0));
}

TEST(BarraItems, FallaDelManejadorDelAnfitrion) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    // An exception from the host's click handler is caught inside the toolbar, so PulsarItem
    // returns normally.
    auto conexion = QObject::connect(&b, &UtilQuim::click, [](const QString&) { throw std::runtime_error("falla"); });
    EXPECT_NO_THROW(PulsarItem(b, 2));
    EXPECT_EQ(b.ActiveIndex(), 2);  // already set and repainted
    QObject::disconnect(conexion);
    // Ending the program is no failure: it goes through.
    QObject::connect(&b, &UtilQuim::click, [](const QString&) { throw FinDelPrograma(0); });
    // FinDelPrograma is not caught and reaches the caller.
    EXPECT_THROW(PulsarItem(b, 7), FinDelPrograma);
}
