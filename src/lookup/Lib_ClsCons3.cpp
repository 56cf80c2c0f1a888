#include "lookup/Lib_ClsCons3.h"

namespace {
Lib_ClsCons3::Manejador& ManejadorListas() {
    static Lib_ClsCons3::Manejador m;
    return m;
}
}  // namespace

Lib_ClsCons3& gConsultas() {
    static Lib_ClsCons3 c;
    return c;
}

void Lib_ClsCons3::InstalarManejador(Manejador manejador) { ManejadorListas() = std::move(manejador); }

void Lib_ClsCons3::ConsultaSearch(const QString& sql, const QStringList& CamposDevueltos, const QString& Clave,
                                  const QString& CampoBusqueda, const QString& Where, const QString& SentenciaOpcional,
                                  bool Arbol, const QString& ValoresDefecto) {
    PedidoConsulta p{sql,    CamposDevueltos, Clave,  CampoBusqueda, Where, SentenciaOpcional,
                     Arbol,  ValoresDefecto,  Checks, CampoDevuelto};
    // The settings serve one lookup only, whatever the list answers.
    Checks = false;
    CmpsDevueltos.clear();
    ValorDevuelto = Variant(QString());
    Valores.reset();

    const RespuestaConsulta r = ManejadorListas() ? ManejadorListas()(p) : RespuestaConsulta::Cancelada();
    switch (r.Como) {
    case RespuestaConsulta::Fin::Cancelada: break;
    case RespuestaConsulta::Fin::Elegida:
        ValorDevuelto = r.Valor;
        Valores = r.Valores;
        break;
    case RespuestaConsulta::Fin::Marcadas: Valores = r.Valores; break;
    }
}

void MascarasConsultaPorDefecto() {
    // No default mask yet: the file is not created, so that start-up calls this again (and the
    // file gets them) once they exist.
}
