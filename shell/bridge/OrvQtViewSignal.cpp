#include "OrvQtViewSignal.h"
