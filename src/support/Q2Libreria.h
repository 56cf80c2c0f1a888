#pragma once
// The whole support library Quimbra2 in one include.
#include "support/Q2FileDialog.h"
#include "support/Q2Reportes.h"
#include "support/Q2Sistema.h"
#include "support/Q2Util.h"
