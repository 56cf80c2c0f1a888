#pragma once
// The whole support library Quimbra2 in one include.
#include "data/Q2FileDialog.h"
#include "data/Q2Reportes.h"
#include "data/Q2Sistema.h"
#include "data/Q2Util.h"
