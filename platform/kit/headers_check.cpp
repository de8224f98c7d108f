// The public headers compile together here; kitsample, which is built
// without Qt's include paths, shows that they need no Qt.
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/textfit.h"
