// Designer properties of the toolbar, the keyed item pairs, and load/save with the host's store.
#include "AmbienteBarra.h"
#include "platform/ColorVb.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Avisos records the name of each PropertyChanged in order, so a test can check which setters
// notify and under which name.
struct Avisos {
    QStringList nombres;
    explicit Avisos(UtilQuim& b) {
        QObject::connect(&b, &UtilQuim::PropertyChanged, [this](const QString& n) { nombres << n; });
    }
};
}  // namespace

TEST(BarraPropiedades, InstanciaNueva) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    // IconSize is always IconPx times 15: 42 × 15 = 630.
    EXPECT_EQ(b.ItemHeight(), 520);
    EXPECT_EQ(b.IconPx(), 42);
    EXPECT_EQ(b.IconSize(), 630);
    EXPECT_EQ(b.TopOffset(), 10);
    EXPECT_TRUE(b.AutoOrientacion());
    EXPECT_TRUE(b.ShowCaptions());
    EXPECT_EQ(b.Estilo(), 1);  // nothing configured
    EXPECT_TRUE(b.ImpresoraCheckable());
    EXPECT_FALSE(b.CompartirCheckable());
    EXPECT_TRUE(b.NuevoVisible());
    EXPECT_FALSE(b.PlanillaVisible());
    EXPECT_TRUE(b.Enabled().toBool());
}

TEST(BarraPropiedades, LimitesYAlias) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    Avisos avisos(b);
    // Item height has a floor of 480, so 300 becomes 480.
    b.SetItemHeight(300);
    EXPECT_EQ(b.ItemHeight(), 480);
    // Item gap has a floor of -300, and SetSeparacionBotones writes the same gap.
    b.SetItemGap(-500);
    EXPECT_EQ(b.ItemGap(), -300);
    b.SetSeparacionBotones(-400);
    EXPECT_EQ(b.ButtonGap(), -300);
    // The group gap cannot go below 0.
    b.SetGroupGap(-5);
    EXPECT_EQ(b.GroupGap(), 0);
    // Zero pixels resets IconPx to 42, yet a notice is still sent.
    b.SetIconPx(0);
    EXPECT_EQ(b.IconPx(), 42);
    EXPECT_EQ(b.IconSize(), 630);
    // 32 px gives IconSize 32 × 15 = 480.
    b.SetTamanoIcono(32);
    EXPECT_EQ(b.IconSize(), 480);
    b.SetIconSize(0);  // ignored, no notice
    EXPECT_EQ(b.IconSize(), 480);
    // 900 / 15 gives 60 px.
    b.SetIconSize(900);
    EXPECT_EQ(b.IconPx(), 60);
    b.SetTopBotones(20);
    EXPECT_EQ(b.TopOffset(), 20);
    // The tag is trimmed and upper-cased, and the notice is sent as "GroupBreakTag".
    b.SetGroupBreakTag(" nuevo ");
    EXPECT_EQ(b.GroupBreakAfterTag(), "NUEVO");
    // Setters called through another name notify under the base name and then their own.
    // SetSeparacionBotones gives "ButtonGap" then "SeparacionBotones", and SetTopBotones gives
    // "TopOffset" then "TopBotones".
    EXPECT_EQ(avisos.nombres,
              QStringList({"ItemHeight", "ItemGap", "ButtonGap", "SeparacionBotones", "GroupGap", "IconPx", "IconPx",
                           "TamanoIcono", "IconSize", "TopOffset", "TopBotones", "GroupBreakTag"}));

    avisos.nombres.clear();
    // Choosing horizontal turns automatic orientation off, with one notice under "ModoHorizontal".
    b.SetModoHorizontal(true);
    EXPECT_TRUE(b.Horizontal());
    EXPECT_FALSE(b.AutoOrientacion());
    b.SetAutoOrientacion(true);
    EXPECT_TRUE(b.AutoOrientacion());
    b.SetMostrarTitulo(false);
    EXPECT_FALSE(b.ShowCaptions());
    // The setter returns true when the Variant converts to a Boolean. "True" does, so captions
    // come back on.
    EXPECT_TRUE(b.SetConTitulo(Variant("True")));
    EXPECT_TRUE(b.ShowCaptions());
    EXPECT_FALSE(b.SetConTitulo(Variant("quizas")));  // no Boolean: nothing changes
    // A null Variant is rejected the same way a non-Boolean text is.
    EXPECT_FALSE(b.SetEnabled(Variant::Null()));
    EXPECT_TRUE(b.ShowCaptions());
    EXPECT_EQ(avisos.nombres, QStringList({"ModoHorizontal", "AutoOrientacion", "MostrarTitulo", "ConTitulo"}));

    avisos.nombres.clear();
    // Turning checkability off sends a notice, while the ignored check that follows sends none.
    b.SetImpresoraCheckable(false);
    b.SetImpresoraChecked(true);  // ignored while not checkable, no notice
    EXPECT_FALSE(b.ImpresoraChecked());
    b.SetCompartirCheckable(true);
    b.SetCompartirChecked(true);
    EXPECT_TRUE(b.CompartirChecked());
    // Turning sharing checkability off also clears its checked state, and only the checkability
    // notice is sent.
    b.SetCompartirCheckable(false);
    EXPECT_FALSE(b.CompartirChecked());
    EXPECT_EQ(avisos.nombres,
              QStringList({"ImpresoraCheckable", "CompartirCheckable", "CompartirChecked", "CompartirCheckable"}));

    // A style of 9 becomes 2, while 4 is kept as given.
    b.SetEstilo(9);
    EXPECT_EQ(b.Estilo(), 2);
    b.SetEstilo(4);
    EXPECT_EQ(b.Estilo(), 4);
    b.SetTheme(3);
    EXPECT_EQ(b.Estilo(), 1);  // the INI context, whatever the value
}

