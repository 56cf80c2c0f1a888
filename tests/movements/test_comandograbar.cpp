// The save command with a posting double: the renumbering after a duplicate voucher, the limit
// of three postings, the messages after the reset, and the ways out through the error box.
#include "movements/ComandoGrabar.h"

#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "support/DialogosGuion.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <deque>

namespace {
// What one posting ends in.
enum class Resultado { Bien, Falla, Duplicado, Lanza };

// The form as the save sees it: state, a scripted posting and a header number that every
// renumbering moves on.
struct FormaDoble {
    bool HayError = false;
    bool CpteDuplicado = false;
    bool Grabando = false;
    QString NroAsignado;
    int numero = 6;
    bool valido = true;
    std::function<void()> validacion;  // raises, when set
    std::deque<Resultado> posteos;
    QStringList registro;              // what ran, in order
    QList<bool> grabandoAlPostear;

    PasosComandoGrabar Pasos() {
        PasosComandoGrabar p;
        p.DatosValidos = [this] {
            registro << "valida";
            if (validacion) validacion();
            return valido;
        };
        p.ActualizarDatos = [this] {
            registro << "postea";
            grabandoAlPostear << Grabando;
            CpteDuplicado = false;
            const Resultado r = posteos.empty() ? Resultado::Bien : posteos.front();
            if (!posteos.empty()) posteos.pop_front();
            if (r == Resultado::Lanza) throw ErrVb(13, "Tipos no coinciden");
            HayError = r != Resultado::Bien;
            CpteDuplicado = r == Resultado::Duplicado;
        };
        p.Inicializa = [this] {
            registro << "inicializa";
            NroAsignado.clear();
        };
        p.AsignarNumeroComprobante = [this] {
            registro << "asigna";
            ++numero;
        };
        p.NumeroCabecera = [this] { return QStringLiteral("0001 ") + QString("%1").arg(numero, 8, 10, QChar('0')) + "X"; };
        return p;
    }
    EstadoComandoGrabar Estado() { return {HayError, CpteDuplicado, Grabando, NroAsignado}; }
};

const QString kDuplicado = "Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!";
}  // namespace

