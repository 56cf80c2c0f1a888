#pragma once
// A copy of the demo database on the main connection, and a scripted stand-in for the
// distribution dialog that records what the cost-centre object asks of it.
#include "costcentres/ClsCCosto.h"
#include "costcentres/DialogoCCosto.h"
#include "costcentres/SentenciaCCosto.h"
#include "demo/BaseDemo.h"
#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "support/CarpetaTemporal.h"
#include "support/EstadoLimpio.h"
#include "support/ProgramaDemo.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// How one dialog instance answers.
struct RespuestaDialogo {
    struct Fila {
        QString CCosto;
        QString Porcentaje;
        QString Importe;
    };
    bool HayCCostos = true;
    bool PideConfirmacion = false;
    bool CancelaAlMostrar = false;  // shown: the user presses Esc (else F2)
    std::vector<Fila> Filas;        // grid order
};

// Everything the instances were asked, in order, one line a call.
struct RegistroDialogos {
    QStringList Llamadas;
    int Vivas = 0;         // instances not yet released
    int Creadas = 0;
    int SecuenciaAlMostrar = 0;  // the shared counter after the dialog built its statements
    std::deque<RespuestaDialogo> Respuestas;
};

class DialogoGuionCCosto final : public DialogoCCosto {
public:
    DialogoGuionCCosto(RegistroDialogos& r, RespuestaDialogo resp) : r_(r), resp_(std::move(resp)) {
        ++r_.Vivas;
        ++r_.Creadas;
    }
    ~DialogoGuionCCosto() override {
        --r_.Vivas;
        r_.Llamadas << QStringLiteral("liberar");
    }
    bool CargarCcostos(const QString& Cuenta, Currency Importe, const QString& Dist,
                       const QString& CCostoActual) override {
        cuenta_ = Cuenta;
        r_.Llamadas << QStringLiteral("CargarCcostos(%1,%2,%3,%4)").arg(Cuenta, Importe.ToString(), Dist, CCostoActual);
        return resp_.HayCCostos;
    }
    bool gHayCCostos() const override { return resp_.HayCCostos; }
    void LblTitulo(const QString& Caption) override { r_.Llamadas << QStringLiteral("LblTitulo(%1)").arg(Caption); }
    bool Pideconfirmacion() override {
        r_.Llamadas << QStringLiteral("Pideconfirmacion");
        return resp_.PideConfirmacion;
    }
    void MostrarModal() override {
        r_.Llamadas << QStringLiteral("MostrarModal");
        r_.SecuenciaAlMostrar = gSecuenciaCCosto;
        cancelar_ = resp_.CancelaAlMostrar;
    }
    bool gCancelar() const override { return cancelar_; }
    void gCancelar(bool Valor) override {
        r_.Llamadas << QStringLiteral("gCancelar(%1)").arg(Valor ? "True" : "False");
        cancelar_ = Valor;
    }
    QString SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                         const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                         const QString& Secuencia) override {
        r_.Llamadas << QStringLiteral("SCriptCCosto(%1,%2,%3,%4,%5,%6,%7)")
                           .arg(Periodo, NumeroAsiento, DH, TipoReg, Moneda, Fecha, Secuencia);
        // As the dialog does: last row first, each statement closed by CR LF.
        QString s;
        for (const auto& f : resp_.Filas) {
            if (gSecuenciaCCosto != -1) ++gSecuenciaCCosto;
            s.prepend(SentenciaAsientoCCosto(Periodo, NumeroAsiento, DH, TipoReg, Moneda, Fecha, cuenta_, Secuencia,
                                             f.CCosto, Variant(f.Porcentaje), Variant(f.Importe)) +
                      QStringLiteral("\r\n"));
        }
        r_.SecuenciaAlMostrar = gSecuenciaCCosto;
        return s;
    }

private:
    RegistroDialogos& r_;
    RespuestaDialogo resp_;
    QString cuenta_;
    bool cancelar_ = true;  // a fresh instance: the object must set it or show the dialog
};

// The scripted dialog stands in for the distribution dialog: each instance answers with the next
// queued answer (a default one once the queue is empty).
inline void RegistrarDialogoGuion(RegistroDialogos& dialogos) {
    RegistrarDialogoCCosto([&dialogos] {
        RespuestaDialogo r;
        if (!dialogos.Respuestas.empty()) {
            r = dialogos.Respuestas.front();
            dialogos.Respuestas.pop_front();
        }
        return std::make_unique<DialogoGuionCCosto>(dialogos, r);
    });
}

// The demo database on the main connection (as administrator: no per-user synonyms), the
// scripted dialog registered, the sequence counter at 0.
class AmbienteCCosto : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.Ok()) << demo.Error().toStdString();
        ASSERT_TRUE(AbrirDemo(QStringLiteral("sa"), carpeta.Archivo(QStringLiteral("VLERR.LOG"))));
        RegistrarDialogoGuion(dialogos);
    }
    void Sql(const QString& sql) { gDbPrincipal().Cnn().Execute(sql); }

    EstadoLimpio estado;
    BaseDemoTemporal demo;
    CarpetaTemporal carpeta;
    RegistroDialogos dialogos;
};