TEST(BarraPropiedades, ParesPorClave) {
    BarraDePrueba t;
    UtilQuim& b = t.barra;
    Avisos avisos(b);
    // ConsultaEnabled and consultarEnabled read and write the same item.
    EXPECT_TRUE(b.SetConsultaEnabled(false));
    EXPECT_FALSE(b.consultarEnabled());
    EXPECT_TRUE(b.SetconsultarEnabled(true));
    EXPECT_TRUE(b.ConsultaEnabled());
    // No default item is keyed CAJA: nothing changes, the host is told all the same.
    EXPECT_FALSE(b.CajaEnabled());
    EXPECT_TRUE(b.SetCajaEnabled(true));
    EXPECT_FALSE(b.CajaEnabled());
    // Variant(0) converts to false and hides GRABAR.
    EXPECT_TRUE(b.SetGrabarVisible(Variant(0)));
    EXPECT_FALSE(b.ItemVisible("GRABAR"));
    // A value that is not Boolean returns false and sends no notice.
    EXPECT_FALSE(b.SetNuevoEnabled(Variant("abc")));
    EXPECT_EQ(avisos.nombres, QStringList({"ConsultaEnabled", "consultarEnabled", "CajaEnabled", "GrabarVisible"}));

    // An empty control loads the default catalogue first.
    b.ClearItems();
    // Reading a keyed pair on an empty control fills the 19 default items.
    EXPECT_TRUE(b.NuevoEnabled());
    EXPECT_EQ(b.ItemCount(), 19);
    b.ClearItems();
    // Writing a keyed pair on an empty control does the same before setting the item.
    EXPECT_TRUE(b.SetPlanillaVisible(true));
    EXPECT_EQ(b.ItemCount(), 19);
    EXPECT_TRUE(b.PlanillaVisible());
}

