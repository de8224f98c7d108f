// The spreadsheet export object held in AppData:oXLS; its writers join it
// with the export pages.
#pragma once

#include "platform/core/value.h"

namespace brisendal {

class mdlGeneraExcel : public hr::Object {};

}  // namespace brisendal
