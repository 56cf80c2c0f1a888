#include "lookup/Lib_FrmCons3.h"

#include "data/DB_Dll.h"
#include "data/ModGlobal.h"
#include "formkit/Estilo.h"
#include "formkit/Ubicacion.h"
#include "lookup/AnchosColumnas.h"
#include "platform/ColorVb.h"
#include "platform/Conversiones.h"
#include "platform/Dialogos.h"
#include "platform/Salida.h"
#include "platform/Twips.h"
#include "startup/Configuracion.h"
#include "support/Q2Util.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <cmath>

namespace {
const QString kRutinaCarga = QStringLiteral("FORM_LOAD");

int DialogoCarga(const ado::Error& e) { return InformarError(e, vbAbortRetryIgnore | vbCritical, kRutinaCarga); }

QFont Calibri() {
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(8.25);
    return f;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, int x, int y, int w, int h) {
    auto* b = Poner(new QPushButton(texto, padre), nombre, x, y, w, h);
    return b;
}

double Redondear(double v) { return std::nearbyint(v); }  // half to even, as the platform rounds

// The rows' stock colour: a colour number, or nothing for a blank variable.
std::optional<QColor> ColorDe(const Variant& v) {
    if (v.IsNull() || v.IsEmpty() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return ColorDesdeVb(int(Conv::Val(v.toString())));
}

double PantallaTwips() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? double(TwipsDePixeles(s->availableGeometry().width())) : 15360.0;
}
}  // namespace

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(PixelesDeTwips(7245), PixelesDeTwips(5115));

    CmdNuevo = Boton(this, "CmdNuevo", QStringLiteral("N&uevo"), 0, 0, 1095, 375);
    CmdNuevo->setFont(Calibri());
    Label1 = Poner(new QLabel(QStringLiteral("CONSULTA"), this), "Label1", 1080, 0, 6135, 375);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: rgb(255,192,128);"));
    Label1->setFont(Calibri());
    CmdTodos = Boton(this, "CmdTodos", QStringLiteral("&Marcar"), 1680, 0, 1455, 375);
    CmdTodos->setFont(Calibri());
    CmdTodos->raise();

    picFields = Poner(new QWidget(this), "picFields", 0, 360, 7200, 4215);
    CmbSearch.push_back(NuevoCombo(0));
    ListView1 = Poner(new QTreeWidget(picFields), "ListView1", 0, 360, 7335, 3495);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setColumnCount(0);
    ListView1->header()->setStretchLastSection(false);
    lblFieldName = Poner(new QLabel(picFields), "lblFieldName", 0, 0, 1000, 255);
    {
        QFont t(QStringLiteral("Tahoma"));
        t.setPointSizeF(8.25);
        lblFieldName->setFont(t);
    }
    lblFieldName->hide();

    HScroll1 = Poner(new QScrollBar(Qt::Horizontal, this), "HScroll1", 0, 4200, 7215, 255);
    HScroll1->setSingleStep(480);
    HScroll1->setPageStep(480);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });

    Frame1 = Poner(new QFrame(this), "Frame1", 15, 4560, 7080, 375);
    Frame1->setFrameShape(QFrame::NoFrame);
    CmdAceptar = Boton(Frame1, "CmdAceptar", QStringLiteral("&Aceptar"), 323, 0, 1695, 375);
    CmdAceptar->setDefault(true);
    CmdCancelar = Boton(Frame1, "CmdCancelar", QStringLiteral("&Cancelar"), 2760, 0, 1695, 375);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3::reject);
    CmdNueva = Boton(Frame1, "CmdNueva", QStringLiteral("&Nueva Busqueda"), 5160, 0, 1695, 375);

    MNU_Emergente = new QMenu(this);
    MNU_Emergente->setObjectName(QStringLiteral("MNU_Emergente"));
    MNU_Llena = MNU_Emergente->addAction(QStringLiteral("Llenar Con Posibles Valores"));
    MNU_Llena->setObjectName(QStringLiteral("MNU_Llena"));
    MNU_Emergente->addSeparator();
    MNU_Cancelar = MNU_Emergente->addAction(QStringLiteral("Cancelar"));
    MNU_Cancelar->setObjectName(QStringLiteral("MNU_Cancelar"));
}

Lib_FrmCons3::~Lib_FrmCons3() {
    if (rs_.State() == ado::adStateOpen) rs_.Close();
}