TEST(BarraPropiedades, CargaDelAlmacen) {
    struct Caso {
        const char* nombre;
        AlmacenPropiedades almacen;
        float gap, arriba, alto;
        int iconPx;
    };
    // In each case ReadProperties loads the store into a fresh toolbar. An empty store gives gap
    // 0, top 10, height 600 and 32 px. An ItemGap of 30 alone loads as 0, while 70 (key in any
    // case) is kept. ButtonGap is held to -300 at least. TopOffset beats TopBotones, and
    // TamanoIcono beats IconPx. Height has no floor on load. IconSize 600 gives 40 px, and an
    // IconPx of 0 gives 42.
    const Caso casos[] = {
        {"vacio", {}, 0, 10, 600, 32},
        {"solo ItemGap 30", {{"ItemGap", 30.0}}, 0, 10, 600, 32},
        {"ItemGap y ButtonGap 30", {{"ItemGap", 30.0}, {"ButtonGap", 30.0}}, 30, 10, 600, 32},
        {"SeparacionBotones", {{"SeparacionBotones", 45.0}}, 45, 10, 600, 32},
        {"ItemGap propio", {{"itemgap", 70.0}}, 70, 10, 600, 32},
        {"gap bajo el limite", {{"ButtonGap", -900.0}}, -300, 10, 600, 32},
        {"TopBotones", {{"TopBotones", 20.0}}, 0, 20, 600, 32},
        {"TopOffset gana", {{"TopBotones", 20.0}, {"TopOffset", 5.0}}, 0, 5, 600, 32},
        {"alto sin limite", {{"ItemHeight", 100.0}}, 0, 10, 100, 32},
        {"IconSize", {{"IconSize", 600.0}}, 0, 10, 600, 40},
        {"TamanoIcono gana", {{"IconPx", 24}, {"TamanoIcono", 48}}, 0, 10, 600, 48},
        {"icono cero", {{"IconPx", 0}}, 0, 10, 600, 42},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        AmbienteBarra a;
        UtilQuim b;
        b.ReadProperties(c.almacen);
        EXPECT_EQ(b.ItemGap(), c.gap);
        EXPECT_EQ(b.TopOffset(), c.arriba);
        EXPECT_EQ(b.ItemHeight(), c.alto);
        EXPECT_EQ(b.IconPx(), c.iconPx);
        // The icon size in twips always follows the pixel size times 15.
        EXPECT_EQ(b.IconSize(), c.iconPx * 15.0f);
        // Every load brings the 19-item default catalogue, theme 1 and automatic orientation.
        EXPECT_EQ(b.ItemCount(), 19);
        EXPECT_EQ(b.Estilo(), 1);
        EXPECT_TRUE(b.AutoOrientacion());
    }
}

TEST(BarraPropiedades, GuardarYVolverACargar) {
    AmbienteBarra a;
    UtilQuim original;
    original.InitProperties();
    original.SetConsultaEnabled(false);
    original.SetClienteVisible(true);
    original.SetNuevoVisible(false);
    original.SetHorizontal(true);
    original.SetItemGap(45);
    // The database is set before SetEstilo because setting it resolves the theme again.
    original.SetContextDbName("VENTAS");  // resolves the theme again: before the explicit one
    original.SetNormalBackColor(RGB(1, 2, 3));
    original.SetEstilo(4);
    original.SetImpresoraChecked(true);

    AlmacenPropiedades almacen;
    // WriteProperties stores only values that differ from their defaults, but it always stores
    // every keyed pair.
    original.WriteProperties(almacen);
    // Values equal to their default are not stored; every keyed pair is.
    EXPECT_FALSE(almacen.Contiene("ItemHeight"));
    EXPECT_EQ(almacen.Leer("IconPx", 0).toInt(), 42);
    EXPECT_EQ(almacen.Leer("consultarEnabled", true).toBool(), false);
    EXPECT_TRUE(almacen.Contiene("CausEnabled"));
    // CausEnabled is stored as false because no item has the key CAUS.
    EXPECT_FALSE(almacen.Leer("CausEnabled", true).toBool());  // no item keyed CAUS
    // The stored back colour is not the RGB(1, 2, 3) set earlier but RGB(135, 133, 150), as it
    // stands after SetEstilo(4).
    EXPECT_EQ(almacen.Leer("NormalBackColor", 0).toInt(), RGB(135, 133, 150));

    // The store also travels as text, as a form keeps it.
    for (const AlmacenPropiedades& guardado : {almacen, AlmacenPropiedades::DesdeTexto(almacen.ATexto())}) {
        UtilQuim b;
        b.ReadProperties(guardado);
        EXPECT_FALSE(b.ConsultaEnabled());
        EXPECT_TRUE(b.ClienteVisible());
        EXPECT_FALSE(b.NuevoVisible());
        EXPECT_TRUE(b.Horizontal());
        EXPECT_EQ(b.ItemGap(), 45);
        EXPECT_TRUE(b.ImpresoraChecked());
        EXPECT_EQ(b.IconPx(), 42);
        EXPECT_EQ(b.ContextDbName(), "VENTAS");
        // Height 520 was not stored and loads as 600; colours and theme come from the INI file.
        EXPECT_EQ(b.ItemHeight(), 600);
        EXPECT_EQ(b.Estilo(), 1);
        EXPECT_EQ(b.NormalBackColor(), RGB(96, 138, 204));
    }
}

