// Factory defaults of the ten data tables (program start and NEW).
#pragma once

#include "model/Module1.h"

// Writes the factory defaults into every byte of the ten tables of image, in
// table order DataPst, DataSng, DataSet, DataSw, DataPgTtl, DataGlb,
// DataDevTtl, DataDevInfo, DataSys, DataSec. Touches neither the title caches
// nor DevOffSet: callers run ReadTtl next. Leaves in BcdNum the digits of the
// last title number built.
void DataDefault(MemoryImage& image);

// The same for the live image.
void DataDefault();
