#pragma once
// The tree lookup dialog "Consulta...": hierarchical codes (families, cost centres, accounts) as
// a tree under the root "Consulta...". The engine sets its public variables, shows it modally,
// reads the results once it hides and drops the instance.
#include "platform/Variant.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // ---- Public variables ----
    QString sql;            // the statement the tree is built from (parents before children)
    QString CampoDevuelto;  // IDFAMILIA, IDPOSICION or CODIGO (any case)
    bool CheckBoxes = false;
    Variant ValorDevuelto = Variant(QString());
    std::optional<QList<Variant>> Valores;

    // ---- Controls ----
    QWidget* picFields;
    QComboBox* CmbSearch;
    QTreeWidget* TreeV;
    QLabel* lblFieldName;
    QFrame* Frame1;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;
    QPushButton* CmdNueva;

    void Form_Load();
    void CmbSearch_Change();
    void CmbSearch_KeyDown(int KeyCode, int Shift);
    void TreeV_NodeCheck(QTreeWidgetItem* nodo);
    void CmdAceptar_Click();
    void cmdCancelar_Click() { reject(); }
    void CmdNueva_Click();
    void Form_Unload();

    // The nodes in their order of addition (the root first).
    const std::vector<QTreeWidgetItem*>& Nodos() const { return nodos_; }
    // A node's key ("A" and the code) and code.
    static QString Clave(const QTreeWidgetItem* nodo);
    static QString CodigoDe(const QTreeWidgetItem* nodo) { return Clave(nodo).mid(1); }
    QTreeWidgetItem* Nodo(const QString& clave) const { return porClave_.value(clave.toUpper()); }

    // The families statement the families builder runs.
    static QString SentenciaFamilias();
    // The statement F5 runs: a condition on Descripcion before the outer ORDER BY.
    static QString SqlFiltrado(const QString& sql, const QString& texto);

    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Opens with the focus in the search box: typed text searches, only Enter accepts.
    void showEvent(QShowEvent* e) override;

private:
    void ArmarTreeVFamilias();
    void ArmarTreeVAutomatico();
    void Limpiar();
    QTreeWidgetItem* Agregar(QTreeWidgetItem* padre, const QString& clave, const QString& texto);
    std::vector<QTreeWidgetItem*> nodos_;
    QHash<QString, QTreeWidgetItem*> porClave_;  // upper-case key
    bool copiando_ = false;
};