// Each case: the postings' outcomes and what the save did and showed.
TEST(ComandoGrabar, PosteosYRenumeracion) {
    struct Caso {
        const char* nombre;
        std::vector<Resultado> posteos;
        QStringList registro;
        QString mensaje;  // the last message shown, "" for none
        QString nroQueda;
    };
    using R = Resultado;
    const QString asignado = "El numero asignado es: ";
    const Caso casos[] = {
        {"bien", {R::Bien}, {"valida", "postea", "inicializa"}, "", ""},
        {"falla sin renumerar", {R::Falla}, {"valida", "postea"}, "", ""},
        {"un duplicado",
         {R::Duplicado, R::Bien},
         {"valida", "postea", "asigna", "postea", "inicializa"},
         asignado + "0001 00000007X",
         ""},
        {"duplicado y luego otra falla",
         {R::Duplicado, R::Falla},
         {"valida", "postea", "asigna", "postea"},
         asignado + "0001 00000007X",
         ""},
        {"dos duplicados",
         {R::Duplicado, R::Duplicado, R::Bien},
         {"valida", "postea", "asigna", "postea", "asigna", "postea", "inicializa"},
         asignado + "0001 00000008X",
         ""},
        {"tres duplicados",
         {R::Duplicado, R::Duplicado, R::Duplicado, R::Bien},
         {"valida", "postea", "asigna", "postea", "asigna", "postea", "asigna"},
         kDuplicado,
         "0001 00000009X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DialogosGuion guion;
        guion.ResponderSiempre(vbOK);
        FormaDoble f;
        f.posteos.assign(c.posteos.begin(), c.posteos.end());
        int errores = 0;
        EjecutarGrabar(f.Estado(), f.Pasos(), [&](const ado::Error&) { return ++errores, vbAbort; });
        EXPECT_EQ(f.registro, c.registro);
        EXPECT_EQ(errores, 0);
        EXPECT_FALSE(f.Grabando);
        for (bool g : f.grabandoAlPostear) EXPECT_TRUE(g);
        EXPECT_EQ(f.NroAsignado, c.nroQueda);
        // A posting that leaves the movement on screen is told as failed, giving up on the numbering too.
        EXPECT_EQ(f.HayError, !c.registro.endsWith("inicializa"));
        EXPECT_LE(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados().empty() ? QString() : guion.Mostrados().back().texto, c.mensaje);
    }
}

// The messages' look, and the number left by three collisions shown by the next good save.
TEST(ComandoGrabar, TresDuplicadosYLuegoBien) {
    DialogosGuion guion;
    FormaDoble f;
    f.posteos = {Resultado::Duplicado, Resultado::Duplicado, Resultado::Duplicado};
    auto sinErrores = [](const ado::Error&) {
        ADD_FAILURE() << "error box";
        return int(vbAbort);
    };
    guion.EsperaMsgBox(vbOK, kDuplicado, QCoreApplication::applicationName());
    EjecutarGrabar(f.Estado(), f.Pasos(), sinErrores);
    EXPECT_EQ(guion.Mostrados().back().botones, vbOKOnly);
    EXPECT_EQ(f.registro.count("postea"), 3);
    EXPECT_EQ(f.NroAsignado, "0001 00000009X");
    EXPECT_TRUE(f.HayError);

    // The message comes after the reset.
    f.registro.clear();
    guion.EsperaMsgBox(vbOK, "El numero asignado es: 0001 00000009X", "Aviso al Operador");
    EjecutarGrabar(f.Estado(), f.Pasos(), sinErrores);
    EXPECT_EQ(f.registro, QStringList({"valida", "postea", "inicializa"}));
    EXPECT_EQ(guion.Mostrados().back().botones, vbInformation | vbOKOnly);
    EXPECT_EQ(f.NroAsignado, "");
}

// After a refusal the number told is the one the next good save stored: the header's number
// then, even when it was changed by hand; a movement abandoned meanwhile leaves nothing to tell.
TEST(ComandoGrabar, ElNumeroDichoEsElGuardado) {
    struct Caso {
        const char* nombre;
        std::function<void(FormaDoble&)> entre;  // what happens between the refusal and the next save
        QString mensaje;
    };
    const Caso casos[] = {
        {"la misma cabecera", [](FormaDoble&) {}, "El numero asignado es: 0001 00000009X"},
        {"numero cambiado a mano", [](FormaDoble& f) { f.numero = 20; }, "El numero asignado es: 0001 00000020X"},
        {"abandonado",
         [](FormaDoble& f) {
             f.Pasos().Inicializa();
             f.numero = 10;
         },
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DialogosGuion guion;
        guion.ResponderSiempre(vbOK);
        FormaDoble f;
        f.posteos = {Resultado::Duplicado, Resultado::Duplicado, Resultado::Duplicado};
        EjecutarGrabar(f.Estado(), f.Pasos(), [](const ado::Error&) { return int(vbAbort); });
        ASSERT_FALSE(guion.Mostrados().empty());
        EXPECT_EQ(guion.Mostrados().back().texto, kDuplicado);
        c.entre(f);
        const auto antes = guion.Mostrados().size();
        EjecutarGrabar(f.Estado(), f.Pasos(), [](const ado::Error&) { return int(vbAbort); });
        EXPECT_TRUE(f.registro.endsWith("inicializa"));
        EXPECT_EQ(guion.Mostrados().size() > antes ? guion.Mostrados().back().texto : QString(), c.mensaje);
        EXPECT_EQ(f.NroAsignado, "");
    }
}

TEST(ComandoGrabar, ValidacionRechazada) {
    DialogosGuion guion;
    FormaDoble f;
    f.valido = false;
    EjecutarGrabar(f.Estado(), f.Pasos(), [](const ado::Error&) { return int(vbAbort); });
    EXPECT_EQ(f.registro, QStringList({"valida"}));
    EXPECT_FALSE(f.Grabando);
}

// An error while validating ends the save whatever the answer, silently for error 5; one
// while posting leaves the movement on screen, and Grabando false.
TEST(ComandoGrabar, ErroresDuranteLaGrabacion) {
    struct Caso {
        const char* nombre;
        long errorValidacion;  // 0: none
        bool posteoLanza;
        int respuesta;
        QStringList registro;
        int dialogos;
    };
    const Caso casos[] = {
        {"validacion, omitir", 13, false, vbIgnore, {"valida"}, 1},
        {"validacion, reintentar", 13, false, vbRetry, {"valida"}, 1},
        {"validacion, error 5", 5, false, vbIgnore, {"valida"}, 0},
        {"posteo, anular", 0, true, vbAbort, {"valida", "postea"}, 1},
        {"posteo, omitir", 0, true, vbIgnore, {"valida", "postea"}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DialogosGuion guion;
        FormaDoble f;
        if (c.errorValidacion) f.validacion = [n = c.errorValidacion] { throw ErrVb(n, "falla"); };
        if (c.posteoLanza) f.posteos = {Resultado::Lanza};
        int dialogos = 0;
        // The dispatcher's rule: error 5 is passed over without a box.
        EjecutarGrabar(f.Estado(), f.Pasos(), [&](const ado::Error& e) {
            if (e.Number == 5) return int(vbIgnore);
            ++dialogos;
            return c.respuesta;
        });
        EXPECT_EQ(f.registro, c.registro);
        EXPECT_EQ(dialogos, c.dialogos);
        EXPECT_FALSE(f.Grabando);
    }
}

// Retry runs the failed posting again.
TEST(ComandoGrabar, ReintentarElPosteo) {
    DialogosGuion guion;
    FormaDoble f;
    f.posteos = {Resultado::Lanza, Resultado::Bien};
    EjecutarGrabar(f.Estado(), f.Pasos(), [](const ado::Error&) { return int(vbRetry); });
    EXPECT_EQ(f.registro, QStringList({"valida", "postea", "postea", "inicializa"}));
}