TEST(BarraPropiedades, CarpetaDelSistemaEIconos) {
    AmbienteBarra a;
    QDir(a.Ruta()).mkpath("Sistema/img_menu");
    const QString carpeta = a.Ruta() + "/Sistema/img_menu/";
    QImage icono(100, 50, QImage::Format_ARGB32);
    icono.fill(Qt::red);
    for (const char* f : {"NUEVO.png", "NUEVO_dis.png", "CERRAR.png", "CERRAR_over.png", "UNIDADNEGOCIO.png"})
        ASSERT_TRUE(icono.save(carpeta + f));
    // The image folder is the PathSistema value from the [Larvento] section with "/img_menu/"
    // added.
    a.Ini("[Larvento]\r\nPathSistema=" + a.Ruta() + "/Sistema\r\n");

    QWidget anfitrion;
    anfitrion.resize(2000, 300);
    anfitrion.show();
    // The toolbar is a child of a shown host and sized 1400 by 60 pixels for the geometry and
    // mouse tests.
    UtilQuim b(&anfitrion);
    b.resize(1400, 60);
    b.ReadProperties({});
    EXPECT_EQ(b.ImageFolder(), carpeta);
    const int nuevo = b.FindItem("NUEVO"), cerrar = b.FindItem("CERRAR");
    // Each item's icon file is the key plus ".png" in that folder, and an item without such a file
    // has none.
    EXPECT_EQ(b.Item(nuevo).IconFile, carpeta + "NUEVO.png");
    EXPECT_TRUE(b.Item(nuevo).HasIconFile);
    EXPECT_FALSE(b.Item(b.FindItem("BORRAR")).HasIconFile);
    // With an icon file the caption goes under the item.
    EXPECT_EQ(b.GeometriaTexto(nuevo).top(), b.GeometriaItem(nuevo).bottom() + 10);
    EXPECT_EQ(b.GeometriaTexto(1), b.GeometriaItem(1));

    // Which file shows in which state.
    EXPECT_EQ(b.IconFileForState(nuevo), carpeta + "NUEVO.png");
    b.SetActive("NUEVO");
    EXPECT_EQ(b.IconFileForState(nuevo), carpeta + "NUEVO.png");  // no hover file
    b.SetItemEnabled("NUEVO", false);
    // A disabled item, or a disabled control, shows the "_dis" file when one exists.
    EXPECT_EQ(b.IconFileForState(nuevo), carpeta + "NUEVO_dis.png");
    b.SetItemEnabled("NUEVO", true);
    b.SetEnabled(false);
    EXPECT_EQ(b.IconFileForState(nuevo), carpeta + "NUEVO_dis.png");
    b.SetEnabled(true);
    Raton(b, QEvent::MouseMove, CentroEnPixeles(b.GeometriaItem(cerrar)));
    // Hovering an item shows its "_over" file.
    EXPECT_EQ(b.IconFileForState(cerrar), carpeta + "CERRAR_over.png");
    // This point lies on no item, so the hover ends and the plain file returns.
    Raton(b, QEvent::MouseMove, QPointF(1390, 55));
    EXPECT_EQ(b.HoverIndex(), -1);
    EXPECT_EQ(b.IconFileForState(cerrar), carpeta + "CERRAR.png");
    b.SetActive("CERRAR");
    // An active item also shows its "_over" file.
    EXPECT_EQ(b.IconFileForState(cerrar), carpeta + "CERRAR_over.png");
    b.SetItemEnabled("CERRAR", false);  // no disabled file: the plain one
    EXPECT_EQ(b.IconFileForState(cerrar), carpeta + "CERRAR.png");

    // The key is upper-cased to name the file; a folder without the final separator is the same.
    b.ClearItems();
    // The folder name lacks its final "/", and icons are still found in it.
    b.LoadIconsFromFolder(a.Ruta() + "/Sistema/img_menu");
    // The lower-case key is upper-cased to find "UNIDADNEGOCIO.png".
    b.AddItem("unidadnegocio", "Unidad");
    EXPECT_EQ(b.Item(0).IconFile, carpeta + "UNIDADNEGOCIO.png");

    // A folder that exists but holds no icons gives no icons, whatever lies elsewhere.
    QDir(a.Ruta()).mkdir("vacia");
    // Changing the folder looks up the icons of the items already present again.
    b.SetImageFolder(a.Ruta() + "/vacia");
    EXPECT_TRUE(b.Item(0).IconFile.isEmpty());
    EXPECT_FALSE(b.Item(0).HasIconFile);
}
