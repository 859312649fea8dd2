#pragma once

// The platform as the program includes it: its vocabulary (vocabulary.h), its plain records
// (records.h) and the System that carries out its calls (system.h).

#include "host/win/records.h"
#include "host/win/system.h"
#include "host/win/vocabulary.h"