QComboBox* Lib_FrmCons3::NuevoCombo(int indice) {
    auto* c = Poner(new QComboBox(picFields), "CmbSearch", 0, 0, 1815, 315);
    c->setProperty("Index", indice);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::InsertAlphabetically);
    c->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    return c;
}

void Lib_FrmCons3::Load() {
    if (cargado_) return;
    cargado_ = true;
    Form_Load();
}

void Lib_FrmCons3::Unload() {
    if (!cargado_) return;
    Form_Unload();
    cargado_ = false;
    hide();
}

QString Lib_FrmCons3::PalabraTabla(const QString& select) {
    const qsizetype p = select.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (p < 0) return QString();
    const qsizetype blanco = select.indexOf(u' ', p + 5);
    return select.mid(p + 4, blanco < 0 ? -1 : blanco - (p + 4)).trimmed();
}

int Lib_FrmCons3::ClaseStock(const Variant& puntoPedido, const Variant& stock) {
    const Currency pp = gUtil().ValorNumero(gUtil().LeerCampo(puntoPedido));
    const Currency st = gUtil().ValorNumero(gUtil().LeerCampo(stock));
    const Currency cero;
    if (pp == cero && st > cero) return 1;
    if (pp > cero && st > pp) return 2;
    if (pp > cero && st < pp) return 3;
    return 4;
}

void Lib_FrmCons3::Form_Load() {
    DB_Dll& db = UsarUDBC ? gDbConsultas() : gDbPrincipal();
    bool listo = false;
    const std::vector<std::function<void()>> pasos = {
        // 1-3
        [&] { esConsultaArticulos_ = sql.contains(QLatin1String("articulos"), Qt::CaseInsensitive); },
        [&] {
            Valores = QList<Variant>();
            Cantidades = QList<Variant>();
        },
        [&] {
            ListView1->clear();
            QFont f = ListView1->font();
            f.setBold(true);
            f.setPointSize(10);
            ListView1->setFont(f);
        },
        // 4. The caller fills the list itself.
        [&] {
            if (sql.trimmed().isEmpty()) {
                gUtil().PrepararFormulario(this, 0);
                listo = true;
            }
        },
        [&] { sql += u' '; },
        [&] { tablaConsulta_ = PalabraTabla(sql); },
        [&] {
            if (sqlInicial_.isEmpty()) sqlInicial_ = sql;
            sqlActual_ = sql;
        },
        [&] { db.AbrirRecordset(sql, rs_, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); },
        [&] {
            ListView1->setSortingEnabled(false);
            ListView1->setProperty("Checkboxes", CheckBoxes);
        },
        [&] { Encolumnar(); },
        [&] { Leer(1, 0); },
        [&] {
            ListView1->setSortingEnabled(OrdenarPorLwv);
            if (OrdenarPorLwv) ListView1->sortByColumn(0, Qt::AscendingOrder);
        },
        [&] {
            if (!FiltroInicial.trimmed().isEmpty()) CmbSearch[0]->setEditText(FiltroInicial);
        },
        [&] { db.CierraRecordset(rs_); },
        [&] { LeerAnchosColumnas(); },
        [&] { CalcularAncho(); },
        [&] { gUtil().PrepararFormulario(this, 0); },
    };
    for (const auto& paso : pasos) {
        if (!PasoConErrores(paso, DialogoCarga)) {
            AplicaEstilo(*this, true, -1);
            return;
        }
        if (listo) return;
    }
}

