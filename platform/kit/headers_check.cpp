// Every public header compiles on its own, without Qt.
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
