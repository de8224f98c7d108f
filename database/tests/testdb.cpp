// Everything these tests used from here lives in database/testsupport.
#include "database/tests/testdb.h"