void Lib_FrmCons3::Encolumnar() {
    ListView1->clear();
    ListView1->setColumnCount(0);
    anchos_.clear();
    try {
        ado::Fields& campos = rs_.Fields();
        const bool deArticulos = sql.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) ||
                                 sql.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
        const QFontMetricsF medida(font());
        QStringList titulos;
        for (int f = 0; f < campos.Count(); ++f) {
            const ado::Field& campo = campos.Item(f);
            double n = double(campo.DefinedSize());
            if (campo.Type() == ado::adCurrency || campo.Type() == ado::adNumeric) n = 12;
            // The combos of an earlier load are reused.
            if (f >= int(CmbSearch.size())) CmbSearch.push_back(NuevoCombo(f));
            QComboBox* combo = CmbSearch[size_t(f)];
            if (f > 0) setTabOrder(CmbSearch[size_t(f) - 1], combo);
            combo->setProperty("DataField", campo.Name());
            combo->setVisible(true);
            if (n >= 60) n = 60;
            QString titulo = campo.Name();
            if (deArticulos) {
                const QString nombre = campo.Name();
                if (nombre.size() == 7 && nombre.startsWith(QLatin1String("PRECIO"), Qt::CaseInsensitive) &&
                    nombre[6] >= u'1' && nombre[6] <= u'8')
                    titulo = Cfg(QStringLiteral("NOM_PCLASE") + nombre[6], QStringLiteral("DATOS"));
            } else if (ValoresDefault.compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0) {
                n += 10;
            }
            titulos << titulo;
            const double x = medida.horizontalAdvance(QString(int(Redondear(n)), u'X'));
            anchos_.push_back(double(TwipsDePixeles(int(std::ceil(x)))));
        }
        ListView1->setColumnCount(int(titulos.size()));
        ListView1->setHeaderLabels(titulos);
        for (int i = 0; i < int(anchos_.size()); ++i) ListView1->setColumnWidth(i, PixelesDeTwips(anchos_[size_t(i)]));
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        const ado::Error e = ErrorDe(std::current_exception());
        MsgBox(e.Description, vbOKOnly, QApplication::applicationName());
    }
}

void Lib_FrmCons3::Leer(int, int) {
    if (rs_.State() != ado::adStateOpen) throw ado::AdoError(ado::Error{3704, 0, {}, QStringLiteral(
        "Operation is not allowed when the object is closed."), {}});
    if (rs_.Bof()) return;
    ado::Fields& campos = rs_.Fields();
    const int n = campos.Count();
    const int iPunto = campos.Indice(QStringLiteral("PUNTOPEDIDO"));
    const int iStock = campos.Indice(QStringLiteral("Stock"));
    const int iClave = CampoDevuelto.isEmpty() ? -1 : campos.Indice(CampoDevuelto);
    const bool colorea = MuestraStock.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    const Variant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    ListView1->setUpdatesEnabled(false);
    while (!rs_.Eof()) {
        const bool sigue = PasoConErrores(
            [&] {
                colorStock_ = Variant();
                // A column missing from the SELECT leaves the row uncoloured.
                if (esConsultaArticulos_ && iPunto >= 0 && iStock >= 0)
                    colorStock_ = *niveles[ClaseStock(rs_.Valor(iPunto), rs_.Valor(iStock)) - 1];
                auto* fila = new QTreeWidgetItem(ListView1);
                fila->setText(0, gUtil().LeerCampo(rs_.Valor(0)).toString().trimmed());
                if (CheckBoxes) {
                    const QString clave =
                        iClave >= 0 ? gUtil().LeerCampo(rs_.Valor(iClave)).toString().trimmed() : QString();
                    const bool marcada = iClave >= 0 && ValoresDefault.contains(clave, Qt::CaseInsensitive);
                    fila->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
                }
                const std::optional<QColor> color =
                    colorea && esConsultaArticulos_ ? ColorDe(colorStock_) : std::nullopt;
                for (int i = 1; i < n; ++i) {
                    fila->setText(i, gUtil().FormatoCodigo(gUtil().LeerCampo(rs_.Valor(i)).toString()));
                    if (color) {
                        QFont negrita = ListView1->font();
                        negrita.setBold(true);
                        for (int c : {0, i}) {
                            fila->setFont(c, negrita);
                            fila->setForeground(c, *color);
                        }
                    }
                }
            },
            DialogoCarga);
        if (!sigue) break;
        rs_.MoveNext();
    }
    ListView1->setUpdatesEnabled(true);
}

double Lib_FrmCons3::AnchoColumna(int i) const {
    return i >= 0 && i < int(anchos_.size()) ? anchos_[size_t(i)] : 0;
}

void Lib_FrmCons3::FijarAnchoColumna(int i, double twips) {
    if (i < 0 || i >= int(anchos_.size())) return;
    anchos_[size_t(i)] = twips;
    ListView1->setColumnWidth(i, PixelesDeTwips(twips));
}

void Lib_FrmCons3::FijarAnchoDialogo(double twips) {
    resize(PixelesDeTwips(twips), height());
    Form_Resize();
}

