// Fresh demo databases for the tests: the shared helper of
// database/testsupport, under the names these tests have always used.
#pragma once

#include "database/testsupport/demofolder.h"
