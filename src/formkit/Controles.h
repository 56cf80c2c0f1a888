#pragma once
// How the form services see a Qt form: its controls in collection order, the platform's
// control type name of each, and the control properties the system keeps by name (Index,
// DataField, Tag, MaxLength, colours).
#include <QList>
#include <QPalette>
#include <QString>

class QObject;
class QWidget;

// The platform's control type name of a widget ("CommandButton", "TextBox", "Label", ...).
// The class chain is searched from the most derived class: a class listed in the table gives
// its type; a class of ours already named as a platform control ("ListView", "MSFlexGrid",
// "UtilQuim", "VLDBGRID", ...) is that type. Otherwise the most derived class name.
QString TipoControl(const QObject* control);
// Case-insensitive comparison of the type name.
bool EsTipo(const QObject* control, const QString& tipo);

// The controls of a form as its Controls collection: every named widget under the form,
// parents before children, in creation order. The insides of a control (a combo's editor,
// a grid's viewport, a toolbar's buttons) are not controls; only frames, tabs and plain
// containers are looked into.
QList<QWidget*> ControlesDe(const QWidget* forma);

// Control arrays: every element carries the array's name as objectName and an "Index".
bool EsElementoArreglo(const QObject* control);
int IndiceControl(const QObject* control);          // -1 when not an element of an array
void SetIndiceControl(QObject* control, int indice);

QString DataField(const QObject* control);
void SetDataField(QObject* control, const QString& campo);
QString Tag(const QObject* control);
void SetTag(QObject* control, const QString& tag);

// The platform's MaxLength of a text box: 0 means no limit (Qt keeps its own 32767 there).
int MaxLength(const QObject* control);
void SetMaxLength(QObject* control, int largo);

// Colours of a control as platform integers. A role that the control itself never set
// reads as the system colour the platform gives a new control of that kind.
int ColorControl(const QWidget* control, QPalette::ColorRole rol);
void SetColorControl(QWidget* control, QPalette::ColorRole rol, int colorVb);

// Back and fore colours of a control by its type: window/text for forms, labels, frames and
// check boxes; base/text for inputs, lists and grids; button/button text for buttons.
int BackColor(const QWidget* control);
int ForeColor(const QWidget* control);
void SetBackColor(QWidget* control, int colorVb);
void SetForeColor(QWidget* control, int colorVb);

// A label's BackStyle: 1 opaque (it paints its back colour), 0 transparent.
int BackStyle(const QWidget* control);
void SetBackStyle(QWidget* control, int estilo);