void Lib_FrmCons3::CalcularAncho() {
    double total = 0;
    for (int i = 0; i < int(anchos_.size()); ++i) {
        QComboBox* c = CmbSearch[size_t(i)];
        Ubicar(c, int(total), 0, int(anchos_[size_t(i)] - 50), 315);
        total += anchos_[size_t(i)];
    }
    const double ancholista = total + 360;
    const QRect l = ListView1->geometry();
    ListView1->setGeometry(l.x(), l.y(), PixelesDeTwips(ancholista), l.height());
    const double anchoTira = Redondear(total) + 360;
    picFields->resize(PixelesDeTwips(anchoTira), picFields->height());
    HScroll1->resize(PixelesDeTwips(total), HScroll1->height());
    HScroll1->setMaximum(anchoTira > 32700 ? 32700 : int(Redondear((anchoTira + 480) * 0.6)));
    const double pantalla = PantallaTwips();
    FijarAnchoDialogo(ancholista + 360 < pantalla ? ancholista + 280 : pantalla - 480);
}

void Lib_FrmCons3::Form_Resize() {
    const double alto = TwipsDePixeles(height());
    const double ancho = TwipsDePixeles(width());
    const double altoBarra = TwipsDePixeles(Frame1->height());
    auto fija = [](QWidget* w, double x, double y, double an, double al) {
        w->setGeometry(PixelesDeTwips(x), PixelesDeTwips(y), std::max(0, PixelesDeTwips(an)),
                       std::max(0, PixelesDeTwips(al)));
    };
    const double altoTira = alto - altoBarra - 480;
    const double anchoTira = ancho - 120;
    fija(picFields, TwipsDePixeles(picFields->x()), TwipsDePixeles(picFields->y()), anchoTira, altoTira);
    fija(ListView1, TwipsDePixeles(ListView1->x()), TwipsDePixeles(ListView1->y()), anchoTira - 20,
         altoTira - altoBarra - 600);
    const double altoScroll = TwipsDePixeles(HScroll1->height());
    fija(HScroll1, 0, altoTira - altoScroll - 120, ancho - 120, altoScroll);
    fija(Frame1, 0, alto - altoBarra - 520, ancho, altoBarra);
    const double anchoCancelar = TwipsDePixeles(CmdCancelar->width());
    fija(CmdAceptar, 100, 0, TwipsDePixeles(CmdAceptar->width()), altoBarra);
    fija(CmdCancelar, (ancho - anchoCancelar) / 2, 0, anchoCancelar, altoBarra);
    fija(CmdNueva, ancho - (anchoCancelar + 150), 0, TwipsDePixeles(CmdNueva->width()), altoBarra);
    fija(Label1, TwipsDePixeles(Label1->x()), 0, TwipsDePixeles(ListView1->width()) - TwipsDePixeles(CmdNuevo->width()),
         TwipsDePixeles(Label1->height()));
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

void Lib_FrmCons3::HScroll1_Change() { picFields->move(-PixelesDeTwips(HScroll1->value()), picFields->y()); }

void Lib_FrmCons3::Form_Unload() {
    try {
        UsarUDBC = false;
        GrabarAnchosColumnas();
        ListView1->clear();
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
        const ado::Error e = ErrorDe(std::current_exception());
        MsgBox(e.Description, vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

void Lib_FrmCons3::DesmarcarTodas() {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (CheckBoxes) ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void Lib_FrmCons3::reject() {
    ValorDevuelto = Variant(QString());
    Valores.reset();
    QDialog::reject();
}

void Lib_FrmCons3::LeerAnchosColumnas() {
    try {
        if (!QFile::exists(RutaAnchosColumnas())) return;
        if (tablaConsulta_.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
            tablaConsulta_ = QStringLiteral("VT_MA_ARTICULOS");
        QList<double> anchos(anchos_.begin(), anchos_.end());
        AplicarAnchos(tablaConsulta_, anchos);
        for (int i = 0; i < int(anchos.size()); ++i) FijarAnchoColumna(i, anchos[i]);
    } catch (const FinDelPrograma&) {
        throw;
    } catch (...) {
    }
}

void Lib_FrmCons3::GrabarAnchosColumnas() {
    if (!GrabarCfg) return;
    QString texto;
    for (double a : anchos_) texto += TextoAncho(a) + u'|';
    GrabarLineaAnchos(tablaConsulta_, texto);
}
